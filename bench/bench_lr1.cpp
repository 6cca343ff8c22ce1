// LR(1) and LALR(1) generation, and the LR engine, on grammars built in code.
#include <benchmark/benchmark.h>

#include "bench/lr_grammars.hpp"
#include "parsing/lalr1_generator.hpp"
#include "parsing/lr1_automaton.hpp"

namespace {

using namespace parser_generator::lr1Generator;

// A 17-rule statement and expression grammar: the size of a small user grammar.
void BM_Lr1SmallGrammar(benchmark::State& state) {
  parsers::grammar g = bench_grammars::statements(2);
  for (auto _ : state) benchmark::DoNotOptimize(lr1_parser(g));
  state.counters["rules"] = static_cast<double>(g.productions.size());
}
BENCHMARK(BM_Lr1SmallGrammar)->Unit(benchmark::kMillisecond);

// Ten precedence levels and 34 statement forms: about 2,000 canonical LR(1) states.
void BM_Lr1LargeGrammar(benchmark::State& state) {
  parsers::grammar g = bench_grammars::statements(10, 34);
  for (auto _ : state) benchmark::DoNotOptimize(lr1_parser(g));
  state.counters["states"] = static_cast<double>(lr1_automaton(g).state_count());
}
BENCHMARK(BM_Lr1LargeGrammar)->Unit(benchmark::kMillisecond);

void BM_Lalr1LargeGrammar(benchmark::State& state) {
  parsers::grammar g = bench_grammars::statements(10, 34);
  for (auto _ : state) benchmark::DoNotOptimize(lalr1Generator::lalr1_parser(g));
  lr1_automaton a(g);
  state.counters["states"] = static_cast<double>(std::get<0>(a.merge_by_kernel()).size());
}
BENCHMARK(BM_Lalr1LargeGrammar)->Unit(benchmark::kMillisecond);

// A token of the benchmark sentences: its kind, and its text as value.
struct bench_token {
  static constexpr std::string_view module = "bench", type_name = "bench_token", ctor = "bench_token";
  std::string kind;
  auto fields() const { return std::tie(kind); }
  std::string to_string() const { return kind; }
  lib::univ get_value() const { return lib::make_univ(kind); }
  scanners::token_kind get_kind() const { return scanners::token_kind{kind}; }
  static bench_token end_of_file() { return bench_token{"end_of_file"}; }
};

// Statements "id = id op0 num op5 ( id op9 - num ) ;" until the sentence has n tokens or more.
lib::list<bench_token> sentence(std::size_t n) {
  const std::vector<std::string> statement{"id", "=", "id",  "op0", "num", "op5", "(",
                                           "id", "op9", "-", "num", ")",   ";"};
  std::vector<bench_token> out;
  while (out.size() < n)
    for (const std::string& k : statement) out.push_back(bench_token{k});
  out.pop_back();  // no ";" after the last statement
  return lib::list<bench_token>(std::move(out));
}

void BM_Lr1ParseSentence(benchmark::State& state) {
  auto parser = *lr1_parser(bench_grammars::statements(10));
  lib::list<bench_token> tokens = sentence(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    auto value = parsers::parse(parser, scanners::make_sequence(tokens)).next();
    if (!value) state.SkipWithError("the sentence did not parse");
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(tokens.size()));
}
BENCHMARK(BM_Lr1ParseSentence)->Arg(10'000)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

}  // namespace
