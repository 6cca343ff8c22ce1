// Work-list closure: the pending items stay in ascending standard order without duplicates and
// the smallest is always processed next, wherever it came from.
#pragma once

#include <optional>
#include <tuple>

#include "base/basecap.hpp"

namespace dynatraf_set {

// One pass over both ascending lists; of two equal heads the pending one stays.
template <class Item>
lib::list<Item> merge_pending(const lib::list<Item>& rest, const lib::list<Item>& news) {
  if (news.empty()) return rest;
  if (rest.empty()) return news;
  std::vector<Item> out;
  out.reserve(rest.size() + news.size());
  const Item *a = rest.begin(), *b = news.begin();
  while (a != rest.end() && b != news.end()) {
    int c = lib::compare(*a, *b);
    if (c <= 0) out.push_back(*a++);
    if (c > 0) out.push_back(*b);
    if (c >= 0) ++b;
  }
  out.insert(out.end(), a, rest.end());
  out.insert(out.end(), b, news.end());
  return lib::list<Item>(std::move(out));
}

// The step takes an item and the state and gives the new items (ascending, distinct) with the
// new state, or nothing, which drops the item.
template <class Item, class State, class Step>
std::tuple<lib::list<Item>, State> processEachHelper(const Step& step, lib::list<Item> pending, State state) {
  while (!pending.empty()) {
    Item x = pending.front();
    lib::list<Item> rest = pending.rest();
    std::optional<std::tuple<lib::list<Item>, State>> r = step(x, state);
    if (r) {
      pending = merge_pending(rest, std::get<0>(*r));
      state = std::get<1>(std::move(*r));
    } else {
      pending = rest;
    }
  }
  return {pending, state};
}

template <class Item, class State, class Step>
State processEach(const Step& step, lib::list<Item> pending, State state) {
  return std::get<1>(processEachHelper(step, std::move(pending), std::move(state)));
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
    for (const Item& y : reported) {
      bool member = false;
      for (const Item& z : before)
        if (lib::equals(y, z)) {
          member = true;
          break;
        }
      if (!member) fresh.push_back(y);
    }
    return std::tuple<lib::list<Item>, lib::set<Item>>{lib::list<Item>(std::move(fresh)), std::get<1>(*r)};
  };
  return processEach<Item, lib::set<Item>>(wrapped, initial.members(), initial);
}

}  // namespace dynatraf_set
