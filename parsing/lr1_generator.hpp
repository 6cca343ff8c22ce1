// Canonical LR(1) parser generation: items and states with their lookahead closure, the
// automaton, the action table with its conflict report, state numbering and the table
// functions of the parser value.
//
// The operations on item and state values below are the reference form of the construction;
// the generator entries (lr1_generate_specific, lr1_parser, lr1_parser_specific) build the same
// automaton on interned ids (lr1_automaton.hpp), which gives the same states, numbers, tables,
// texts and conflicts at a fraction of the cost.
#pragma once

#include <optional>
#include <string>
#include <tuple>

#include "base/comparison.hpp"
#include "parsing/grammar_analysis.hpp"
#include "parsing/lr1Parser.hpp"

namespace parser_generator::lr1Generator {

using parsers::grammar;
using parsers::production;
using parsers::symbol;
using parsers::lr1Parser::parserAction;
using scanners::token_kind;

using lookahead_kinds = lib::set<token_kind>;

// A production with a dot in its right side and the kinds that may follow its reduction.
struct item {
  static constexpr std::string_view module = "parser_generator:lr1Generator", type_name = "item", ctor = "item";
  symbol nt;
  lib::list<symbol> history;
  lib::list<symbol> future;
  lookahead_kinds lookahead;
  auto fields() const { return std::tie(nt, history, future, lookahead); }
  std::string to_string() const;
};

// A set of items, one per core (nt, history, future).
using state = lib::set<item>;
using encoded_state = std::int32_t;

template <class T>
using gotoTableMap = lib::map<std::tuple<T, symbol>, T>;
template <class T>
using actionTableMap = lib::map<std::tuple<T, token_kind>, parserAction>;

using edge = lib::pair<std::tuple<state, symbol>, state>;

// The nonterminal of the augmented start item.
const std::string augmented_start = "S'";

// ---------------------------------------------------------------------------------------------
// Conflicts

// A conflict between two actions that each come from an item. Shift/reduce and reduce/reduce
// conflicts have the same fields and differ in their constructor.
template <class T, class Name>
struct item_conflict {
  static constexpr std::string_view ctor = Name::ctor;
  token_kind kind;
  parserAction first;
  T first_item;
  parserAction second;
  T second_item;
  std::string context;
  auto fields() const { return std::tie(kind, first, first_item, second, second_item, context); }
};
struct shift_reduce_name {
  static constexpr std::string_view ctor = "shift_reduce_conflict";
};
struct reduce_reduce_name {
  static constexpr std::string_view ctor = "reduce_reduce_conflict";
};
template <class T>
using shift_reduce_conflict = item_conflict<T, shift_reduce_name>;
template <class T>
using reduce_reduce_conflict = item_conflict<T, reduce_reduce_name>;

template <class T>
struct various_conflict {
  static constexpr std::string_view ctor = "various_conflict";
  token_kind kind;
  parserAction first;
  parserAction second;
  std::string context;
  auto fields() const { return std::tie(kind, first, second, context); }
};

template <class T>
struct reduce_conflict : lib::sum<shift_reduce_conflict<T>, reduce_reduce_conflict<T>, various_conflict<T>> {
  static constexpr std::string_view module = "parser_generator:lr1Generator", type_name = "reduce_conflict";
  using type_args = std::tuple<T>;
  using lib::sum<shift_reduce_conflict<T>, reduce_reduce_conflict<T>, various_conflict<T>>::sum;

  std::string to_string() const {
    return std::visit(
        [](const auto& c) -> std::string {
          using C = std::decay_t<decltype(c)>;
          std::string k = c.kind.to_string();
          if constexpr (std::is_same_v<C, various_conflict<T>>) {
            return "grammar is not LR(1)\ndiffuse  " + c.first.to_string() + "\n versus  " + c.second.to_string() +
                   "\n  under\t " + k + "\n" + c.context + "\nThis should never happen.";
          } else {
            return "grammar is not LR(1)\nconflict " + c.first.to_string() + "\n   in\t " + lib::print(c.first_item) +
                   "\n versus  " + c.second.to_string() + "\n   in\t " + lib::print(c.second_item) + "\n  under\t " +
                   k + "\n" + c.context + "\n";
          }
        },
        this->as_variant());
  }
};

// Writes the conflict's text, then throws the conflict.
[[noreturn]] void report_conflict(const reduce_conflict<item>& conflict);

// ---------------------------------------------------------------------------------------------
// Items, closure and successors

// The augmented start item, not closed.
state start(const grammar& g);
// The closure of a set of items with distinct cores, lookaheads propagated.
state closure(const grammar& g, const state& items);
// FIRST_1 of beta followed by the lookahead: the kinds a predicted item gets.
lookahead_kinds epsilon_ffi(const grammar& g, const lib::list<symbol>& beta, const lookahead_kinds& lookahead);
// The lookahead of the state's item with this core.
std::optional<lookahead_kinds> item_lookahead(const symbol& nt, const lib::list<symbol>& history,
                                              const lib::list<symbol>& future, const state& s);
// The items with the dot moved over the symbol (terminals match by kind name); not closed.
state successors(const state& s, const symbol& x);

// ---------------------------------------------------------------------------------------------
// The automaton and its tables, over state values

// Every state reached from the start states, and every edge.
std::tuple<lib::set<state>, lib::set<edge>> generate(const grammar& g, const lib::set<state>& states,
                                                     const lib::set<edge>& edges);

struct nonencoded {
  lib::set<state> states;
  state initial;
  actionTableMap<state> actions;
  gotoTableMap<state> gotos;
};
std::optional<nonencoded> lr1_generate_nonencoded(const grammar& g);

// The action map of a set of states; the first conflict is written out and thrown.
std::optional<actionTableMap<state>> lr1_generateActionTableMap(const grammar& g, const lib::set<state>& states);

// ---------------------------------------------------------------------------------------------
// Numbering and table functions

const std::string injective_encoding = "injective encoding turns a map into a map without key collisions";

template <class T>
parsers::lr1Parser::actionTable<T> map_to_actionTable(actionTableMap<T> m) {
  return [m](T x, token_kind k) -> parserAction {
    if (const parserAction* a = m.lookup(std::tuple<T, token_kind>{x, k})) return *a;
    return parsers::lr1Parser::error{};
  };
}

[[noreturn]] void throw_no_transition(const std::string& state, const symbol& x);

template <class T>
parsers::lr1Parser::gotoTable<T> map_to_gotoTable(gotoTableMap<T> m) {
  return [m](T x, symbol y) -> T {
    if (const T* target = m.lookup(std::tuple<T, symbol>{x, y})) return *target;
    throw_no_transition(lib::print(x), y);
  };
}

// Re-keys both maps by an encoding of the states. An encoding that sends two states to one
// merges equal entries; two different values left under one key raise the duplicate-key error.
template <class S, class T, class Encode>
std::tuple<T, actionTableMap<T>, gotoTableMap<T>> lr1_encode_all(const Encode& encode, const S& initial,
                                                                 const actionTableMap<S>& actions,
                                                                 const gotoTableMap<S>& gotos) {
  using action_key = std::tuple<T, token_kind>;
  using action_entry = lib::pair<action_key, parserAction>;
  using goto_key = std::tuple<T, symbol>;
  using goto_entry = lib::pair<goto_key, T>;
  T first = encode(initial);
  std::vector<action_entry> as;
  actions.for_each([&](const std::tuple<S, token_kind>& k, const parserAction& a) {
    as.push_back({action_key{encode(std::get<0>(k)), std::get<1>(k)}, a});
  });
  auto key_order = comparison::lexicographic2(comparison::standard_order<T>(), comparison::standard_order<token_kind>());
  comparison::order<parserAction> by_action = parsers::lr1Parser::parserAction_compare;
  auto action_entries = comparison::sort_and_remove_dups(
      comparison::lexicographic_pair(lib::pair<comparison::order<action_key>, comparison::order<parserAction>>{
          key_order, by_action}),
      lib::list<action_entry>(std::move(as)));
  actionTableMap<T> new_actions = basecap::det_map_from_assoc_list(action_entries, injective_encoding);
  std::vector<goto_entry> gs;
  gotos.for_each([&](const std::tuple<S, symbol>& k, const S& target) {
    gs.push_back({goto_key{encode(std::get<0>(k)), std::get<1>(k)}, encode(target)});
  });
  auto goto_entries = comparison::sort_and_remove_dups(comparison::standard_order<goto_entry>(),
                                                       lib::list<goto_entry>(std::move(gs)));
  gotoTableMap<T> new_gotos = basecap::det_map_from_assoc_list(goto_entries, injective_encoding);
  return {first, new_actions, new_gotos};
}

// Numbers the states by their positions in ascending order.
std::tuple<encoded_state, actionTableMap<encoded_state>, gotoTableMap<encoded_state>> lr1_encode(
    const lib::set<state>& states, const state& initial, const actionTableMap<state>& actions,
    const gotoTableMap<state>& gotos);

std::optional<parsers::lr1Parser::actionTable<state>> lr1_generateActionTable(const grammar& g,
                                                                             const lib::set<state>& states);

// The description of a parser: its name, then both numbered tables.
std::string describe_tables(const std::string& name, const gotoTableMap<encoded_state>& gotos,
                            const actionTableMap<encoded_state>& actions);

// ---------------------------------------------------------------------------------------------
// Generator entries

template <class T>
struct generated {
  T initial;
  parsers::lr1Parser::actionTable<T> actions;
  parsers::lr1Parser::gotoTable<T> gotos;
  std::string description;
};

std::optional<generated<encoded_state>> lr1_generate_specific(const grammar& g);
// The same with the state type behind its box.
std::optional<generated<lib::univ>> lr1_generate(const grammar& g);
std::optional<parsers::any_parser> lr1_parser(const grammar& g);
std::optional<parsers::lr1Parser::lr1Parser<encoded_state>> lr1_parser_specific(const grammar& g);

// Boxes the integer states of generated tables.
generated<lib::univ> boxed_states(const generated<encoded_state>& tables);

}  // namespace parser_generator::lr1Generator

