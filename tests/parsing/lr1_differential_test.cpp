// The fast generators against the value-level construction, on many small random grammars:
// the same description, initial state, conflict report and errors.
#include <gtest/gtest.h>

#include <random>

#include "parsing/lalr1_generator.hpp"
#include "tests/parsing/grammars.hpp"
#include "tests/support/support.hpp"

using namespace parser_generator::lr1Generator;
using testing_support::captured_stdout;

namespace {

// What a generation shows: its output, then its tables or what it threw.
template <class F>
std::string outcome(F&& generate) {
  // The result is set inside the captured run, so the printed output and the result come from the
  // same call; after a throw it holds the thrown value's text instead of tables.
  std::string result;
  std::string out = captured_stdout([&] {
    try {
      result = generate();
    } catch (const lib::thrown& e) {
      // A thrown value with a message becomes "error: ...", and a reduce_conflict<item> becomes
      // "conflict: ...". Both generators pass through this one function, so their texts can be
      // compared directly.
      if (auto m = basecap::message_of(e.value()))
        result = "error: " + *m;
      else if (const auto* c = e.value().get<reduce_conflict<item>>())
        result = "conflict: " + c->to_string();
      else
        result = "other thrown value";
    }
  });
  // The "|" separates printed output from the result, which is what the counts in the main test
  // search for, e.g. "|conflict" or "|error".
  return out + "|" + result;
}

std::string reference(const parsers::grammar& g, bool lalr) {
  return outcome([&] {
    // The reference path builds the states as values first, then numbers them with lr1_encode and
    // describes the tables under the method's name.
    std::optional<nonencoded> a = lalr ? lalr1Generator::lalr1_generate_nonencoded(g) : lr1_generate_nonencoded(g);
    auto [initial, actions, gotos] = lr1_encode(a->states, a->initial, a->actions, a->gotos);
    return std::to_string(initial) + "\n" + describe_tables(lalr ? "LALR(1)" : "LR(1)", gotos, actions);
  });
}

std::string fast(const parsers::grammar& g, bool lalr) {
  return outcome([&] {
    // The fast path gives the initial state number and the description directly; both must match
    // the reference byte for byte.
    auto t = lalr ? lalr1Generator::lalr1_generate_specific(g) : lr1_generate_specific(g);
    return std::to_string(t->initial) + "\n" + t->description;
  });
}

// A smaller sampler than fixtures::random_grammar. Each right-side symbol is a nonterminal 9 times
// in 20, end_of_file once, a word_token terminal once, and a plain terminal 9 times. About one
// rule in 40 gets the left side S', the name that the added start rule prints with, and about one
// in 25 is written twice.
parsers::grammar random_grammar(std::mt19937& rng) {
  const std::vector<std::string> nonterminals{"S", "A", "B", "C"};
  const std::vector<std::string> terminals{"a", "b", "c"};
  auto pick = [&](std::size_t n) { return static_cast<std::size_t>(rng() % n); };
  auto any_symbol = [&]() -> parsers::symbol {
    std::size_t r = pick(20);
    if (r < 9) return fixtures::nt(nonterminals[pick(nonterminals.size())]);
    if (r == 9) return fixtures::t("end_of_file");
    if (r == 10) return parsers::new_terminal(fixtures::word_token{terminals[pick(terminals.size())], "w"});
    return fixtures::t(terminals[pick(terminals.size())]);
  };
  std::vector<parsers::production> rules;
  // The sample has 1 to 7 rules with 0 to 3 symbols each; the first rule's left side is S unless
  // the S' draw replaces it.
  std::size_t n = 1 + pick(7);
  for (std::size_t i = 0; i < n; ++i) {
    std::vector<parsers::symbol> rhs;
    std::size_t len = pick(4);
    for (std::size_t k = 0; k < len; ++k) rhs.push_back(any_symbol());
    parsers::symbol left = fixtures::nt(i == 0 ? "S" : nonterminals[pick(nonterminals.size())]);
    if (pick(40) == 0) left = fixtures::nt("S'");
    rules.push_back(fixtures::rule(left, lib::list<parsers::symbol>(rhs)));
    if (pick(25) == 0) rules.push_back(rules.back());
  }
  return parsers::grammar{fixtures::nt("S"), lib::list<parsers::production>(std::move(rules))};
}

}  // namespace

TEST(Lr1Differential, RandomGrammarsGiveTheSameResults) {
  std::mt19937 rng(20261212);
  int conflicts = 0, tables = 0, errors = 0;
  for (int i = 0; i < 400; ++i) {
    parsers::grammar g = random_grammar(rng);
    for (bool lalr : {false, true}) {
      std::string expected = reference(g, lalr);
      ASSERT_EQ(fast(g, lalr), expected) << basecap::to_string(g) << (lalr ? " LALR(1)" : " LR(1)");
      // Only the LR(1) run of each grammar is counted, so a grammar counts once per outcome.
      if (!lalr) {
        conflicts += expected.find("|conflict") != std::string::npos;
        errors += expected.find("|error") != std::string::npos;
        tables += expected.find("gotoTable") != std::string::npos;
      }
    }
  }
  // The sample reaches every outcome.
  EXPECT_GT(conflicts, 20);
  EXPECT_GT(errors, 5);
  EXPECT_GT(tables, 20);
}

TEST(Lr1Differential, KnownGrammars) {
  // The set includes an ambiguous grammar, a nullable A, an undefined N, a cycle through S, and
  // one that is LR(1) but clashes under LALR(1).
  for (const char* text : {"E -> E + T | T ; T -> id", "S -> X X ; X -> c X | d", "S -> a X | b X c | d X e ; X -> x",
                           "S -> a A d | b B d | a B e | b A e ; A -> c ; B -> c", "E -> E p E | x",
                           "S -> A ; A -> S | x", "S -> a B ; B -> b", "S -> A b ; A ->", "S -> a N",
                           "E -> E + T | T ; T -> T * F | F ; F -> ( E ) | id"}) {
    parsers::grammar g = fixtures::grammar(text);
    for (bool lalr : {false, true}) EXPECT_EQ(fast(g, lalr), reference(g, lalr)) << text;
  }
}
