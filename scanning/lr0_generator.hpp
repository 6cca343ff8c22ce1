// The DFA construction: an LR(0)-style exploration over dotted regular expressions. An item is a
// lexical rule with a dot in its expression; a state is a set of items. Closures move dots by
// epsilon moves, successors move them over one character group, and the exploration records
// every state reached and every transition.
//
// The operations on item and state values below are the construction as such, kept as the
// reference; dfa_generate runs the same construction on interned ids (lr0_automaton.hpp), with
// the same states, numbers, tables, trace lines and errors.
#pragma once

#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "base/basecap.hpp"
#include "model/scanner_generator.hpp"
#include "scanning/dfa.hpp"
#include "scanning/regexp_transition.hpp"
#include "scanning/scanner_generator.hpp"

namespace scanner_generator::lr0Generator {

using char_group::char_group;
using scanners::token_kind;

// A rule's kind with its expression split at the dot; complete when nothing is left after it.
struct item {
  static constexpr std::string_view module = "scanner_generator:lr0Generator", type_name = "item", ctor = "item";
  token_kind tok;
  regular_expression history;
  regular_expression future;
  auto fields() const { return std::tie(tok, history, future); }
  std::string to_string() const;
  bool complete() const { return future.empty(); }
};

using state = lib::set<item>;
using encoded_state = std::int32_t;

template <class S, class K>
using transitionTableMap = lib::map<std::tuple<S, K>, S>;
template <class S, class T>
using acceptionMap = lib::map<S, lexical_action<T>>;
using transition = lib::pair<std::tuple<state, char_group>, state>;

// Two different complete items in one state: no rule priority decides between them.
template <class T>
struct lexical_conflict {
  static constexpr std::string_view module = "scanner_generator:lr0Generator", type_name = "lexical_conflict",
                                    ctor = "lexical_reduce_reduce_conflict";
  using type_args = std::tuple<T>;
  T first;
  T second;
  std::string where;
  auto fields() const { return std::tie(first, second, where); }
  std::string to_string() const {
    return "lexical grammar problem\nconflict " + lib::print(first) + "\n versus  " + lib::print(second) +
           "\n  under\t \n" + where + "\n";
  }
};

// Writes the conflict's text, then throws the conflict.
[[noreturn]] void report_conflict(const lexical_conflict<item>& conflict);

// The kinds and expressions of a grammar's rules, in list order: all the construction needs.
using rule_shape = std::tuple<token_kind, regular_expression>;

template <class T>
std::vector<rule_shape> shapes(const grammar<T>& g) {
  std::vector<rule_shape> out;
  out.reserve(g.productions.size());
  for (const production<T>& p : g.productions) out.emplace_back(p.kind, p.expression);
  return out;
}

// ---------------------------------------------------------------------------------------------
// The construction on values

state startHelper(const std::vector<rule_shape>& rules);
// The fixed point of expanding every item by one epsilon move. Where the moves of a repeated
// group that can be passed without reading lead round in a cycle, the sets repeat without two
// successive ones being equal: the closure then keeps every item reached and drops those that
// move.
state closureHelper(const state& s);
state successors(const state& s, const char_group& k);
std::tuple<lib::set<state>, lib::set<transition>> generateHelper(const lib::set<char_group>& classes,
                                                                  const lib::set<state>& states,
                                                                  const lib::set<transition>& transitions);

template <class T>
state start(const grammar<T>& g) {
  return startHelper(shapes(g));
}
template <class T>
state closure(const grammar<T>&, const state& s) {
  return closureHelper(s);
}
template <class T>
std::tuple<lib::set<state>, lib::set<transition>> generate(const grammar<T>& g, const lib::set<state>& states,
                                                           const lib::set<transition>& transitions) {
  return generateHelper(character_classes(g), states, transitions);
}

// The first conflict in the standard order of states and items, if any.
std::optional<lexical_conflict<item>> first_conflict(const lib::set<state>& states);

[[noreturn]] void no_rule_for(const item& i);

// The action of every state with a complete item, by the first rule of its kind and
// expression; the first conflict is written and thrown instead.
template <class T>
acceptionMap<state, T> lr0_generateAcceptionMap(const grammar<T>& g, const lib::set<state>& states) {
  if (std::optional<lexical_conflict<item>> c = first_conflict(states)) report_conflict(*c);
  std::vector<lib::pair<state, lexical_action<T>>> pairs;
  for (const state& s : states)
    for (const item& i : s) {
      if (!i.complete()) continue;
      const production<T>* found = nullptr;
      for (const production<T>& rule : g.productions)
        if (rule.kind.name == i.tok.name && lib::equals(rule.expression, i.history)) {
          found = &rule;
          break;
        }
      if (!found) no_rule_for(i);
      pairs.push_back({s, found->action});
    }
  return basecap::det_map_from_assoc_list_unprintable(lib::list<lib::pair<state, lexical_action<T>>>(std::move(pairs)));
}

// Numbers the states by their positions in ascending order and re-keys both tables.
template <class S, class K, class T>
std::tuple<encoded_state, transitionTableMap<encoded_state, K>, acceptionMap<encoded_state, T>> lr0_encode(
    const lib::set<S>& states, const S& initial, const transitionTableMap<S, K>& transitions,
    const acceptionMap<S, T>& acceptions) {
  auto number = [&](const S& s) -> encoded_state {
    const S* at = std::lower_bound(states.begin(), states.end(), s,
                                   [](const S& a, const S& b) { return lib::compare(a, b) < 0; });
    if (at == states.end() || !lib::equals(*at, s)) basecap::raise("State not found");
    return static_cast<encoded_state>(at - states.begin());
  };
  encoded_state first = number(initial);
  std::vector<lib::pair<std::tuple<encoded_state, K>, encoded_state>> ts;
  transitions.for_each([&](const std::tuple<S, K>& key, const S& target) {
    ts.push_back({{number(std::get<0>(key)), std::get<1>(key)}, number(target)});
  });
  std::vector<lib::pair<encoded_state, lexical_action<T>>> as;
  acceptions.for_each([&](const S& s, const lexical_action<T>& f) { as.push_back({number(s), f}); });
  return {first,
          basecap::det_map_from_assoc_list(lib::list<lib::pair<std::tuple<encoded_state, K>, encoded_state>>(std::move(ts))),
          basecap::det_map_from_assoc_list_unprintable(lib::list<lib::pair<encoded_state, lexical_action<T>>>(std::move(as)))};
}

// ---------------------------------------------------------------------------------------------
// The generation entry

// What the construction gives the scanner.
template <class T>
struct generated {
  transitionTableMap<encoded_state, char_group> transitions;
  acceptionMap<encoded_state, T> acceptions;
  encoded_state initial;
  scanners::dfa::charClassMapper<char_group> grouper;
  std::string description;
  // The classes behind the grouper, for the scanner's dense tables.
  lib::set<char_group> classes;
};

// The total grouper of a set of classes: the first class that holds the character.
scanners::dfa::charClassMapper<char_group> grouper(const lib::set<char_group>& classes);

std::string describe(const transitionTableMap<encoded_state, char_group>& transitions,
                     const std::vector<encoded_state>& accepting);

// The tables without the actions, from the interned construction; writes every trace line of
// the construction and writes and throws the first lexical conflict.
struct numbered_tables {
  encoded_state initial;
  transitionTableMap<encoded_state, char_group> transitions;
  // Per accepting state, ascending: its number and the rule that gives its action.
  std::vector<std::tuple<encoded_state, std::size_t>> accepting;
  lib::set<char_group> classes;
};
numbered_tables dfa_generate_numbered(const std::vector<rule_shape>& rules);

template <class T>
generated<T> dfa_generate(const grammar<T>& g) {
  numbered_tables t = dfa_generate_numbered(shapes(g));
  std::vector<lib::pair<encoded_state, lexical_action<T>>> actions;
  std::vector<encoded_state> accepting;
  for (const auto& [n, rule] : t.accepting) {
    actions.push_back({n, g.productions[rule].action});
    accepting.push_back(n);
  }
  return generated<T>{t.transitions,
                      basecap::det_map_from_assoc_list_unprintable(lib::list<lib::pair<encoded_state, lexical_action<T>>>(std::move(actions))),
                      t.initial,
                      grouper(t.classes),
                      describe(t.transitions, accepting),
                      t.classes};
}

// The same construction on values, step by step as described: the reference for tests.
template <class T>
generated<T> dfa_generate_reference(const grammar<T>& g) {
  lib::set<char_group> classes;
  for (const production<T>& p : g.productions)
    classes = lib::set_union(classes, regexp_transition::regexp_char_groups(p.expression));
  state initial = closure(g, start(g));
  auto [states, transitions] = generate(g, lib::set<state>{initial}, lib::set<transition>{});
  basecap::log_print(" LR(0)Scan " + lib::print(states));
  transitionTableMap<state, char_group> table = basecap::det_map_from_assoc_list(transitions.members());
  acceptionMap<state, T> acceptions = lr0_generateAcceptionMap(g, states);
  auto [first, numbered, numbered_acceptions] = lr0_encode(states, initial, table, acceptions);
  std::vector<encoded_state> accepting;
  numbered_acceptions.for_each([&](encoded_state n, const lexical_action<T>&) { accepting.push_back(n); });
  return generated<T>{numbered, numbered_acceptions, first, grouper(classes), describe(numbered, accepting), classes};
}

// The generated scanner of a lexical grammar.
template <scanners::token_type T>
scanners::any_scanner dfa_scanner(const grammar<T>& g) {
  generated<T> d = dfa_generate(g);
  return scanners::dfa::dfa_scanner_indexed(d.transitions, d.acceptions, d.initial, d.grouper, d.description,
                                            d.classes);
}

}  // namespace scanner_generator::lr0Generator
