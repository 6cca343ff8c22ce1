/*
 * Tests for grammar symbols, productions, boxed semantic values, token kinds and token sequences
 * built from lists, checked through their printed forms, their ordering and the exact messages
 * they raise. The helpers build nonterminals, terminals that wrap a token kind, and rules that all
 * share one action returning the first semantic value. Each test builds its own values, so the
 * tests share no state and can run in any order.
 */
#include <gtest/gtest.h>

#include "model/parsers.hpp"
#include "tests/support/support.hpp"

using lib::list;
using parsers::symbol;
using scanners::token_kind;
using testing_support::raised_message;

namespace {

// Nonterminals print quoted ('Sum') while `kind` terminals print in angle brackets (<a>), which
// the expected strings below rely on.
symbol nt(const std::string& name) { return parsers::new_nonterminal(name); }
symbol kind(const std::string& name) { return parsers::new_terminal(token_kind{name}); }

// Returns the first semantic value, or a boxed "none" string when the right side gave no values,
// so rules with an empty right side still produce a value.
parsers::actionType first_value(list<parsers::actionType> values) {
  return values.empty() ? parsers::new_action_value(std::string("none")) : values.front();
}

// Every rule from this helper carries the same action function, yet the generic comparisons still
// raise on two such rules when their sides are equal (see RulesWithEqualSidesReachTheirActions).
parsers::production rule(symbol left, list<symbol> right) {
  return parsers::new_rule(std::move(left), std::move(right), parsers::action_function(first_value));
}

}  // namespace

TEST(Grammar, PrintedForms) {
  parsers::grammar g{nt("Sum"), {rule(nt("Sum"), {nt("Num")}), rule(nt("Num"), {})}};
  // A rule with an empty right side prints as "'Num' -> " with the space kept after the arrow.
  EXPECT_EQ(basecap::to_string(g), "('Sum',['Sum' -> 'Num', 'Num' -> ])");
  EXPECT_EQ(parsers::prettyPrint({}), "");
  EXPECT_EQ(parsers::prettyPrint({kind("a")}), "<a>");
  EXPECT_EQ(parsers::prettyPrint({kind("a"), nt("B")}), "<a> 'B'");
}

TEST(Grammar, TerminalsBeforeNonterminalsAndNamesByBytes) {
  // Any terminal sorts before any nonterminal whatever the names, so <z> comes before 'A'.
  EXPECT_LT(lib::compare(kind("z"), nt("A")), 0);
  // Names compare by byte value, so 'B' (0x42) sorts before 'a' (0x61).
  EXPECT_LT(lib::compare(nt("B"), nt("a")), 0);
  EXPECT_TRUE(lib::equals(kind("x"), kind("x")));
  EXPECT_FALSE(lib::equals(kind("x"), nt("x")));
}

TEST(Grammar, RulesWithEqualSidesReachTheirActions) {
  parsers::production a = rule(nt("A"), {kind("b")}), b = rule(nt("A"), {kind("b")});
  // With equal sides the generic set and equals go on to compare the action functions and raise,
  // while production_equals still answers true for the same pair.
  EXPECT_EQ(raised_message([&] { lib::set<parsers::production>({a, b}); }), "attempted higher-order comparison");
  EXPECT_EQ(raised_message([&] { lib::equals(a, b); }), "attempted higher-order unification");
  EXPECT_TRUE(parsers::production_equals(a, b));
  // Sides that differ decide the order before the actions are reached: an empty right side sorts
  // before <b>, and nothing is raised.
  EXPECT_LT(lib::compare(rule(nt("A"), {}), a), 0);
}

TEST(Grammar, SymbolSetsAndNonterminalPositions) {
  // The start symbol 'S' heads no rule and is missing from the vocabulary, which lists terminals
  // before nonterminals in compare order.
  parsers::grammar g{nt("S"), {rule(nt("A"), {kind("b"), nt("X"), nt("A")}), rule(nt("X"), {})}};
  EXPECT_EQ(basecap::to_string(parsers::vocabulary(g).members()), "[<b>, 'A', 'X']");
  EXPECT_EQ(basecap::to_string(parsers::nonterminals(g).members()), "['A', 'X']");
  EXPECT_EQ(basecap::to_string(parsers::terminals(g).members()), "[<b>]");
  const parsers::production& p = g.productions[0];
  EXPECT_EQ(basecap::to_string(*parsers::production_nonterminal(p, 1)), "'A'");
  EXPECT_EQ(basecap::to_string(*parsers::production_nonterminal(p, 2)), "'X'");
  EXPECT_EQ(basecap::to_string(*parsers::production_nonterminal(p, 3)), "'A'");
  // For this three-symbol right side, positions 0 and 4 give an empty optional.
  EXPECT_FALSE(parsers::production_nonterminal(p, 0));
  EXPECT_FALSE(parsers::production_nonterminal(p, 4));
}

TEST(Grammar, PartialActionsRaiseThePartialFunctionError) {
  parsers::production p = parsers::new_rule(nt("A"), {kind("b")}, parsers::partial_action_function(
      [](list<parsers::actionType>) -> std::optional<parsers::actionType> { return std::nullopt; }));
  // When the partial action returns nothing, the raised message names the rule, the function type
  // and the key, a list whose functor is [|]/2.
  EXPECT_EQ(raised_message([&] { p.action({parsers::new_action_value(std::string("x"))}); }),
            "function expected to be deterministic failed and is only semideterministic: action for 'A' -> <b>\n"
            "func:func(list:list(parsers:actionType)) = parsers:actionType on\nKey: [x] of type "
            "list:list(parsers:actionType)\n\tKey Type: list:list(parsers:actionType)\n\tKey Functor: [|]/2\n"
            "\tValue Type: parsers:actionType");
}

TEST(SemanticValues, BoxesOrderByTypeThenValue) {
  auto a = parsers::new_action_value(std::string("a")), b = parsers::new_action_value(std::string("b"));
  auto one = parsers::new_action_value(1);
  EXPECT_EQ(basecap::to_string(a), "a");
  EXPECT_LT(lib::compare(a, b), 0);
  // Boxes order by their held type before their value, so the int 1 is never equal to the string
  // "1".
  EXPECT_LT(lib::compare(one, parsers::new_action_value(std::string("1"))), 0);
  EXPECT_FALSE(lib::equals(one, parsers::new_action_value(std::string("1"))));
  EXPECT_EQ(parsers::action_value_to_type<int>(one), 1);
  // Asking for the wrong type gives an empty optional instead of raising.
  EXPECT_FALSE(parsers::action_value_to_type<std::string>(one));
  EXPECT_EQ(basecap::to_string(parsers::parse_exception{"m"}), "Parse Exception: m");
}

TEST(TokenKinds, OrderPrintAndMatch) {
  EXPECT_EQ(basecap::to_string(token_kind{"num"}), "<num>");
  EXPECT_EQ(basecap::to_string(token_kind{""}), "<>");
  // Kind names order by bytes with a prefix first: "a" < "ab" < "b".
  EXPECT_LT(lib::compare(token_kind{"a"}, token_kind{"ab"}), 0);
  EXPECT_LT(lib::compare(token_kind{"ab"}, token_kind{"b"}), 0);
  EXPECT_TRUE(lib::equals(scanners::skip(), scanners::skip()));
  EXPECT_EQ(basecap::to_string(scanners::skip()), "<SKIP>");
  auto kinds = scanners::token_ops_of<token_kind>();
  EXPECT_EQ(basecap::to_string(scanners::end_of_file(kinds)), "<end_of_file>");
  // A plain token_kind carries no value, so get_value raises.
  EXPECT_EQ(raised_message([] { scanners::get_value(scanners::make_token(token_kind{"x"})); }),
            "cannot get value of a token_kind");
  EXPECT_TRUE(scanners::token_class_equals(scanners::make_token(token_kind{"num"}), scanners::make_token(token_kind{"num"})));
  // Class equality compares kind names case-sensitively.
  EXPECT_FALSE(scanners::token_class_equals(scanners::make_token(token_kind{"num"}), scanners::make_token(token_kind{"Num"})));
  EXPECT_EQ(scanners::get_token_kind_name(scanners::make_token_kind("")), "");
}

TEST(ListSequences, NeverRunDry) {
  using kinds = list<token_kind>;
  // An empty list still gives end_of_file on each read; after the reads, empty() on the remaining
  // [] raises.
  scanners::any_sequence s = scanners::make_sequence(kinds{});
  for (int i = 0; i < 3; ++i) {
    scanners::next_token n = scanners::get_token(s);
    EXPECT_EQ(basecap::to_string(n.token), "<end_of_file>");
    s = n.rest;
  }
  EXPECT_EQ(raised_message([&] { scanners::empty(s); }), "[] not expected within token sequence. Should stick to eof before");
  // empty() is true only for a list that is exactly one end_of_file token, false whether other
  // tokens come before or after it.
  EXPECT_TRUE(scanners::empty(scanners::make_sequence(kinds{token_kind{"end_of_file"}})));
  EXPECT_FALSE(scanners::empty(scanners::make_sequence(kinds{token_kind{"a"}, token_kind{"end_of_file"}})));
  EXPECT_FALSE(scanners::empty(scanners::make_sequence(kinds{token_kind{"end_of_file"}, token_kind{"a"}})));
  scanners::any_sequence ab = scanners::make_sequence(kinds{token_kind{"a"}, token_kind{"b"}});
  EXPECT_EQ(basecap::to_string(ab), "[<a>, <b>]");
  EXPECT_EQ(scanners::get_all_tokens_string(ab), "<a><b>");
  // The fold runs from the right, so starting from "" it yields "b" and then "ab", keeping the
  // list order.
  auto collected = scanners::foldr<token_kind>(
      [](const token_kind& k, std::string acc) { return k.name + acc; }, std::string(), ab);
  EXPECT_EQ(collected, "ab");
  EXPECT_EQ(raised_message([&] { scanners::foldl<token_kind>([](const token_kind&, int a) { return a; }, 0, ab); }),
            "not yet implemented");
}

TEST(ListSequences, FoldOverAMillionTokens) {
  // Each printed <t> is three bytes, so the concatenation of a million tokens is 3,000,000 bytes
  // long.
  std::vector<token_kind> many(1'000'000, token_kind{"t"});
  scanners::any_sequence s = scanners::make_sequence(list<token_kind>(std::move(many)));
  EXPECT_EQ((scanners::foldr<token_kind>([](const token_kind&, int n) { return n + 1; }, 0, s)), 1'000'000);
  EXPECT_EQ(scanners::get_all_tokens_string(s).size(), 3'000'000u);
}
