/*
 * Builds the scanner automaton on item and state values. Items are dotted by putting a position
 * marker between history and future; epsilon moves act on that expression, and each result is
 * split again at its first marker. A closure repeats one-step expansions until a set repeats.
 * Exploration closes the successors of each state over every character class and gathers states
 * and transitions until no new state appears. The remaining helpers find conflicts, map characters
 * to classes and print the tables.
 */
#include "scanning/lr0_generator.hpp"

#include <unordered_map>

#include "base/dynatraf_set.hpp"
#include "scanning/char_group.hpp"
#include "scanning/regexp_transition.hpp"

namespace scanner_generator::lr0Generator {

std::string item::to_string() const {
  return "[" + tok.to_string() + " -> " + lib::print(history) + "." + lib::print(future) + "]";
}

// Logs before throwing, so the text is written even when a caller catches the conflict.
void report_conflict(const lexical_conflict<item>& conflict) {
  basecap::log_print(conflict);
  lib::throw_value(conflict);
}

void no_rule_for(const item& i) {
  basecap::raise("there should be a lexical production which has caused " + i.to_string());
}

state startHelper(const std::vector<rule_shape>& rules) {
  std::vector<item> items;
  // Each rule becomes an item with an empty history and its whole expression as future.
  for (const auto& [kind, expression] : rules) items.push_back(item{kind, {}, expression});
  return state(std::move(items));
}

namespace {

regular_expression dotted(const item& i) {
  std::vector<atomic_regular_expression> xs(i.history.begin(), i.history.end());
  xs.emplace_back(position{});
  xs.insert(xs.end(), i.future.begin(), i.future.end());
  return regular_expression(std::move(xs));
}

// The items that one epsilon move of the item's dot leads to.
state expansion(const item& i) {
  std::vector<item> out;
  for (const regular_expression& d : regexp_transition::regexp_epsilon_transition(dotted(i))) {
    std::size_t p = 0;
    while (p < d.size() && !d[p].is<position>()) ++p;
    if (p == d.size())
      basecap::raise("internal error: regular expression item without a position marker " + lib::print(d));
    out.push_back(item{i.tok, regular_expression(std::vector<atomic_regular_expression>(d.begin(), d.begin() + static_cast<std::ptrdiff_t>(p))),
                       d.drop(p + 1)});
  }
  return state(std::move(out));
}

}  // namespace

state closureHelper(const state& s) {
  // Every item expanded so far with what it expanded to, for the close of a cycle.
  std::vector<std::tuple<item, state>> expanded;
  // Records every expanded item with its expansion, across all rounds, for the cycle case.
  auto step = [&](const state& x) {
    state y;
    for (const item& i : x) {
      state e = expansion(i);
      expanded.emplace_back(i, e);
      y = lib::set_union(y, e);
    }
    return y;
  };
  std::vector<state> chain{s};
  for (;;) {
    state y = step(chain.back());
    if (lib::equals(y, chain.back())) return y;
    // j stops before the last set, which was compared above; a match with an earlier set is a
    // cycle.
    for (std::size_t j = 0; j + 1 < chain.size(); ++j) {
      if (!lib::equals(y, chain[j])) continue;
      std::vector<item> kept;
      for (const auto& [i, e] : expanded)
        if (e.size() == 1 && lib::equals(*e.begin(), i)) kept.push_back(i);
      return state(std::move(kept));
    }
    chain.push_back(std::move(y));
  }
}

state successors(const state& s, const char_group& k) {
  std::vector<item> out;
  for (const item& i : s) {
    if (i.future.empty()) continue;
    const auto* g = i.future.front().if_is<character_group>();
    // Only a group atom equal to k moves the dot; any other atom gives no successor.
    if (!g || !lib::equals(g->group, k)) continue;
    std::vector<atomic_regular_expression> history(i.history.begin(), i.history.end());
    history.push_back(i.future.front());
    out.push_back(item{i.tok, regular_expression(std::move(history)), i.future.rest()});
  }
  return state(std::move(out));
}

std::tuple<lib::set<state>, lib::set<transition>> generateHelper(const lib::set<char_group>& classes,
                                                                  const lib::set<state>& states,
                                                                  const lib::set<transition>& transitions) {
  using found = std::tuple<lib::set<state>, lib::set<transition>>;
  // For each class in order, closes the successors and skips empty targets. It returns the not yet
  // known targets to process, with the known states and transitions grown by this state's results.
  auto step = [&classes](const state& s, const found& acc) -> std::optional<std::tuple<lib::list<state>, found>> {
    std::vector<state> targets;
    std::vector<transition> moves;
    for (const char_group& k : classes) {
      state n = closureHelper(successors(s, k));
      if (n.empty()) continue;
      targets.push_back(n);
      moves.push_back(transition{{s, k}, n});
    }
    const lib::set<state>& known = std::get<0>(acc);
    lib::set<state> target_set(targets);
    lib::set<state> fresh = lib::set_difference(target_set, known);
    found next{lib::set_union(known, target_set),
               lib::set_union(std::get<1>(acc), lib::set<transition>(std::move(moves)))};
    return std::tuple<lib::list<state>, found>{fresh.members(), next};
  };
  return dynatraf_set::processEach<state, found>(step, states.members(), found{states, transitions});
}

std::optional<lexical_conflict<item>> first_conflict(const lib::set<state>& states) {
  for (const state& s : states)
    for (const item& i1 : s) {
      if (!i1.complete()) continue;
      for (const item& i2 : s)
        if (i2.complete() && !lib::equals(i1, i2)) return lexical_conflict<item>{i1, i2, " in state " + lib::print(s)};
    }
  return std::nullopt;
}

scanners::dfa::charClassMapper<char_group> grouper(const lib::set<char_group>& classes) {
  lib::func<std::optional<char_group>(char)> find = [classes](char c) { return ::char_group::group(classes, c); };
  // char_group::group finds nothing for a character outside every class; the text given here is
  // what the total mapper reports in that case.
  return basecap::semidet_to_det<char, char_group>(find, "every character has a char_group or is a lexical error");
}

std::string describe(const transitionTableMap<encoded_state, char_group>& transitions,
                     const std::vector<encoded_state>& accepting) {
  return "transitionTable=\n" + lib::print(transitions) + "\nacceptionMap=\n" +
         lib::print(lib::list<encoded_state>(accepting));
}

}  // namespace scanner_generator::lr0Generator
