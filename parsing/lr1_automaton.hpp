// The canonical LR(1) automaton built on interned ids: symbols numbered in their standard
// order, items as (core, lookahead set) with lookahead sets as bit vectors over the kinds,
// states interned, each closure computed once per kernel, FIRST_1 computed once. Every visible
// result (state numbers, tables, texts, the conflict reported) is the one the value-level
// construction of lr1_generator.hpp gives.
#pragma once

#include <cstdint>
#include <vector>

#include "base/bitset.hpp"
#include "base/intern.hpp"
#include "parsing/lr1_generator.hpp"

namespace parser_generator::lr1Generator {

class lr1_automaton {
 public:
  // One item: a core (a production body with a dot) and an interned lookahead set.
  struct slot {
    std::int32_t core;
    std::int32_t lookahead;
    bool operator==(const slot&) const = default;
  };
  // The items of a state, ascending by core.
  using items = std::vector<slot>;

  // Explores the whole automaton. Raises what FIRST_1 raises on the way (a rule written twice,
  // the end-of-file terminal behind a nonterminal).
  explicit lr1_automaton(const grammar& g);

  std::size_t state_count() const { return states_.size(); }
  std::size_t edge_count() const { return edges_.size(); }

  // Checks the action table: a rule written twice under one key raises the higher-order error,
  // and the first conflict, in the standard order, is written out and thrown.
  void check_conflicts() const;

  // Numbered tables, description and table functions for the given states (the automaton's
  // own, or merged ones) and the image of every automaton state among them. Two different
  // actions under one key of the given states raise the duplicate-key error.
  generated<encoded_state> tables(const std::string& name) const;
  generated<encoded_state> tables(const std::string& name, const std::vector<items>& out,
                                  const std::vector<std::int32_t>& image) const;

  // The states that share their cores merged into one, lookaheads united; and for every state
  // the merged state that replaces it.
  std::tuple<std::vector<items>, std::vector<std::int32_t>> merge_by_kernel();

  const std::vector<items>& states() const { return states_.keys(); }
  state state_value(const items& s) const;

 private:
  struct body {
    std::int32_t nt;
    std::vector<std::int32_t> rhs;
    std::vector<std::size_t> productions;  // the grammar's rules with these sides, in list order
    std::int32_t first_core;
  };
  struct suffix {
    lib::bitset first;
    bool nullable;
    bool holds_end_of_file;
  };
  // An action: 0 shift, 1 reduce by `production`, 2 accept.
  struct act {
    std::int32_t kind;
    std::int32_t type;
    std::int32_t production;
  };
  struct edge_ids {
    std::int32_t from, symbol, to;
  };
  struct items_hash {
    std::size_t operator()(const items& s) const;
  };

  std::int32_t symbol_id(const symbol& s) const;
  std::int32_t intern_lookahead(const lib::bitset& bits);
  const lib::bitset& bits(std::int32_t lookahead) const { return lookaheads_.key(lookahead); }
  const suffix& suffix_after(std::int32_t core);
  std::int32_t closure_of(const items& kernel);
  void explore();

  int compare_lookaheads(std::int32_t a, std::int32_t b) const;
  int compare_states(const items& a, const items& b) const;
  std::vector<std::int32_t> numbering(const std::vector<items>& states) const;
  std::vector<act> entries_of(const items& s) const;
  std::vector<std::vector<act>> all_entries() const;
  bool action_less(const act& a, const act& b, bool reduces_first) const;
  parserAction action_value(const act& a) const;
  item item_value(const slot& i) const;
  [[noreturn]] void report_first_conflict(const items& s, const std::vector<act>& key_actions) const;

  const grammar& g_;
  std::vector<symbol> symbols_;                 // ascending standard order
  std::vector<char> terminal_;                  // per symbol
  std::vector<std::int32_t> kind_of_;           // per terminal symbol: its kind
  std::vector<char> end_of_file_terminal_;      // per symbol
  std::vector<std::int32_t> kind_symbol_;       // per kind of the grammar: the terminal holding it
  std::vector<std::int32_t> over_;              // per symbol: the transition symbol that moves it
  std::vector<token_kind> kinds_;               // ascending by name
  std::int32_t eof_kind_ = -1;
  std::int32_t augmented_ = -1;                 // the symbol "S'"
  std::int32_t start_ = -1;
  std::size_t words_ = 1;                       // 64-bit words per lookahead set

  std::vector<body> bodies_;
  std::vector<std::vector<std::int32_t>> bodies_of_;  // per nonterminal symbol
  std::vector<std::int32_t> core_body_, core_dot_, core_rank_;
  std::vector<std::int32_t> production_rank_;   // per rule of the grammar: rank of its sides
  std::vector<std::int32_t> production_body_;

  lib::interner<lib::bitset, lib::bitset_hash> lookaheads_;

  bool first_ready_ = false;
  std::vector<lib::bitset> first_of_;  // per symbol, nonterminals only
  std::vector<char> nullable_;
  std::vector<std::optional<suffix>> suffixes_;       // per core: the symbols after its dot's symbol

  std::vector<lib::bitset> scratch_;  // lookaheads by core during a closure
  std::vector<char> in_closure_;

  lib::interner<items, items_hash> states_;
  lib::interner<items, items_hash> kernels_;
  std::vector<std::int32_t> kernel_state_;  // per kernel: the state of its closure
  std::vector<edge_ids> edges_;
  std::int32_t initial_ = -1;
};

}  // namespace parser_generator::lr1Generator
