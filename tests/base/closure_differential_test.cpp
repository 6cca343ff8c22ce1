// The work lists against their literal construction (the pending list merged anew at every
// step, membership by a scan), on random items and steps: the same steps in the same order,
// the same result, the same error.
#include <gtest/gtest.h>

#include <random>

#include "base/dynatraf_set.hpp"
#include "tests/support/support.hpp"

using lib::list;
using lib::set;

namespace reference {

template <class Item>
list<Item> merge_pending(const list<Item>& rest, const list<Item>& news) {
  if (news.empty()) return rest;
  if (rest.empty()) return news;
  std::vector<Item> out;
  const Item *a = rest.begin(), *b = news.begin();
  while (a != rest.end() && b != news.end()) {
    int c = lib::compare(*a, *b);
    if (c <= 0) out.push_back(*a++);
    if (c > 0) out.push_back(*b);
    if (c >= 0) ++b;
  }
  out.insert(out.end(), a, rest.end());
  out.insert(out.end(), b, news.end());
  return list<Item>(std::move(out));
}

template <class Item, class State, class Step>
State processEach(const Step& step, list<Item> pending, State state) {
  while (!pending.empty()) {
    Item x = pending.front();
    list<Item> rest = pending.rest();
    std::optional<std::tuple<list<Item>, State>> r = step(x, state);
    if (r) {
      pending = merge_pending(rest, std::get<0>(*r));
      state = std::get<1>(std::move(*r));
    } else {
      pending = rest;
    }
  }
  return state;
}

template <class Item, class Step>
set<Item> processEachUnique(const Step& step, set<Item> initial) {
  auto wrapped = [&step](const Item& x, const set<Item>& before) -> std::optional<std::tuple<list<Item>, set<Item>>> {
    std::optional<std::tuple<list<Item>, set<Item>>> r = step(x, before);
    if (!r) return std::nullopt;
    set<Item> reported(std::get<0>(*r).vec());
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
    return std::tuple<list<Item>, set<Item>>{list<Item>(std::move(fresh)), std::get<1>(*r)};
  };
  return processEach<Item, set<Item>>(wrapped, initial.members(), initial);
}

}  // namespace reference

namespace {

// An item is a plain number or a number with an action; two acting items of one number reach
// their actions when compared or unified, and so raise the higher-order errors.
struct plain {
  [[maybe_unused]] static constexpr std::string_view ctor = "plain";
  std::int32_t n;
  auto fields() const { return std::tie(n); }
};
struct acting {
  [[maybe_unused]] static constexpr std::string_view ctor = "acting";
  std::int32_t n;
  lib::func<int(int)> action;
  auto fields() const { return std::tie(n, action); }
};
struct item : lib::sum<plain, acting> {
  static constexpr std::string_view module = "closure_differential_test", type_name = "item";
  using lib::sum<plain, acting>::sum;
  std::string text() const {
    return is<plain>() ? std::to_string(as<plain>().n) : "*" + std::to_string(as<acting>().n);
  }
};

using items = std::vector<item>;
using maybe = std::optional<std::tuple<list<item>, set<item>>>;

// Random items and steps; every run of a seed draws the same numbers for the same calls, so two
// runs differ only where the work lists do. After `budget` steps no step reports anything.
struct scenario {
  std::uint32_t seed;
  int range;        // items are numbers below this
  int acting_odds;  // one item in this many has an action, none when 0
  int budget;

  item draw(std::mt19937& rng) const {
    auto n = static_cast<std::int32_t>(rng() % static_cast<std::uint32_t>(range));
    if (acting_odds > 0 && rng() % static_cast<std::uint32_t>(acting_odds) == 0)
      return acting{n, [](int v) { return v; }};
    return plain{n};
  }
  items draws(std::mt19937& rng, std::size_t most) const {
    items out(rng() % (most + 1));
    for (item& x : out) x = draw(rng);
    return out;
  }
};

// Runs f and shows what it did: the items the steps met, then the result or the error text.
template <class F>
std::string outcome(std::vector<std::string>& met, F&& f) {
  std::string result;
  try {
    result = f();
  } catch (const lib::thrown& e) {
    result = "error: " + basecap::message_of(e.value()).value_or("not a message error");
  }
  std::string out;
  for (const std::string& m : met) out += m + " ";
  return out + "| " + result;
}

std::string texts(const set<item>& s) {
  std::string out;
  for (const item& x : s) out += x.text() + " ";
  return out;
}

// processEach: the state counts the steps; a step drops its item, or reports a random set
// (built by the standard order, so it may raise itself).
template <class Run>
std::string each_outcome(const scenario& sc, const Run& run) {
  std::mt19937 rng(sc.seed);
  std::vector<std::string> met;
  return outcome(met, [&] {
    auto step = [&](const item& x, const int& steps) -> std::optional<std::tuple<list<item>, int>> {
      met.push_back(x.text());
      if (rng() % 5 == 0) return std::nullopt;
      items news = steps < sc.budget ? sc.draws(rng, 4) : items{};
      return std::tuple{set<item>(news).members(), steps + 1};
    };
    return std::to_string(run(step, set<item>(sc.draws(rng, 6)).members()));
  });
}

// processEachUnique: a step reports random items in any order with repeats, often a member of
// the set among them, and inserts some of them (and sometimes others) into the set.
template <class Run>
std::string unique_outcome(const scenario& sc, const Run& run) {
  std::mt19937 rng(sc.seed);
  std::vector<std::string> met;
  int steps = 0;
  return outcome(met, [&] {
    auto step = [&](const item& x, const set<item>& s) -> maybe {
      met.push_back(x.text());
      if (rng() % 6 == 0) return std::nullopt;
      items reported = steps++ < sc.budget ? sc.draws(rng, 5) : items{};
      if (!s.empty() && rng() % 2 == 0) reported.push_back(s.members()[rng() % s.size()]);
      set<item> next = s;
      for (const item& y : reported)
        if (rng() % 3 != 0) next = next.insert(y);
      if (rng() % 4 == 0) next = next.insert(sc.draw(rng));
      return std::tuple{list<item>(reported), next};
    };
    return texts(run(step, set<item>(sc.draws(rng, 6))));
  });
}

}  // namespace

TEST(WorkListDifferential, RandomStepsMeetTheSameItemsAndGiveTheSameResults) {
  int unification = 0, comparison = 0, results = 0;
  for (std::uint32_t seed = 1; seed <= 600; ++seed) {
    scenario sc{seed, 2 + static_cast<int>(seed % 40), seed % 3 == 0 ? 0 : 4 + static_cast<int>(seed % 30),
                static_cast<int>(seed % 80)};
    auto each = [](const auto& step, list<item> pending) {
      return dynatraf_set::processEach<item, int>(step, pending, 0);
    };
    auto each_ref = [](const auto& step, list<item> pending) {
      return reference::processEach<item, int>(step, pending, 0);
    };
    std::string expected = each_outcome(sc, each_ref);
    ASSERT_EQ(each_outcome(sc, each), expected) << "processEach, seed " << seed;

    auto unique = [](const auto& step, set<item> s) { return dynatraf_set::processEachUnique<item>(step, s); };
    auto unique_ref = [](const auto& step, set<item> s) { return reference::processEachUnique<item>(step, s); };
    std::string expected_unique = unique_outcome(sc, unique_ref);
    ASSERT_EQ(unique_outcome(sc, unique), expected_unique) << "processEachUnique, seed " << seed;

    for (const std::string& e : {expected, expected_unique}) {
      unification += e.ends_with("| error: attempted higher-order unification");
      comparison += e.ends_with("| error: attempted higher-order comparison");
      results += e.find("| error") == std::string::npos;
    }
  }
  // The sample reaches every outcome.
  EXPECT_GT(unification, 20);
  EXPECT_GT(comparison, 50);
  EXPECT_GT(results, 200);
}
