/*
 * Tests the work lists and the recursion schemes. processEach takes the smallest pending item each
 * time and remembers nothing it processed, and processEachUnique queues only reported items that
 * were not members before the step. fixedPoint and fixedPointMulti iterate until a result repeats,
 * and nest and the list schemes are checked on worked cases, one of them a two-million-element
 * fold.
 */
#include <gtest/gtest.h>

#include "base/dynatraf_set.hpp"
#include "base/functionals.hpp"
#include "tests/support/support.hpp"

using lib::list;
using lib::set;
using testing_support::raised_message;

using processed = list<std::string>;
using step_result = std::optional<std::tuple<list<std::string>, processed>>;

namespace {

// The order in which a work list takes its items: each step records its item and reports
// what `reports` says for it.
processed order_of(list<std::string> pending, std::function<list<std::string>(const std::string&, int)> reports) {
  // The state is the list of items processed so far, and times counts how often x already stands
  // in it, so reports can differ on a repeat.
  auto step = [&](const std::string& x, const processed& seen) -> step_result {
    int times = 0;
    for (const auto& s : seen) times += s == x;
    return std::tuple{reports(x, times), lib::append(seen, processed{x})};
  };
  return dynatraf_set::processEach<std::string, processed>(step, pending, processed{});
}

}  // namespace

TEST(WorkList, TheSmallestPendingItemComesNext) {
  auto a_reports_b_d = [](const std::string& x, int) { return x == "a" ? list<std::string>{"b", "d"} : list<std::string>{}; };
  // a reports b and d, which are merged with the pending c in order: b < c < d.
  EXPECT_EQ(basecap::to_string(order_of({"a", "c"}, a_reports_b_d)), "[a, b, c, d]");
  auto a_reports_c = [](const std::string& x, int) { return x == "a" ? list<std::string>{"c"} : list<std::string>{}; };
  // A c reported while c is still pending is merged into it, so c runs once.
  EXPECT_EQ(basecap::to_string(order_of({"a", "c"}, a_reports_c)), "[a, c]");
  // No memory of processed items: reporting itself once runs the item twice in a row.
  auto again_once = [](const std::string& x, int times) { return times == 0 ? list<std::string>{x} : list<std::string>{}; };
  EXPECT_EQ(basecap::to_string(order_of({"a", "b"}, again_once)), "[a, a, b, b]");
  EXPECT_EQ(basecap::to_string(order_of({}, a_reports_c)), "[]");
}

TEST(WorkList, AStepWithoutResultDropsItsItem) {
  int calls = 0;
  auto never = [&](const int&, const int& state) -> std::optional<std::tuple<list<int>, int>> {
    ++calls;
    (void)state;
    return std::nullopt;
  };
  // Each of the three items is stepped once and the state passes through unchanged.
  EXPECT_EQ((dynatraf_set::processEach<int, int>(never, list<int>{1, 2, 3}, 42)), 42);
  EXPECT_EQ(calls, 3);
}

TEST(WorkList, UniqueQueuesOnlyWhatWasNotInTheSetBefore) {
  std::vector<int> seen;
  // 1 reports [4, 2, 4] and inserts them; 2 reports 1, already a member; 4 reports 9 without
  // inserting it, so 9 is processed but never becomes a member.
  auto step = [&](const int& x, const set<int>& s) -> std::optional<std::tuple<list<int>, set<int>>> {
    seen.push_back(x);
    if (x == 1) return std::tuple{list<int>{4, 2, 4}, s.insert(4).insert(2)};
    if (x == 2) return std::tuple{list<int>{1}, s};
    if (x == 4) return std::tuple{list<int>{9}, s};
    return std::nullopt;
  };
  // Trace: 1 reports 4, 2, 4, none of them a member before, so 2 and 4 are queued once each. 2
  // reports 1, already a member, so nothing is queued. 4 reports 9, which is queued, and 9's step
  // has no result.
  set<int> result = dynatraf_set::processEachUnique<int>(step, set<int>{1});
  EXPECT_EQ(basecap::to_string(result.members()), "[1, 2, 4]");
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 4, 9}));
  // An empty start set leaves nothing to process, so the step is never called.
  EXPECT_TRUE(dynatraf_set::processEachUnique<int>(step, set<int>{}).empty());
}

TEST(FixedPoint, AppliesUntilTheResultRepeats) {
  int applications = 0;
  auto unite = [&](set<int> add) {
    return [&applications, add](const set<int>& s) {
      ++applications;
      return lib::set_union(s, add);
    };
  };
  // The first application gives {1, 2, 3} and the second gives the same, so there are two calls.
  EXPECT_EQ(basecap::to_string(functionals::fixedPoint(set<int>{1}, unite(set<int>{2, 3}))), "{1, 2, 3}");
  EXPECT_EQ(applications, 2);
  applications = 0;
  // {1, 2} joined with {2} is {1, 2} at once, so one call is enough.
  functionals::fixedPoint(set<int>{1, 2}, unite(set<int>{2}));
  EXPECT_EQ(applications, 1);
}

TEST(FixedPoint, MultiFollowsTheFirstDifferentResult) {
  auto step = [](int x) { return lib::search<int>::of(x < 5 ? list<int>{x, x + 2} : list<int>{x}); };
  // From 0 the candidates are x and x + 2, and the first that differs is x + 2, so the chain is 0,
  // 2, 4, 6; 6 yields only itself.
  EXPECT_EQ(functionals::fixedPointMulti(0, step), 6);
  EXPECT_EQ(functionals::fixedPointMulti(9, step), 9);
}

TEST(Functionals, NestAndTheRecursionSchemes) {
  lib::func<int(int)> twice = [](int x) { return 2 * x; };
  // Zero nestings is the identity, and three doublings of 1 give 8.
  EXPECT_EQ(functionals::nest(twice, 0)(5), 5);
  EXPECT_EQ(functionals::nest(twice, 3)(1), 8);
  EXPECT_EQ(raised_message([&] { functionals::nest(twice, -1); }), "non-negative nesting expected");
  EXPECT_EQ(functionals::iota(lib::search<int>::single(3)), 3);
  EXPECT_FALSE(functionals::epsilon(lib::search<int>()));

  auto rebuild = functionals::catamorphism<int, list<int>>(list<int>{}, [](int x, list<int> r) { return lib::cons(x, r); });
  EXPECT_EQ(basecap::to_string(rebuild(list<int>{1, 2, 3})), "[1, 2, 3]");

  int nexts = 0;
  auto countdown = functionals::anamorphism<int, int>(
      [&](int s) {
        ++nexts;
        return std::tuple<int, int>{s, s - 1};
      },
      [](int s) { return s == 0; });
  EXPECT_EQ(basecap::to_string(countdown(3)), "[3, 2, 1]");
  EXPECT_TRUE(countdown(0).empty());
  // Only three calls in all: countdown(0) stops before calling the generator.
  EXPECT_EQ(nexts, 3);

  auto sum_down = functionals::hylomorphism<int, int, int>(
      0, [](int x, int r) { return x + r; }, [](int s) { return std::tuple<int, int>{s, s - 1}; },
      [](int s) { return s == 0; });
  EXPECT_EQ(sum_down(4), 10);

  std::vector<std::string> tails;
  auto para = functionals::paramorphism<int, int>(0, [&](int x, list<int> rest, int r) {
    tails.push_back(std::to_string(x) + basecap::to_string(rest));
    return x + r;
  });
  EXPECT_EQ(para(list<int>{1, 2, 3}), 6);
  // The fold runs from the right, so the step for 3 comes first, and each step sees the list tail
  // after its element.
  EXPECT_EQ(tails, (std::vector<std::string>{"3[]", "2[3]", "1[2, 3]"}));

  auto trace = functionals::paramorphismi<std::string>("b", [](std::int32_t k, std::string r) {
    return "c(" + std::to_string(k) + ", " + r + ")";
  });
  // paramorphismi counts down from k - 1 to 0, with the base value innermost.
  EXPECT_EQ(trace(3), "c(2, c(1, c(0, b)))");
  EXPECT_EQ(trace(0), "b");
  EXPECT_EQ(raised_message([&] { trace(-1); }), "non-negative integer expected for paramorphismi");
}

TEST(Functionals, LongInputsRunInConstantStackDepth) {
  std::vector<int> big(2'000'000, 1);
  auto total = functionals::catamorphism<int, long long>(0, [](int x, long long r) { return x + r; });
  EXPECT_EQ(total(list<int>(big)), 2'000'000);
}
