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

}  // namespace

TEST(AnalysisDifferential, WorkListsReachTheSameFixedPoints) {
  std::mt19937 rng(9090);
  int errors = 0;
  for (int i = 0; i < 1500; ++i) {
    parsers::grammar g = fixtures::random_grammar(rng, {"S", "A", "B", "C", "D"}, 9, 5);
    // Now and then a start symbol that no rule mentions.
    if (rng() % 10 == 0) g.start = fixtures::nt("Z");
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
