#include <gtest/gtest.h>

#include "base/once.hpp"
#include "tests/support/support.hpp"

using testing_support::raised_message;

TEST(Once, BuildsOnceAndRefusesToReenterOrRetry) {
  int builds = 0;
  lib::once<int> cell("m:f/1");
  EXPECT_EQ(cell.get([&] { return ++builds; }), 1);
  EXPECT_EQ(cell.get([&] { return ++builds; }), 1);
  EXPECT_EQ(builds, 1);

  lib::once<int> reentered("m:g/1");
  EXPECT_EQ(raised_message([&] { (void)reentered.get([&] { return reentered.get([] { return 0; }); }); }),
            "detected infinite recursion in func m:g/1");

  // A build that fails leaves the cell being built: a later call is refused, not built again.
  lib::once<int> failing("m:h/1");
  EXPECT_EQ(raised_message([&] { (void)failing.get([]() -> int { basecap::raise("internal error: h"); }); }),
            "internal error: h");
  EXPECT_EQ(raised_message([&] { (void)failing.get([] { return 1; }); }), "detected infinite recursion in func m:h/1");
}
