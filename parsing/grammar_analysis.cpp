/*
 * Computes FIRST_k and FOLLOW_k by two routes: the numbered grammar with a word code and a
 * lookahead analysis, whose packed word sets are decoded into lookahead sets keyed by nonterminal,
 * and the round-by-round flow-analysis schemes of the header. The numbered route is taken whenever
 * word_code::make accepts k and the number of kinds; otherwise the literal rounds answer. Both
 * routes build the production set first, so equal rules raise alike.
 */
#include "parsing/grammar_analysis.hpp"

#include <algorithm>

#include "parsing/lookahead_words.hpp"

namespace grammar_analysis {

namespace {

lookahead_set union_all(const lib::set<lookahead_set>& sets) {
  std::vector<scanners::word_kind> words;
  for (const lookahead_set& s : sets) words.insert(words.end(), s.begin(), s.end());
  return lookahead_set(std::move(words));
}

lookahead_set one_word(const scanners::token_kind& kind) { return lookahead_set{scanners::word_kind{kind}}; }

// A terminal answers its own kind as a one-kind word without touching the table, an end-of-file
// terminal raises, and a symbol the table lacks raises a failure naming k.
lib::func<lookahead_set(symbol)> first_lookup(std::int32_t k, const lib::map<symbol, lookahead_set>& table) {
  return [k, table](symbol x) -> lookahead_set {
    if (const auto* t = x.if_is<parsers::terminal>()) {
      if (scanners::is_end_of_file(t->token)) basecap::raise("what do we do with eof in FIRSTk? {}?");
      return one_word(scanners::get_kind(t->token));
    }
    if (const lookahead_set* v = table.lookup(x)) return *v;
    basecap::raise("FIRST" + std::to_string(k) + " lookup for " + x.to_string() + " failed");
  };
}

// The packed words of a set as a lookahead set.
lookahead_set words_of(const numbered_grammar& ng, const word_code& code, const word_set& set) {
  // Each packed number decodes through the code into kind ids that index the numbered grammar's
  // kinds; the numbers are sorted first because from_ascending takes its words as already in
  // order.
  std::vector<std::uint64_t> packed(set.words().begin(), set.words().end());
  std::sort(packed.begin(), packed.end());
  std::vector<scanners::word_kind> out;
  out.reserve(packed.size());
  for (std::uint64_t w : packed) {
    std::vector<scanners::token_kind> kinds;
    for (std::int32_t id : code.kinds(w)) kinds.push_back(ng.kinds[static_cast<std::size_t>(id)]);
    out.push_back(scanners::word_kind(std::move(kinds)));
  }
  return lookahead_set::from_ascending(lib::list<scanners::word_kind>(std::move(out)));
}

template <class Set>
lib::map<symbol, lookahead_set> table_of(const numbered_grammar& ng, const word_code& code, const Set& set_of) {
  lib::map<symbol, lookahead_set> m;
  for (std::size_t n = 0; n < ng.nonterminals.size(); ++n)
    m = m.insert(ng.nonterminals[n], words_of(ng, code, set_of(static_cast<std::int32_t>(n))));
  return m;
}

}  // namespace

// Raises beforehand the error literal_follow would raise: its transfer looks up FIRST_k of every
// symbol after an occurrence, and that lookup rejects end-of-file terminals. The start is passed
// over because the top-down scheme keeps its value fixed and never runs the transfer for it.
void raise_follow_lookup_errors(const grammar& g) {
  for (const production& p : g.productions) {
    if (!parsers::is_nonterminal(p.nt)) continue;
    // Only the symbols after an occurrence of a nonterminal other than the start are looked up.
    bool after_occurrence = false;
    for (const symbol& s : p.rhs) {
      if (const auto* t = s.if_is<parsers::terminal>()) {
        if (after_occurrence && scanners::is_end_of_file(t->token))
          basecap::raise("what do we do with eof in FIRSTk? {}?");
      } else if (!lib::equals(s, g.start)) {
        after_occurrence = true;
      }
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Work lists

lib::map<symbol, lookahead_set> first_map(std::int32_t k, const grammar& g) {
  (void)detail::production_set(g);  // two rules with equal sides raise here, as in the rounds
  // A code that cannot be made for this k and kind count sends the question to the literal rounds.
  numbered_grammar ng(g);
  std::optional<word_code> code = word_code::make(k, ng.kinds.size());
  if (!code) return literal_first_map(k, g);
  lookahead_analysis a(ng, *code);
  a.compute_first();
  return table_of(ng, *code, [&](std::int32_t n) -> const word_set& { return a.first(n); });
}

lib::func<lookahead_set(symbol)> first(std::int32_t k, const grammar& g) { return first_lookup(k, first_map(k, g)); }

// With k = 2, symbols a B and FIRST_2(B) = {[], [b]}, the sets {[a]} and {[], [b]} join to {[a],
// [a, b]}; no symbols give the set of the empty word.
lookahead_set first(std::int32_t k, const grammar& g, const lib::list<symbol>& symbols) {
  lib::func<lookahead_set(symbol)> f = first(k, g);
  std::vector<lookahead_set> sets;
  for (const symbol& y : symbols) sets.push_back(f(y));
  return prefix(k, lib::list<lookahead_set>(std::move(sets)));
}

lib::func<lookahead_set(symbol)> follow(std::int32_t k, const grammar& g) {
  (void)detail::production_set(g);
  numbered_grammar ng(g);
  std::optional<word_code> code = word_code::make(k, ng.kinds.size());
  if (!code) return literal_follow(k, g);
  raise_follow_lookup_errors(g);
  lookahead_analysis a(ng, *code);
  a.compute_follow();
  return basecap::semidet_to_det(
      basecap::map_to_func(table_of(ng, *code, [&](std::int32_t n) -> const word_set& { return a.follow(n); })),
      "combine top down fixed-point map to function");
}

// ---------------------------------------------------------------------------------------------
// Rounds

lib::map<symbol, lookahead_set> literal_first_map(std::int32_t k, const grammar& g) {
  // A production's value is the k-prefix concatenation of its right side, terminals as one-kind
  // words and nonterminals as their current sets; everything starts empty, so an unproductive
  // nonterminal keeps only the words that reached k before it.
  lib::func<lookahead_set(scanners::token_kind)> terminal_set = one_word;
  auto transfer = [&](const production& p, const lib::list<lookahead_set>& values) {
    return prefix(k, complete_for_terminals(p.rhs, terminal_set, values));
  };
  return bottom_up_grammar_flow_analysis_map(g, lookahead_set{}, transfer, union_all);
}

lib::func<lookahead_set(symbol)> literal_first(std::int32_t k, const grammar& g) {
  return first_lookup(k, literal_first_map(k, g));
}

// For the occurrence at position i, counted from 1, the transfer joins FIRST_k of the symbols
// after it with the left side's current FOLLOW_k; the start holds the end-of-file word throughout.
lib::func<lookahead_set(symbol)> literal_follow(std::int32_t k, const grammar& g) {
  lib::func<lookahead_set(symbol)> f = literal_first(k, g);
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
