// Throughput of the simple tokenizer over a grammar text of about 1 MB, read directly from the
// text (scan_string) and through character tokens (scan, as the notation reader uses it).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "model/simple_tokenizer.hpp"
#include "model/string_source.hpp"

namespace {

// Rules of the integrated notation: nonterminals, arrows, literals, kinds in angle brackets,
// the odd number, full stops and line breaks, drawn by a fixed generator.
std::string grammar_text(std::size_t bytes) {
  const std::vector<std::string> names = {"Expr", "Term", "Factor", "Statement", "StatementList", "Block",
                                          "Declaration", "Type", "Arguments", "Parameter", "Condition", "Loop"};
  const std::vector<std::string> literals = {"\"+\"", "\"*\"", "\"(\"", "\")\"", "\"while\"", "\"do\"",
                                             "\"begin\"", "\"end\"", "\":=\"", "\";\"", "\"if\"", "\"then\""};
  const std::vector<std::string> kinds = {"<num>", "<ident>", "<string>", "<SKIP>"};
  std::uint32_t state = 12345;
  auto pick = [&](std::size_t n) {
    state = state * 1664525u + 1013904223u;
    return static_cast<std::size_t>(state >> 16) % n;
  };
  std::string text;
  text.reserve(bytes + 200);
  while (text.size() < bytes) {
    if (pick(8) == 0) {
      text += kinds[pick(kinds.size())] + " : \"([a-z])+\" .\n";
      continue;
    }
    text += names[pick(names.size())] + " -->";
    for (std::size_t i = 0, n = 1 + pick(6); i < n; ++i) {
      switch (pick(4)) {
        case 0: text += " " + literals[pick(literals.size())]; break;
        case 1: text += " " + kinds[pick(kinds.size())]; break;
        case 2: text += " " + std::to_string(pick(1000)); break;
        default: text += " " + names[pick(names.size())]; break;
      }
    }
    text += " .\n";
  }
  return text;
}

const std::string& text() {
  static const std::string t = grammar_text(1 << 20);
  return t;
}

// Sends standard output (the tokenizer's trace lines) to /dev/null while it lives.
class quiet_stdout {
 public:
  quiet_stdout() {
    std::fflush(stdout);
    saved_ = dup(STDOUT_FILENO);
    int null = open("/dev/null", O_WRONLY);
    dup2(null, STDOUT_FILENO);
    close(null);
  }
  ~quiet_stdout() {
    std::fflush(stdout);
    dup2(saved_, STDOUT_FILENO);
    close(saved_);
  }
  quiet_stdout(const quiet_stdout&) = delete;
  quiet_stdout& operator=(const quiet_stdout&) = delete;

 private:
  int saved_;
};

void BM_ScanString(benchmark::State& state) {
  const auto tokenizer = simple_tokenizer::simple_tokenizer();
  for (auto _ : state) benchmark::DoNotOptimize(tokenizer.scan_string(text()));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text().size()));
}
BENCHMARK(BM_ScanString)->Unit(benchmark::kMillisecond);

void BM_ScanCharacterTokens(benchmark::State& state) {
  const auto tokenizer = simple_tokenizer::simple_tokenizer();
  const auto input = scanners::make_sequence(string_source::string_tokenSequence(text()));
  quiet_stdout quiet;
  for (auto _ : state) benchmark::DoNotOptimize(tokenizer.scan(input));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text().size()));
}
BENCHMARK(BM_ScanCharacterTokens)->Unit(benchmark::kMillisecond);

}  // namespace
