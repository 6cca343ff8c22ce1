// SLL(k) generation: the least-k search on a grammar found at k = 3 and on two that fail at
// k = 5, one of them Pascal-like, beside the cost of that grammar's k = 5 sets in full; and how
// long the backtracking parsers search before the step limit cuts them, and in how much memory.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include "bench/lr_grammars.hpp"
#include "bench/pascal_grammar.hpp"
#include "parsing/analyticParser.hpp"
#include "parsing/sll_tables.hpp"
#include "parsing/syntheticParser.hpp"

namespace {

using bench_grammars::nt;
using bench_grammars::rule;
using bench_grammars::t;

// The peak memory of the process so far: run one benchmark alone to read its own.
double peak_mb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024;
}

// Statements over an LL expression grammar with `levels` levels; `forms` keyword statements;
// an assignment and a call that part only at their third token (x y = ... against x y ( ...);
// with `dangling`, an if statement with an optional else, which no k decides.
parsers::grammar statements(int levels, int forms, bool dangling) {
  std::vector<parsers::production> rules{
      rule("Prog", {nt("Stmts")}),
      rule("Stmts", {nt("Stmt"), nt("Stmts")}),
      rule("Stmts", {}),
      rule("Stmt", {t("x"), t("y"), t("="), nt("E0"), t(";")}),
      rule("Stmt", {t("x"), t("y"), t("("), nt("Args"), t(")"), t(";")}),
      rule("Stmt", {t("while"), nt("E0"), t("do"), nt("Stmt")}),
      rule("Stmt", {t("{"), nt("Stmts"), t("}")}),
      rule("Args", {}),
      rule("Args", {nt("E0"), nt("More")}),
      rule("More", {}),
      rule("More", {t(","), nt("E0"), nt("More")}),
  };
  if (dangling) {
    rules.push_back(rule("Stmt", {t("if"), nt("E0"), t("then"), nt("Stmt")}));
    rules.push_back(rule("Stmt", {t("if"), nt("E0"), t("then"), nt("Stmt"), t("else"), nt("Stmt")}));
  }
  for (int f = 0; f < forms; ++f) rules.push_back(rule("Stmt", {t("kw" + std::to_string(f)), nt("E0"), t(";")}));
  for (int i = 0; i < levels; ++i) {
    std::string e = "E" + std::to_string(i), rest = "R" + std::to_string(i), next = "E" + std::to_string(i + 1);
    rules.push_back(rule(e, {nt(next), nt(rest)}));
    rules.push_back(rule(rest, {t("op" + std::to_string(i)), nt(next), nt(rest)}));
    rules.push_back(rule(rest, {}));
  }
  std::string last = "E" + std::to_string(levels);
  rules.push_back(rule(last, {t("id")}));
  rules.push_back(rule(last, {t("num")}));
  rules.push_back(rule(last, {t("("), nt("E0"), t(")")}));
  return parsers::grammar{nt("Prog"), lib::list<parsers::production>(std::move(rules))};
}

// The search of sll_parser, step by step: the questions about words after a prefix that the
// last k asked, and the sets of the table where one is found.
void least_k(benchmark::State& state, const parsers::grammar& g) {
  std::int32_t found = 0;
  std::size_t questions = 0, first = 0, follow = 0;
  for (auto _ : state) {
    parser_generator::sllGenerator::sll_tables tables(g);
    found = 0;
    for (std::int32_t k = 1; k <= 5 && !found; ++k) {
      if (!tables.conflict(k)) {
        benchmark::DoNotOptimize(tables.table(k));
        found = k;
      }
      questions = tables.questions();
      first = tables.first_words();
      follow = tables.follow_words();
    }
  }
  state.counters["rules"] = static_cast<double>(g.productions.size());
  state.counters["k"] = found;
  state.counters["questions"] = static_cast<double>(questions);
  state.counters["FIRST_words"] = static_cast<double>(first);
  state.counters["FOLLOW_words"] = static_cast<double>(follow);
}

void BM_SllFoundAtK3(benchmark::State& state) { least_k(state, statements(5, 26, false)); }
BENCHMARK(BM_SllFoundAtK3)->Unit(benchmark::kMillisecond);

void BM_SllFailsAtK5(benchmark::State& state) { least_k(state, statements(8, 210, true)); }
BENCHMARK(BM_SllFailsAtK5)->Unit(benchmark::kMillisecond);

void BM_SllPascalLike(benchmark::State& state) { least_k(state, bench_grammars::pascal_like()); }
BENCHMARK(BM_SllPascalLike)->Unit(benchmark::kMillisecond);

// FIRST_5 and FOLLOW_5 of every nonterminal of the Pascal-like grammar in full, as listing
// every entry would need them: the words of all sets and of the largest.
void BM_PascalLikeSetsInFull(benchmark::State& state) {
  parsers::grammar g = bench_grammars::pascal_like();
  grammar_analysis::numbered_grammar ng(g);
  for (auto _ : state) {
    grammar_analysis::lookahead_analysis a(ng, *grammar_analysis::word_code::make(5, ng.kinds.size()));
    a.compute_follow();
    std::size_t largest_first = 0, largest_follow = 0;
    for (std::size_t n = 0; n < ng.nonterminals.size(); ++n) {
      largest_first = std::max(largest_first, a.first(static_cast<std::int32_t>(n)).size());
      largest_follow = std::max(largest_follow, a.follow(static_cast<std::int32_t>(n)).size());
    }
    state.counters["FIRST_words"] = static_cast<double>(a.first_words());
    state.counters["FOLLOW_words"] = static_cast<double>(a.follow_words());
    state.counters["largest_FIRST"] = static_cast<double>(largest_first);
    state.counters["largest_FOLLOW"] = static_cast<double>(largest_follow);
  }
}
BENCHMARK(BM_PascalLikeSetsInFull)->Unit(benchmark::kMillisecond)->Iterations(1);

// The whole entry, conflict thrown at k = 5.
void sll_parser_fails(benchmark::State& state, const parsers::grammar& g) {
  for (auto _ : state) {
    try {
      benchmark::DoNotOptimize(parser_generator::sllGenerator::sll_parser(g));
    } catch (const lib::thrown&) {
    }
  }
  state.counters["peak_MB"] = peak_mb();
}

void BM_SllParserFailsAtK5(benchmark::State& state) { sll_parser_fails(state, statements(8, 210, true)); }
BENCHMARK(BM_SllParserFailsAtK5)->Unit(benchmark::kMillisecond);

void BM_SllParserPascalLike(benchmark::State& state) { sll_parser_fails(state, bench_grammars::pascal_like()); }
BENCHMARK(BM_SllParserPascalLike)->Unit(benchmark::kMillisecond);

struct bench_token {
  static constexpr std::string_view module = "bench", type_name = "bench_token", ctor = "bench_token";
  std::string kind;
  auto fields() const { return std::tie(kind); }
  std::string to_string() const { return kind; }
  lib::univ get_value() const { return lib::make_univ(kind); }
  scanners::token_kind get_kind() const { return scanners::token_kind{kind}; }
  static bench_token end_of_file() { return bench_token{"end_of_file"}; }
};

scanners::any_sequence tokens(std::size_t n) {
  std::vector<bench_token> out(n, bench_token{"a"});
  out.push_back(bench_token::end_of_file());
  return scanners::make_sequence(lib::list<bench_token>(std::move(out)));
}

// Searches that never end, until the step limit cuts them.
void cut_by_the_step_limit(benchmark::State& state, const parsers::any_parser& p, std::size_t length) {
  for (auto _ : state) {
    try {
      benchmark::DoNotOptimize(parsers::parse(p, tokens(length)).next());
    } catch (const lib::thrown&) {
    }
  }
  state.counters["peak_MB"] = peak_mb();
}

// S -> a S | (empty) over "a": the empty rule is reduced again and again.
void BM_AnalyticCutByTheStepLimit(benchmark::State& state) {
  cut_by_the_step_limit(state, parsers::analyticParser::analytic_parser(
      parsers::grammar{nt("S"), {rule("S", {t("a"), nt("S")}), rule("S", {})}}), 1);
}
BENCHMARK(BM_AnalyticCutByTheStepLimit)->Unit(benchmark::kMillisecond)->Iterations(1);

// S -> S | a over "a a": S -> S is reduced again and again, each time with a shift still to try.
void BM_AnalyticCycleCutByTheStepLimit(benchmark::State& state) {
  cut_by_the_step_limit(state, parsers::analyticParser::analytic_parser(
      parsers::grammar{nt("S"), {rule("S", {nt("S")}), rule("S", {t("a")})}}), 2);
}
BENCHMARK(BM_AnalyticCycleCutByTheStepLimit)->Unit(benchmark::kMillisecond)->Iterations(1);

// S -> S | a over "a": a cycle that consumes nothing and adds nothing to the stack.
void BM_SyntheticCutByTheStepLimit(benchmark::State& state) {
  cut_by_the_step_limit(state, parsers::syntheticParser::synthetic_parser(
      parsers::grammar{nt("S"), {rule("S", {nt("S")}), rule("S", {t("a")})}}), 1);
}
BENCHMARK(BM_SyntheticCutByTheStepLimit)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
