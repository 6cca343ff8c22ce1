// Whole runs of the vexo program, start to exit, on a language grammar of 168 rules and 65
// lexical rules whose canonical LR(1) automaton has 2,173 states: each run writes its whole
// trace, tables and output file. Also the reading of one rule of 100,000 symbols, in process.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "base/output.hpp"
#include "frontend/grammar_parser.hpp"

extern char** environ;

namespace {

// The runs read a copy of the grammar, so that their output file is written beside the copy.
const std::string grammar = "/tmp/vexo-bench-oberon.g";

void copy_grammar() {
  std::ifstream from(VEXO_BENCH_GRAMMARS "/oberon.g", std::ios::binary);
  std::ofstream(grammar, std::ios::binary) << from.rdbuf();
}

// A module of about `tokens` tokens: procedures of forty assignments of small expressions each.
// (One long statement list would make the printed tree grow with the square of its depth.)
std::string sentence(std::size_t tokens) {
  std::string text = "MODULE m; VAR x, y: integer;";
  std::size_t n = 8;
  for (int p = 0; n < tokens; ++p) {
    text += " PROCEDURE p" + std::to_string(p) + "; BEGIN x := 1";
    for (int i = 0; i < 40; ++i) text += "; y := (x + " + std::to_string(i) + ") * y - x DIV 2";
    text += " END p" + std::to_string(p) + ";";
    n += 8 + 40 * 12 + 3;
  }
  return text + " BEGIN x := 2 END m.\n";
}

// Runs the program on the grammar with the sentence as standard input and standard output
// thrown away; gives the peak resident memory of the run in kilobytes.
long run(const char* option, const std::string& input_file) {
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, 0, input_file.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
  const char* argv[] = {VEXO_BINARY, option, grammar.c_str(), nullptr};
  pid_t pid;
  if (posix_spawn(&pid, VEXO_BINARY, &files, nullptr, const_cast<char**>(argv), environ) != 0) return -1;
  posix_spawn_file_actions_destroy(&files);
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  return usage.ru_maxrss;
}

void BM_WholeRun(benchmark::State& state, const char* option, std::size_t tokens) {
  const std::string input = "/tmp/vexo-bench-sentence-" + std::to_string(tokens);
  std::ofstream(input) << sentence(tokens);
  copy_grammar();
  long peak = 0;
  for (auto _ : state) {
    long kb = run(option, input);
    if (kb < 0) {
      state.SkipWithError("the run failed");
      break;
    }
    peak = std::max(peak, kb);
  }
  state.counters["peak_MB"] = static_cast<double>(peak) / 1024.0;
  std::remove(input.c_str());
  std::remove(grammar.c_str());
  std::remove((grammar + ".m").c_str());
}

BENCHMARK_CAPTURE(BM_WholeRun, lr1, "-lr1", std::size_t{30})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_WholeRun, lalr1, "-lalr1", std::size_t{30})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_WholeRun, lr1_20000_tokens, "-lr1", std::size_t{20000})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_WholeRun, lalr1_20000_tokens, "-lalr1", std::size_t{20000})->Unit(benchmark::kMillisecond)->UseRealTime();

// One rule whose right side holds 100,000 names, read with every trace line (kept in memory).
void BM_ReadLongRule(benchmark::State& state) {
  std::string text = "S -->";
  for (int i = 0; i < 100'000; ++i) text += " a";
  text += " .\na --> \"a\" .\n";
  for (auto _ : state) {
    lib::out_capture trace;
    grammar_parser::read_grammar g = grammar_parser::parse_grammar(text);
    benchmark::DoNotOptimize(g);
    benchmark::DoNotOptimize(trace.take());
  }
}
BENCHMARK(BM_ReadLongRule)->Unit(benchmark::kMillisecond);

}  // namespace
