/*
 * Tests that values held in lists, maps and thrown exceptions stay intact through forced
 * collections after heavy garbage churn. When built with the collector, it also checks that the
 * collector's warnings stay off standard error.
 */
#include <gtest/gtest.h>

#include "base/basecap.hpp"
#include "base/heap.hpp"

#ifdef VEXO_USE_GC
#include <gc/gc.h>
#endif

using lib::list;

namespace {

// Allocates and drops enough garbage for several collections.
void churn() {
  // 200 rounds of 2000 strings of 64 bytes each, all dropped at the end of every round.
  for (int round = 0; round < 200; ++round) {
    std::vector<std::string> garbage;
    for (int i = 0; i < 2000; ++i) garbage.push_back(std::string(64, static_cast<char>('a' + i % 26)));
  }
}

list<std::string> numbered(int n) {
  std::vector<std::string> xs;
  for (int i = 0; i < n; ++i) xs.push_back("value number " + std::to_string(i) + " of the list");
  return list<std::string>(std::move(xs));
}

}  // namespace

TEST(CollectedHeap, ReachableValuesSurviveCollections) {
  std::size_t before = lib::heap_collections();
  list<std::string> kept = numbered(5000);
  lib::map<int, list<std::string>> m;
  for (int i = 0; i < 100; ++i) m = m.insert(i, numbered(20));
  churn();
  lib::heap_collect();
  // The count of collections is checked only when heap_is_collected reports true.
  if (lib::heap_is_collected()) {
    EXPECT_GT(lib::heap_collections(), before + 1);
  }
  for (int i = 0; i < 5000; ++i) ASSERT_EQ(kept[i], "value number " + std::to_string(i) + " of the list");
  for (int i = 0; i < 100; ++i) ASSERT_EQ((*m.lookup(i))[19], "value number 19 of the list");
}

TEST(CollectedHeap, ThrownValuesSurviveWhileTheyTravel) {
  try {
    try {
      lib::throw_value(numbered(3000));
    } catch (const lib::thrown&) {
      churn();
      lib::heap_collect();
      // Rethrowing the same exception lets the outer handler check that the payload survived
      // collections at both catch sites.
      throw;
    }
  } catch (const lib::thrown& e) {
    churn();
    lib::heap_collect();
    // A null here would mean the payload no longer reads as a list of strings.
    const auto* l = e.value().get<list<std::string>>();
    ASSERT_NE(l, nullptr);
    for (int i = 0; i < 3000; ++i) ASSERT_EQ((*l)[i], "value number " + std::to_string(i) + " of the list");
  }
}

#ifdef VEXO_USE_GC
TEST(CollectedHeap, TheCollectorsWarningsStayOffStandardError) {
  lib::heap_init();
  testing::internal::CaptureStderr();
  char format[] = "GC Warning: Repeated allocation of very large block (appr.size %ld)\n";
  // Calls the installed warning procedure directly with a large-block warning.
  GC_get_warn_proc()(format, 1 << 30);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}
#endif
