#include "parsing/grammar_analysis.hpp"

namespace grammar_analysis {

namespace {

lookahead_set union_all(const lib::set<lookahead_set>& sets) {
  std::vector<scanners::word_kind> words;
  for (const lookahead_set& s : sets) words.insert(words.end(), s.begin(), s.end());
  return lookahead_set(std::move(words));
}

lookahead_set one_word(const scanners::token_kind& kind) { return lookahead_set{scanners::word_kind{kind}}; }

}  // namespace

lib::map<symbol, lookahead_set> first_map(std::int32_t k, const grammar& g) {
  lib::func<lookahead_set(scanners::token_kind)> terminal_set = one_word;
  auto transfer = [&](const production& p, const lib::list<lookahead_set>& values) {
    return prefix(k, complete_for_terminals(p.rhs, terminal_set, values));
  };
  return bottom_up_grammar_flow_analysis_map(g, lookahead_set{}, transfer, union_all);
}

lib::func<lookahead_set(symbol)> first(std::int32_t k, const grammar& g) {
  lib::map<symbol, lookahead_set> table = first_map(k, g);
  return [k, table](symbol x) -> lookahead_set {
    if (const auto* t = x.if_is<parsers::terminal>()) {
      if (scanners::is_end_of_file(t->token)) basecap::raise("what do we do with eof in FIRSTk? {}?");
      return one_word(scanners::get_kind(t->token));
    }
    if (const lookahead_set* v = table.lookup(x)) return *v;
    basecap::raise("FIRST" + std::to_string(k) + " lookup for " + x.to_string() + " failed");
  };
}

lookahead_set first(std::int32_t k, const grammar& g, const lib::list<symbol>& symbols) {
  lib::func<lookahead_set(symbol)> f = first(k, g);
  std::vector<lookahead_set> sets;
  for (const symbol& y : symbols) sets.push_back(f(y));
  return prefix(k, lib::list<lookahead_set>(std::move(sets)));
}

lib::func<lookahead_set(symbol)> follow(std::int32_t k, const grammar& g) {
  lib::func<lookahead_set(symbol)> f = first(k, g);
  auto transfer = [&](const production& p, std::int32_t i, const lookahead_set& from) {
    if (p.rhs.size() < static_cast<std::size_t>(i))
      basecap::raise("dropping " + std::to_string(i) + " from " + basecap::to_string(p.rhs) +
                     " should not fail for valid calls by top_down_grammar_analysis");
    std::vector<lookahead_set> sets;
    for (const symbol& z : p.rhs.drop(static_cast<std::size_t>(i))) sets.push_back(f(z));
    sets.push_back(from);
    return prefix(k, lib::list<lookahead_set>(std::move(sets)));
  };
  return top_down_grammar_flow_analysis(g, lookahead_set{}, one_word(scanners::token_kind::end_of_file()), transfer,
                                        union_all);
}

}  // namespace grammar_analysis
