/*
 * Builds the canonical LR(1) automaton of a grammar and turns it into the action and goto
 * functions that parsers::lr1Parser::lr1Parser consumes. The constructor gives every symbol, token
 * kind, distinct rule side (body) and dotted position (core) a dense integer id. It then runs
 * explore, which grows states breadth-first from the augmented start item; closure_of computes
 * each state's items with lookahead sets held as bitsets over kind ids. States are interned by
 * their sorted item lists, and edges are recorded as they are found. check_conflicts and tables
 * read states_ and edges_ afterwards and number states by content, never by discovery order;
 * tables may first map states onto the merged ones from merge_by_kernel.
 */
#include "parsing/lr1_automaton.hpp"

#include <algorithm>
#include <map>
#include <unordered_map>

namespace parser_generator::lr1Generator {

using parsers::lr1Parser::accept;
using parsers::lr1Parser::reduce;
using parsers::lr1Parser::shift;

namespace {

using lib::bitset;

// Lists of ids compare element by element, a proper prefix first.
template <class It>
int compare_ids(It a, It a_end, It b, It b_end) {
  // Walks both ranges in step and the first unequal id decides; a range that ends first is the
  // lesser, so [1,2] < [1,2,3] and [1,3] > [1,2,3].
  for (; a != a_end && b != b_end; ++a, ++b)
    if (*a != *b) return *a < *b ? -1 : 1;
  if (a == a_end) return b == b_end ? 0 : -1;
  return 1;
}

// Puts hi in the upper 32 bits and lo in the lower; casting through uint32 first keeps a negative
// lo from sign-extending over hi, so pack(1, -1) is 0x00000001FFFFFFFF.
std::uint64_t pack(std::int32_t hi, std::int32_t lo) {
  return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(hi)) << 32) | static_cast<std::uint32_t>(lo);
}

}  // namespace

// Seeds with the length and mixes each slot's (core, lookahead id) in order; lookahead sets are
// interned, so equal item lists hash alike.
std::size_t lr1_automaton::items_hash::operator()(const items& s) const {
  std::uint64_t h = lib::hash_seed(s.size());
  for (const slot& i : s) h = lib::hash_mix(h, pack(i.core, i.lookahead));
  return static_cast<std::size_t>(h);
}

// ---------------------------------------------------------------------------------------------
// Symbols, kinds, bodies and cores

lr1_automaton::lr1_automaton(const grammar& g) : g_(g) {
  // Gathers every symbol the grammar names, plus the augmented start nonterminal that heads body
  // 0.
  const symbol augmented = parsers::new_nonterminal(augmented_start);
  std::vector<symbol> all{g.start, augmented};
  for (const production& p : g.productions) {
    all.push_back(p.nt);
    all.insert(all.end(), p.rhs.begin(), p.rhs.end());
  }
  lib::set<symbol> vocabulary = parsers::vocabulary(g);
  // For each vocabulary terminal, a terminal holding only its kind is added as well; it is the
  // symbol the parser passes to gotoTable on a shift, and the transition symbol for all terminals
  // of that kind.
  for (const symbol& t : vocabulary)
    if (const auto* term = t.if_is<parsers::terminal>())
      all.push_back(parsers::new_terminal(scanners::get_kind(term->token)));
  // Building a set drops duplicates; symbol_id binary-searches this vector with lib::compare, so
  // it must stay in that order.
  symbols_ = lib::set<symbol>(std::move(all)).members().vec();

  // A std::map keyed by name hands out kind ids in name order, with end of file always among them;
  // suffix_after looks kinds up by name in kinds_ and relies on this order.
  std::map<std::string, std::int32_t> kind_ids{{token_kind::end_of_file().name, 0}};
  for (const symbol& s : symbols_)
    if (const auto* term = s.if_is<parsers::terminal>()) kind_ids.emplace(scanners::get_kind(term->token).name, 0);
  for (auto& [name, id] : kind_ids) {
    id = static_cast<std::int32_t>(kinds_.size());
    kinds_.push_back(token_kind{name});
  }
  eof_kind_ = kind_ids.at(token_kind::end_of_file().name);
  // Number of 64-bit words in one lookahead bitset: 64 kinds need 1 word, 65 need 2.
  // compare_lookaheads walks exactly this many.
  words_ = (kinds_.size() + 63) / 64;

  // Per-symbol facts: terminal or not, kind id (-1 for a nonterminal), and whether its token is
  // end of file.
  std::size_t n = symbols_.size();
  terminal_.assign(n, 0);
  kind_of_.assign(n, -1);
  end_of_file_terminal_.assign(n, 0);
  for (std::size_t i = 0; i < n; ++i) {
    const auto* term = symbols_[i].if_is<parsers::terminal>();
    if (!term) continue;
    terminal_[i] = 1;
    kind_of_[i] = kind_ids.at(scanners::get_kind(term->token).name);
    end_of_file_terminal_[i] = scanners::is_end_of_file(term->token);
  }
  // The transition symbols: the grammar's nonterminals, and for each kind of its terminals the
  // terminal holding that kind.
  kind_symbol_.assign(kinds_.size(), -1);
  // over_ maps a symbol to the label of its transitions: vocabulary nonterminals to themselves,
  // terminals to the kind-only terminal of their kind. Any symbol left at -1 gets no edge in
  // explore.
  over_.assign(n, -1);
  for (const symbol& s : vocabulary) {
    if (const auto* term = s.if_is<parsers::terminal>()) {
      token_kind k = scanners::get_kind(term->token);
      kind_symbol_[static_cast<std::size_t>(kind_ids.at(k.name))] = symbol_id(parsers::new_terminal(k));
    } else {
      over_[static_cast<std::size_t>(symbol_id(s))] = symbol_id(s);
    }
  }
  for (std::size_t i = 0; i < n; ++i)
    if (terminal_[i]) over_[i] = kind_symbol_[static_cast<std::size_t>(kind_of_[i])];
  augmented_ = symbol_id(augmented);
  start_ = symbol_id(g.start);

  // Bodies: the distinct sides of the rules, the augmented start first.
  std::map<std::vector<std::int32_t>, std::int32_t> body_ids;
  // bodies_of_[nt] lists the bodies a prediction of nt brings into a closure, each body once even
  // when several rules share it.
  bodies_of_.assign(n, {});
  std::vector<char> predictable;
  // Returns the id of the (nt, rhs) body and creates it on first sight; the key is nt followed by
  // rhs, so rules with equal sides share one body.
  auto body_of = [&](std::int32_t nt, std::vector<std::int32_t> rhs) {
    std::vector<std::int32_t> key{nt};
    key.insert(key.end(), rhs.begin(), rhs.end());
    auto [it, fresh] = body_ids.emplace(key, static_cast<std::int32_t>(bodies_.size()));
    if (fresh) {
      bodies_.push_back(body{nt, std::move(rhs), {}, 0});
      predictable.push_back(0);
    }
    return it->second;
  };
  // Created first, so the augmented body (augmented start → start) is body 0, which explore starts
  // from; no grammar production is attached to it here.
  body_of(augmented_, {start_});
  for (std::size_t p = 0; p < g.productions.size(); ++p) {
    const production& rule = g.productions[p];
    std::vector<std::int32_t> rhs;
    for (const symbol& s : rule.rhs) rhs.push_back(symbol_id(s));
    std::int32_t nt = symbol_id(rule.nt);
    std::int32_t b = body_of(nt, std::move(rhs));
    // Every production index is kept on its body, so copies of one rule sit together; entries_of
    // emits a reduce for each of them.
    bodies_[static_cast<std::size_t>(b)].productions.push_back(p);
    // A body is registered for prediction at most once, and only when its left side is not a
    // terminal.
    if (!terminal_[static_cast<std::size_t>(nt)] && !predictable[static_cast<std::size_t>(b)]) {
      predictable[static_cast<std::size_t>(b)] = 1;
      bodies_of_[static_cast<std::size_t>(nt)].push_back(b);
    }
  }

  // Cores: every body with its dot at every position, ranked by (nt, history, future).
  for (std::size_t b = 0; b < bodies_.size(); ++b) {
    // The cores of one body are consecutive, core = first_core + dot. A body of two symbols
    // starting at core 5 owns cores 5, 6 and 7, so core + 1 moves the dot one symbol right.
    bodies_[b].first_core = static_cast<std::int32_t>(core_body_.size());
    for (std::size_t d = 0; d <= bodies_[b].rhs.size(); ++d) {
      core_body_.push_back(static_cast<std::int32_t>(b));
      core_dot_.push_back(static_cast<std::int32_t>(d));
    }
  }
  // core_rank_ orders items within a state and is the basis for comparing states; core ids
  // themselves follow creation order.
  std::vector<std::int32_t> order(core_body_.size());
  for (std::size_t c = 0; c < order.size(); ++c) order[c] = static_cast<std::int32_t>(c);
  std::sort(order.begin(), order.end(), [&](std::int32_t x, std::int32_t y) {
    const body& bx = bodies_[static_cast<std::size_t>(core_body_[static_cast<std::size_t>(x)])];
    const body& by = bodies_[static_cast<std::size_t>(core_body_[static_cast<std::size_t>(y)])];
    if (bx.nt != by.nt) return bx.nt < by.nt;
    // Within one rule the shorter history is a prefix of the longer.
    if (&bx == &by) return core_dot_[static_cast<std::size_t>(x)] < core_dot_[static_cast<std::size_t>(y)];
    auto dx = bx.rhs.begin() + core_dot_[static_cast<std::size_t>(x)];
    auto dy = by.rhs.begin() + core_dot_[static_cast<std::size_t>(y)];
    // Different bodies: histories compare first, a proper prefix first, so A → . a c ranks before
    // A → a . b; futures break remaining ties.
    if (int c = compare_ids(bx.rhs.begin(), dx, by.rhs.begin(), dy)) return c < 0;
    return compare_ids(dx, bx.rhs.end(), dy, by.rhs.end()) < 0;
  });
  core_rank_.assign(order.size(), 0);
  for (std::size_t r = 0; r < order.size(); ++r) core_rank_[static_cast<std::size_t>(order[r])] = static_cast<std::int32_t>(r);

  // Rules rank by their sides: equal sides, equal rank.
  std::vector<std::int32_t> body_order(bodies_.size());
  // Bodies are ranked by (nt, rhs), so productions on one body, and only those, share a rank;
  // production_body_ records that body for report_first_conflict.
  for (std::size_t b = 0; b < bodies_.size(); ++b) body_order[b] = static_cast<std::int32_t>(b);
  std::sort(body_order.begin(), body_order.end(), [&](std::int32_t x, std::int32_t y) {
    const body& bx = bodies_[static_cast<std::size_t>(x)];
    const body& by = bodies_[static_cast<std::size_t>(y)];
    if (bx.nt != by.nt) return bx.nt < by.nt;
    return compare_ids(bx.rhs.begin(), bx.rhs.end(), by.rhs.begin(), by.rhs.end()) < 0;
  });
  production_rank_.assign(g.productions.size(), 0);
  production_body_.assign(g.productions.size(), 0);
  for (std::size_t r = 0; r < body_order.size(); ++r)
    for (std::size_t p : bodies_[static_cast<std::size_t>(body_order[r])].productions) {
      production_rank_[p] = static_cast<std::int32_t>(r);
      production_body_[p] = body_order[r];
    }

  // One cache slot per core for suffix_after. explore runs here, so the automaton is complete once
  // constructed.
  suffixes_.assign(core_body_.size(), std::nullopt);
  explore();
}

// Binary search in the sorted symbols_; this gives the symbol's index for every symbol the
// constructor collected.
std::int32_t lr1_automaton::symbol_id(const symbol& s) const {
  auto it = std::lower_bound(symbols_.begin(), symbols_.end(), s,
                             [](const symbol& a, const symbol& b) { return lib::compare(a, b) < 0; });
  return static_cast<std::int32_t>(it - symbols_.begin());
}

// Equal bitsets get one id, so lookahead sets are stored and compared as integer ids.
std::int32_t lr1_automaton::intern_lookahead(const bitset& b) { return lookaheads_.intern(b).first; }

// ---------------------------------------------------------------------------------------------
// Closure

const lr1_automaton::suffix& lr1_automaton::suffix_after(std::int32_t core) {
  // Cached per core, since many closures predict from the same core.
  std::optional<suffix>& cached = suffixes_[static_cast<std::size_t>(core)];
  if (cached) return *cached;
  if (!first_ready_) {
    // FIRST_1 is computed at the first prediction, where it would first be asked for; a rule
    // written twice raises here.
    first_of_.assign(symbols_.size(), bitset(kinds_.size()));
    nullable_.assign(symbols_.size(), 0);
    // first_map(1, g) gives each nonterminal its words of length at most one; the empty word marks
    // it nullable, and any other word adds the id of its first kind, found by name in the
    // name-sorted kinds_.
    grammar_analysis::first_map(1, g_).for_each([&](const symbol& nt, const grammar_analysis::lookahead_set& words) {
      auto i = static_cast<std::size_t>(symbol_id(nt));
      for (const scanners::word_kind& w : words) {
        if (w.empty()) {
          nullable_[i] = 1;
        } else {
          auto k = std::lower_bound(kinds_.begin(), kinds_.end(), w.front(),
                                    [](const token_kind& a, const token_kind& b) { return a.name < b.name; });
          first_of_[i].set(static_cast<std::int32_t>(k - kinds_.begin()));
        }
      }
    });
    first_ready_ = true;
  }
  // Computes FIRST of what follows the symbol after the dot. Each symbol adds its FIRST only while
  // everything before it is nullable. For A → . B c D with B nullable, first is FIRST(B) ∪ {c} and
  // nullable ends false.
  const body& b = bodies_[static_cast<std::size_t>(core_body_[static_cast<std::size_t>(core)])];
  suffix s{bitset(kinds_.size()), true, false};
  for (std::size_t i = static_cast<std::size_t>(core_dot_[static_cast<std::size_t>(core)]) + 1; i < b.rhs.size(); ++i) {
    auto y = static_cast<std::size_t>(b.rhs[i]);
    if (terminal_[y]) {
      // Unlike first, holds_end_of_file checks every terminal of the suffix, even past the first
      // non-nullable symbol.
      s.holds_end_of_file = s.holds_end_of_file || end_of_file_terminal_[y];
      if (s.nullable) s.first.set(kind_of_[y]);
      s.nullable = false;
    } else if (s.nullable) {
      s.first.unite(first_of_[y]);
      s.nullable = nullable_[y];
    }
  }
  cached = std::move(s);
  return *cached;
}

// A kernel met before maps straight to its state, so repeated transitions to one kernel cost no
// closure work.
std::int32_t lr1_automaton::closure_of(const items& kernel) {
  if (std::int32_t known = kernels_.find(kernel); known >= 0) return kernel_state_[static_cast<std::size_t>(known)];

  // Lookaheads by core in scratch space shared by all closures; `present` lists the cores in use.
  if (scratch_.empty()) {
    // Sized on first use and shared by every call. in_closure_ is cleared for each present core at
    // the end, so the next call starts clean; scratch_ entries are overwritten when a core enters.
    scratch_.assign(core_body_.size(), bitset(kinds_.size()));
    in_closure_.assign(core_body_.size(), 0);
  }
  auto lookahead_of = [&](std::int32_t core) -> bitset& { return scratch_[static_cast<std::size_t>(core)]; };
  std::vector<std::int32_t> present, work;
  // Kernel cores start with their own lookaheads. A kernel holds each core at most once, because
  // every state holds one slot per core.
  for (const slot& i : kernel) {
    lookahead_of(i.core) = bits(i.lookahead);
    in_closure_[static_cast<std::size_t>(i.core)] = 1;
    present.push_back(i.core);
    work.push_back(i.core);
  }
  bitset added(kinds_.size());
  while (!work.empty()) {
    std::int32_t c = work.back();
    work.pop_back();
    const body& b = bodies_[static_cast<std::size_t>(core_body_[static_cast<std::size_t>(c)])];
    auto dot = static_cast<std::size_t>(core_dot_[static_cast<std::size_t>(c)]);
    // Only a nonterminal after the dot predicts; completed items and items before a terminal do
    // not.
    if (dot == b.rhs.size() || terminal_[static_cast<std::size_t>(b.rhs[dot])]) continue;
    const std::vector<std::int32_t>& predicted = bodies_of_[static_cast<std::size_t>(b.rhs[dot])];
    if (predicted.empty()) continue;
    // For A → α . B β with lookahead L, each body of B receives FIRST(β), plus L when β is
    // nullable.
    const suffix& after = suffix_after(c);
    if (after.holds_end_of_file) basecap::raise("what do we do with eof in FIRSTk? {}?");
    added = after.first;
    if (after.nullable) added.unite(lookahead_of(c));
    for (std::int32_t pb : predicted) {
      std::int32_t q = bodies_[static_cast<std::size_t>(pb)].first_core;
      bitset& into = lookahead_of(q);
      bool grew = false;
      // A core new to this closure starts from an empty set, which drops whatever an earlier
      // closure left in scratch_.
      if (!in_closure_[static_cast<std::size_t>(q)]) {
        in_closure_[static_cast<std::size_t>(q)] = 1;
        present.push_back(q);
        into.clear();
        grew = true;
      }
      // A core is processed again whenever its set grows, so lookaheads spread until nothing
      // changes; sets only grow within a finite set of kinds, so the loop ends.
      if (into.unite(added)) grew = true;
      if (grew) work.push_back(q);
    }
  }
  items closed;
  closed.reserve(present.size());
  for (std::int32_t core : present) {
    closed.push_back(slot{core, intern_lookahead(lookahead_of(core))});
    in_closure_[static_cast<std::size_t>(core)] = 0;
  }
  // Sorting by core rank gives each distinct item set a single list, so states_ interns equal
  // closures to one id.
  std::sort(closed.begin(), closed.end(), [&](const slot& x, const slot& y) {
    return core_rank_[static_cast<std::size_t>(x.core)] < core_rank_[static_cast<std::size_t>(y.core)];
  });
  // The kernel reaching this point is new, so its id in kernels_ equals the index pushed to
  // kernel_state_.
  std::int32_t id = states_.intern(std::move(closed)).first;
  kernels_.intern(kernel);
  kernel_state_.push_back(id);
  return id;
}

// ---------------------------------------------------------------------------------------------
// Exploration: every state reached, every edge. The sets do not depend on the order in which
// states are expanded, so a plain queue serves.

void lr1_automaton::explore() {
  // The start state is the closure of body 0 with its dot at 0 and lookahead {end of file}.
  bitset eof(kinds_.size());
  eof.set(eof_kind_);
  initial_ = closure_of(items{slot{bodies_[0].first_core, intern_lookahead(eof)}});
  // states_.size() is reread every round, so states that closure_of interns during the loop are
  // expanded in turn, breadth-first.
  for (std::size_t s = 0; s < states_.size(); ++s) {
    std::map<std::int32_t, items> moved;  // by transition symbol
    for (const slot& i : states_.keys()[s]) {
      const body& b = bodies_[static_cast<std::size_t>(core_body_[static_cast<std::size_t>(i.core)])];
      auto dot = static_cast<std::size_t>(core_dot_[static_cast<std::size_t>(i.core)]);
      if (dot == b.rhs.size()) continue;
      // Grouping by over_ collects every item whose next terminal has the same kind into one
      // kernel; symbols with no transition (-1) are skipped.
      std::int32_t over = over_[static_cast<std::size_t>(b.rhs[dot])];
      if (over < 0) continue;
      // core + 1 is the same body with the dot one symbol further.
      moved[over].push_back(slot{i.core + 1, i.lookahead});
    }
    for (auto& [over, kernel] : moved) {
      // Kernels are sorted like states, so equal kernels intern as equal in kernels_.
      std::sort(kernel.begin(), kernel.end(), [&](const slot& x, const slot& y) {
        return core_rank_[static_cast<std::size_t>(x.core)] < core_rank_[static_cast<std::size_t>(y.core)];
      });
      std::int32_t target = closure_of(kernel);
      // moved has one entry per symbol, so each (state, symbol) pair yields exactly one edge.
      edges_.push_back(edge_ids{static_cast<std::int32_t>(s), over, target});
    }
  }
}

// ---------------------------------------------------------------------------------------------
// The standard order of states: items from the least, each by core, then by lookahead set.

// Sets of kinds compare as their ascending lists: the least kind in one set only decides,
// unless the other set goes on past it.
int lr1_automaton::compare_lookaheads(std::int32_t a, std::int32_t b) const {
  // Ids are interned, so equal ids mean equal sets.
  if (a == b) return 0;
  const bitset& x = bits(a);
  const bitset& y = bits(b);
  // w ends at the first word where the sets differ; if none differs, the sets are equal.
  std::size_t w = 0;
  while (w < words_ && x.word(w) == y.word(w)) ++w;
  if (w == words_) return 0;
  std::uint64_t diff = x.word(w) ^ y.word(w);
  // ~diff + 1 is -diff, and diff & -diff keeps only the lowest set bit: the least kind that lies
  // in exactly one of the sets.
  std::uint64_t low = diff & (~diff + 1);
  bool in_x = (x.word(w) & low) != 0;
  const bitset& other = in_x ? y : x;
  // Does the other set hold a kind above the differing one?
  bool beyond = (other.word(w) & ~(low | (low - 1))) != 0;
  for (std::size_t v = w + 1; !beyond && v < words_; ++v) beyond = other.word(v) != 0;
  // If the other set goes on past low, it has a greater kind at that position, so the set holding
  // low is the lesser; otherwise the other set is a proper prefix and is the lesser. Example: x =
  // {1, 3}, y = {1, 2}: low is kind 2, held by y, and x goes on with 3, so x > y.
  if (in_x) return beyond ? -1 : 1;
  return beyond ? 1 : -1;
}

// Lexicographic over items, comparing core rank and then lookahead; when one list runs out, the
// shorter one is the lesser.
int lr1_automaton::compare_states(const items& a, const items& b) const {
  for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
    std::int32_t ra = core_rank_[static_cast<std::size_t>(a[i].core)];
    std::int32_t rb = core_rank_[static_cast<std::size_t>(b[i].core)];
    if (ra != rb) return ra < rb ? -1 : 1;
    if (int c = compare_lookaheads(a[i].lookahead, b[i].lookahead)) return c;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

// Returns, for each state index, its position in compare_states order. Distinct states never
// compare equal, so numbers depend on content alone, never on the order explore found states.
std::vector<std::int32_t> lr1_automaton::numbering(const std::vector<items>& states) const {
  std::vector<std::int32_t> order(states.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<std::int32_t>(i);
  std::sort(order.begin(), order.end(), [&](std::int32_t x, std::int32_t y) {
    return compare_states(states[static_cast<std::size_t>(x)], states[static_cast<std::size_t>(y)]) < 0;
  });
  std::vector<std::int32_t> number(states.size());
  for (std::size_t r = 0; r < order.size(); ++r) number[static_cast<std::size_t>(order[r])] = static_cast<std::int32_t>(r);
  return number;
}

// ---------------------------------------------------------------------------------------------
// Action entries

// The standard order of actions (shift, reduce, accept; reduces by their rules), or with
// reduces first, the order in which numbered tables are sorted.
bool lr1_automaton::action_less(const act& a, const act& b, bool reduces_first) const {
  // The kind decides first. Standard ranks are shift 0, reduce 1, accept 2; with reduces_first
  // they become reduce 0, shift 1, accept 3.
  if (a.kind != b.kind) return a.kind < b.kind;
  auto rank = [&](const act& x) { return reduces_first ? (x.type == 1 ? 0 : x.type + 1) : x.type; };
  if (rank(a) != rank(b)) return rank(a) < rank(b);
  // Two shifts or two accepts on one kind are equivalent; reduces go by production rank, so rules
  // with equal sides compare equal.
  if (a.type != 1) return false;
  return production_rank_[static_cast<std::size_t>(a.production)] < production_rank_[static_cast<std::size_t>(b.production)];
}

// Per item: a dot before a terminal shifts on its kind, except end of file; a completed item
// reduces by each production of its body on each lookahead kind; the completed augmented item
// accepts, but only when its lookahead is exactly {end of file}.
std::vector<lr1_automaton::act> lr1_automaton::entries_of(const items& s) const {
  std::vector<act> out;
  for (const slot& i : s) {
    const body& b = bodies_[static_cast<std::size_t>(core_body_[static_cast<std::size_t>(i.core)])];
    auto dot = static_cast<std::size_t>(core_dot_[static_cast<std::size_t>(i.core)]);
    if (dot < b.rhs.size()) {
      auto y = static_cast<std::size_t>(b.rhs[dot]);
      if (terminal_[y] && kind_of_[y] != eof_kind_) out.push_back(act{kind_of_[y], 0, -1});
      continue;
    }
    if (terminal_[static_cast<std::size_t>(b.nt)]) continue;
    const bitset& la = bits(i.lookahead);
    if (b.nt == augmented_ && b.rhs.size() == 1 && b.rhs[0] == start_) {
      if (la.count() == 1 && la.test(eof_kind_)) out.push_back(act{eof_kind_, 2, -1});
    }
    la.for_each([&](std::int32_t k) {
      for (std::size_t p : b.productions) out.push_back(act{k, 1, static_cast<std::int32_t>(p)});
    });
  }
  // After sorting in the standard order, equal actions are adjacent, so exact repeats, such as two
  // items shifting one kind, are dropped.
  std::sort(out.begin(), out.end(), [&](const act& a, const act& b) { return action_less(a, b, false); });
  std::vector<act> unique;
  for (const act& a : out) {
    if (!unique.empty()) {
      const act& last = unique.back();
      if (last.kind == a.kind && last.type == a.type && last.production == a.production) continue;
      // Two rules with equal sides: ordering their reductions reaches their actions.
      if (last.kind == a.kind && a.type == 1 && last.type == 1 &&
          production_rank_[static_cast<std::size_t>(last.production)] == production_rank_[static_cast<std::size_t>(a.production)])
        basecap::raise("attempted higher-order comparison");
    }
    unique.push_back(a);
  }
  return unique;
}

// Entries come in states_ index order, not in numbering order.
std::vector<std::vector<lr1_automaton::act>> lr1_automaton::all_entries() const {
  std::vector<std::vector<act>> out;
  out.reserve(states_.size());
  for (const items& s : states_.keys()) out.push_back(entries_of(s));
  return out;
}

// Decodes an act: type 0 is shift, type 2 is accept, anything else is a reduce carrying the
// grammar production it names.
parserAction lr1_automaton::action_value(const act& a) const {
  if (a.type == 0) return shift{};
  if (a.type == 2) return accept{};
  return reduce{g_.productions[static_cast<std::size_t>(a.production)]};
}

// Symbols before the dot form the history and the rest the future; lookahead kinds are listed in
// ascending id order, which is name order.
item lr1_automaton::item_value(const slot& i) const {
  const body& b = bodies_[static_cast<std::size_t>(core_body_[static_cast<std::size_t>(i.core)])];
  auto dot = static_cast<std::size_t>(core_dot_[static_cast<std::size_t>(i.core)]);
  std::vector<symbol> history, future;
  for (std::size_t k = 0; k < b.rhs.size(); ++k)
    (k < dot ? history : future).push_back(symbols_[static_cast<std::size_t>(b.rhs[k])]);
  std::vector<token_kind> kinds;
  bits(i.lookahead).for_each([&](std::int32_t k) { kinds.push_back(kinds_[static_cast<std::size_t>(k)]); });
  return item{symbols_[static_cast<std::size_t>(b.nt)], lib::list<symbol>(std::move(history)),
              lib::list<symbol>(std::move(future)), lookahead_kinds::from_ascending(lib::list<token_kind>(std::move(kinds)))};
}

state lr1_automaton::state_value(const items& s) const {
  std::vector<item> out;
  for (const slot& i : s) out.push_back(item_value(i));
  return state(std::move(out));
}

// ---------------------------------------------------------------------------------------------
// Conflicts

void lr1_automaton::check_conflicts() const {
  // States are visited in numbering order, so conflicts surface in the same order whatever order
  // explore used.
  std::vector<std::vector<act>> entries = all_entries();
  std::vector<std::int32_t> number = numbering(states_.keys());
  std::vector<std::int32_t> by_number(states_.size());
  for (std::size_t s = 0; s < states_.size(); ++s) by_number[static_cast<std::size_t>(number[s])] = static_cast<std::int32_t>(s);
  for (std::int32_t s : by_number) {
    const std::vector<act>& e = entries[static_cast<std::size_t>(s)];
    // Entries are sorted by kind, so all actions on one kind are adjacent; a run of two or more on
    // one kind goes whole to report_first_conflict.
    for (std::size_t i = 0; i + 1 < e.size(); ++i) {
      if (e[i].kind != e[i + 1].kind) continue;
      std::size_t j = i;
      while (j < e.size() && e[j].kind == e[i].kind) ++j;
      report_first_conflict(states_.key(s), std::vector<act>(e.begin() + static_cast<std::ptrdiff_t>(i), e.begin() + static_cast<std::ptrdiff_t>(j)));
    }
  }
}

// The conflict of the least key: a shift against the next action, two reductions, or an
// accept against a reduction.
void lr1_automaton::report_first_conflict(const items& s, const std::vector<act>& acts) const {
  // acts follow the standard order, so acts[0] is a shift only when a shift takes part, and
  // acts[1] is then a reduce. A shift on end of file is never emitted, so a shift never meets an
  // accept.
  std::int32_t k = acts[0].kind;
  const token_kind& kind = kinds_[static_cast<std::size_t>(k)];
  std::string context = " in state " + basecap::to_string(state_value(s));
  auto completed = [&](const slot& i) {
    const body& b = bodies_[static_cast<std::size_t>(core_body_[static_cast<std::size_t>(i.core)])];
    return static_cast<std::size_t>(core_dot_[static_cast<std::size_t>(i.core)]) == b.rhs.size();
  };
  // Finds the first item of the state, in core-rank order, that passes the test.
  auto first_slot = [&](auto&& wanted) -> item {
    for (const slot& i : s)
      if (wanted(i)) return item_value(i);
    return item_value(s.front());  // not reached: the entries come from such items
  };
  // Shift against reduce: the item shifting kind k, and the first completed item with k in its
  // lookahead.
  if (acts[0].type == 0) {
    item shifting = first_slot([&](const slot& i) {
      const body& b = bodies_[static_cast<std::size_t>(core_body_[static_cast<std::size_t>(i.core)])];
      auto dot = static_cast<std::size_t>(core_dot_[static_cast<std::size_t>(i.core)]);
      return dot < b.rhs.size() && terminal_[static_cast<std::size_t>(b.rhs[dot])] &&
             kind_of_[static_cast<std::size_t>(b.rhs[dot])] == k;
    });
    item reducing = first_slot([&](const slot& i) { return completed(i) && bits(i.lookahead).test(k); });
    report_conflict(shift_reduce_conflict<item>{kind, action_value(acts[0]), shifting, action_value(acts[1]), reducing, context});
  }
  // Two reductions: each rule's completed core is its body's first_core plus the length of its
  // rhs.
  if (acts[1].type == 1) {
    auto by_rule = [&](const act& a) {
      std::int32_t core = bodies_[static_cast<std::size_t>(production_body_[static_cast<std::size_t>(a.production)])].first_core;
      core += static_cast<std::int32_t>(g_.productions[static_cast<std::size_t>(a.production)].rhs.size());
      return first_slot([&](const slot& i) { return i.core == core; });
    };
    report_conflict(reduce_reduce_conflict<item>{kind, action_value(acts[0]), by_rule(acts[0]), action_value(acts[1]),
                                                 by_rule(acts[1]), context});
  }
  // Remaining case: a reduce against the accept on end of file, with the accept passed first.
  report_conflict(various_conflict<item>{kind, action_value(acts[1]), action_value(acts[0]), context});
}

// ---------------------------------------------------------------------------------------------
// Tables

std::tuple<std::vector<lr1_automaton::items>, std::vector<std::int32_t>> lr1_automaton::merge_by_kernel() {
  // Groups states by their full list of cores in core-rank order. States with the same list become
  // one merged state whose lookahead at each position is the union of theirs; image maps each
  // state to its group, numbered in order of first sight.
  lib::interner<std::vector<std::int32_t>, lib::ids_hash> by_cores;
  std::vector<std::vector<bitset>> united;
  std::vector<std::int32_t> image(states_.size());
  for (std::size_t s = 0; s < states_.size(); ++s) {
    const items& members = states_.keys()[s];
    std::vector<std::int32_t> cores;
    for (const slot& i : members) cores.push_back(i.core);
    auto [m, fresh] = by_cores.intern(std::move(cores));
    // A new group starts with an empty set per item; an equal core list means equal positions, so
    // sets unite slot by slot.
    if (fresh) united.emplace_back(members.size(), bitset(kinds_.size()));
    image[s] = m;
    std::vector<bitset>& la = united[static_cast<std::size_t>(m)];
    for (std::size_t i = 0; i < members.size(); ++i) la[i].unite(bits(members[i].lookahead));
  }
  std::vector<items> merged;
  for (std::size_t m = 0; m < united.size(); ++m) {
    const std::vector<std::int32_t>& cores = by_cores.keys()[m];
    items s;
    // The merged sets are interned as new lookaheads, which is why this method is not const.
    for (std::size_t i = 0; i < cores.size(); ++i) s.push_back(slot{cores[i], intern_lookahead(united[m][i])});
    merged.push_back(std::move(s));
  }
  return {std::move(merged), std::move(image)};
}

generated<encoded_state> lr1_automaton::tables(const std::string& name) const {
  // Without merging, each state is its own image.
  std::vector<std::int32_t> identity(states_.size());
  for (std::size_t s = 0; s < identity.size(); ++s) identity[s] = static_cast<std::int32_t>(s);
  return tables(name, states_.keys(), identity);
}

namespace {

// What the table functions of a parser look up: flat arrays indexed by state number and by
// the id of a kind or a symbol.
struct flat_tables {
  // Dimensions of the arrays: actions is states × kinds and gotos is states × symbols, both
  // row-major by state number.
  std::int32_t states = 0;
  std::int32_t kinds = 0;
  std::int32_t symbols = 0;
  // Ids by name, because the table functions receive kinds and nonterminals as values.
  std::unordered_map<std::string, std::int32_t> kind_ids;
  std::unordered_map<std::string, std::int32_t> nonterminal_ids;
  std::vector<std::int32_t> kind_symbol;
  std::vector<std::int32_t> actions;  // index into action_values, or -1
  // Holds shift at 0, accept at 1 and the reduce of production p at 2 + p.
  std::vector<parserAction> action_values;
  std::vector<std::int32_t> gotos;    // target state, or -1
};

}  // namespace

// out holds the states to number, and image maps each index in states_ to its index in out.
generated<encoded_state> lr1_automaton::tables(const std::string& name, const std::vector<items>& out,
                                               const std::vector<std::int32_t>& image) const {
  std::vector<std::int32_t> number = numbering(out);
  auto numbered = [&](std::int32_t s) { return number[static_cast<std::size_t>(image[static_cast<std::size_t>(s)])]; };

  // Actions of every state carried to its image, in the order of numbered tables.
  std::vector<std::vector<act>> per_state(out.size());
  std::vector<std::vector<act>> entries = all_entries();
  // Each state's entries are appended under its image's number, so a merged state collects the
  // actions of all its members.
  for (std::size_t s = 0; s < states_.size(); ++s) {
    auto& into = per_state[static_cast<std::size_t>(number[static_cast<std::size_t>(image[s])])];
    into.insert(into.end(), entries[s].begin(), entries[s].end());
  }
  std::vector<std::int32_t> by_number(out.size());
  for (std::size_t m = 0; m < out.size(); ++m) by_number[static_cast<std::size_t>(number[m])] = static_cast<std::int32_t>(m);
  std::optional<std::tuple<std::int32_t, act, act>> clash;  // the greatest key left with two actions
  for (std::size_t n = 0; n < per_state.size(); ++n) {
    std::vector<act>& e = per_state[n];
    // The stable sort puts equal actions next to each other, so an act not greater than the last
    // one kept is a repeat.
    std::stable_sort(e.begin(), e.end(), [&](const act& a, const act& b) { return action_less(a, b, true); });
    std::vector<act> unique;
    for (const act& a : e) {
      if (!unique.empty() && !action_less(unique.back(), a, true)) continue;  // the same action again
      // Two different actions on one kind are recorded; the last such pair in numbering order is
      // the one kept.
      if (!unique.empty() && unique.back().kind == a.kind) clash = std::tuple{static_cast<std::int32_t>(n), unique.back(), a};
      unique.push_back(a);
    }
    e = std::move(unique);
  }
  if (clash) {
    // Reported as a duplicate key of the table, naming the state, the kind and both actions.
    auto [n, smaller, greater] = *clash;
    const items& s = out[static_cast<std::size_t>(by_number[static_cast<std::size_t>(n)])];
    std::string key = "(" + basecap::to_string(state_value(s)) + "-" + kinds_[static_cast<std::size_t>(greater.kind)].to_string() + ")";
    basecap::raise(basecap::duplicate_key_text(key, action_value(greater).to_string(), action_value(smaller).to_string(),
                                               injective_encoding));
  }

  // The maps that print, and the flat tables beside them.
  auto* flat = new flat_tables();
  // Both table functions capture this pointer and read the same arrays.
  flat->states = static_cast<std::int32_t>(out.size());
  flat->kinds = static_cast<std::int32_t>(kinds_.size());
  flat->symbols = static_cast<std::int32_t>(symbols_.size());
  for (std::size_t k = 0; k < kinds_.size(); ++k) flat->kind_ids.emplace(kinds_[k].name, static_cast<std::int32_t>(k));
  for (std::size_t i = 0; i < symbols_.size(); ++i)
    if (const auto* nt = symbols_[i].if_is<parsers::nonterminal>()) flat->nonterminal_ids.emplace(nt->name, static_cast<std::int32_t>(i));
  flat->kind_symbol = kind_symbol_;
  flat->action_values = {shift{}, accept{}};
  for (const production& p : g_.productions) flat->action_values.push_back(reduce{p});
  flat->actions.assign(out.size() * kinds_.size(), -1);
  flat->gotos.assign(out.size() * symbols_.size(), -1);

  // The tables print as maps: entries in ascending key order, here already sorted. Texts of
  // symbols, kinds and actions are made once each.
  std::vector<std::string> symbol_texts, kind_texts, action_texts{"shift", "accept"};
  for (const symbol& s : symbols_) symbol_texts.push_back(s.to_string());
  for (const token_kind& k : kinds_) kind_texts.push_back(k.to_string());
  // action_texts follows action_values index for index, so an action's table index also selects
  // its text.
  for (const auto& v : flat->action_values) if (v.is<reduce>()) action_texts.push_back(v.to_string());
  lib::map_text action_text;
  for (std::size_t n = 0; n < per_state.size(); ++n)
    for (const act& a : per_state[n]) {
      // Index into action_values: 0 for shift, 1 for accept, 2 + production for a reduce.
      std::int32_t index = a.type == 0 ? 0 : (a.type == 2 ? 1 : 2 + a.production);
      flat->actions[n * kinds_.size() + static_cast<std::size_t>(a.kind)] = index;
      action_text.entry("(" + std::to_string(n) + "-" + kind_texts[static_cast<std::size_t>(a.kind)] + ")",
                        action_texts[static_cast<std::size_t>(index)]);
    }
  std::vector<std::tuple<std::int32_t, std::int32_t, std::int32_t>> goto_ids;
  // Edges are renumbered through image. Merged states can produce one edge several times, so
  // duplicates are dropped after sorting by (from, symbol, to).
  for (const edge_ids& e : edges_) goto_ids.emplace_back(numbered(e.from), e.symbol, numbered(e.to));
  std::sort(goto_ids.begin(), goto_ids.end());
  goto_ids.erase(std::unique(goto_ids.begin(), goto_ids.end()), goto_ids.end());
  lib::map_text goto_text;
  for (const auto& [from, over, to] : goto_ids) {
    flat->gotos[static_cast<std::size_t>(from) * symbols_.size() + static_cast<std::size_t>(over)] = to;
    goto_text.entry("(" + std::to_string(from) + "-" + symbol_texts[static_cast<std::size_t>(over)] + ")",
                    std::to_string(to));
  }
  // The description holds the name and both tables as text; lr1Parser::to_string prints it.
  std::string description =
      name + "\ngotoTable=\n" + std::move(goto_text).done() + "\nactionTable=\n" + std::move(action_text).done();

  // An out-of-range state, a kind unknown to the grammar or an empty cell gives error, which makes
  // the parser raise its syntax error with the context.
  parsers::lr1Parser::actionTable<encoded_state> actions = [flat](encoded_state n, token_kind k) -> parserAction {
    auto it = flat->kind_ids.find(k.name);
    if (n < 0 || n >= flat->states || it == flat->kind_ids.end()) return parsers::lr1Parser::error{};
    std::int32_t a = flat->actions[static_cast<std::size_t>(n) * static_cast<std::size_t>(flat->kinds) + static_cast<std::size_t>(it->second)];
    if (a < 0) return parsers::lr1Parser::error{};
    return flat->action_values[static_cast<std::size_t>(a)];
  };
  // Turns the symbol into its transition id: a nonterminal by name, a terminal whose token is a
  // bare kind through kind_symbol, which matches the new_terminal(kind) the parser passes on a
  // shift.
  parsers::lr1Parser::gotoTable<encoded_state> gotos = [flat](encoded_state n, symbol y) -> encoded_state {
    std::int32_t over = -1;
    if (const auto* nt = y.if_is<parsers::nonterminal>()) {
      if (auto it = flat->nonterminal_ids.find(nt->name); it != flat->nonterminal_ids.end()) over = it->second;
    } else if (const auto* kind = y.as<parsers::terminal>().token.get<token_kind>()) {
      if (auto it = flat->kind_ids.find(kind->name); it != flat->kind_ids.end())
        over = flat->kind_symbol[static_cast<std::size_t>(it->second)];
    }
    std::int32_t target = -1;
    if (over >= 0 && n >= 0 && n < flat->states)
      target = flat->gotos[static_cast<std::size_t>(n) * static_cast<std::size_t>(flat->symbols) + static_cast<std::size_t>(over)];
    // A missing transition raises throw_no_transition with the state number and the symbol.
    if (target < 0) throw_no_transition(std::to_string(n), y);
    return target;
  };
  // The initial state is the number of the image of initial_.
  return generated<encoded_state>{numbered(initial_), actions, gotos, std::move(description)};
}

}  // namespace parser_generator::lr1Generator
