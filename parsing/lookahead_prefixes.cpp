/*
 * Answers questions about a numbered grammar's lookahead words without building whole sets: each
 * asks, for one nonterminal or rule and a packed word q, which words of FIRST_k, FOLLOW_k or a
 * rule's entry begin with q or are prefixes of it. Questions become nodes, made on first need and
 * put on a work list; a node that reads another's answer becomes its reader and is evaluated again
 * whenever that answer grows, so answers only grow until solve reaches a fixed point.
 */
#include "parsing/lookahead_prefixes.hpp"

#include <algorithm>

namespace grammar_analysis {

prefix_queries::prefix_queries(const numbered_grammar& g, word_code code) : g_(g), code_(code) { find_lengths(); }

// The lengths of a set's words follow from the lengths of the sets it is made of, so they are
// the least fixed point of the same equations on bit masks.
void prefix_queries::find_lengths() {
  const std::int32_t k = code_.k();
  // Bit i of a mask stands for words of length i, from 0 to k; bit k, full, marks words that
  // reached k kinds and stop growing.
  const std::uint32_t full = 1U << k;
  lengths_.assign(g_.nonterminals.size(), 0);
  std::vector<std::int32_t> todo;
  std::vector<char> queued(g_.rules.size(), 1);
  for (std::size_t r = g_.rules.size(); r-- > 0;) todo.push_back(static_cast<std::int32_t>(r));
  while (!todo.empty()) {
    std::int32_t r = todo.back();
    todo.pop_back();
    queued[static_cast<std::size_t>(r)] = 0;
    const numbered_grammar::rule& rule = g_.rules[static_cast<std::size_t>(r)];
    if (rule.lhs < 0) continue;
    std::uint32_t at = 1, reached = 0;  // lengths of the short words so far; whether one reached k
    for (std::int32_t x : rule.rhs) {
      // A terminal adds length 1, bit 1. With k = 2 and A -> a B where B has lengths {0, 1}, at
      // goes 1, then 2 after a; B gives bits 1 and 2, so A gains lengths 1 and 2.
      std::uint32_t by = x < 0 ? 2U : lengths_[static_cast<std::size_t>(x)];
      std::uint32_t next = 0;
      for (std::int32_t a = 0; a < k; ++a) {
        if (!(at >> a & 1U)) continue;
        for (std::int32_t b = 0; b <= k; ++b)
          if (by >> b & 1U) next |= 1U << std::min(k, a + b);
      }
      reached |= next & full;
      at = next & ~full;
      if (at == 0) break;
    }
    std::uint32_t& mine = lengths_[static_cast<std::size_t>(rule.lhs)];
    // Only new bits requeue the rules that use this left side; masks only gain bits, so the list
    // empties.
    if ((mine | at | reached) == mine) continue;
    mine |= at | reached;
    for (auto [user, i] : g_.occurrences[static_cast<std::size_t>(rule.lhs)]) {
      (void)i;
      if (!queued[static_cast<std::size_t>(user)]) {
        queued[static_cast<std::size_t>(user)] = 1;
        todo.push_back(user);
      }
    }
  }
}

std::int32_t prefix_queries::node_of(const key& question, std::int32_t reader) {
  // The pair of node and reader, packed into one 64-bit key, is recorded once, so each reader is
  // listed once however often it asks.
  auto [it, made] = index_.try_emplace(question, static_cast<std::int32_t>(nodes_.size()));
  std::int32_t n = it->second;
  if (made) {
    nodes_.push_back(node{question, {}, {}, true});
    work_.push_back(n);
  }
  if (reader >= 0 && edges_.insert(static_cast<std::uint64_t>(n) << 32 | static_cast<std::uint32_t>(reader)).second)
    nodes_[static_cast<std::size_t>(n)].readers.push_back(reader);
  return n;
}

// Clearing queued before evaluating lets a node that reads its own answer be queued again by its
// own growth.
void prefix_queries::solve() {
  while (!work_.empty()) {
    std::int32_t n = work_.back();
    work_.pop_back();
    nodes_[static_cast<std::size_t>(n)].queued = false;
    evaluate(n);
  }
}

// Each longer item gives a kind that can follow p; a whole item as long as p says p itself is a
// complete word.
prefix_queries::after_prefix prefix_queries::entry_words(std::int32_t rule, std::uint64_t p) {
  std::int32_t n = node_of(key{p, rule, ask::entry}, -1);
  solve();
  after_prefix out;
  for (std::uint32_t item : nodes_[static_cast<std::size_t>(n)].items) {
    if (item_kind(item) >= 0)
      out.next.push_back(item_kind(item));
    else if (item_length(item) == code_.length(p))
      out.whole = true;
  }
  return out;
}

void prefix_queries::evaluate(std::int32_t n) {
  const key question = nodes_[static_cast<std::size_t>(n)].question;
  std::vector<std::uint32_t> out;
  switch (question.what) {
    case ask::first:
      for (std::int32_t r : g_.rules_of[static_cast<std::size_t>(question.id)]) walk(n, r, 0, question.q, -1, out);
      break;
    case ask::follow:
      if (question.id == g_.start) {
        // FOLLOW_k of the start symbol is the end of file alone.
        if (question.q == 0)
          out.push_back(longer_item(g_.end_of_file, 1));
        else if (question.q == code_.single(g_.end_of_file))
          out.push_back(whole_item(1));
        break;
      }
      for (auto [r, i] : g_.occurrences[static_cast<std::size_t>(question.id)]) {
        std::int32_t lhs = g_.rules[static_cast<std::size_t>(r)].lhs;
        if (lhs >= 0) walk(n, r, static_cast<std::size_t>(i) + 1, question.q, lhs, out);
      }
      break;
    case ask::entry:
      walk(n, question.id, 0, question.q, g_.rules[static_cast<std::size_t>(question.id)].lhs, out);
      break;
  }
  // Only FIRST's answers go on to further symbols, which need the lengths.
  if (question.what != ask::first)
    for (std::uint32_t& item : out)
      if (item_kind(item) >= 0) item = longer_item(item_kind(item), 0);
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  node& here = nodes_[static_cast<std::size_t>(n)];
  std::vector<std::uint32_t> merged;
  std::set_union(here.items.begin(), here.items.end(), out.begin(), out.end(), std::back_inserter(merged));
  if (merged.size() == here.items.size()) return;
  here.items = std::move(merged);
  for (std::int32_t reader : here.readers) {
    node& r = nodes_[static_cast<std::size_t>(reader)];
    if (!r.queued) {
      r.queued = true;
      work_.push_back(reader);
    }
  }
}

// The states between symbols: the prefixes of q made so far (a mask of their lengths), and the
// short words already longer than q, by their kind after q and their length.
void prefix_queries::walk(std::int32_t reader, std::int32_t r, std::size_t from, std::uint64_t q, std::int32_t tail,
                          std::vector<std::uint32_t>& out) {
  const std::int32_t k = code_.k();
  const std::int32_t qn = code_.length(q);
  const numbered_grammar::rule& rule = g_.rules[static_cast<std::size_t>(r)];
  std::uint32_t on = 1;
  std::vector<std::uint32_t> past, next_past;
  auto longer = [&](std::int32_t kind, std::int32_t length) {
    if (length >= k)
      out.push_back(longer_item(kind, k));  // a word of k kinds passes the symbols after it
    else
      next_past.push_back(longer_item(kind, length));
  };
  for (std::size_t at = from; at < rule.rhs.size(); ++at) {
    std::int32_t x = rule.rhs[at];
    std::uint32_t next_on = 0;
    next_past.clear();
    for (std::int32_t j = 0; j <= qn; ++j) {
      if (!(on >> j & 1U)) continue;
      if (x < 0) {
        if (j == qn)
          longer(~x, j + 1);
        else if (code_.kind_at(q, j) == ~x)
          next_on |= 1U << (j + 1);
        continue;
      }
      // The nonterminal is asked for the rest of q after j: whole items of length L move the match
      // to j + L, longer items lengthen by j; this node reads that answer, so its growth
      // re-evaluates this node.
      std::int32_t asked = node_of(key{code_.drop(q, j), x, ask::first}, reader);
      for (std::uint32_t item : nodes_[static_cast<std::size_t>(asked)].items) {
        if (item_kind(item) < 0)
          next_on |= 1U << (j + item_length(item));
        else
          longer(item_kind(item), j + item_length(item));
      }
    }
    // Words already past q need only lengths, so each grows by every length the symbol can add.
    for (std::uint32_t item : past) {
      std::uint32_t by = x < 0 ? 2U : lengths_[static_cast<std::size_t>(x)];
      for (std::int32_t m = 0; m <= k; ++m)
        if (by >> m & 1U) longer(item_kind(item), item_length(item) + m);
    }
    std::sort(next_past.begin(), next_past.end());
    next_past.erase(std::unique(next_past.begin(), next_past.end()), next_past.end());
    on = next_on;
    past.swap(next_past);
    if (on == 0 && past.empty()) return;
  }
  // Example, k = 2, q = [a]: for a right side a B, where B answers a whole item of length 0 and a
  // longer item (b, 1), a sets bit 1, then B keeps bit 1 and adds (b, 2), so the answer holds the
  // whole word [a] and a word going on with b.
  if (tail < 0) {
    for (std::int32_t j = 0; j <= qn; ++j)
      if (on >> j & 1U) out.push_back(whole_item(j));
    out.insert(out.end(), past.begin(), past.end());
    return;
  }
  for (std::int32_t j = 0; j <= qn; ++j) {
    if (!(on >> j & 1U)) continue;
    std::int32_t asked = node_of(key{code_.drop(q, j), tail, ask::follow}, reader);
    for (std::uint32_t item : nodes_[static_cast<std::size_t>(asked)].items)
      out.push_back(item_kind(item) < 0 ? whole_item(j + item_length(item)) : item);
  }
  // A short word longer than q keeps its beginning after any word of FOLLOW_k.
  if (!past.empty() && !nodes_[static_cast<std::size_t>(node_of(key{0, tail, ask::follow}, reader))].items.empty())
    out.insert(out.end(), past.begin(), past.end());
}

}  // namespace grammar_analysis
