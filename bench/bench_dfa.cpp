// The scanner generator on a lexical grammar like a real language's (identifiers, numbers, 50
// keywords in upper case, operators, a skip rule: 60 rules), with all of its trace text, and
// the generated scanner's throughput over 10 MB of such a language's text, every token
// delivered through the token-sequence interface.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "base/output.hpp"
#include "model/scanner_util.hpp"
#include "scanning/lr0_generator.hpp"
#include "scanning/regexp_parser.hpp"

namespace {

using scanner_util::canonical_token;

const std::vector<std::string>& keywords() {
  static const std::vector<std::string> k = {
      "SELECT", "FROM",   "WHERE",  "INSERT", "INTO",   "VALUES",  "UPDATE",  "SET",    "DELETE",   "CREATE",
      "TABLE",  "DROP",   "ALTER",  "INDEX",  "VIEW",   "JOIN",    "INNER",   "OUTER",  "LEFT",     "RIGHT",
      "ON",     "AS",     "AND",    "OR",     "NOT",    "NULL",    "IS",      "IN",     "BETWEEN",  "LIKE",
      "ORDER",  "BY",     "GROUP",  "HAVING", "LIMIT",  "OFFSET",  "UNION",   "ALL",    "DISTINCT", "CASE",
      "WHEN",   "THEN",   "ELSE",   "END",    "BEGIN",  "COMMIT",  "PRIMARY", "KEY",    "FOREIGN",  "DEFAULT"};
  return k;
}
const std::vector<std::string>& operators() {
  static const std::vector<std::string> o = {"[+]", "-", "[*]", "=", "<=", "[(]", "[)]"};
  return o;
}

scanner_generator::grammar<canonical_token> language() {
  std::vector<scanner_util::canonical_rule> rules;
  lib::out_capture quiet;
  auto add = [&](const std::string& kind, const std::string& text) {
    rules.push_back(scanner_util::rule_group(scanners::token_kind{kind}, regexp_parser::regular_expression_from_string(text)));
  };
  add("ident", "([a-z])+");
  add("num", "([0-9])+");
  for (const std::string& k : keywords()) add(k, k);
  for (const std::string& o : operators()) add(o, o);
  add("SKIP", "([ \n\t])+");
  (void)quiet.take();
  return {lib::list<scanner_util::canonical_rule>(std::move(rules))};
}

void BM_GenerateLanguageScanner(benchmark::State& state) {
  auto g = language();
  std::size_t trace = 0;
  {
    lib::out_capture first;  // the item grammar's parser, built once per run
    benchmark::DoNotOptimize(scanner_generator::lr0Generator::dfa_scanner(g));
    (void)first.take();
  }
  for (auto _ : state) {
    lib::out_capture lines;
    benchmark::DoNotOptimize(scanner_generator::lr0Generator::dfa_scanner(g));
    trace = lines.take().size();
  }
  state.counters["rules"] = static_cast<double>(g.productions.size());
  state.counters["trace_bytes"] = static_cast<double>(trace);
}
BENCHMARK(BM_GenerateLanguageScanner)->Unit(benchmark::kMillisecond);

// Statements of the language: keywords, names, numbers and operators between blanks and lines.
// Names are letters only: groups are never refined, so a name group holding digits would take
// the digits from the number group.
std::string sentence(std::size_t bytes) {
  std::uint32_t s = 4242;
  auto pick = [&](std::size_t n) {
    s = s * 1664525u + 1013904223u;
    return static_cast<std::size_t>(s >> 16) % n;
  };
  const std::vector<std::string> ops = {"+", "-", "*", "=", "<=", "(", ")"};
  std::string text;
  text.reserve(bytes + 64);
  while (text.size() < bytes) {
    switch (pick(4)) {
      case 0: text += keywords()[pick(keywords().size())]; break;
      case 1: text += std::string("col") + static_cast<char>('a' + pick(26)) + static_cast<char>('a' + pick(26)); break;
      case 2: text += std::to_string(pick(100000)); break;
      default: text += ops[pick(ops.size())]; break;
    }
    text += pick(10) == 0 ? "\n" : " ";
  }
  return text;
}

void BM_ScanTenMegabytes(benchmark::State& state) {
  static const scanners::any_scanner scanner = [] {
    lib::out_capture quiet;
    scanners::any_scanner s = scanner_generator::lr0Generator::dfa_scanner(language());
    (void)quiet.take();
    return s;
  }();
  static std::size_t bytes = 0;
  static const auto chars = [&] {
    std::string text = sentence(static_cast<std::size_t>(state.range(0)) << 20);
    bytes = text.size();
    return scanners::make_sequence(string_source::string_tokenSequence(text));
  }();
  std::size_t tokens = 0;
  for (auto _ : state) {
    tokens = 0;
    scanners::any_sequence s = *scanners::scan(scanner, chars);
    for (;;) {
      scanners::next_token n = scanners::get_token(s);
      if (scanners::is_end_of_file(n.token)) break;
      ++tokens;
      s = n.rest;
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
  state.counters["tokens"] = static_cast<double>(tokens);
}
BENCHMARK(BM_ScanTenMegabytes)->Arg(10)->Unit(benchmark::kMillisecond);

}  // namespace
