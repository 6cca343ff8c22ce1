#include <gtest/gtest.h>

#include <random>

#include "parsing/analyticParser.hpp"
#include "parsing/syntheticParser.hpp"
#include "tests/parsing/grammars.hpp"
#include "tests/support/support.hpp"

using fixtures::ended;
using fixtures::first_result;

namespace {

parsers::any_parser synthetic(const char* text) { return parsers::syntheticParser::synthetic_parser(fixtures::grammar(text)); }
parsers::any_parser analytic(const char* text) { return parsers::analyticParser::analytic_parser(fixtures::grammar(text)); }

// Every result of a parse, in order.
std::vector<std::string> all_results(const parsers::any_parser& p, const std::string& sentence) {
  lib::search<parsers::actionType> results = parsers::parse(p, ended(sentence));
  std::vector<std::string> out;
  while (auto v = results.next()) out.push_back(v->to_string());
  return out;
}

scanners::any_sequence many(std::size_t n) {
  std::vector<fixtures::word_token> tokens(n, fixtures::word_token{"a", "a"});
  tokens.push_back(fixtures::word_token::end_of_file());
  return scanners::make_sequence(lib::list<fixtures::word_token>(std::move(tokens)));
}

// The grammar with actions that all give one value made beforehand: the cost of a search, not of
// its values.
parsers::any_parser analytic_plain(const char* text) {
  parsers::grammar g = fixtures::grammar(text);
  std::vector<parsers::production> rules;
  parsers::actionType v = parsers::new_action_value(std::string("v"));
  for (const parsers::production& p : g.productions)
    rules.push_back(parsers::new_rule(p.nt, p.rhs, parsers::action_function([v](lib::list<parsers::actionType>) { return v; })));
  return parsers::analyticParser::analytic_parser({g.start, lib::list<parsers::production>(std::move(rules))});
}

const std::string abandoned = "error: search abandoned after 10000000 steps";

}  // namespace

TEST(Synthetic, DerivationsInSearchOrder) {
  EXPECT_EQ(basecap::to_string(synthetic("S -> a")), "nondeterministic synthetic top-down parser[('S',['S' -> <a>])]");
  EXPECT_EQ(all_results(synthetic("S -> a S | b"), "a a b"),
            std::vector<std::string>{"'S' -> <a> 'S'\n  'S' -> <a> 'S'\n  'S' -> <b>\n  "});
  // Rules written twice give two results.
  EXPECT_EQ(all_results(synthetic("S -> a | a"), "a"), (std::vector<std::string>{"'S' -> <a>\n  ", "'S' -> <a>\n  "}));
  // All results of one rule before those of the next.
  EXPECT_EQ(all_results(synthetic("S -> A | a ; A -> a | a"), "a"),
            (std::vector<std::string>{"'S' -> 'A'\n  'A' -> <a>\n  ", "'S' -> 'A'\n  'A' -> <a>\n  ", "'S' -> <a>\n  "}));
  EXPECT_EQ(all_results(synthetic("S -> a N"), "a"), std::vector<std::string>{});
  EXPECT_EQ(all_results(synthetic("S -> a"), "a a"), std::vector<std::string>{});
  EXPECT_EQ(all_results(synthetic("S -> S a | b"), "b a a"),
            std::vector<std::string>{"'S' -> 'S' <a>\n  'S' -> 'S' <a>\n  'S' -> <b>\n  "});
}

TEST(Synthetic, LeftRecursionEndsByThePruningRule) {
  // Each expansion of S -> S a adds a symbol that needs a token: the search ends.
  EXPECT_EQ(all_results(synthetic("S -> S a | b"), "c"), std::vector<std::string>{});
  EXPECT_EQ(all_results(synthetic("S -> B S a | b ; B -> "), "b a"), std::vector<std::string>{"'S' -> 'B' 'S' <a>\n  'B' -> \n  'S' -> <b>\n  "});
  EXPECT_EQ(all_results(synthetic("S -> A b ; A -> S a | "), "b a b"),
            std::vector<std::string>{"'S' -> 'A' <b>\n  'A' -> 'S' <a>\n  'S' -> 'A' <b>\n  'A' -> \n  "});
}

TEST(Synthetic, ACycleIsCutByTheStepLimit) {
  EXPECT_EQ(first_result(synthetic("S -> S | a"), ended("a")), abandoned);
  // Results before the endless branch still come first.
  EXPECT_EQ(first_result(synthetic("S -> a | S"), ended("a")), "'S' -> <a>\n  ");
}

TEST(Synthetic, AMillionTokensInALoop) {
  std::string text = first_result(synthetic("S -> a S | "), many(1'000'000));
  EXPECT_EQ(text.size(), 1'000'000 * std::string("'S' -> <a> 'S'\n  ").size() + std::string("'S' -> \n  ").size());
}

TEST(Analytic, ValuesOfTheFirstParse) {
  EXPECT_EQ(basecap::to_string(analytic("S -> a")), "nondeterministic analytic bottom-up parser[('S',['S' -> <a>])]");
  EXPECT_EQ(first_result(analytic("S -> a b"), ended("a b")), "S(a b)");
  EXPECT_EQ(first_result(analytic("S -> A ; A -> a"), ended("a")), "S(A(a))");
  EXPECT_EQ(first_result(analytic("S -> a b | a"), ended("a")), "S(a)");
  // Past a dead end after the last token the search goes on to the parse.
  EXPECT_EQ(first_result(analytic("S -> a b | a"), ended("a b")), "S(a b)");
  EXPECT_EQ(all_results(analytic("S -> a b | a"), "b"), std::vector<std::string>{});
  // The start symbol above other entries does not accept.
  EXPECT_EQ(all_results(analytic("S -> a"), "a a"), std::vector<std::string>{});
  EXPECT_EQ(all_results(analytic("S -> S a | a"), "a a a"), std::vector<std::string>{"S(S(S(a) a) a)"});
}

TEST(Analytic, TerminalsMatchByKindAndLeftSidesMustBeNonterminals) {
  using fixtures::nt;
  using fixtures::t;
  // The grammar's terminal is a kind, the token a word of that kind with another text.
  parsers::any_parser p = analytic("S -> num");
  EXPECT_EQ(first_result(p, scanners::make_sequence(lib::list<fixtures::word_token>{{"num", "42"}, fixtures::word_token::end_of_file()})),
            "S(42)");
  parsers::grammar terminal_left{nt("S"), {fixtures::rule(t("a"), {t("b")}), fixtures::rule(nt("S"), {t("a")})}};
  EXPECT_EQ(first_result(parsers::analyticParser::analytic_parser(terminal_left), ended("b")), "no result");
}

TEST(Analytic, AnActionErrorEndsTheWholeSearch) {
  using fixtures::nt;
  using fixtures::t;
  parsers::production failing = parsers::new_rule(nt("A"), {t("a")}, parsers::action_function([](lib::list<parsers::actionType>) -> parsers::actionType {
                                                    basecap::raise("action failed");
                                                  }));
  parsers::grammar g{nt("S"), {fixtures::rule(nt("S"), {t("a"), t("b")}), failing}};
  EXPECT_EQ(first_result(parsers::analyticParser::analytic_parser(g), ended("a b")), "error: action failed");
}

TEST(Analytic, EndlessSearchesAreCutByTheStepLimit) {
  EXPECT_EQ(first_result(analytic_plain("S -> a S | "), ended("a")), abandoned);
  EXPECT_EQ(first_result(analytic_plain("S -> S | a"), ended("a a")), abandoned);
}

// The search on values, as described, from any stack; from the empty one it agrees with the
// search on numbers that parse runs.
TEST(Analytic, PopExpectMatchesFromTheTopDown) {
  using parsers::analyticParser::stack_symbol;
  parsers::actionType v1 = parsers::new_action_value(std::string("1")), v2 = parsers::new_action_value(std::string("2"));
  parsers::analyticParser::parse_stack stack{stack_symbol{fixtures::nt("A"), v1},
                                             stack_symbol{parsers::new_terminal(fixtures::word_token{"b", "x"}), v2}};
  auto popped = parsers::analyticParser::popExpect(stack, {fixtures::nt("A"), fixtures::t("b")});
  ASSERT_TRUE(popped);
  EXPECT_EQ(lib::print(std::get<0>(*popped)), "[1, 2]");
  EXPECT_TRUE(std::get<1>(*popped).empty());
  EXPECT_FALSE(parsers::analyticParser::popExpect(stack, {fixtures::t("b")}));
  EXPECT_FALSE(parsers::analyticParser::popExpect(stack, {fixtures::nt("A"), fixtures::t("b"), fixtures::t("b")}));
  EXPECT_EQ(std::get<1>(*parsers::analyticParser::popExpect(stack, {})).size(), 2u);
  // From a stack that already holds the start symbol, the search accepts at once.
  parsers::grammar g = fixtures::grammar("S -> a");
  auto results = parsers::analyticParser::reducingParse(g, ended(""), {stack_symbol{fixtures::nt("S"), v1}});
  EXPECT_EQ(results.next()->to_string(), "1");
}

TEST(AnalyticDifferential, TheSearchOnValuesAgrees) {
  std::mt19937 rng(17);
  int compared = 0;
  for (int i = 0; i < 1500; ++i) {
    parsers::grammar g = fixtures::random_grammar(rng, {"S", "A", "B"}, 5, 4);
    // Empty right sides and lone nonterminals make searches that only the step limit ends.
    bool endless = false;
    for (const parsers::production& p : g.productions)
      endless = endless || p.rhs.empty() || (p.rhs.size() == 1 && parsers::is_nonterminal(p.rhs.front()));
    if (endless) continue;
    ++compared;
    std::string sentence;
    for (std::size_t n = rng() % 5; n > 0; --n) sentence += std::string(1, "abc"[rng() % 3]) + " ";
    auto all = [](lib::search<parsers::actionType> s) {
      std::vector<std::string> out;
      try {
        while (auto v = s.next()) out.push_back(v->to_string());
      } catch (const lib::thrown& e) {
        auto m = basecap::message_of(e.value());
        out.push_back("error: " + (m ? *m : std::string("a thrown value")));
      }
      return out;
    };
    ASSERT_EQ(all(parsers::analyticParser::reducingParse(g, ended(sentence), {})),
              all(parsers::analyticParser::reducingParse(g, ended(sentence))))
        << g.to_string() << " on " << sentence;
  }
  EXPECT_GT(compared, 300);
}
