// Epsilon moves of the marker: the item grammar's parse and the direct move give the same
// sets, trace lines and syntax errors.
#include <gtest/gtest.h>

#include <random>

#include "scanning/char_group.hpp"
#include "scanning/scanner_generator.hpp"
#include "tests/scanning/scanning_support.hpp"
#include "tests/support/small_stack.hpp"

namespace {

using regexp_transition::regexps;
using scanning_tests::re;
using testing_support::captured_stdout;

// The trace line that building the item grammar's parser writes, once per process. Other tests
// call item_grammar_built first so that this line lands in a discarded capture and not in the
// lines they compare.
const std::string grammar_line =
    "\tregular expression transition grammar ('R',['R' -> 'R' 'Rc', 'R' -> 'Rc', 'Rc' -> ( 'R' | 'R' ), "
    "'Rc' -> ( 'R' ) *, 'Rc' -> ( 'R' ) +, 'Rc' -> <character>, 'Rc' -> <character_group>, 'Rc' -> ( 'R' ), "
    "'Rc' -> . ( 'R' ) *, 'Rc' -> ( 'R' . ) *, 'Rc' -> . ( 'R' ) +, 'Rc' -> ( 'R' . ) +, 'Rc' -> . ( 'R' | 'R' ), "
    "'Rc' -> ( 'R' . | 'R' ), 'Rc' -> ( 'R' | 'R' . )])\n";

// What a move gives: its set, or the thrown parse exception's message; and the lines it wrote.
struct outcome {
  // The printed set of the move, or "throws " followed by the parse exception's message, or
  // "throws something else" for any other thrown value.
  std::string result;
  // Everything written to standard output during the move, including the lines written before a
  // throw.
  std::string lines;
};

// Both moves go through this one capture and catch, so a parsed move and a direct move can be
// compared as plain strings, for their results and for their trace lines alike.
template <class Move>
outcome run(const Move& move, const scanner_generator::regular_expression& e) {
  outcome o;
  testing::internal::CaptureStdout();
  try {
    o.result = lib::print(move(e));
  } catch (const lib::thrown& t) {
    // The get call gives a null pointer when the boxed value is not a parse exception. Every such
    // throw collapses to the same fixed text.
    if (const auto* p = t.value().get<parsers::parse_exception>()) o.result = "throws " + p->message;
    else o.result = "throws something else";
  }
  // This line sits after the try, so the capture ends and the lines are kept on both the normal
  // path and the throwing path.
  o.lines = testing::internal::GetCapturedStdout();
  return o;
}

// The move as the item grammar's parse computes it.
outcome parsed(const scanner_generator::regular_expression& e) {
  return run([](const auto& x) { return regexp_transition::regexp_epsilon_transition(x); }, e);
}
// The move computed straight from the items, which must match the parse in both its set and its
// lines.
outcome direct(const scanner_generator::regular_expression& e) {
  return run([](const auto& x) { return regexp_transition::epsilon_move(x); }, e);
}

// Builds the expected text with the same regexps constructor and printer that a move's result
// passes through.
std::string set_of(std::initializer_list<const char*> texts) {
  std::vector<scanner_generator::regular_expression> xs;
  for (const char* t : texts) xs.push_back(re(t));
  return lib::print(regexps(std::move(xs)));
}

// The death-test child is a fresh process, so no earlier test has built the parser yet. For "a."
// only a scan line follows, with no parse line. The parsed path still writes the grammar line
// first, and the direct move right after writes no second copy.
TEST(EpsilonMoves, TheGrammarLineComesFirstOnceEvenWithoutAParse) {
  // A fresh process, so that this is the run's first move.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The child reports its verdict on stderr, which the regex matches, and exits with code 0.
  EXPECT_EXIT(
      {
        bool first = parsed(re("a.")).lines == grammar_line + "\tregexp_trans [[{a}], .] scan\n";
        bool second = direct(re("a.")).lines == "\tregexp_trans [[{a}], .] scan\n";
        std::fprintf(stderr, first && second ? "as expected" : "unexpected");
        std::exit(0);
      },
      testing::ExitedWithCode(0), "^as expected$");
}

TEST(EpsilonMoves, MovesOfTheMarker) {
  // Built ahead of time so that the grammar line is missing from every captured comparison below.
  scanning_tests::item_grammar_built();
  // Each case lists every place the marker can reach. ".(a)*" either enters the group as "(.a)*"
  // or skips it as "(a)*.". With two markers, as in ".(a)*.(b)*", each one moves on its own, which
  // gives 2 × 2 = 4 members.
  struct {
    const char* from;
    std::initializer_list<const char*> to;
  } cases[] = {
      {".(a)*", {"(.a)*", "(a)*."}},
      {"(a.)*", {"(.a)*", "(a)*."}},
      {".(a)+", {"(.a)+"}},
      {"(ab.)+", {"(.ab)+", "(ab)+."}},
      {".(a|b)", {"(.a|b)", "(a|.b)"}},
      {"(a.|b)", {"(a|b)."}},
      {"(a|b.)", {"(a|b)."}},
      {"c.((a|b))*d", {"c(.(a|b))*d", "c((a|b))*.d"}},
      {"c(.(a|b))*d", {"c((.a|b))*d", "c((a|.b))*d"}},
      {"((a|b.))*", {"((a|b).)*"}},
      {"((a|b).)*", {"(.(a|b))*", "((a|b))*."}},
      {"((a.)*)*", {"((.a)*)*", "((a)*.)*"}},
      {"(a|(b|c).)", {"(a|(b|c))."}},
      {".(a)*.(b)*", {"(.a)*(.b)*", "(.a)*(b)*.", "(a)*.(.b)*", "(a)*.(b)*."}},
      // No move: no marker, the marker last, before a group or a repetition.
      {"ab", {"ab"}},
      {"ab.", {"ab."}},
      {".a(b)*", {".a(b)*"}},
      {"a.*", {"a.*"}},
      {".a(b)*.(c)*", {".a(b)*.(c)*"}},
  };
  // Only the parsed result is checked against the expected set. The direct move must then match
  // the parse in both its result and its trace.
  for (const auto& c : cases) {
    outcome p = parsed(re(c.from)), d = direct(re(c.from));
    EXPECT_EQ(p.result, set_of(c.to)) << c.from;
    EXPECT_EQ(d.result, p.result) << c.from;
    EXPECT_EQ(d.lines, p.lines) << c.from;
  }
}

TEST(EpsilonMoves, TraceLinesOfAParsedMove) {
  scanning_tests::item_grammar_built();
  // How the range 0-9 prints as a single character-group item.
  std::string digits = "[{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}]";
  // The direct move writes the parse's three lines exactly: the scan, the "?" parse, and the
  // transition from the items to the set.
  EXPECT_EQ(direct(re(".([0-9])+")).lines, "\tregexp_trans [., (, " + digits + ", ), +] scan\n" +
                                               "\t?regexp_trans [., (, " + digits + ", ), +] parse\n" +
                                               "\tRegexp transition from [., (, " + digits + ", ), +] to {[(, ., " +
                                               digits + ", ), +]}\n");
}

// Forms outside the item grammar make the parse throw. The direct move must throw the same
// message, down to the state number and the derivation context.
TEST(EpsilonMoves, RejectedFormsThrowTheEnginesError) {
  scanning_tests::item_grammar_built();
  struct {
    const char* from;
    const char* lookahead;
  } cases[] = {
      {".(a)", "end_of_file"}, {"(a.)", "end_of_file"}, {".(a)b", "[{b}]"}, {".(a|b)*", "*"},
      {".(a|b|c)", "|"},       {"a.|b", "|"},           {".()", ")"},       {".(a)**", "*"},
  };
  for (const auto& c : cases) {
    outcome p = parsed(re(c.from)), d = direct(re(c.from));
    // Each case pins the token on which the parse fails. For example, ".(a)b" fails on the group
    // "[{b}]" and ".(a|b|c)" fails on the second "|".
    EXPECT_NE(p.result.find(std::string(" with lookahead ") + c.lookahead + " in partial derivation context"),
              std::string::npos)
        << c.from << ": " << p.result;
    EXPECT_EQ(d.result, p.result) << c.from;
    EXPECT_EQ(d.lines, p.lines) << c.from;
  }
  // One full message is written out, so the direct move must reproduce the exact state number as
  // well as the context.
  EXPECT_EQ(parsed(re("a.|b")).result,
            "throws no action in state 73 with lookahead | in partial derivation context [{a}] 'Rc' 'R' .");
}

// Random marked expressions over a small alphabet, most of them near the admitted forms.
scanner_generator::regular_expression random_marked(std::mt19937& rng) {
  // Twelve pieces, matching the 0–11 range drawn below. Some of the pieces are whole groups in the
  // admitted shapes.
  static const char* pieces[] = {"a", "b", "(", ")", "|", "*", "+", ".", "(a)*", "(b)+", "(a|b)", "((a|b))*"};
  std::string text;
  // Between one and seven pieces, so the text stays short.
  int n = std::uniform_int_distribution<int>(1, 7)(rng);
  for (int i = 0; i < n; ++i) text += pieces[std::uniform_int_distribution<int>(0, 11)(rng)];
  // Guarantees at least one marker. The insertion point may be the end of the text, which gives
  // the "marker last" case.
  if (text.find('.') == std::string::npos) text.insert(std::uniform_int_distribution<std::size_t>(0, text.size())(rng), ".");
  return re(text);
}

// The parse stops at the end-of-file item, so the trailing b is ignored. The result is the same as
// for ".(a)*" alone.
TEST(EpsilonMoves, AnEndOfFileItemInsideTheListEndsTheParse) {
  scanning_tests::item_grammar_built();
  std::vector<scanner_generator::atomic_regular_expression> items = re(".(a)*").vec();
  // Added by hand because re produces no end-of-file item from text.
  items.push_back(scanner_generator::regexp_end_of_file{});
  // The single character item of "b".
  items.push_back(re("b").front());
  scanner_generator::regular_expression e(items);
  outcome p = parsed(e), d = direct(e);
  EXPECT_EQ(p.result, set_of({"(.a)*", "(a)*."}));
  EXPECT_EQ(d.result, p.result);
  EXPECT_EQ(d.lines, p.lines);
}

TEST(EpsilonMoves, DirectMovesAgreeWithParsedOnes) {
  scanning_tests::item_grammar_built();
  // A fixed seed makes every run use the same 3000 expressions, so a failure can be reproduced.
  // ASSERT stops at the first mismatch and prints its expression.
  std::mt19937 rng(7);
  for (int i = 0; i < 3000; ++i) {
    scanner_generator::regular_expression e = random_marked(rng);
    outcome p = parsed(e), d = direct(e);
    ASSERT_EQ(d.result, p.result) << lib::print(e);
    ASSERT_EQ(d.lines, p.lines) << lib::print(e);
  }
}

// Random expressions that the item grammar accepts, with a marker at one of the admitted places
// of many groups: several markers move together.
std::string random_accepted(std::mt19937& rng, int depth) {
  // A uniform draw from 0 to n − 1.
  auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
  std::string text;
  // One or two pieces at each level.
  for (int n = 1 + pick(2); n > 0; --n) {
    // Below depth 2 only "a" or "b" can be drawn, which bounds the recursion at depth 3.
    int shape = depth > 2 ? pick(2) : pick(7);
    // A marker is placed with probability 2/3.
    bool mark = pick(3) != 0;
    auto inner = [&] { return random_accepted(rng, depth + 1); };
    if (shape == 0) text += "a";
    else if (shape == 1) text += "b";
    else if (shape == 2) text += "(" + inner() + ")";
    else if (shape == 3 || shape == 4) {
      std::string repeat = shape == 3 ? "*" : "+";
      // Puts the marker either in front of the group or just before its closing parenthesis, the
      // two admitted places for a repetition.
      if (mark && pick(2)) text += ".(" + inner() + ")" + repeat;
      else if (mark) text += "(" + inner() + ".)" + repeat;
      else text += "(" + inner() + ")" + repeat;
    } else {
      std::string x = inner(), y = inner();
      // The value 3 means no marker. With x = "a", y = "b" and at = 1, the result is "(a.|b)".
      int at = mark ? pick(3) : 3;
      text += std::string(at == 0 ? "." : "") + "(" + x + (at == 1 ? "." : "") + "|" + y + (at == 2 ? "." : "") + ")";
    }
  }
  return text;
}

TEST(EpsilonMoves, SeveralMarkersMoveAsTheParseMovesThem) {
  scanning_tests::item_grammar_built();
  std::mt19937 rng(11);
  int several = 0;
  for (int i = 0; i < 1500; ++i) {
    scanner_generator::regular_expression e = re(random_accepted(rng, 0));
    std::size_t markers = 0;
    // Counts the marker items in the parsed expression.
    for (const auto& a : e) markers += a.is<scanner_generator::position>();
    several += markers > 1;
    outcome p = parsed(e), d = direct(e);
    ASSERT_EQ(d.result, p.result) << lib::print(e);
    ASSERT_EQ(d.lines, p.lines) << lib::print(e);
  }
  // At least a third of the expressions must hold several markers, so the joint moves are really
  // exercised.
  EXPECT_GT(several, 500);
}

TEST(CharacterGroups, OfAnExpressionAndOfAGrammar) {
  // Holds no character group, yet both trace lines are still written with an empty result.
  scanner_generator::regular_expression bare = re("(|)*");
  EXPECT_EQ(captured_stdout([&] { (void)regexp_transition::regexp_char_groups(bare); }),
            "\t?regexp_groups [(, |, ), *] scan\n\tRegexp groups [(, |, ), *] to {}\n");
  lib::set<char_group::char_group> g;
  scanner_generator::regular_expression e = re("a[ab]a");
  // The repeated {a} is kept once, and {a, b} prints before {a}.
  EXPECT_EQ(captured_stdout([&] { g = regexp_transition::regexp_char_groups(e); }),
            "\t?regexp_groups [[{a}], [{a, b}], [{a}]] scan\n\tRegexp groups [[{a}], [{a, b}], [{a}]] to {{a, b}, {a}}\n");
  auto grammar = scanning_tests::lexical({scanning_tests::rule("x", "a[ab]"), scanning_tests::rule("y", "[0-1]")});
  // Collects the groups of every rule: 'a' and [ab] from x, [0-1] from y.
  EXPECT_TRUE(lib::equals(scanner_generator::character_classes(grammar),
                          lib::set<char_group::char_group>{char_group::make_single_group('a'),
                                                           char_group::make_range_group('a', 'b'),
                                                           char_group::make_range_group('0', '1')}));
  // A grammar with no rules has no classes.
  EXPECT_TRUE(scanner_generator::character_classes(scanning_tests::lexical({})).empty());
}

// Expressions nest as deep as the parentheses of a rule; nothing about them may recurse that
// deep. Here 10,000 levels, on a 256 KB stack.
TEST(DeepExpressions, ReadPrintCompareMoveAndRejectInLoops) {
  scanning_tests::item_grammar_built();
  constexpr std::size_t depth = 10000;
  // Ten thousand "(" followed by "a" and then ")*" ten thousand times, so every level is a
  // repetition.
  std::string starred = std::string(depth, '(') + "a";
  for (std::size_t i = 0; i < depth; ++i) starred += ")*";
  const std::string plain = std::string(depth, '(') + "a" + std::string(depth, ')');
  // With a 256 KB stack, any step that recursed once per level would overflow here.
  testing_support::on_small_stack([&] {
    scanner_generator::regular_expression e = re(starred), again = re(starred);
    // Each level adds "(", ")" and "*", plus the one character item.
    EXPECT_EQ(e.size(), 3 * depth + 1);
    // Two brackets, one character for each of the 3 × depth operators, the five characters of
    // "[{a}]", and a two-character ", " between each of the 3 × depth + 1 items.
    EXPECT_EQ(lib::print(e).size(), 2 + 3 * depth + std::string("[{a}]").size() + 2 * 3 * depth);
    EXPECT_EQ(lib::compare(e, again), 0);
    EXPECT_TRUE(lib::equals(e, again));
    // The first difference is right after ")": the plain expression has ")" where the starred one
    // has "*".
    EXPECT_GT(lib::compare(re(plain), e), 0);  // ")" sorts after "*"

    // The marker in front enters the outermost group or skips it.
    std::vector<scanner_generator::atomic_regular_expression> marked{scanner_generator::position{}};
    marked.insert(marked.end(), e.begin(), e.end());
    outcome moved = direct(scanner_generator::regular_expression(marked));
    // The skipped form, with the marker after the last "*", prints first. The entered form, with
    // the marker just inside the outermost "(", follows it. Only the ends and the join are
    // checked.
    EXPECT_EQ(moved.result.substr(0, 9), "{[(, (, (") << moved.result.substr(0, 100);
    EXPECT_NE(moved.result.find("), *, .], [(, ., (, ("), std::string::npos);
    EXPECT_EQ(moved.result.substr(moved.result.size() - 9), "*, ), *]}");

    // A plain group with the marker at its edge is rejected at the end of the list.
    marked.assign(1, scanner_generator::position{});
    scanner_generator::regular_expression p = re(plain);
    marked.insert(marked.end(), p.begin(), p.end());
    // A plain group cannot be entered, so, as with ".(a)", the parse fails at end_of_file.
    outcome rejected = direct(scanner_generator::regular_expression(marked));
    EXPECT_EQ(rejected.result.substr(0, 25), "throws no action in state");
    EXPECT_NE(rejected.result.find(" with lookahead end_of_file in partial derivation context . ( ( ("), std::string::npos);
  });
}

}  // namespace
