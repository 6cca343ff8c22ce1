// Work-list closure: the pending items stay in ascending standard order without duplicates and
// the smallest is always processed next, wherever it came from.
#pragma once

#include <optional>
#include <set>
#include <tuple>

#include "base/basecap.hpp"

namespace dynatraf_set {

// The standard order as the strict order of an ordered tree.
template <class Item>
struct standard_less {
  bool operator()(const Item& a, const Item& b) const { return lib::compare(a, b) < 0; }
};

// The step takes an item and the state and gives the new items (strictly ascending) with the
// new state, or nothing, which drops the item. A new item equal to a pending one is queued
// once; the pending items are a tree, so each step costs the logarithm of their number per new
// item instead of a copy of them all.
template <class Item, class State, class Step>
std::tuple<lib::list<Item>, State> processEachHelper(const Step& step, lib::list<Item> pending, State state) {
  std::set<Item, standard_less<Item>> queue;
  for (const Item& x : pending) queue.insert(queue.end(), x);
  while (!queue.empty()) {
    Item x = std::move(queue.extract(queue.begin()).value());
    std::optional<std::tuple<lib::list<Item>, State>> r = step(x, state);
    if (!r) continue;
    // A new item meets every pending item its equal would meet on the way down, so one that
    // equals a pending item up to a stored function raises as a merge of the two lists would.
    for (const Item& y : std::get<0>(*r)) queue.insert(y);
    state = std::get<1>(std::move(*r));
  }
  return {lib::list<Item>(), state};
}

template <class Item, class State, class Step>
State processEach(const Step& step, lib::list<Item> pending, State state) {
  return std::get<1>(processEachHelper(step, std::move(pending), std::move(state)));
}

// Whether the set holds a member equal to x. The search tests equality before it orders, so
// that x and a member equal up to a stored function raise the unification error, as a scan
// with lib::equals would; no other member reaches the function.
template <class Item>
bool holds_equal(const lib::set<Item>& s, const Item& x) {
  const Item* lo = s.begin();
  const Item* hi = s.end();
  while (lo < hi) {
    const Item* mid = lo + (hi - lo) / 2;
    if (lib::equals(x, *mid)) return true;
    if (lib::compare(x, *mid) < 0)
      hi = mid;
    else
      lo = mid + 1;
  }
  return false;
}

// The closure of a set: the step reports items (any order, repeats allowed) and gives the new
// set; an item is queued when it was not a member of the set as the step began.
template <class Item, class Step>
lib::set<Item> processEachUnique(const Step& step, lib::set<Item> initial) {
  auto wrapped = [&step](const Item& x, const lib::set<Item>& before)
      -> std::optional<std::tuple<lib::list<Item>, lib::set<Item>>> {
    std::optional<std::tuple<lib::list<Item>, lib::set<Item>>> r = step(x, before);
    if (!r) return std::nullopt;
    lib::set<Item> reported(std::get<0>(*r).vec());
    std::vector<Item> fresh;
    for (const Item& y : reported)
      if (!holds_equal(before, y)) fresh.push_back(y);
    return std::tuple<lib::list<Item>, lib::set<Item>>{lib::list<Item>(std::move(fresh)), std::get<1>(*r)};
  };
  return processEach<Item, lib::set<Item>>(wrapped, initial.members(), initial);
}

}  // namespace dynatraf_set
