// The DFA construction: states, numbering, tables, acceptance, conflicts and the trace lines,
// from the interned construction and from the one on values.
#include <gtest/gtest.h>

#include <random>

#include "frontend/term_writer.hpp"
#include "scanning/lr0_automaton.hpp"
#include "tests/scanning/scanning_support.hpp"

namespace {

namespace lr0 = scanner_generator::lr0Generator;
using scanner_util::canonical_token;
using scanning_tests::lexical;
using scanning_tests::re;
using scanning_tests::rule;
using testing_support::captured_stdout;

using lexical_grammar = scanner_generator::grammar<canonical_token>;

// Everything a generation shows: its lines, its tables, or the error it ends with.
struct shown {
  // Trace lines written to stdout during generation, kept even when generation throws.
  std::string lines;
  // Either the generated tables as text or the text of the error that ended generation.
  std::string tables;
  bool operator==(const shown&) const = default;
};

// Checked in this order, so a thrown value with a message is reported as "error" even if it is
// also a conflict or a parse exception.
std::string error_text(const lib::thrown& e) {
  if (auto m = basecap::message_of(e.value())) return "error " + *m;
  if (const auto* c = e.value().get<lr0::lexical_conflict<lr0::item>>()) return "conflict " + term_writer::term_text(*c);
  if (const auto* p = e.value().get<parsers::parse_exception>()) return "parse " + p->message;
  return "something else";
}

template <class Generate>
shown generation(const Generate& generate, const lexical_grammar& g) {
  shown s;
  // Capture starts before generation and ends after the catch, so the lines written before a throw
  // are kept.
  testing::internal::CaptureStdout();
  try {
    lr0::generated<canonical_token> d = generate(g);
    std::vector<std::int32_t> accepting;
    // Accepting state numbers, in the order for_each visits them; this becomes the last line of
    // the tables text.
    d.acceptions.for_each([&](std::int32_t n, const auto&) { accepting.push_back(n); });
    // Lines are: the initial state, the description, the transitions term, the acceptions term,
    // then the accepting list; other tests pick lines out by these positions.
    s.tables = "initial " + std::to_string(d.initial) + "\n" + d.description + "\n" + term_writer::term_text(d.transitions) +
               "\n" + term_writer::term_text(d.acceptions) + "\n" + lib::print(lib::list<std::int32_t>(accepting));
  } catch (const lib::thrown& e) {
    s.tables = error_text(e);
  }
  s.lines = testing::internal::GetCapturedStdout();
  return s;
}

// The same capture wraps both constructions, so tests can compare fast and reference on both lines
// and tables.
shown fast(const lexical_grammar& g) { return generation([](const auto& x) { return lr0::dfa_generate(x); }, g); }
shown reference(const lexical_grammar& g) {
  return generation([](const auto& x) { return lr0::dfa_generate_reference(x); }, g);
}

TEST(DfaGeneration, OneRuleAsTheFirstOfARun) {
  // A fresh process, so that the item grammar's line is this run's first.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        auto g = lexical({rule("x", "a")});
        shown s = fast(g);
        std::fprintf(stderr, "%s", s.lines.c_str());
        std::exit(0);
      },
      testing::ExitedWithCode(0),
      "^\t\\?regexp_groups \\[\\[\\{a\\}\\]\\] scan\n"
      "\tRegexp groups \\[\\[\\{a\\}\\]\\] to \\{\\{a\\}\\}\n"
      "\tregular expression transition grammar \\('R',[^\n]*\n"
      "\tregexp_trans \\[\\., \\[\\{a\\}\\]\\] scan\n"
      "\tregexp_trans \\[\\[\\{a\\}\\], \\.\\] scan\n"
      " LR\\(0\\)Scan \\{\\{\\[<x> -> \\[\\[\\{a\\}\\]\\]\\.\\[\\]\\]\\}, \\{\\[<x> -> \\[\\]\\.\\[\\[\\{a\\}\\]\\]\\]\\}\\}\n$");
}

TEST(DfaGeneration, OneRuleTablesAndTerm) {
  // Builds the item grammar before anything is captured, so the captured lines below are the same
  // whichever test ran first.
  scanning_tests::item_grammar_built();
  auto g = lexical({rule("x", "a")});
  lr0::generated<canonical_token> d;
  (void)captured_stdout([&] { d = lr0::dfa_generate(g); });
  EXPECT_EQ(d.initial, 0);
  EXPECT_EQ(d.description, "transitionTable=\n<(0-{a}): 1\n>\nacceptionMap=\n[1]");
  scanners::any_scanner s;
  (void)captured_stdout([&] { s = lr0::dfa_scanner(g); });
  // The printed scanner joins the initial state, the accepting states and the description.
  EXPECT_EQ(s.ops().print(s.value()), "DFA[initialState=0, acception=[1]\ntransitionTable=\n<(0-{a}): 1\n>\nacceptionMap=\n[1]]");
  std::string term;
  s.ops().term(*new term_writer::TermText(term), s.value());
  // Functions inside the term print as '<<function>>', so only the tables' shape is compared.
  EXPECT_EQ(term,
            "dfa(two({0, ['a']}, 1, empty, empty), two(1, '<<function>>', empty, empty), 0, '<<function>>', "
            "\"transitionTable=\\n<(0-{a}): 1\\n>\\nacceptionMap=\\n[1]\")");
}

TEST(DfaGeneration, NumberingFollowsTheOrderOfStates) {
  scanning_tests::item_grammar_built();
  shown s = fast(lexical({rule("x", "(a)*"), rule("y", "b")}));
  // The first line holds the initial state, here 1 rather than 0.
  EXPECT_EQ(s.tables.substr(0, s.tables.find('\n')), "initial 1");
  // The last line is the list of accepting states: all three states accept.
  EXPECT_EQ(s.tables.substr(s.tables.rfind('\n') + 1), "[0, 1, 2]");
  // The repetition loops on state 0 under a, and the initial state 1 reaches it under a and
  // reaches state 2 under b.
  EXPECT_NE(s.tables.find("<(0-{a}): 0\n  (1-{a}): 0\n  (1-{b}): 2\n>"), std::string::npos) << s.tables;
}

TEST(DfaGeneration, SmallGrammars) {
  scanning_tests::item_grammar_built();
  struct {
    std::vector<scanner_util::canonical_rule> rules;
    const char* description;
  } cases[] = {
      {{}, "transitionTable=\n<>\nacceptionMap=\n[]"},
      {{rule("x", "")}, "transitionTable=\n<>\nacceptionMap=\n[0]"},
      {{rule("x", "(a)*")}, "transitionTable=\n<(0-{a}): 0\n>\nacceptionMap=\n[0]"},
      {{rule("x", "a*")}, "transitionTable=\n<(0-{a}): 1\n>\nacceptionMap=\n[]"},
      {{rule("x", "a.b")}, "transitionTable=\n<(0-{a}): 1\n>\nacceptionMap=\n[]"},
      {{rule("x", "[a-z]"), rule("y", "a")}, "transitionTable=\n<(0-{a}): 2\n  (0-{a, b, c, d, e, f, g, h, i, j, k, l, m, "
                                             "n, o, p, q, r, s, t, u, v, w, x, y, z}): 1\n>\nacceptionMap=\n[1, 2]"},
      {{rule("x", "a"), rule("x", "a")}, "transitionTable=\n<(0-{a}): 1\n>\nacceptionMap=\n[1]"},
  };
  for (const auto& c : cases) {
    lexical_grammar g{lib::list<scanner_util::canonical_rule>(c.rules)};
    shown s = fast(g);
    EXPECT_NE(s.tables.find(c.description), std::string::npos) << s.tables;
    // The value-based construction must agree on the lines as well as on the tables.
    EXPECT_EQ(s, reference(g)) << c.description;
  }
  // With no rules, the only trace line is the scan of the empty state set.
  EXPECT_EQ(fast(lexical({})).lines, " LR(0)Scan {{}}\n");
}

TEST(DfaGeneration, LexicalConflict) {
  scanning_tests::item_grammar_built();
  auto g = lexical({rule("b", "x"), rule("a", "x")});
  shown s = fast(g);
  const std::string text =
      "lexical grammar problem\nconflict [<a> -> [[{x}]].[]]\n versus  [<b> -> [[{x}]].[]]\n  under\t \n"
      " in state {[<a> -> [[{x}]].[]], [<b> -> [[{x}]].[]]}\n\n";
  // Only the tail of the lines is compared; the conflict report is written last.
  EXPECT_EQ(s.lines.substr(s.lines.size() - text.size()), text);
  // The conflict names kind a before kind b, though the rules were given as b then a.
  EXPECT_EQ(s.tables,
            "conflict lexical_reduce_reduce_conflict(item(token_kind(\"a\"), [character_group(['x'])], []), "
            "item(token_kind(\"b\"), [character_group(['x'])], []), \" in state {[<a> -> [[{x}]].[]], "
            "[<b> -> [[{x}]].[]]}\")");
  EXPECT_EQ(s, reference(g));
  // Two expressions of one kind that complete together conflict too; two empty rules as well.
  EXPECT_EQ(fast(lexical({rule("x", "a"), rule("x", "(a)+")})).tables.substr(0, 8), "conflict");
  EXPECT_EQ(fast(lexical({rule("x", ""), rule("y", "")})).tables.substr(0, 8), "conflict");
}

TEST(DfaGeneration, RejectedExpressionsEndWithTheParseException) {
  scanning_tests::item_grammar_built();
  for (const char* text : {"a|b", "(a)", "(a|b)*", "()*"}) {
    auto g = lexical({rule("x", text)});
    shown s = fast(g);
    // Each of these texts is rejected with a parse exception, and the reference construction ends
    // the same way.
    EXPECT_EQ(s.tables.substr(0, 6), "parse ") << text << ": " << s.tables;
    EXPECT_EQ(s, reference(g)) << text;
  }
}

TEST(DfaGeneration, NullableRepetitionsInsideRepetitionsClose) {
  scanning_tests::item_grammar_built();
  for (const char* text : {"((a)*)*", "((a)*)+", "((a)*(b)*)*", "(((a)*|b))*", "(((a)*)*)*c"}) {
    auto g = lexical({rule("x", text)});
    shown s = fast(g);
    // A nested nullable repetition still generates tables, and does so in both constructions.
    EXPECT_EQ(s.tables.substr(0, 7), "initial") << text << ": " << s.tables;
    EXPECT_EQ(s, reference(g)) << text;
  }
  // Every state the closure keeps waits before a character, is complete, or cannot move.
  shown s = fast(lexical({rule("x", "((a)*)*")}));
  // The whole of ((a)*)* collapses to one state that accepts and loops on a.
  EXPECT_NE(s.tables.find("<(0-{a}): 0\n>\nacceptionMap=\n[0]"), std::string::npos) << s.tables;
}

// A random lexical grammar: a few kinds, expressions from pieces that are mostly well formed.
lexical_grammar random_grammar(std::mt19937& rng) {
  // The first 13 pieces are well-formed expressions; the last six are fragments that mostly make
  // the expression malformed.
  static const char* pieces[] = {"a", "b", "c", "[a-c]", "[ab]", "(a)*", "(b)+", "(a|b)", "((a|c))*", "(ab)*",
                                 "((a)*b)+", "(a|(b|c))", "((a)*)*", "|", ")", "(", "*", ".", "(c|)"};
  static const char* kinds[] = {"x", "y", "z", "SKIP"};
  std::vector<scanner_util::canonical_rule> rules;
  // One to four rules of zero to three pieces each, so empty expressions and repeated kinds both
  // occur.
  int n = std::uniform_int_distribution<int>(1, 4)(rng);
  for (int i = 0; i < n; ++i) {
    std::string text;
    int m = std::uniform_int_distribution<int>(0, 3)(rng);
    for (int j = 0; j < m; ++j) {
      int p = std::uniform_int_distribution<int>(0, 99)(rng);
      // Nine draws in ten take p % 13, a well-formed piece: p = 42 gives index 3, "[a-c]". The
      // rest take 13 + p % 6: p = 95 gives index 18, "(c|)".
      text += pieces[p < 90 ? p % 13 : 13 + p % 6];
    }
    rules.push_back(rule(kinds[std::uniform_int_distribution<int>(0, 3)(rng)], text));
  }
  return lexical_grammar{lib::list<scanner_util::canonical_rule>(std::move(rules))};
}

// Tables are compared before lines, so a difference in the tables is reported first.
TEST(DfaGeneration, InternedConstructionAgreesWithTheOneOnValues) {
  scanning_tests::item_grammar_built();
  // A fixed seed, so a failing grammar comes back on every run.
  std::mt19937 rng(11);
  for (int i = 0; i < 300; ++i) {
    lexical_grammar g = random_grammar(rng);
    shown f = fast(g), r = reference(g);
    ASSERT_EQ(f.tables, r.tables) << lib::print(g.productions);
    ASSERT_EQ(f.lines, r.lines) << lib::print(g.productions);
  }
}

TEST(DfaGeneration, NumberingRaisesForAStateOutsideTheSet) {
  lr0::state only{lr0::item{scanners::token_kind{"x"}, {}, re("a")}};
  lr0::state other{lr0::item{scanners::token_kind{"y"}, {}, re("a")}};
  lr0::transitionTableMap<lr0::state, char_group::char_group> none;
  lr0::acceptionMap<lr0::state, canonical_token> nothing;
  // Encoding raises this message when the initial state is not among the states being numbered.
  EXPECT_EQ(testing_support::raised_message([&] { (void)lr0::lr0_encode(lib::set<lr0::state>{only}, other, none, nothing); }),
            "State not found");
  auto [initial, t, acc] = lr0::lr0_encode(lib::set<lr0::state>{other, only}, only, none, nothing);
  // only is numbered 0 though written second in the braces, so numbering follows the set's own
  // order, not the order written.
  EXPECT_EQ(initial, 0);
}

}  // namespace
