// Grammar analysis at scale: FIRST_1 and FOLLOW_1 of long chains of nonterminals, and the
// ranking of the dotted rules of a very long rule in the LR(1) automaton.
#include <benchmark/benchmark.h>

#include "bench/lr_grammars.hpp"
#include "parsing/grammar_analysis.hpp"
#include "parsing/lr1_automaton.hpp"

namespace {

using bench_grammars::nt;
using bench_grammars::rule;
using bench_grammars::t;

// N0 -> N1 | a, N1 -> N2 | a, ..., Nn -> b: FIRST_1 of every nonterminal is {[a], [b]}, but
// [b] travels up the whole chain, as [end_of_file] travels down it for FOLLOW_1: a round
// moves each word one link.
parsers::grammar chain(int n) {
  std::vector<parsers::production> rules;
  for (int i = 0; i < n; ++i) {
    std::string here = "N" + std::to_string(i), next = "N" + std::to_string(i + 1);
    rules.push_back(rule(here, {nt(next)}));
    rules.push_back(rule(here, {t("a")}));
  }
  rules.push_back(rule("N" + std::to_string(n), {t("b")}));
  return parsers::grammar{nt("N0"), lib::list<parsers::production>(std::move(rules))};
}

void BM_First1Chain(benchmark::State& state) {
  parsers::grammar g = chain(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(grammar_analysis::first_map(1, g));
}
BENCHMARK(BM_First1Chain)->Arg(200)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_Follow1Chain(benchmark::State& state) {
  parsers::grammar g = chain(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(grammar_analysis::follow(1, g));
}
BENCHMARK(BM_Follow1Chain)->Arg(200)->Arg(1000)->Unit(benchmark::kMillisecond);

// The rounds, for comparison, on the smaller chain.
void BM_LiteralFirst1Chain(benchmark::State& state) {
  parsers::grammar g = chain(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(grammar_analysis::literal_first_map(1, g));
}
BENCHMARK(BM_LiteralFirst1Chain)->Arg(200)->Unit(benchmark::kMillisecond);

// S -> x x x ... x: one rule of n symbols, n + 1 dotted rules to rank, all from that rule.
void BM_Lr1AutomatonLongRule(benchmark::State& state) {
  std::vector<parsers::symbol> rhs(static_cast<std::size_t>(state.range(0)), t("x"));
  parsers::grammar g{nt("S"), {rule("S", rhs)}};
  for (auto _ : state) benchmark::DoNotOptimize(parser_generator::lr1Generator::lr1_automaton(g).state_count());
}
BENCHMARK(BM_Lr1AutomatonLongRule)->Arg(50'000)->Unit(benchmark::kMillisecond);

}  // namespace
