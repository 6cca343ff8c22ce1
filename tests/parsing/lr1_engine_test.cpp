/*
 * Checks the LR(1) parse engine: the values built by rule actions, syntax-error messages naming
 * state, lookahead and derivation context, other errors passed through, laziness, reductions the
 * stack cannot satisfy, printed forms, and a million-token input. Tables come either from the
 * generator through generated, or are built by hand with lr1_parser_specific from an action lambda
 * and a goto function. Hand-built tables let a test force a single action whatever the state.
 */
#include <gtest/gtest.h>

#include "parsing/lr1_generator.hpp"
#include "tests/parsing/grammars.hpp"
#include "tests/support/support.hpp"

using namespace parsers::lr1Parser;
using fixtures::nt;
using fixtures::sentence;
using fixtures::t;
using lib::list;
using testing_support::raised_message;

namespace {

// The optional is dereferenced without a check, so each grammar given here must generate without a
// conflict.
lr1Parser<int> generated(const char* text) {
  return *parser_generator::lr1Generator::lr1_parser_specific(fixtures::grammar(text));
}

// Parses up to the first value and returns the parse_exception message, or a marker if something
// else was thrown.
std::string parse_error(const lr1Parser<int>& p, const std::string& input) {
  lib::univ thrown = testing_support::thrown_value([&] { p.parse(sentence(input)).next(); });
  const auto* e = thrown.get<parsers::parse_exception>();
  return e ? e->message : "<not a parse exception>";
}

// A sequence that raises when it is read.
struct unreadable {
  static constexpr std::string_view module = "fixtures", type_name = "unreadable", ctor = "unreadable";
  auto fields() const { return std::tie(); }
  std::string to_string() const { return "unreadable"; }
};

}  // namespace

// Every read of an unreadable sequence raises "read", so a test can see exactly when the engine
// first touches its input.
template <>
struct scanners::sequence_impl<unreadable> {
  static bool empty(const unreadable&) { basecap::raise("read"); }
  static scanners::next_token get_token(const unreadable&) { basecap::raise("read"); }
};

TEST(Lr1Engine, ValuesOfTheRuleActions) {
  lr1Parser<int> p = generated("E -> E + T | T ; T -> id");
  // Left recursion reduces the leftmost sum first, so "id + id + id" nests as E(E(E(T(id)) +
  // T(id)) + T(id)).
  auto value = parsers::parse(parsers::make_parser(p), sentence("id + id + id")).next();
  ASSERT_TRUE(value);
  EXPECT_EQ(basecap::to_string(*value), "E(E(E(T(id)) + T(id)) + T(id))");
  // An empty right side passes the empty list.
  EXPECT_EQ(basecap::to_string(*generated("S -> A b ; A ->").parse(sentence("b")).next()), "S(A() b)");
  // Tokens after the first end of file are never read.
  EXPECT_EQ(basecap::to_string(*generated("S -> x").parse(sentence("x end_of_file what")).next()), "S(x)");
}

TEST(Lr1Engine, SyntaxErrorsNameStateTokenAndDerivation) {
  // On empty input state 0 sees eof at once; the context is empty, so the message ends in a blank.
  EXPECT_EQ(parse_error(generated("S -> x"), ""), "no action in state 0 with lookahead eof in partial derivation context ");
  lr1Parser<int> p = generated("S -> A y w ; A -> x");
  std::string message = parse_error(p, "x y z");
  // Only the part from " with" is compared, which leaves out the state number the generator chose.
  EXPECT_EQ(message.substr(message.find(" with")), " with lookahead z in partial derivation context x 'A' y");
}

TEST(Lr1Engine, OtherErrorsPassThroughUnchanged) {
  // A bare token kind has no value to shift.
  auto kinds = scanners::make_sequence(list<scanners::token_kind>{scanners::token_kind{"x"}});
  // A token_kind sequence gives kinds but no values, and that error reaches the caller without
  // derivation context.
  EXPECT_EQ(raised_message([&] { generated("S -> x").parse(kinds).next(); }), "cannot get value of a token_kind");
  // A missing goto entry keeps its own message, without the context.
  lr1Parser<int> p = lr1_parser_specific<int>(
      fixtures::grammar("S -> x"), 0, [](int, scanners::token_kind) -> parserAction { return shift{}; },
      parser_generator::lr1Generator::map_to_gotoTable<int>({}), "");
  // The hand-built action shifts on every kind while the goto map is empty, so shifting x finds no
  // transition.
  lib::univ thrown = testing_support::thrown_value([&] { p.parse(sentence("x")).next(); });
  EXPECT_EQ(thrown.get<parsers::parse_exception>()->message, "no transition in state 0 under <x>");
}

TEST(Lr1Engine, NothingRunsBeforeTheFirstValueIsAsked) {
  // parse only builds the search; the raise appears at next(), not here.
  lib::search<parsers::actionType> s = generated("S -> x").parse(scanners::make_sequence(unreadable{}));
  EXPECT_EQ(raised_message([&] { s.next(); }), "read");
}

TEST(Lr1Engine, AReductionWithTooFewSymbolsGivesNoResult) {
  parsers::grammar g = fixtures::grammar("S -> x x");
  // Every lookahead reduces S -> x x from the first step, before anything is shifted, so the two
  // values the rule needs are not on the stack.
  lr1Parser<int> p = lr1_parser_specific<int>(
      g, 0, [g](int, scanners::token_kind) -> parserAction { return reduce{g.productions[0]}; },
      [](int, parsers::symbol) { return 0; }, "");
  EXPECT_FALSE(p.parse(sentence("x")).next());
  // With exactly as many symbols as the rule has, the action runs before the parse gives up.
  parsers::production raising = parsers::new_rule(nt("S"), {t("x")}, parsers::action_function([](list<parsers::actionType>) -> parsers::actionType {
                                                    basecap::raise("boom");
                                                  }));
  lr1Parser<int> q = lr1_parser_specific<int>(
      g, 0, [raising](int, scanners::token_kind) -> parserAction { return reduce{raising}; },
      [](int, parsers::symbol) { return 0; }, "");
  // "boom" reaching the caller shows the action function was called, unlike the two-symbol case
  // above.
  EXPECT_EQ(raised_message([&] { q.parse(sentence("x")).next(); }), "boom");
  // A two-entry stack with "b" on top.
  lib::stack<stack_symbol<int>> two = lib::stack<stack_symbol<int>>()
                                          .push({0, parsers::new_action_value(std::string("a"))})
                                          .push({1, parsers::new_action_value(std::string("b"))});
  // Asking for three entries from two gives no result rather than raising.
  EXPECT_FALSE(popExtract(two, 3));
  // The values list starts from the top entry, so "b" comes before "a", and the rest is empty.
  auto [values, rest] = *popExtract(two, 2);
  EXPECT_EQ(basecap::to_string(values), "[b, a]");
  EXPECT_TRUE(rest.empty());
  EXPECT_EQ(raised_message([&] { popExtract(two, -1); }), "non-negative nesting expected");
}

// A stack_symbol prints only its state number. Among actions, reduce sorts below shift and shift
// below accept.
TEST(Lr1Engine, PrintedForms) {
  EXPECT_EQ(basecap::to_string(collect_parse_exception{"m", {t("a"), nt("A")}}),
            "collect_parse_exception m in derivation context [<a>, 'A']");
  EXPECT_EQ(basecap::to_string(stack_symbol<int>{4, parsers::new_action_value(0)}), "4");
  EXPECT_EQ(basecap::to_string(parserAction{error{}}), "error");
  EXPECT_LT(lib::compare(parserAction{shift{}}, parserAction{accept{}}), 0);
  parsers::production r = fixtures::rule(nt("A"), {t("b")});
  EXPECT_EQ(parserAction_compare(reduce{r}, shift{}), lib::comparison_result::less);
  EXPECT_EQ(parserAction_compare(accept{}, shift{}), lib::comparison_result::greater);
  // Two rules made by separate rule calls with the same sides give equal reduce actions.
  EXPECT_TRUE(parserAction_equals(reduce{r}, reduce{fixtures::rule(nt("A"), {t("b")})}));
  EXPECT_FALSE(parserAction_equals(reduce{r}, accept{}));
}

TEST(Lr1Engine, AMillionTokensInALoop) {
  // Each rule's value sums its children's int values, and a token's text value counts as 1, so the
  // final value counts the x tokens.
  parsers::action_function count = [](list<parsers::actionType> v) {
    int n = 0;
    for (const auto& x : v) n += x.value.get<int>() ? *x.value.get<int>() : 1;
    return parsers::new_action_value(n);
  };
  // R -> x R keeps all million tokens on the stack before its first reduction, while L -> L x
  // reduces after each shift.
  for (const char* text : {"L -> L x | x", "R -> x R | x"}) {
    parsers::grammar g = fixtures::grammar(text);
    std::vector<parsers::production> rules;
    for (const auto& r : g.productions) rules.push_back(parsers::new_rule(r.nt, r.rhs, count));
    g.productions = list<parsers::production>(std::move(rules));
    auto p = parser_generator::lr1Generator::lr1_parser(g);
    std::vector<fixtures::word_token> tokens(1'000'000, fixtures::word_token{"x", "x"});
    auto value = parsers::parse(*p, scanners::make_sequence(list<fixtures::word_token>(std::move(tokens)))).next();
    EXPECT_EQ(*value->value.get<int>(), 1'000'000) << text;
  }
}
