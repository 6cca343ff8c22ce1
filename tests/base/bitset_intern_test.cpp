/*
 * Checks the id bitset against std::set on random inputs and shows that the room a bitset is made
 * with affects neither equality, hash nor word reads. Also checks that the interner gives dense
 * ids in first-met order, and that bitsets with equal members share one id.
 */
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>

#include "base/bitset.hpp"

using lib::bitset;

namespace {

std::vector<std::int32_t> members(const bitset& b) {
  std::vector<std::int32_t> out;
  b.for_each([&](std::int32_t id) { out.push_back(id); });
  return out;
}

}  // namespace

// Random sets, each with a std::set beside it, of ids on both sides of word boundaries and
// beyond the room they were made with.
TEST(Bitset, AgreesWithAnOrderedSetOfIds) {
  std::mt19937 rng(7);
  for (int round = 0; round < 300; ++round) {
    // Room goes up to 199 while ids go up to 259, so ids are often set beyond the room a set was
    // made with.
    std::size_t room_a = rng() % 200, room_b = rng() % 200;
    bitset a(room_a), b(room_b);
    std::set<std::int32_t> sa, sb;
    auto limit = 1 + static_cast<std::int32_t>(rng() % 260);
    for (int i = static_cast<int>(rng() % 12); i > 0; --i) {
      auto id = static_cast<std::int32_t>(rng() % static_cast<std::uint32_t>(limit));
      a.set(id);
      sa.insert(id);
      // About a third of a's ids also go into b, so b is always a subset of a, and a == b when
      // every drawn id landed in b.
      if (rng() % 3 == 0) {
        b.set(id);
        sb.insert(id);
      }
    }
    ASSERT_EQ(members(a), std::vector<std::int32_t>(sa.begin(), sa.end()));
    EXPECT_EQ(a.count(), sa.size());
    EXPECT_EQ(a.empty(), sa.empty());
    for (std::int32_t id = 0; id < 300; ++id) ASSERT_EQ(a.test(id), sa.count(id) == 1) << id;
    EXPECT_EQ(a == b, sa == sb);
    if (sa == sb) {
      EXPECT_EQ(a.hash(), b.hash());
    }

    bitset grown = b;
    std::set<std::int32_t> su = sb;
    su.insert(sa.begin(), sa.end());
    // unite reports whether b gained a member, which happens exactly when a holds an id b lacks,
    // since b is a subset of a.
    EXPECT_EQ(grown.unite(a), su != sb);
    EXPECT_EQ(members(grown), std::vector<std::int32_t>(su.begin(), su.end()));
    EXPECT_FALSE(grown.unite(a));
    EXPECT_FALSE(grown.unite(b));
    grown.clear();
    EXPECT_TRUE(grown.empty());
    EXPECT_EQ(grown, bitset());
  }
}

TEST(Bitset, RoomDoesNotCount) {
  bitset small(1), large(1000);
  small.set(64);
  large.set(64);
  EXPECT_EQ(small, large);
  EXPECT_EQ(small.hash(), large.hash());
  // Id 64 is bit 0 of word 1, and a word past the room reads as zero.
  EXPECT_EQ(small.word(1), std::uint64_t{1});
  EXPECT_EQ(small.word(9), 0U);
  EXPECT_FALSE(small.test(5000));
  large.set(999);
  EXPECT_NE(small, large);
  EXPECT_NE(large, small);
}

TEST(Interner, DenseIdsInTheOrderKeysAreFirstMet) {
  lib::interner<std::string> names;
  EXPECT_EQ(names.intern("b"), (std::pair<std::int32_t, bool>{0, true}));
  EXPECT_EQ(names.intern("a"), (std::pair<std::int32_t, bool>{1, true}));
  EXPECT_EQ(names.intern("b"), (std::pair<std::int32_t, bool>{0, false}));
  EXPECT_EQ(names.find("a"), 1);
  EXPECT_EQ(names.find("c"), -1);
  EXPECT_EQ(names.key(1), "a");
  EXPECT_EQ(names.keys(), (std::vector<std::string>{"b", "a"}));

  // Sets of ids as keys: equal members, one id, whatever the room.
  lib::interner<bitset, lib::bitset_hash> sets;
  bitset x(8), y(700);
  x.set(3);
  y.set(3);
  EXPECT_EQ(sets.intern(x).first, 0);
  EXPECT_EQ(sets.intern(y), (std::pair<std::int32_t, bool>{0, false}));
  EXPECT_EQ(sets.intern(bitset()).first, 1);
  EXPECT_EQ(sets.size(), 2U);
}
