/*
 * Tests grammar analysis: prefix, which joins lookahead sets word by word and cuts each word to k
 * kinds; FIRST_k and FOLLOW_k on a small worked grammar and on grammars with unusual cases; the
 * completion of right sides with values for terminals; and the bottom-up and top-down flow
 * analysis drivers. Helpers build symbols, rules whose actions all give 0, and lookahead sets from
 * space-separated kind names. Results are checked by printing the sets as nested lists.
 */
#include <gtest/gtest.h>

#include "parsing/grammar_analysis.hpp"
#include "tests/support/support.hpp"

using grammar_analysis::lookahead_set;
using lib::list;
using parsers::symbol;
using scanners::token_kind;
using scanners::word_kind;
using testing_support::raised_message;

namespace {

symbol nt(const std::string& name) { return parsers::new_nonterminal(name); }
symbol t(const std::string& name) { return parsers::new_terminal(token_kind{name}); }

parsers::production rule(symbol left, list<symbol> right) {
  return parsers::new_rule(std::move(left), std::move(right),
                           parsers::action_function([](list<parsers::actionType>) { return parsers::new_action_value(0); }));
}

// Words written as texts of kind names, "" for the empty word: {"a b", "c"}.
lookahead_set words(std::initializer_list<std::string> texts) {
  std::vector<word_kind> ws;
  for (const std::string& text : texts) {
    std::vector<token_kind> kinds;
    std::string name;
    // The trailing space flushes the last name. Runs of spaces add no empty names, so "" gives the
    // empty word and "a b" gives the word [a, b].
    for (char c : text + " ") {
      if (c != ' ') {
        name += c;
      } else if (!name.empty()) {
        kinds.push_back(token_kind{name});
        name.clear();
      }
    }
    ws.push_back(word_kind(std::move(kinds)));
  }
  return lookahead_set(std::move(ws));
}

std::string text(const lookahead_set& s) { return basecap::to_string(s.members()); }

// S -> A b, A -> a A, A -> (empty)
parsers::grammar g1() { return {nt("S"), {rule(nt("S"), {nt("A"), t("b")}), rule(nt("A"), {t("a"), nt("A")}), rule(nt("A"), {})}}; }

}  // namespace

TEST(Prefix, EdgeCases) {
  struct row {
    std::int32_t k;
    std::vector<lookahead_set> sets;
    lookahead_set expected;
  };
  // Worked row two with k = 2: {a, b c} joined with {"", d} gives a, a d, and b c, because b c
  // already has two kinds and b c d is cut back to b c. An empty set empties the result unless
  // every word before it already reaches k: with k = 1, {a} then {} gives {a}, but with k = 2 it
  // gives nothing. A negative k acts like 0.
  std::vector<row> rows = {
      {2, {}, words({""})},
      {2, {words({"a", "b c"}), words({"", "d"})}, words({"a", "a d", "b c"})},
      {2, {words({"a b c"})}, words({"a b"})},
      {2, {words({""}), words({""}), words({"x y z"})}, words({"x y"})},
      {1, {words({"a"}), lookahead_set{}}, words({"a"})},
      {2, {words({"a"}), lookahead_set{}}, lookahead_set{}},
      {2, {lookahead_set{}, words({"a"})}, lookahead_set{}},
      {0, {words({"a"}), lookahead_set{}}, words({""})},
      {0, {lookahead_set{}}, lookahead_set{}},
      {-1, {words({"a b"})}, words({""})},
      {0, {}, words({""})},
  };
  for (const row& r : rows) {
    lookahead_set got = grammar_analysis::prefix(r.k, list<lookahead_set>(r.sets));
    EXPECT_TRUE(lib::equals(got, r.expected)) << "k=" << r.k << " gives " << text(got);
  }
}

TEST(FirstFollow, WorkedExample) {
  auto first1 = grammar_analysis::first(1, g1());
  // A derives a any number of times, so FIRST_1(A) is the empty word and a.
  EXPECT_EQ(text(first1(nt("A"))), "[[], [<a>]]");
  EXPECT_EQ(text(first1(nt("S"))), "[[<a>], [<b>]]");
  auto first2 = grammar_analysis::first(2, g1());
  EXPECT_EQ(text(first2(nt("A"))), "[[], [<a>], [<a>, <a>]]");
  // FIRST_2(S) is FIRST_2(A) = {"", a, a a} followed by b and cut to two: b, a b, and a a.
  EXPECT_EQ(text(first2(nt("S"))), "[[<a>, <a>], [<a>, <b>], [<b>]]");
  EXPECT_EQ(text(grammar_analysis::follow(1, g1())(nt("A"))), "[[<b>]]");
  // Each A is followed by b, and then by the end of file that follows S.
  EXPECT_EQ(text(grammar_analysis::follow(2, g1())(nt("A"))), "[[<b>, <end_of_file>]]");
  EXPECT_EQ(text(grammar_analysis::follow(2, g1())(nt("S"))), "[[<end_of_file>]]");
  EXPECT_EQ(text(grammar_analysis::first(2, g1(), {nt("A"), t("b")})), "[[<a>, <a>], [<a>, <b>], [<b>]]");
  EXPECT_EQ(text(grammar_analysis::first(1, g1(), {t("b"), nt("A")})), "[[<b>]]");
  EXPECT_EQ(text(grammar_analysis::first(1, g1(), {})), "[[]]");
  // Terminals that the grammar never uses still have their one-word set.
  EXPECT_EQ(text(first1(t("zzz"))), "[[<zzz>]]");
}

TEST(FirstFollow, SpecialCases) {
  // A -> a A derives no terminal string.
  parsers::grammar endless{nt("A"), {rule(nt("A"), {t("a"), nt("A")})}};
  EXPECT_EQ(text(grammar_analysis::first(1, endless)(nt("A"))), "[[<a>]]");
  // Every word of A needs A again, so no word of length two ever completes, while one a already
  // reaches k = 1.
  EXPECT_EQ(text(grammar_analysis::first(2, endless)(nt("A"))), "[]");
  // S -> a S b | (empty): the start symbol's FOLLOW stays the end of file alone.
  parsers::grammar nested{nt("S"), {rule(nt("S"), {t("a"), nt("S"), t("b")}), rule(nt("S"), {})}};
  EXPECT_EQ(text(grammar_analysis::first(1, nested)(nt("S"))), "[[], [<a>]]");
  EXPECT_EQ(text(grammar_analysis::follow(1, nested)(nt("S"))), "[[<end_of_file>]]");
}

TEST(FirstFollow, Errors) {
  // Looking up a nonterminal the grammar lacks, or the end-of-file terminal, raises.
  EXPECT_EQ(raised_message([] { grammar_analysis::first(1, g1())(nt("Q")); }), "FIRST1 lookup for 'Q' failed");
  EXPECT_EQ(raised_message([] { grammar_analysis::first(1, g1())(t("end_of_file")); }),
            "what do we do with eof in FIRSTk? {}?");
  // Every symbol of a sequence is looked up, even past the k-th terminal.
  EXPECT_EQ(raised_message([] { grammar_analysis::first(1, g1(), {t("a"), t("end_of_file")}); }),
            "what do we do with eof in FIRSTk? {}?");
  // The FOLLOW map has no entry for the terminal b, so the lookup fails as semideterministic.
  EXPECT_EQ(raised_message([] { grammar_analysis::follow(1, g1())(t("b")); }),
            "function expected to be deterministic failed and is only semideterministic: combine top down fixed-point "
            "map to function\nfunc:func(parsers:symbol) = list:list(list:list(scanners:token_kind)) on\nKey: <b> of "
            "type parsers:symbol\n\tKey Type: parsers:symbol\n\tKey Functor: terminal/1\n\tValue Type: "
            "list:list(list:list(scanners:token_kind))");
  parsers::grammar twice{nt("S"), {rule(nt("S"), {t("a")}), rule(nt("S"), {t("a")})}};
  // Two identical rules raise a higher-order comparison, since each rule carries an action
  // function.
  EXPECT_EQ(raised_message([&] { grammar_analysis::first(1, twice); }), "attempted higher-order comparison");
  // No productions: no keys, so even the start symbol fails.
  parsers::grammar none{nt("S"), {}};
  // Only the first 90 characters are compared, because the rest of the message names the map's
  // types.
  EXPECT_EQ(raised_message([&] { grammar_analysis::follow(1, none)(nt("S")); }).substr(0, 90),
            "function expected to be deterministic failed and is only semideterministic: combine top do");
}

TEST(FlowAnalysis, CompleteForTerminals) {
  lib::func<int(token_kind)> zero = [](token_kind) { return 0; };
  EXPECT_TRUE(grammar_analysis::complete_for_terminals<int>({}, zero, {}).empty());
  // Terminal positions take the function's value and nonterminal positions take the given values
  // in order: A b C with {1, 2} gives [1, 0, 2].
  EXPECT_EQ(basecap::to_string(grammar_analysis::complete_for_terminals<int>({nt("A"), t("b"), nt("C")}, zero, {1, 2})),
            "[1, 0, 2]");
  // Too many or too few values for the nonterminals raise the mismatch error, which names the
  // right side and the values.
  EXPECT_EQ(raised_message([&] { grammar_analysis::complete_for_terminals<int>({nt("A")}, zero, {1, 2}); }),
            "terminal completion impossible because of a mismatch between rule and values\ncomplete for ['A'] on "
            "values [1, 2]");
  EXPECT_EQ(raised_message([&] { grammar_analysis::complete_for_terminals<int>({nt("A"), nt("B")}, zero, {1}); }),
            "terminal completion impossible because of a mismatch between rule and values\ncomplete for ['A', 'B'] on "
            "values [1]");
}

TEST(FlowAnalysis, EveryIterationReadsThePreviousState) {
  // FIRST_1 of S -> A b sees A's start value in the first iteration, A's words from the
  // second on; the third iteration changes nothing and ends the iteration.
  std::vector<std::string> seen_by_s;
  // Each terminal kind stands for the set holding the one-word word of that kind.
  lib::func<lookahead_set(token_kind)> one = [](token_kind k) { return lookahead_set{word_kind{k}}; };
  auto transfer = [&](const parsers::production& p, const list<lookahead_set>& values) {
    // The transfer records what S's rule sees for A before the prefix is taken, so the record
    // shows each iteration's input.
    if (p.nt.as<parsers::nonterminal>().name == "S") seen_by_s.push_back(text(values[0]));
    return grammar_analysis::prefix(1, grammar_analysis::complete_for_terminals(p.rhs, one, values));
  };
  // Combine unions the words of every contribution into one set.
  auto combine = [](const lib::set<lookahead_set>& sets) {
    std::vector<word_kind> all;
    for (const auto& s : sets) all.insert(all.end(), s.begin(), s.end());
    return lookahead_set(std::move(all));
  };
  auto m = grammar_analysis::bottom_up_grammar_flow_analysis_map(g1(), lookahead_set{}, transfer, combine);
  EXPECT_EQ(seen_by_s, (std::vector<std::string>{"[]", "[[], [<a>]]", "[[], [<a>]]"}));
  EXPECT_EQ(text(*m.lookup(nt("S"))), "[[<a>], [<b>]]");
}

TEST(FlowAnalysis, TopDownVisitsKeyByKey) {
  // Each key's contributions and its Combine come before the next key's: the first Transfer
  // that raises is the one of the smallest key.
  parsers::grammar g{nt("X"), {rule(nt("A"), {nt("C")}), rule(nt("D"), {nt("B")})}};
  // The raise names the right-side symbol at the 1-based position i, so the message shows which
  // rule's transfer ran first.
  auto transfer = [](const parsers::production& p, std::int32_t i, const int&) -> int {
    basecap::raise("transfer for " + p.rhs[static_cast<std::size_t>(i - 1)].to_string());
  };
  auto combine = [](const lib::set<int>&) { return 0; };
  EXPECT_EQ(raised_message([&] { (void)grammar_analysis::top_down_grammar_flow_analysis(g, 0, 1, transfer, combine); }),
            "transfer for 'B'");
}

TEST(Prefix, LongRunsOfShortWordsCostNoStack) {
  // 100,000 sets that hold only the empty word, then {a}. Each empty word leaves the join
  // unfinished, so all the sets must be crossed before a reaches k = 1.
  std::vector<lookahead_set> sets(100'000, words({""}));
  sets.push_back(words({"a"}));
  EXPECT_EQ(text(grammar_analysis::prefix(1, list<lookahead_set>(sets))), "[[<a>]]");
  // A right side of 50,000 nullable nonterminals before a terminal.
  std::vector<symbol> rhs(50'000, nt("A"));
  rhs.push_back(t("x"));
  // Every A derives the empty word, so FIRST_1(S) reaches x only after passing all 50,000 of them.
  parsers::grammar g{nt("S"), {rule(nt("S"), list<symbol>(rhs)), rule(nt("A"), {})}};
  EXPECT_EQ(text(grammar_analysis::first(1, g)(nt("S"))), "[[<x>]]");
}
