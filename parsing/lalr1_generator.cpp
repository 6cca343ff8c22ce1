/*
 * Builds LALR(1) tables by two routes: folding the value-level LR(1) states together when their
 * kernels agree and re-encoding the LR(1) initial state, actions and gotos through the resulting
 * state map, and the LR(1) automaton's own kernel merge, which the generators and parser
 * constructors use. Either way, an absent result means no tables and no parser.
 */
#include "parsing/lalr1_generator.hpp"

#include "parsing/lr1_automaton.hpp"

namespace parser_generator::lr1Generator::lalr1Generator {

state kernel(const state& s) {
  std::vector<item> out;
  for (const item& i : s) out.push_back(item{i.nt, i.history, i.future, {}});
  return state(std::move(out));
}

state melt(const state& a, const state& b) {
  std::vector<item> out;
  for (const item& i : a) {
    // Finds the lookahead of the item with i's core in b; a missing core makes the lookup raise
    // its precondition error, so only states of equal kernels melt.
    lib::func<std::optional<lookahead_kinds>(state)> same_core = [&i](state in) {
      return item_lookahead(i.nt, i.history, i.future, in);
    };
    lookahead_kinds other = basecap::semidet_to_det(same_core, "@precondition equal kernels")(b);
    // The melted state keeps a's items with united lookaheads, so its kernel equals both inputs'
    // kernels.
    out.push_back(item{i.nt, i.history, i.future, lib::set_union(i.lookahead, other)});
  }
  return state(std::move(out));
}

std::optional<nonencoded> lalr1_generate_nonencoded(const grammar& g) {
  std::optional<nonencoded> lr1 = lr1_generate_nonencoded(g);
  if (!lr1) return std::nullopt;
  std::vector<lib::pair<state, state>> kernels;
  for (const state& s : lr1->states) kernels.push_back({s, kernel(s)});
  lib::map<state, state> core_map = basecap::det_map_from_assoc_list(lib::list(std::move(kernels)));

  // Folds over the states in ascending order: a state joins its partner of equal kernel, and
  // every state sent to the partner is sent to the melted state instead.
  lib::set<state> merged;
  lib::map<state, state> melted;
  for (const state& s : lr1->states) {
    const state& k = *core_map.lookup(s);
    std::optional<state> partner;
    // A melt replaces its partner with a state of the same kernel, so merged holds at most one
    // state per kernel and this scan finds that one or none.
    for (const state& p : merged)
      if (lib::equals(kernel(p), k)) partner = p;
    if (!partner) {
      merged = merged.insert(s);
      melted = melted.set(s, s);
      continue;
    }
    state m = melt(s, *partner);
    merged = merged.erase(*partner).insert(m);
    // States already sent to the partner follow it to the melted state, so each LR(1) state ends
    // mapped to the last merged state of its kernel.
    for (const auto& [from, to] : melted.entries())
      if (lib::equals(to, *partner)) melted = melted.set(from, m);
    melted = melted.set(s, m);
  }
  lib::func<state(state)> melt_function =
      basecap::semidet_to_det(basecap::map_to_func(melted), "constructed LALR(1) state melting should work");
  auto [initial, actions, gotos] = lr1_encode_all<state, state>(melt_function, lr1->initial, lr1->actions, lr1->gotos);
  return nonencoded{merged, initial, actions, gotos};
}

// Conflicts are checked on the LR(1) automaton before its states are merged by kernel.
std::optional<generated<encoded_state>> lalr1_generate_specific(const grammar& g) {
  lr1_automaton a(g);
  a.check_conflicts();
  auto [merged, image] = a.merge_by_kernel();
  return a.tables("LALR(1)", merged, image);
}

std::optional<generated<lib::univ>> lalr1_generate(const grammar& g) {
  if (auto t = lalr1_generate_specific(g)) return boxed_states(*t);
  return std::nullopt;
}

std::optional<parsers::lr1Parser::lr1Parser<encoded_state>> lalr1_parser_specific(const grammar& g) {
  std::optional<generated<encoded_state>> t = lalr1_generate_specific(g);
  if (!t) return std::nullopt;
  return parsers::lr1Parser::lr1_parser_specific(g, t->initial, t->actions, t->gotos, t->description);
}

std::optional<parsers::any_parser> lalr1_parser(const grammar& g) {
  std::optional<generated<encoded_state>> t = lalr1_generate_specific(g);
  if (!t) return std::nullopt;
  return parsers::lr1Parser::lr1_parser(g, t->initial, t->actions, t->gotos, t->description);
}

}  // namespace parser_generator::lr1Generator::lalr1Generator
