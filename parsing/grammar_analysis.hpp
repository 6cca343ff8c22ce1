// Flow analysis over a grammar's nonterminals (a value per nonterminal, as the least fixed
// point of equations the productions induce), and its two instances FIRST_k and FOLLOW_k with
// the k-prefix concatenation of lookahead sets.
#pragma once

#include <map>
#include <optional>
#include <vector>

#include "base/functionals.hpp"
#include "model/parsers.hpp"

namespace grammar_analysis {

using parsers::grammar;
using parsers::production;
using parsers::symbol;

// One pair per nonterminal of the grammar, in ascending order of the nonterminals.
template <class T>
using analysis_state = lib::list<lib::pair<symbol, T>>;

// A set of words of token kinds, none longer than k.
using lookahead_set = lib::set<scanners::word_kind>;

namespace detail {

// The production set: building it compares rules, so two rules with equal sides raise here.
inline lib::set<production> production_set(const grammar& g) { return lib::set<production>(g.productions.vec()); }

// Positions of the nonterminals (the keys of a state) for lookups during an iteration.
template <class T>
std::map<std::string, std::size_t> key_positions(const analysis_state<T>& state) {
  std::map<std::string, std::size_t> at;
  for (std::size_t i = 0; i < state.size(); ++i) at.emplace(state[i].first.template as<parsers::nonterminal>().name, i);
  return at;
}

// Every nonterminal of a right side is a key, so this is never reached with a grammar's own
// rules; it is the lookup error the state would give as a partial function.
template <class T>
[[noreturn]] void missing_key(const analysis_state<T>& state, const symbol& x) {
  basecap::raise_partial_function_error<symbol, T>("current state lookup in " + basecap::to_string(state), x);
}

template <class T>
lib::map<symbol, T> state_map(const analysis_state<T>& state) {
  lib::map<symbol, T> m;
  for (const auto& [k, v] : state) m = m.insert(k, v);
  return m;
}

template <class T>
lib::func<T(symbol)> state_function(const analysis_state<T>& state, const std::string& description) {
  return basecap::semidet_to_det(basecap::map_to_func(state_map(state)), description);
}

}  // namespace detail

// ---------------------------------------------------------------------------------------------
// Bottom-up: a nonterminal's value combines what its own productions make of the values of
// the nonterminals on their right sides. Every iteration computes all new values from the
// previous state.

template <class T, class Transfer, class Combine>
analysis_state<T> bottom_up_grammar_flow_analysisHelper(const grammar& g, analysis_state<T> initial,
                                                         const Transfer& transfer, const Combine& combine) {
  lib::set<production> rules = detail::production_set(g);
  auto iterate = [&](const analysis_state<T>& state) {
    if (state.empty()) return state;
    auto at = detail::key_positions(state);
    std::vector<std::vector<T>> kept(state.size());
    for (const production& p : rules) {
      std::vector<T> values;
      for (const symbol& s : p.rhs) {
        if (!parsers::is_nonterminal(s)) continue;
        auto it = at.find(s.as<parsers::nonterminal>().name);
        if (it == at.end()) detail::missing_key(state, s);
        values.push_back(state[it->second].second);
      }
      T v = transfer(p, lib::list<T>(std::move(values)));
      if (parsers::is_nonterminal(p.nt)) {
        auto owner = at.find(p.nt.as<parsers::nonterminal>().name);
        if (owner != at.end()) kept[owner->second].push_back(std::move(v));
      }
    }
    std::vector<lib::pair<symbol, T>> next;
    for (std::size_t i = 0; i < state.size(); ++i)
      next.push_back({state[i].first, combine(lib::set<T>(std::move(kept[i])))});
    return analysis_state<T>(std::move(next));
  };
  return functionals::fixedPoint(std::move(initial), iterate);
}

template <class T, class Transfer, class Combine>
lib::map<symbol, T> bottom_up_grammar_flow_analysis_map(const grammar& g, T init, const Transfer& transfer,
                                                         const Combine& combine) {
  std::vector<lib::pair<symbol, T>> start;
  for (const symbol& n : parsers::nonterminals(g)) start.push_back({n, init});
  return detail::state_map(
      bottom_up_grammar_flow_analysisHelper(g, analysis_state<T>(std::move(start)), transfer, combine));
}

template <class T, class Transfer, class Combine>
lib::func<T(symbol)> bottom_up_grammar_flow_analysis(const grammar& g, T init, const Transfer& transfer,
                                                      const Combine& combine) {
  return basecap::semidet_to_det(basecap::map_to_func(bottom_up_grammar_flow_analysis_map(g, init, transfer, combine)),
                                 "combine fixed-point map to function");
}

// ---------------------------------------------------------------------------------------------
// Top-down: a nonterminal's value combines what each occurrence on a right side makes of the
// value of that production's left side; the start symbol keeps its fixed value.

template <class T, class Transfer, class Combine>
analysis_state<T> top_down_grammar_flow_analysisHelper(const grammar& g, T bottom, T start_value,
                                                        const Transfer& transfer, const Combine& combine) {
  std::vector<lib::pair<symbol, T>> first_state;
  for (const symbol& n : parsers::nonterminals(g))
    first_state.push_back({n, lib::equals(n, g.start) ? start_value : bottom});
  lib::set<production> rules = detail::production_set(g);
  // Every occurrence of each key on a right side, as (production, position), in the order of the
  // production set and of the positions; the keys never change.
  struct occurrence {
    const production* p;
    std::size_t owner;
    std::int32_t position;
  };
  std::vector<std::vector<occurrence>> occurrences;
  {
    analysis_state<T> keys(std::move(first_state));
    auto at = detail::key_positions(keys);
    occurrences.resize(keys.size());
    for (const production& p : rules) {
      if (!parsers::is_nonterminal(p.nt)) continue;
      auto owner = at.find(p.nt.as<parsers::nonterminal>().name);
      if (owner == at.end()) continue;
      for (std::size_t i = 0; i < p.rhs.size(); ++i)
        if (parsers::is_nonterminal(p.rhs[i]))
          occurrences[at.find(p.rhs[i].as<parsers::nonterminal>().name)->second].push_back(
              {&p, owner->second, static_cast<std::int32_t>(i + 1)});
    }
    first_state = std::vector<lib::pair<symbol, T>>(keys.begin(), keys.end());
  }
  // Key by key: each key's contributions, then its Combine, before the next key.
  auto iterate = [&](const analysis_state<T>& state) {
    std::vector<lib::pair<symbol, T>> next;
    for (std::size_t x = 0; x < state.size(); ++x) {
      const symbol& key = state[x].first;
      if (lib::equals(key, g.start)) {
        next.push_back({key, start_value});
        continue;
      }
      std::vector<T> contributions;
      for (const occurrence& o : occurrences[x]) contributions.push_back(transfer(*o.p, o.position, state[o.owner].second));
      next.push_back({key, combine(lib::set<T>(std::move(contributions)))});
    }
    return analysis_state<T>(std::move(next));
  };
  return functionals::fixedPoint(analysis_state<T>(std::move(first_state)), iterate);
}

template <class T, class Transfer, class Combine>
lib::func<T(symbol)> top_down_grammar_flow_analysis(const grammar& g, T bottom, T start_value, const Transfer& transfer,
                                                     const Combine& combine) {
  return detail::state_function(top_down_grammar_flow_analysisHelper(g, bottom, start_value, transfer, combine),
                                "combine top down fixed-point map to function");
}

// ---------------------------------------------------------------------------------------------
// Lining a right side up with the values of its nonterminals: a terminal stands for the
// terminal function of its kind, a nonterminal takes the next value.

template <class T>
std::optional<lib::list<T>> complete_for_terminalsHelper(const lib::func<T(scanners::token_kind)>& terminal_fn,
                                                          const lib::list<symbol>& symbols, const lib::list<T>& values) {
  std::vector<T> out;
  std::size_t next = 0;
  for (const symbol& s : symbols) {
    if (const auto* t = s.if_is<parsers::terminal>()) {
      out.push_back(terminal_fn(scanners::get_kind(t->token)));
    } else {
      if (next == values.size()) return std::nullopt;
      out.push_back(values[next++]);
    }
  }
  if (next != values.size()) return std::nullopt;
  return lib::list<T>(std::move(out));
}

template <class T>
lib::list<T> complete_for_terminals(const lib::list<symbol>& symbols, const lib::func<T(scanners::token_kind)>& terminal_fn,
                                    const lib::list<T>& values) {
  if (auto r = complete_for_terminalsHelper(terminal_fn, symbols, values)) return *r;
  basecap::raise("terminal completion impossible because of a mismatch between rule and values\ncomplete for " +
                 basecap::to_string(symbols) + " on values " + basecap::to_string(values));
}

// ---------------------------------------------------------------------------------------------
// k-prefix concatenation: every combination of one word from each set, cut to k elements; a
// word that reaches k elements does not look at the later sets. Worked from the left, one set
// at a time, keeping the combinations that are still short: a long run of sets costs no stack.

template <class E>
lib::set<lib::list<E>> prefix(std::int32_t k, const lib::list<lib::set<lib::list<E>>>& sets) {
  using word = lib::list<E>;
  if (sets.empty()) return lib::set<word>{word{}};
  if (k <= 0) return sets.front().empty() ? lib::set<word>{} : lib::set<word>{word{}};
  const auto want = static_cast<std::size_t>(k);
  std::vector<word> done;
  std::vector<std::vector<E>> short_words{{}};
  for (const lib::set<word>& set : sets) {
    std::vector<std::vector<E>> still_short;
    for (const std::vector<E>& w : short_words)
      for (const word& u : set) {
        std::vector<E> joined = w;
        joined.insert(joined.end(), u.begin(), u.begin() + static_cast<std::ptrdiff_t>(std::min(u.size(), want - w.size())));
        if (joined.size() == want)
          done.push_back(word(std::move(joined)));
        else
          still_short.push_back(std::move(joined));
      }
    // Equal short words have equal futures: keep one of each.
    std::sort(still_short.begin(), still_short.end(), [](const std::vector<E>& a, const std::vector<E>& b) {
      return lib::compare_sequences(a.begin(), a.end(), b.begin(), b.end()) < 0;
    });
    still_short.erase(std::unique(still_short.begin(), still_short.end(),
                                  [](const std::vector<E>& a, const std::vector<E>& b) {
                                    return lib::equal_sequences(a.begin(), a.end(), b.begin(), b.end());
                                  }),
                      still_short.end());
    short_words = std::move(still_short);
    if (short_words.empty()) break;
  }
  for (std::vector<E>& w : short_words) done.push_back(word(std::move(w)));
  return lib::set<word>(std::move(done));
}

// FIRST_k of every symbol: the analysis runs when this is called; the function looks up.
lib::func<lookahead_set(symbol)> first(std::int32_t k, const grammar& g);
// FIRST_k of a sequence of symbols; runs the whole analysis on each call.
lookahead_set first(std::int32_t k, const grammar& g, const lib::list<symbol>& symbols);
// FOLLOW_k of every nonterminal of the grammar.
lib::func<lookahead_set(symbol)> follow(std::int32_t k, const grammar& g);

// The FIRST_k table of a grammar's nonterminals, for generators that look many sequences up.
lib::map<symbol, lookahead_set> first_map(std::int32_t k, const grammar& g);

// The same analyses as the round-by-round fixed points of the flow-analysis schemes above,
// every round recomputing every nonterminal: the reference that the work lists must match.
lib::map<symbol, lookahead_set> literal_first_map(std::int32_t k, const grammar& g);
lib::func<lookahead_set(symbol)> literal_first(std::int32_t k, const grammar& g);
lib::func<lookahead_set(symbol)> literal_follow(std::int32_t k, const grammar& g);

}  // namespace grammar_analysis
