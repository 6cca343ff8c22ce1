/*
 * Holds the non-template parts of the scanner: the error raisers, the building of the dense tables
 * from the automaton's maps, and the reading of a character list one character at a time.
 */
#include "scanning/dfa.hpp"

#include <algorithm>

namespace scanners::dfa {

const std::string& expected_characters() {
  static const std::string text = "character-base stream expected";
  return text;
}

void unexpected_end(const std::string& pending) {
  // The pending text is listed in reverse, so "ab" prints as the list of b then a.
  std::vector<char> newest_first(pending.rbegin(), pending.rend());
  basecap::raise("Unexpected characters at end of file: " + lib::print(lib::list<char>(std::move(newest_first))));
}

void no_transition(const std::string& state, char c) {
  basecap::raise("Lexical error: no transition in state " + state + " under '" + std::string(1, c) + "'");
}

const dense_tables* make_dense_tables(const transitionTable<std::int32_t, char_group::char_group>& transitions,
                                      std::int32_t initial, const std::vector<std::int32_t>& accepting,
                                      const std::vector<const void*>& actions,
                                      const lib::set<char_group::char_group>& classes, bool pure_actions) {
  auto* d = new dense_tables;
  d->classes = static_cast<std::int32_t>(classes.size());
  d->pure_actions = pure_actions;
  d->class_of.fill(-1);
  // A byte belongs to the first class in the set's order that contains it. Bytes in no class keep
  // -1.
  for (int c = 0; c < 256; ++c)
    for (std::size_t k = 0; k < classes.size(); ++k)
      if (classes.members()[k].contains(static_cast<char>(c))) {
        d->class_of[static_cast<std::size_t>(c)] = static_cast<std::int32_t>(k);
        break;
      }
  // The state count is one more than the largest state named as the initial state, a transition's
  // source or target, or an accepting state. For example, initial 0 and a transition from 2 to 5
  // give 6 states. Any negative state yields null.
  std::int32_t states = initial + 1;
  bool sound = initial >= 0;
  transitions.for_each([&](const std::tuple<std::int32_t, char_group::char_group>& key, std::int32_t target) {
    states = std::max({states, std::get<0>(key) + 1, target + 1});
    sound = sound && std::get<0>(key) >= 0 && target >= 0;
  });
  for (std::int32_t s : accepting) {
    states = std::max(states, s + 1);
    sound = sound && s >= 0;
  }
  if (!sound) return nullptr;
  // Beyond the int16 range the narrow table cannot hold the targets, so the wide one is used.
  bool wide = states > INT16_MAX;
  std::vector<std::int32_t> next(static_cast<std::size_t>(states) * classes.size(), -1);
  d->actions.assign(static_cast<std::size_t>(states), nullptr);
  d->skipped_texts.resize(static_cast<std::size_t>(states));
  for (std::size_t i = 0; i < accepting.size(); ++i) d->actions[static_cast<std::size_t>(accepting[i])] = actions[i];
  transitions.for_each([&](const std::tuple<std::int32_t, char_group::char_group>& key, std::int32_t target) {
    // A binary search in the sorted classes finds the transition's class. Its position becomes the
    // column index.
    const auto* at = std::lower_bound(classes.begin(), classes.end(), std::get<1>(key),
                                      [](const auto& a, const auto& b) { return lib::compare(a, b) < 0; });
    if (at == classes.end() || !lib::equals(*at, std::get<1>(key))) {
      sound = false;
      return;
    }
    next[static_cast<std::size_t>(std::get<0>(key)) * classes.size() + static_cast<std::size_t>(at - classes.begin())] =
        target;
  });
  if (!sound) return nullptr;
  if (wide)
    d->wide_next = std::move(next);
  else
    d->next.assign(next.begin(), next.end());
  return d;
}

}  // namespace scanners::dfa

namespace scanners::dfa::string {

state init(const std::string& text) { return state(std::vector<char>(text.begin(), text.end())); }

// Splits the list into its first character and the rest. An empty list gives nothing.
std::optional<std::tuple<char, state>> read(const state& characters) {
  if (characters.empty()) return std::nullopt;
  return std::tuple<char, state>{characters.front(), characters.rest()};
}

}  // namespace scanners::dfa::string
