// The work lists with many items: each item reports two new ones and one already pending, the
// shape of a closure over thousands of items.
#include <benchmark/benchmark.h>

#include "base/dynatraf_set.hpp"

namespace {

using reports = std::optional<std::tuple<lib::list<std::int32_t>, std::int32_t>>;

void BM_ProcessEach(benchmark::State& state) {
  auto n = static_cast<std::int32_t>(state.range(0));
  auto step = [n](const std::int32_t& x, const std::int32_t& steps) -> reports {
    std::vector<std::int32_t> news;
    for (std::int32_t y : {x + 1, 2 * x + 1, 2 * x + 2})
      if (y < n) news.push_back(y);
    return std::tuple{lib::set<std::int32_t>(std::move(news)).members(), steps + 1};
  };
  for (auto _ : state) benchmark::DoNotOptimize(dynatraf_set::processEach<std::int32_t, std::int32_t>(step, {0}, 0));
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * n);
}
BENCHMARK(BM_ProcessEach)->Arg(1'000)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

// The set stays as it began, so what is measured is the queue and the membership test.
void BM_ProcessEachUnique(benchmark::State& state) {
  auto n = static_cast<std::int32_t>(state.range(0));
  std::vector<std::int32_t> evens;
  for (std::int32_t x = 0; x < n; x += 2) evens.push_back(x);
  lib::set<std::int32_t> initial(std::move(evens));
  auto step = [n](const std::int32_t& x, const lib::set<std::int32_t>& s)
      -> std::optional<std::tuple<lib::list<std::int32_t>, lib::set<std::int32_t>>> {
    if (x % 2) return std::nullopt;
    std::vector<std::int32_t> reported;
    for (std::int32_t y : {x + 1, x + 2, x})
      if (y < n) reported.push_back(y);
    return std::tuple{lib::list<std::int32_t>(std::move(reported)), s};
  };
  for (auto _ : state) benchmark::DoNotOptimize(dynatraf_set::processEachUnique<std::int32_t>(step, initial));
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * n);
}
BENCHMARK(BM_ProcessEachUnique)->Arg(1'000)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

}  // namespace
