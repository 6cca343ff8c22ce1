/*
 * Runs the LR(0)-style scanner construction on integer ids instead of values. The constructor
 * ranks every distinct atom once, so a dotted expression is a vector of ranks with the position
 * marker's rank at the dot. Expressions, items (a kind plus a dotted expression) and states
 * (ascending item vectors) are each interned. run closes the start items, then explores pending
 * states smallest first. Every epsilon move and every closure is cached together with the trace
 * text it wrote, and that text is written again on each cache hit. At the end states are numbered
 * in ascending order, conflicts are checked and the numbered tables are built.
 */
#include "scanning/lr0_automaton.hpp"

#include <algorithm>
#include <array>
#include <set>
#include <unordered_map>

#include "base/intern.hpp"
#include "scanning/regexp_transition.hpp"

namespace scanner_generator::lr0Generator {

namespace {

using ids = std::vector<std::int32_t>;
using interned_ids = lib::interner<ids, lib::ids_hash>;

// Orders two rank ranges lexicographically, where a proper prefix is smaller: [1,2] < [1,2,0], and
// [1,3] > [1,2,9] because 3 > 2 at the second place.
int compare_ranges(const std::int32_t* a, const std::int32_t* a_end, const std::int32_t* b, const std::int32_t* b_end) {
  for (; a != a_end && b != b_end; ++a, ++b)
    if (*a != *b) return *a < *b ? -1 : 1;
  if (a == a_end) return b == b_end ? 0 : -1;
  return 1;
}

// A group's characters as 256 bits.
using group_bits = std::array<std::uint64_t, 4>;

// Sets bit b of the 256-bit key for each byte b in the group: byte 65 lands in word 65>>6 = 1 at
// bit 65&63 = 1. Groups holding the same characters get the same key, whatever their order or
// repeats.
group_bits group_key(const char_group& g) {
  group_bits key{};
  for (char c : g) {
    auto b = static_cast<unsigned char>(c);
    key[b >> 6] |= std::uint64_t{1} << (b & 63);
  }
  return key;
}

// Mixes the four words into one value; it is used only to place group keys in group_rank_.
struct group_bits_hash {
  std::size_t operator()(const group_bits& k) const {
    std::uint64_t h = k[0] * 0x9e3779b97f4a7c15u;
    for (std::size_t i = 1; i < k.size(); ++i) h = (h ^ (h >> 29) ^ k[i]) * 0xbf58476d1ce4e5b9u;
    return static_cast<std::size_t>(h ^ (h >> 32));
  }
};

class automaton {
 public:
  explicit automaton(const std::vector<rule_shape>& rules);
  numbered_tables run();

 private:
  // kind indexes kinds_ and expression is an id in expressions_. dot equals the expression's
  // length when the expression holds no marker.
  struct dotted_item {
    std::int32_t kind;
    std::int32_t expression;  // the dotted expression: history, the marker, future
    std::int32_t dot;         // index of the first marker
  };
  // text holds the trace captured while the move ran, and is replayed on every later request for
  // the same expression.
  struct move {
    ids results;  // dotted expressions
    std::string text;
  };
  // moves is false only when the item expands to exactly itself; when closure ends in a cycle it
  // keeps exactly these items.
  struct expansion {
    ids items;  // ascending
    bool moves;
  };
  // A cached closure of one kernel: the interned state id and the trace text written while it was
  // computed.
  struct closed {
    std::int32_t state;
    std::string text;
  };
  // Joins interned state ids over a class index; the states are numbered only at the end of run.
  struct edge {
    std::int32_t from, cls, to;
  };

  std::int32_t atom_rank(const atomic_regular_expression& a) const;
  regular_expression atoms(const std::int32_t* from, const std::int32_t* to) const;
  regular_expression expression_value(std::int32_t e) const;
  std::string expression_text(std::int32_t e) const;
  std::int32_t intern_item(std::int32_t kind, std::int32_t expression);
  item item_value(std::int32_t i) const;
  const std::string& item_text(std::int32_t i);
  std::string state_text(const ids& s);
  int compare_items(std::int32_t a, std::int32_t b) const;
  int compare_states(const ids& a, const ids& b) const;
  void sort_items(ids& xs) const;

  const move& move_of(std::int32_t e);
  const expansion& expand(std::int32_t i);
  std::int32_t closure(const ids& kernel);
  std::int32_t intern_state(const ids& items);

  std::vector<rule_shape> rules_;
  std::vector<atomic_regular_expression> atoms_;  // ascending
  std::vector<std::string> atom_texts_;
  // Ranks found without comparing: characters by their byte, structural items by alternative.
  std::array<std::int32_t, 256> char_rank_;
  // Indexed by variant alternative, so an atom that is neither a character nor a group is ranked
  // by its alternative alone.
  std::array<std::int32_t, std::variant_size_v<atomic_regular_expression::alternatives>> plain_rank_;
  std::unordered_map<group_bits, std::int32_t, group_bits_hash> group_rank_;
  std::vector<std::int32_t> atom_class_;          // the class of a group item, else -1
  // The rank of the marker atom, which always exists because the constructor seeds the atom list
  // with it.
  std::int32_t position_ = -1;
  std::vector<token_kind> kinds_;                 // ascending by name
  // Per rule, in list order: the index of its kind in kinds_.
  std::vector<std::int32_t> rule_kind_;
  // Per rule: its expression as atom ranks, without a marker.
  std::vector<ids> rule_expression_;
  lib::set<char_group> classes_;

  // Interned dotted expressions; their ids index moves_.
  interned_ids expressions_;
  std::vector<dotted_item> items_;
  // Maps kind<<32 | expression to an item id; items_, item_texts_ and expansions_ are indexed by
  // that id and grow together.
  std::unordered_map<std::int64_t, std::int32_t> item_ids_;
  std::vector<std::string> item_texts_;
  std::vector<std::optional<move>> moves_;           // per dotted expression
  std::vector<std::optional<expansion>> expansions_;  // per item
  std::unordered_map<ids, closed, lib::ids_hash> closures_;
  // Interned ascending item vectors; their ids index found and number in run.
  interned_ids states_;
};

automaton::automaton(const std::vector<rule_shape>& rules) : rules_(rules) {
  // The position marker is seeded here so that it always gets a rank.
  std::vector<atomic_regular_expression> all{position{}};
  std::vector<token_kind> kinds;
  for (const auto& [kind, expression] : rules) {
    all.insert(all.end(), expression.begin(), expression.end());
    kinds.push_back(kind);
  }
  lib::set<atomic_regular_expression> distinct(std::move(all));
  // lib::set sorts and deduplicates the atoms, so an atom's rank is its index and rank order
  // follows atom order.
  atoms_.assign(distinct.begin(), distinct.end());
  lib::set<token_kind> distinct_kinds(std::move(kinds));
  kinds_.assign(distinct_kinds.begin(), distinct_kinds.end());
  char_rank_.fill(-1);
  plain_rank_.fill(-1);
  for (const atomic_regular_expression& a : atoms_) {
    // The rank equals the atom's index in atoms_, because atom_texts_ grows by one entry per atom.
    auto rank = static_cast<std::int32_t>(atom_texts_.size());
    if (const auto* c = a.if_is<character>()) char_rank_[static_cast<unsigned char>(c->signifier)] = rank;
    else if (const auto* g = a.if_is<character_group>()) group_rank_.emplace(group_key(g->group), rank);
    else plain_rank_[a.as_variant().index()] = rank;
    atom_texts_.push_back(a.to_string());
  }
  position_ = atom_rank(position{});
  for (const auto& [kind, expression] : rules) {
    // kinds_ is ascending by name, so a lower_bound by name gives the kind's index.
    auto k = std::lower_bound(kinds_.begin(), kinds_.end(), kind,
                              [](const token_kind& a, const token_kind& b) { return a.name < b.name; });
    rule_kind_.push_back(static_cast<std::int32_t>(k - kinds_.begin()));
    ids e;
    for (const atomic_regular_expression& a : expression) e.push_back(atom_rank(a));
    rule_expression_.push_back(std::move(e));
  }
}

// Tries the fast tables first, where -1 means nothing recorded, then falls back to a binary search
// of atoms_ by lib::compare.
std::int32_t automaton::atom_rank(const atomic_regular_expression& a) const {
  std::int32_t known = -1;
  if (const auto* c = a.if_is<character>()) known = char_rank_[static_cast<unsigned char>(c->signifier)];
  else if (const auto* g = a.if_is<character_group>()) {
    auto at = group_rank_.find(group_key(g->group));
    if (at != group_rank_.end()) known = at->second;
  } else known = plain_rank_[a.as_variant().index()];
  if (known >= 0) return known;
  auto at = std::lower_bound(atoms_.begin(), atoms_.end(), a,
                             [](const auto& x, const auto& y) { return lib::compare(x, y) < 0; });
  return static_cast<std::int32_t>(at - atoms_.begin());
}

// Rebuilds a regular_expression from the ranks in [from, to).
regular_expression automaton::atoms(const std::int32_t* from, const std::int32_t* to) const {
  std::vector<atomic_regular_expression> xs;
  xs.reserve(static_cast<std::size_t>(to - from));
  for (; from != to; ++from) xs.push_back(atoms_[static_cast<std::size_t>(*from)]);
  return regular_expression(std::move(xs));
}

regular_expression automaton::expression_value(std::int32_t e) const {
  const ids& xs = expressions_.key(e);
  return atoms(xs.data(), xs.data() + xs.size());
}

// Ranks whose texts are x and y print as "[x, y]"; the length check puts a comma before every atom
// but the first.
std::string automaton::expression_text(std::int32_t e) const {
  std::string text = "[";
  for (std::int32_t a : expressions_.key(e)) {
    if (text.size() > 1) text += ", ";
    text += atom_texts_[static_cast<std::size_t>(a)];
  }
  return text + "]";
}

std::int32_t automaton::intern_item(std::int32_t kind, std::int32_t expression) {
  // The expression is cast through uint32 so that it cannot sign-extend into the kind bits: kind 2
  // with expression 5 gives the key 2·2^32 + 5.
  std::int64_t key = (static_cast<std::int64_t>(kind) << 32) | static_cast<std::uint32_t>(expression);
  auto [at, fresh] = item_ids_.try_emplace(key, static_cast<std::int32_t>(items_.size()));
  if (fresh) {
    const ids& xs = expressions_.key(expression);
    // The dot is the first marker; a missing marker gives dot = length.
    auto dot = std::find(xs.begin(), xs.end(), position_);
    items_.push_back({kind, expression, static_cast<std::int32_t>(dot - xs.begin())});
    expansions_.emplace_back();
    item_texts_.emplace_back();
  }
  return at->second;
}

// Splits the expression at the dot and leaves the marker out of both halves.
item automaton::item_value(std::int32_t i) const {
  const dotted_item& it = items_[static_cast<std::size_t>(i)];
  const ids& xs = expressions_.key(it.expression);
  return item{kinds_[static_cast<std::size_t>(it.kind)], atoms(xs.data(), xs.data() + it.dot),
              atoms(xs.data() + it.dot + 1, xs.data() + xs.size())};
}

// Builds the text on first use and caches it. A built text always starts with "[", so an empty
// slot means not built yet. For ranks x, marker, y, z with dot 1 the loop gives "[K -> [x].[y,
// z]]": the marker becomes "].[" and no comma follows it.
const std::string& automaton::item_text(std::int32_t i) {
  std::string& text = item_texts_[static_cast<std::size_t>(i)];
  if (text.empty()) {
    const dotted_item& it = items_[static_cast<std::size_t>(i)];
    const ids& xs = expressions_.key(it.expression);
    text = "[" + kinds_[static_cast<std::size_t>(it.kind)].to_string() + " -> [";
    for (std::int32_t j = 0; j < static_cast<std::int32_t>(xs.size()); ++j) {
      if (j == it.dot) {
        text += "].[";
        continue;
      }
      if (j != 0 && j != it.dot + 1) text += ", ";
      text += atom_texts_[static_cast<std::size_t>(xs[static_cast<std::size_t>(j)])];
    }
    text += "]]";
  }
  return text;
}

// A set prints its members' distinct texts in byte order.
std::string set_text(std::vector<std::string> texts) {
  // Duplicates collapse, so distinct items with equal texts are printed once.
  std::sort(texts.begin(), texts.end());
  texts.erase(std::unique(texts.begin(), texts.end()), texts.end());
  return "{" + lib::join_texts(texts, ", ") + "}";
}

std::string automaton::state_text(const ids& s) {
  std::vector<std::string> texts;
  texts.reserve(s.size());
  for (std::int32_t i : s) texts.push_back(item_text(i));
  return set_text(std::move(texts));
}

// Orders items by kind index, then by the ranks before the dot, then by those after it; the marker
// is never compared. Because kinds_ is ordered by name and ranks follow atom order, this orders by
// kind, history and future.
int automaton::compare_items(std::int32_t a, std::int32_t b) const {
  if (a == b) return 0;
  const dotted_item& x = items_[static_cast<std::size_t>(a)];
  const dotted_item& y = items_[static_cast<std::size_t>(b)];
  if (x.kind != y.kind) return x.kind < y.kind ? -1 : 1;
  const ids& xs = expressions_.key(x.expression);
  const ids& ys = expressions_.key(y.expression);
  if (int c = compare_ranges(xs.data(), xs.data() + x.dot, ys.data(), ys.data() + y.dot)) return c;
  return compare_ranges(xs.data() + x.dot + 1, xs.data() + xs.size(), ys.data() + y.dot + 1, ys.data() + ys.size());
}

// Compares two ascending item vectors lexicographically; a proper prefix comes first.
int automaton::compare_states(const ids& a, const ids& b) const {
  std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i)
    if (int c = compare_items(a[i], b[i])) return c;
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// Interning gives each kind and expression pair one id, so equal ids are the same item and unique
// drops those repeats.
void automaton::sort_items(ids& xs) const {
  std::sort(xs.begin(), xs.end(), [this](std::int32_t a, std::int32_t b) { return compare_items(a, b) < 0; });
  xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
}

// moves_ is resized lazily because expressions are interned during the run; each expression's move
// is computed once.
const automaton::move& automaton::move_of(std::int32_t e) {
  if (moves_.size() <= static_cast<std::size_t>(e)) moves_.resize(expressions_.size());
  if (!moves_[static_cast<std::size_t>(e)]) {
    // The move's output is captured into m.text and written out, so a later request can write the
    // identical trace without recomputing.
    lib::out_capture capture;
    regexp_transition::regexps moved = regexp_transition::epsilon_move(expression_value(e), expression_text(e));
    move m{{}, capture.take()};
    lib::write_out(m.text);
    for (const regular_expression& d : moved) {
      ids xs;
      xs.reserve(d.size());
      for (const atomic_regular_expression& a : d) xs.push_back(atom_rank(a));
      // Each result is turned back into ranks and interned, so equal results share one id.
      m.results.push_back(expressions_.intern(xs).first);
    }
    if (moves_.size() <= static_cast<std::size_t>(e)) moves_.resize(expressions_.size());
    moves_[static_cast<std::size_t>(e)] = std::move(m);
    return *moves_[static_cast<std::size_t>(e)];
  }
  const move& m = *moves_[static_cast<std::size_t>(e)];
  lib::write_out(m.text);
  return m;
}

const automaton::expansion& automaton::expand(std::int32_t i) {
  std::int32_t kind = items_[static_cast<std::size_t>(i)].kind;
  // move_of is called before the cache check so that the move's trace is written on every
  // expansion, cached or not.
  const move& m = move_of(items_[static_cast<std::size_t>(i)].expression);
  if (!expansions_[static_cast<std::size_t>(i)]) {
    expansion x{{}, false};
    for (std::int32_t d : m.results) {
      const ids& xs = expressions_.key(d);
      // Every result must still hold the marker; otherwise the construction stops with an internal
      // error.
      if (std::find(xs.begin(), xs.end(), position_) == xs.end())
        basecap::raise("internal error: regular expression item without a position marker " +
                       lib::print(expression_value(d)));
      x.items.push_back(intern_item(kind, d));
    }
    sort_items(x.items);
    // Results {i} give moves = false; results {i, j} give true.
    x.moves = !(x.items.size() == 1 && x.items[0] == i);
    expansions_[static_cast<std::size_t>(i)] = std::move(x);
  }
  return *expansions_[static_cast<std::size_t>(i)];
}

std::int32_t automaton::intern_state(const ids& items) { return states_.intern(items).first; }

std::int32_t automaton::closure(const ids& kernel) {
  // A cached kernel replays the trace text of its first closure and returns the same state.
  if (auto found = closures_.find(kernel); found != closures_.end()) {
    lib::write_out(found->second.text);
    return found->second.state;
  }
  // An empty kernel becomes the empty state directly; it writes nothing and is not cached.
  if (kernel.empty()) return intern_state(kernel);
  // The first move of a run writes the item grammar's line; it belongs to no closure's text.
  regexp_transition::regexp_epsilon_transition();
  // Everything the expansions write from here on is captured as this closure's text.
  lib::out_capture capture;
  // Each round unions the expansions of the last set in chain.
  std::vector<ids> chain{kernel};
  ids result;
  for (;;) {
    ids next;
    for (std::int32_t i : chain.back()) {
      const expansion& x = expand(i);
      next.insert(next.end(), x.items.begin(), x.items.end());
    }
    sort_items(next);
    // Fixed point: the last set expands to itself.
    if (next == chain.back()) {
      result = std::move(next);
      break;
    }
    // The search stops before the last set, which the fixed-point test already covered.
    if (std::find(chain.begin(), chain.end() - 1, next) != chain.end() - 1) {
      // A cycle: keep every item reached, drop those that move.
      for (const ids& s : chain)
        for (std::int32_t i : s)
          if (!expansions_[static_cast<std::size_t>(i)]->moves) result.push_back(i);
      // For example, kernel {A} with A→{B,C}, B→{A}, C→{C} builds the chain {A}, {B,C}, {A,C}. Its
      // next set {B,C} repeats the second, and only C expands to itself, so the result is {C}.
      // Every item in chain has been expanded, so dereferencing its expansion is valid.
      sort_items(result);
      break;
    }
    chain.push_back(std::move(next));
  }
  std::string text = capture.take();
  lib::write_out(text);
  std::int32_t s = intern_state(result);
  // The kernel is the key, so a later identical kernel reuses both the state and the text.
  closures_.emplace(kernel, closed{s, std::move(text)});
  return s;
}

numbered_tables automaton::run() {
  // A class's index is its position in this ordered union of all rules' character groups.
  for (const auto& [kind, expression] : rules_) classes_ = lib::set_union(classes_, regexp_transition::regexp_char_groups(expression));
  // Non-group atoms get -1 and never advance a dot.
  for (const atomic_regular_expression& a : atoms_) {
    const auto* g = a.if_is<character_group>();
    std::int32_t k = -1;
    if (g) {
      auto at = std::lower_bound(classes_.begin(), classes_.end(), g->group,
                                 [](const auto& x, const auto& y) { return lib::compare(x, y) < 0; });
      k = static_cast<std::int32_t>(at - classes_.begin());
    }
    atom_class_.push_back(k);
  }

  ids start;
  for (std::size_t r = 0; r < rules_.size(); ++r) {
    // Each rule starts as the marker followed by its expression, so the dot is at 0.
    ids dotted{position_};
    dotted.insert(dotted.end(), rule_expression_[r].begin(), rule_expression_[r].end());
    start.push_back(intern_item(rule_kind_[r], expressions_.intern(dotted).first));
  }
  sort_items(start);
  std::int32_t initial = closure(start);
  // found flags reached state ids. find marks an id and reports whether it was new, growing the
  // vector as states are interned.
  std::vector<char> found(states_.size(), 0);
  auto find = [&found](std::int32_t s) {
    if (found.size() <= static_cast<std::size_t>(s)) found.resize(static_cast<std::size_t>(s) + 1, 0);
    bool fresh = !found[static_cast<std::size_t>(s)];
    found[static_cast<std::size_t>(s)] = 1;
    return fresh;
  };
  find(initial);

  // The exploration: the smallest pending state next, each state once.
  auto state_less = [this](std::int32_t a, std::int32_t b) { return compare_states(states_.key(a), states_.key(b)) < 0; };
  // pending is ordered by state content, not by id.
  std::set<std::int32_t, decltype(state_less)> pending(state_less);
  pending.insert(initial);
  std::vector<edge> edges;
  std::vector<ids> buckets(classes_.size());
  while (!pending.empty()) {
    std::int32_t s = *pending.begin();
    pending.erase(pending.begin());
    // buckets[k] gathers the moved items for class k; it is cleared for each state.
    for (ids& b : buckets) b.clear();
    for (std::int32_t i : states_.key(s)) {
      const dotted_item& it = items_[static_cast<std::size_t>(i)];
      const ids& xs = expressions_.key(it.expression);
      // at is the atom right after the marker; when the marker is last the item is complete and
      // reads nothing.
      std::size_t at = static_cast<std::size_t>(it.dot) + 1;
      if (at >= xs.size()) continue;
      std::int32_t k = atom_class_[static_cast<std::size_t>(xs[at])];
      if (k < 0) continue;
      ids moved = xs;
      // Swapping moves the dot past the atom: [•, g, x] becomes [g, •, x].
      std::swap(moved[at - 1], moved[at]);
      buckets[static_cast<std::size_t>(k)].push_back(intern_item(it.kind, expressions_.intern(moved).first));
    }
    ids fresh;
    // Classes are closed in ascending index order, which fixes the order of this state's trace
    // text and edges.
    for (std::size_t k = 0; k < buckets.size(); ++k) {
      if (buckets[k].empty()) continue;
      ids kernel = buckets[k];
      sort_items(kernel);
      std::int32_t target = closure(kernel);
      if (states_.key(target).empty()) continue;
      edges.push_back({s, static_cast<std::int32_t>(k), target});
      if (find(target)) fresh.push_back(target);
    }
    // New targets are queued only after every class of s is done.
    for (std::int32_t t : fresh) pending.insert(t);
  }

  // Numbers follow the ascending order of the states.
  ids order;
  // A state's number is its position among the reached states sorted by content: ids 0, 3, 5
  // sorted as 3, 0, 5 get the numbers 3→0, 0→1, 5→2.
  for (std::size_t i = 0; i < found.size(); ++i)
    if (found[i]) order.push_back(static_cast<std::int32_t>(i));
  std::sort(order.begin(), order.end(), state_less);
  // Ids that were never reached keep 0 here and are never looked up.
  ids number(states_.size());
  for (std::size_t n = 0; n < order.size(); ++n) number[static_cast<std::size_t>(order[n])] = static_cast<std::int32_t>(n);

  std::vector<std::string> texts;
  for (std::int32_t s : order) texts.push_back(state_text(states_.key(s)));
  basecap::log_print(" LR(0)Scan " + set_text(std::move(texts)));

  // An item is complete when the marker is its last atom.
  auto complete = [this](std::int32_t i) {
    const dotted_item& it = items_[static_cast<std::size_t>(i)];
    return static_cast<std::size_t>(it.dot) + 1 == expressions_.key(it.expression).size();
  };
  for (std::int32_t s : order) {
    std::vector<std::int32_t> done;
    for (std::int32_t i : states_.key(s))
      if (complete(i)) done.push_back(i);
    // With two or more complete items, the first two in item order are reported. report_conflict
    // throws, so only the first such state in ascending order is reported.
    if (done.size() < 2) continue;
    std::vector<item> members;
    for (std::int32_t i : states_.key(s)) members.push_back(item_value(i));
    report_conflict(lexical_conflict<item>{item_value(done[0]), item_value(done[1]),
                                           " in state " + lib::print(state::from_ascending(lib::list<item>(members)))});
  }

  numbered_tables out{number[static_cast<std::size_t>(initial)], {}, {}, classes_};
  for (std::int32_t s : order)
    for (std::int32_t i : states_.key(s)) {
      if (!complete(i)) continue;
      const dotted_item& it = items_[static_cast<std::size_t>(i)];
      const ids& xs = expressions_.key(it.expression);
      // Looks for the first rule of the item's kind whose expression equals the item's expression
      // without its trailing marker; if none matches, no_rule_for raises.
      std::size_t r = 0;
      for (; r < rules_.size(); ++r)
        if (rule_kind_[r] == it.kind &&
            std::equal(rule_expression_[r].begin(), rule_expression_[r].end(), xs.begin(), xs.end() - 1))
          break;
      if (r == rules_.size()) no_rule_for(item_value(i));
      // States are visited in ascending number, so accepting stays ascending.
      out.accepting.emplace_back(number[static_cast<std::size_t>(s)], r);
    }

  using entry = lib::pair<std::tuple<encoded_state, char_group>, encoded_state>;
  // Edges are renumbered and sorted by (from, class index, to) before their classes are turned
  // into values and the map is built.
  std::vector<std::tuple<std::int32_t, std::int32_t, std::int32_t>> numbered;
  for (const edge& e : edges)
    numbered.emplace_back(number[static_cast<std::size_t>(e.from)], e.cls, number[static_cast<std::size_t>(e.to)]);
  std::sort(numbered.begin(), numbered.end());
  std::vector<entry> entries;
  for (const auto& [from, cls, to] : numbered)
    entries.push_back({{from, classes_.members()[static_cast<std::size_t>(cls)]}, to});
  out.transitions = basecap::det_map_from_assoc_list(lib::list<entry>(std::move(entries)));
  return out;
}

}  // namespace

// Each call builds a fresh automaton, so no cache carries over between grammars.
numbered_tables dfa_generate_numbered(const std::vector<rule_shape>& rules) { return automaton(rules).run(); }

}  // namespace scanner_generator::lr0Generator
