// The work-list FIRST_k and FOLLOW_k against the round-by-round fixed points, on many small
// random grammars: the same sets for every nonterminal, and the same errors.
#include <gtest/gtest.h>

#include <random>

#include "parsing/grammar_analysis.hpp"
#include "tests/parsing/grammars.hpp"
#include "tests/support/support.hpp"

namespace {

using grammar_analysis::lookahead_set;
using parsers::symbol;

// Every nonterminal's set, or the error raised on the way.
std::string sets_of(const parsers::grammar& g, const std::function<lib::func<lookahead_set(symbol)>()>& analysis) {
  try {
    lib::func<lookahead_set(symbol)> f = analysis();
    std::string out;
    for (const symbol& n : parsers::nonterminals(g)) out += n.to_string() + " " + basecap::to_string(f(n).members()) + "\n";
    return out;
  } catch (const lib::thrown& e) {
    return "error: " + basecap::message_of(e.value()).value_or("?");
  }
}

parsers::grammar random_grammar(std::mt19937& rng, std::size_t max_rules) {
  const std::vector<std::string> nonterminals{"S", "A", "B", "C", "D"};
  const std::vector<std::string> terminals{"a", "b", "c"};
  auto pick = [&](std::size_t n) { return static_cast<std::size_t>(rng() % n); };
  auto any_symbol = [&]() -> symbol {
    std::size_t r = pick(30);
    if (r < 14) return fixtures::nt(nonterminals[pick(nonterminals.size())]);
    if (r == 14) return fixtures::t("end_of_file");
    if (r == 15) return parsers::new_terminal(fixtures::word_token{terminals[pick(terminals.size())], "w"});
    return fixtures::t(terminals[pick(terminals.size())]);
  };
  std::vector<parsers::production> rules;
  std::size_t n = 1 + pick(max_rules);
  for (std::size_t i = 0; i < n; ++i) {
    std::vector<symbol> rhs;
    std::size_t len = pick(5);
    for (std::size_t k = 0; k < len; ++k) rhs.push_back(any_symbol());
    symbol left = fixtures::nt(i == 0 ? "S" : nonterminals[pick(nonterminals.size())]);
    if (pick(60) == 0) left = fixtures::t("a");
    rules.push_back(fixtures::rule(left, lib::list<symbol>(rhs)));
    if (pick(60) == 0) rules.push_back(rules.back());
  }
  symbol start = fixtures::nt(pick(10) == 0 ? "Z" : "S");
  return parsers::grammar{start, lib::list<parsers::production>(std::move(rules))};
}

}  // namespace

TEST(AnalysisDifferential, WorkListsReachTheSameFixedPoints) {
  std::mt19937 rng(9090);
  int errors = 0;
  for (int i = 0; i < 1500; ++i) {
    parsers::grammar g = random_grammar(rng, 9);
    for (std::int32_t k : {1, 2, 3}) {
      std::string first = sets_of(g, [&] { return grammar_analysis::first(k, g); });
      ASSERT_EQ(first, sets_of(g, [&] { return grammar_analysis::literal_first(k, g); }))
          << basecap::to_string(g) << " FIRST_" << k;
      std::string follow = sets_of(g, [&] { return grammar_analysis::follow(k, g); });
      ASSERT_EQ(follow, sets_of(g, [&] { return grammar_analysis::literal_follow(k, g); }))
          << basecap::to_string(g) << " FOLLOW_" << k;
      errors += follow.starts_with("error");
    }
  }
  EXPECT_GT(errors, 50);  // the sample reaches the errors too
}

TEST(AnalysisDifferential, KindsTooManyToPackFallBackToTheRounds) {
  // 5,000 kinds need 13 bits a kind: five of them do not fit 64 bits.
  std::vector<parsers::production> rules;
  for (int i = 0; i < 5000; ++i) rules.push_back(fixtures::rule(fixtures::nt("S"), {fixtures::t("k" + std::to_string(i))}));
  rules.push_back(fixtures::rule(fixtures::nt("S"), {fixtures::nt("A"), fixtures::t("k1")}));
  rules.push_back(fixtures::rule(fixtures::nt("A"), {}));
  parsers::grammar g{fixtures::nt("S"), lib::list<parsers::production>(std::move(rules))};
  EXPECT_EQ(basecap::to_string(grammar_analysis::first(5, g)(fixtures::nt("A")).members()), "[[]]");
  EXPECT_EQ(basecap::to_string(grammar_analysis::follow(5, g)(fixtures::nt("A")).members()), "[[<k1>, <end_of_file>]]");
}
