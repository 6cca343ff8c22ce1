/*
 * Builds the canonical LR(1) parser tables in two ways. The value-level path closes the augmented
 * start item, then `generate` runs a worklist over states. For each state and transition symbol it
 * closes the successors, collecting new states and edges. `lr1_generateActionTableMap` then turns
 * the items of every state into shift, accept and reduce entries and throws the first conflict it
 * finds; `lr1_encode` numbers the states by their ascending order. The generator entries at the
 * end use `lr1_automaton` instead, check conflicts before building tables, and can box the integer
 * states behind `lib::univ`.
 */
#include "parsing/lr1_generator.hpp"

#include "base/dynatraf_set.hpp"
#include "parsing/lr1_automaton.hpp"

namespace parser_generator::lr1Generator {

using parsers::lr1Parser::accept;
using parsers::lr1Parser::reduce;
using parsers::lr1Parser::shift;

namespace {

token_kind end_of_file_kind() { return token_kind::end_of_file(); }

// Gives false for a terminal instead of failing, since `if_is` yields no pointer for it.
bool is_nonterminal_named(const symbol& s, const std::string& name) {
  const auto* n = s.if_is<parsers::nonterminal>();
  return n && n->name == name;
}

// Callers must pass a nonterminal; it is read with `as`, not `if_is`.
const std::string& nonterminal_name(const symbol& s) { return s.as<parsers::nonterminal>().name; }

}  // namespace

// Writes the history before the dot and the future after it, e.g. "[A -> a.B, ...]" for history a
// and future B.
std::string item::to_string() const {
  return "[" + nt.to_string() + " -> " + parsers::prettyPrint(history) + "." + parsers::prettyPrint(future) + ", " +
         basecap::to_string(lookahead) + "]";
}

// Logs the text first so it is seen even if the thrown value is caught elsewhere; never returns.
void report_conflict(const reduce_conflict<item>& conflict) {
  basecap::log_print(conflict);
  lib::throw_value(conflict);
}

void throw_no_transition(const std::string& from, const symbol& x) {
  lib::throw_value(parsers::parse_exception{"no transition in state " + from + " under " + x.to_string()});
}

// ---------------------------------------------------------------------------------------------
// Items, closure and successors

state start(const grammar& g) {
  // The single item S' -> . start with lookahead {end of file}; closure still has to add the start
  // rules.
  return state{item{parsers::new_nonterminal(augmented_start), {}, {g.start}, lookahead_kinds{end_of_file_kind()}}};
}

// Concatenates FIRST_1(beta) with the one-kind words of the lookahead and keeps prefixes of length
// 1. A non-nullable beta contributes only its FIRST set, while a nullable beta with FIRST {x} and
// lookahead {y} gives {x, y}.
lookahead_kinds epsilon_ffi(const grammar& g, const lib::list<symbol>& beta, const lookahead_kinds& lookahead) {
  grammar_analysis::lookahead_set first = grammar_analysis::first(1, g, beta);
  std::vector<scanners::word_kind> words;
  for (const token_kind& k : lookahead) words.push_back(scanners::word_kind{k});
  grammar_analysis::lookahead_set after =
      grammar_analysis::prefix(1, lib::list<grammar_analysis::lookahead_set>{first, grammar_analysis::lookahead_set(words)});
  std::vector<token_kind> kinds;
  // An empty word carries no kind, so it adds nothing.
  for (const scanners::word_kind& w : after)
    if (!w.empty()) kinds.push_back(w.front());
  return lookahead_kinds(std::move(kinds));
}

// Compares the core only and ignores the lookahead, so it finds the state's one item with that
// core whatever its lookahead holds.
std::optional<lookahead_kinds> item_lookahead(const symbol& nt, const lib::list<symbol>& history,
                                              const lib::list<symbol>& future, const state& s) {
  for (const item& i : s)
    if (lib::equals(i.nt, nt) && lib::equals(i.history, history) && lib::equals(i.future, future)) return i.lookahead;
  return std::nullopt;
}

state closure(const grammar& g, const state& items) {
  // Expands the nonterminal after the dot: each of its productions gets (or widens) its
  // predicted item, and every item so inserted is reported.
  auto expand = [&g](const item& x, const state& s) -> std::optional<std::tuple<lib::list<item>, state>> {
    // Nothing to predict when the dot is at the end or stands before a terminal.
    if (x.future.empty() || parsers::is_terminal(x.future.front())) return std::nullopt;
    const std::string& b = nonterminal_name(x.future.front());
    lib::list<symbol> beta = x.future.rest();
    state current = s;
    std::vector<item> reported;
    for (const production& p : g.productions) {
      if (!is_nonterminal_named(p.nt, b)) continue;
      // Looked up first so a production predicted again widens its item instead of adding a second
      // item with the same core.
      std::optional<lookahead_kinds> before = item_lookahead(p.nt, {}, p.rhs, current);
      lookahead_kinds added = epsilon_ffi(g, beta, x.lookahead);
      item inserted{p.nt, {}, p.rhs, added};
      if (before) {
        // Items compare on their lookahead too, so the old item must go before the widened one is
        // inserted; otherwise both would remain.
        current = current.erase(item{p.nt, {}, p.rhs, *before});
        inserted.lookahead = lib::set_union(*before, added);
      }
      current = current.insert(inserted);
      // Inserting at the front leaves the reported items in reverse production order.
      reported.insert(reported.begin(), inserted);
    }
    return std::tuple{lib::list<item>(std::move(reported)), current};
  };
  return dynatraf_set::processEachUnique<item>(expand, items);
}

// Skips completed items; the result is not closed.
state successors(const state& s, const symbol& x) {
  std::vector<item> moved;
  for (const item& i : s) {
    if (i.future.empty()) continue;
    const symbol& y = i.future.front();
    // A nonterminal moves only itself. A terminal moves every terminal of the same token class, so
    // two terminals of one kind advance together.
    bool matches = parsers::is_nonterminal(x)
                       ? lib::equals(y, x)
                       : parsers::is_terminal(y) && scanners::token_class_equals(y.as<parsers::terminal>().token,
                                                                                 x.as<parsers::terminal>().token);
    if (matches) moved.push_back(item{i.nt, lib::append(i.history, lib::list<symbol>{y}), i.future.rest(), i.lookahead});
  }
  return state(std::move(moved));
}

// ---------------------------------------------------------------------------------------------
// Exploration

namespace {

// Every nonterminal of the grammar, and one terminal holding the kind of each terminal.
lib::set<symbol> transition_symbols(const grammar& g) {
  // Terminals are rebuilt from their kinds, so the set keeps one transition symbol per kind.
  std::vector<symbol> out;
  for (const symbol& n : parsers::nonterminals(g)) out.push_back(n);
  for (const symbol& t : parsers::terminals(g))
    out.push_back(parsers::new_terminal(scanners::get_kind(t.as<parsers::terminal>().token)));
  return lib::set<symbol>(std::move(out));
}

}  // namespace

std::tuple<lib::set<state>, lib::set<edge>> generate(const grammar& g, const lib::set<state>& states,
                                                     const lib::set<edge>& edges) {
  // For each state taken from the worklist, every transition symbol is tried; only states not yet
  // known are queued again.
  lib::set<symbol> symbols = transition_symbols(g);
  using known = std::tuple<lib::set<state>, lib::set<edge>>;
  auto step = [&](const state& s, const known& acc) -> std::optional<std::tuple<lib::list<state>, known>> {
    const auto& [before, old_edges] = acc;
    std::vector<state> found;
    std::vector<edge> new_edges;
    for (const symbol& x : symbols) {
      state next = closure(g, successors(s, x));
      // An empty successor means no move under x, so no edge and no state is recorded.
      if (next.empty()) continue;
      found.push_back(next);
      // Edges are recorded even when the target state is already known, so back edges are kept.
      new_edges.push_back(edge{{s, x}, next});
    }
    // Deduplicates targets reached under several symbols before checking which are new.
    lib::set<state> reached(found);
    std::vector<state> fresh;
    for (const state& n : reached)
      if (!before.contains(n)) fresh.push_back(n);
    return std::tuple{lib::list<state>(std::move(fresh)),
                      known{lib::set_union(before, reached), lib::set_union(old_edges, lib::set<edge>(new_edges))}};
  };
  return dynatraf_set::processEach<state, known>(step, states.members(), known{states, edges});
}

std::optional<nonencoded> lr1_generate_nonencoded(const grammar& g) {
  // The closed start state is both the first worklist entry and the parser's initial state.
  state initial = closure(g, start(g));
  auto [states, edges] = generate(g, lib::set<state>{initial}, lib::set<edge>{});
  gotoTableMap<state> gotos = basecap::det_map_from_assoc_list(edges.members());
  std::optional<actionTableMap<state>> actions = lr1_generateActionTableMap(g, states);
  if (!actions) return std::nullopt;
  return nonencoded{states, initial, *actions, gotos};
}

// ---------------------------------------------------------------------------------------------
// The action map and its conflicts

namespace {

using action_key = std::tuple<state, token_kind>;
using action_entry = lib::pair<action_key, parserAction>;

// Shift side of a conflict: the dot stands before a terminal of kind k.
bool next_is_terminal_of(const item& i, const token_kind& k) {
  return !i.future.empty() && parsers::is_terminal(i.future.front()) &&
         lib::equals(scanners::get_kind(i.future.front().as<parsers::terminal>().token), k);
}

// Reduce side of a shift/reduce conflict: a completed item whose lookahead holds k.
bool completed_with(const item& i, const token_kind& k) { return i.future.empty() && i.lookahead.contains(k); }

// The items of a state that a reduction by p comes from.
std::vector<item> reducing_items(const state& s, const production& p) {
  std::vector<item> out;
  for (const item& i : s)
    if (i.future.empty() && parsers::is_nonterminal(p.nt) && is_nonterminal_named(i.nt, nonterminal_name(p.nt)) &&
        lib::equals(i.history, p.rhs))
      out.push_back(i);
  return out;
}

bool share_a_kind(const lookahead_kinds& a, const lookahead_kinds& b) {
  for (const token_kind& k : a)
    if (b.contains(k)) return true;
  return false;
}

// The conflict between two different actions under one key, if the pair makes one.
std::optional<reduce_conflict<item>> conflict_of(const action_entry& e1, const action_entry& e2) {
  const state& s = std::get<0>(e1.first);
  const token_kind& k = std::get<1>(e1.first);
  const parserAction& a1 = e1.second;
  const parserAction& a2 = e2.second;
  std::string context = " in state " + basecap::to_string(s);
  if (a1.is<shift>()) {
    // Takes the first shifting item and the first completed item holding k, in the state's item
    // order.
    for (const item& i1 : s)
      if (next_is_terminal_of(i1, k))
        for (const item& i2 : s)
          if (completed_with(i2, k)) return shift_reduce_conflict<item>{k, a1, i1, a2, i2, context};
    return std::nullopt;
  }
  if (const auto* r1 = a1.if_is<reduce>()) {
    const auto* r2 = a2.if_is<reduce>();
    if (!r2 || !parsers::is_nonterminal(r1->rule.nt) || !parsers::is_nonterminal(r2->rule.nt)) return std::nullopt;
    for (const item& i1 : reducing_items(s, r1->rule))
      for (const item& i2 : reducing_items(s, r2->rule))
        if (share_a_kind(i1.lookahead, i2.lookahead)) return reduce_reduce_conflict<item>{k, a1, i1, a2, i2, context};
    return std::nullopt;
  }
  // Reached when the first action is neither shift nor reduce (accept); that pair becomes a
  // various_conflict.
  return various_conflict<item>{k, a1, a2, context};
}

}  // namespace

std::optional<actionTableMap<state>> lr1_generateActionTableMap(const grammar& g, const lib::set<state>& states) {
  const token_kind eof = end_of_file_kind();
  std::vector<action_entry> entries;
  for (const state& s : states) {
    for (const item& i : s) {
      // Shifts under end of file are left out; end of file is handled only by the accept entry.
      if (!i.future.empty() && parsers::is_terminal(i.future.front())) {
        token_kind k = scanners::get_kind(i.future.front().as<parsers::terminal>().token);
        if (!lib::equals(k, eof)) entries.push_back({{s, k}, shift{}});
      }
      // Only completed items of a nonterminal give accept or reduce entries.
      if (!i.future.empty() || !parsers::is_nonterminal(i.nt)) continue;
      // Accept needs exactly S' -> start . with lookahead {end of file}, e.g. in the state reached
      // from the initial state under start.
      if (nonterminal_name(i.nt) == augmented_start && i.history.size() == 1 && lib::equals(i.history.front(), g.start) &&
          lib::equals(i.lookahead, lookahead_kinds{eof}))
        entries.push_back({{s, eof}, accept{}});
      // One reduce entry for each lookahead kind and for each grammar rule with the item's sides,
      // carrying that rule's action. A rule written twice gives two entries under one key.
      for (const token_kind& a : i.lookahead)
        for (const production& p : g.productions)
          if (lib::equals(p.nt, i.nt) && lib::equals(p.rhs, i.history))
            entries.push_back({{s, a}, reduce{production{i.nt, i.history, p.action}}});
    }
  }
  // Sorting compares the rules of reductions: a rule written twice raises here, before any
  // conflict is looked for.
  lib::list<action_entry> sorted = lib::set<action_entry>(std::move(entries)).members();
  // The first conflict in the order of the sorted entries. Only entries under one key can
  // make one, and those stand next to each other.
  for (std::size_t from = 0; from < sorted.size();) {
    // Extends to just past the last entry with the same (state, kind) key, e.g. [shift, reduce]
    // under (s, x) forms one group.
    std::size_t to = from;
    while (to < sorted.size() && lib::equals(sorted[to].first, sorted[from].first)) ++to;
    for (std::size_t i = from; i < to; ++i)
      for (std::size_t j = from; j < to; ++j) {
        // Equal actions under one key are no conflict; the set has already merged exact
        // duplicates.
        if (parsers::lr1Parser::parserAction_equals(sorted[i].second, sorted[j].second)) continue;
        if (auto conflict = conflict_of(sorted[i], sorted[j])) report_conflict(*conflict);
      }
    from = to;
  }
  return basecap::det_map_from_assoc_list(sorted);
}

std::optional<parsers::lr1Parser::actionTable<state>> lr1_generateActionTable(const grammar& g,
                                                                             const lib::set<state>& states) {
  if (auto m = lr1_generateActionTableMap(g, states)) return map_to_actionTable(*m);
  return std::nullopt;
}

// ---------------------------------------------------------------------------------------------
// Numbering

std::tuple<encoded_state, actionTableMap<encoded_state>, gotoTableMap<encoded_state>> lr1_encode(
    const lib::set<state>& states, const state& initial, const actionTableMap<state>& actions,
    const gotoTableMap<state>& gotos) {
  // Members come in ascending order, so a state's number is its position in that order, starting
  // at 0.
  lib::list<state> in_order = states.members();
  auto encode = [&](const state& x) -> encoded_state {
    if (std::optional<std::int32_t> at = basecap::index(x, in_order).next()) return *at - 1;
    // Raised when a state outside `states` appears, e.g. as an edge target.
    basecap::raise("State not found");
  };
  return lr1_encode_all<state, encoded_state>(encode, initial, actions, gotos);
}

std::string describe_tables(const std::string& name, const gotoTableMap<encoded_state>& gotos,
                            const actionTableMap<encoded_state>& actions) {
  // The name, then the goto table, then the action table, each under its own heading line.
  return name + "\ngotoTable=\n" + basecap::to_string(gotos) + "\nactionTable=\n" + basecap::to_string(actions);
}

// ---------------------------------------------------------------------------------------------
// Generator entries

std::optional<generated<encoded_state>> lr1_generate_specific(const grammar& g) {
  // The automaton is explored on interned ids; exploring raises what FIRST_1 raises.
  lr1_automaton a(g);
  // Must run before `tables`, so a conflict is thrown before any table is built.
  a.check_conflicts();
  return a.tables("LR(1)");
}

generated<lib::univ> boxed_states(const generated<encoded_state>& tables) {
  // Raises with this message when the box holds something other than an encoded state.
  auto unbox = [](const lib::univ& s) { return basecap::cast_det<encoded_state>(s, "encoded parser state expected"); };
  auto actions = tables.actions;
  auto gotos = tables.gotos;
  // The table functions are captured by value, so the boxed functions do not depend on `tables`
  // staying alive.
  return generated<lib::univ>{
      lib::make_univ(tables.initial),
      [actions, unbox](lib::univ s, token_kind k) { return actions(unbox(s), k); },
      [gotos, unbox](lib::univ s, symbol x) { return lib::make_univ(gotos(unbox(s), x)); },
      tables.description,
  };
}

std::optional<generated<lib::univ>> lr1_generate(const grammar& g) {
  if (auto t = lr1_generate_specific(g)) return boxed_states(*t);
  return std::nullopt;
}

std::optional<parsers::lr1Parser::lr1Parser<encoded_state>> lr1_parser_specific(const grammar& g) {
  std::optional<generated<encoded_state>> t = lr1_generate_specific(g);
  if (!t) return std::nullopt;
  // Builds the parser from the numbered tables; a conflict has already been thrown by
  // `lr1_generate_specific`.
  return parsers::lr1Parser::lr1_parser_specific(g, t->initial, t->actions, t->gotos, t->description);
}

std::optional<parsers::any_parser> lr1_parser(const grammar& g) {
  std::optional<generated<encoded_state>> t = lr1_generate_specific(g);
  if (!t) return std::nullopt;
  return parsers::lr1Parser::lr1_parser(g, t->initial, t->actions, t->gotos, t->description);
}

}  // namespace parser_generator::lr1Generator
