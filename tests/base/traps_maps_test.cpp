/*
 * Tests basecap's search helpers, the traps that turn a computation into a succeeded, failed or
 * exception outcome, and the conversion of pair lists and maps into lookup functions. It also
 * covers building maps from pair lists, with the texts of duplicate-key errors. Finally it checks
 * the internal errors raised by map insertion and by calling an empty function.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "base/basecap.hpp"
#include "tests/support/support.hpp"

using lib::list;
using lib::map;
using lib::pair;
using testing_support::raised_message;

using entries = list<pair<int, std::string>>;

TEST(FirstSolutions, StopAtTheFirst) {
  EXPECT_FALSE(basecap::some_solution(lib::search<int>()));
  EXPECT_TRUE(basecap::first_sols(lib::search<int>()).empty());
  int step = 0;
  // The second call of this generator raises, so a passing test proves that some_solution drew
  // exactly one value.
  lib::search<int> branches([&step]() -> std::optional<int> {
    if (step++ == 0) return 1;
    basecap::raise("second branch ran");
  });
  EXPECT_EQ(basecap::some_solution(branches), 1);
  EXPECT_EQ(step, 1);
}

TEST(FirstSolutions, IndexYieldsEveryPosition) {
  // Positions count from 1: the value 2 sits at the first and third places.
  lib::search<std::int32_t> at = basecap::index(2, list<int>{2, 5, 2});
  EXPECT_EQ(at.next(), 1);
  EXPECT_EQ(at.next(), 3);
  EXPECT_FALSE(at.next());
  EXPECT_FALSE(basecap::index(2, list<int>{}).next());
}

TEST(Traps, ThreeOutcomes) {
  auto ok = basecap::try_once([] { return 4; });
  ASSERT_TRUE(ok.is<basecap::succeeded<int>>());
  EXPECT_EQ(ok.as<basecap::succeeded<int>>().value, 4);

  auto none = basecap::try_once([]() -> std::optional<int> { return std::nullopt; });
  EXPECT_TRUE(none.is<basecap::failed>());

  auto raised = basecap::try_once([]() -> std::optional<int> { basecap::raise("x"); });
  ASSERT_TRUE(raised.is<basecap::exception>());
  EXPECT_EQ(basecap::message_of(raised.as<basecap::exception>().value), "x");

  // A search returned by the body succeeds with its first value, 7.
  auto first = basecap::try_once([] { return lib::search<int>::of(list<int>{7, 8}); });
  EXPECT_EQ(first.as<basecap::succeeded<int>>().value, 7);

  // Any thrown value arrives in its box with its own type.
  auto other = basecap::try_io_once([]() -> int { lib::throw_value(list<int>{1}); });
  ASSERT_TRUE(other.is<basecap::exception>());
  // The boxed value casts back to list<int>, the type that was thrown.
  EXPECT_EQ(basecap::to_string(*basecap::cast<list<int>>(other.as<basecap::exception>().value)), "[1]");
  EXPECT_EQ(basecap::try_io_once([] { return 2; }).as<basecap::succeeded<int>>().value, 2);
}

TEST(Traps, AStandardExceptionBecomesAMessageErrorThatOutlivesCollections) {
  auto io = basecap::try_io_once([]() -> int { return std::vector<int>{}.at(3); });
  auto once = basecap::try_once([]() -> std::optional<int> { throw std::out_of_range(std::string(100, 'x')); });
  // A collection runs between trapping and checking, so the message texts must survive it;
  // vector::at throws out_of_range, whose text follows the internal error prefix.
  lib::heap_collect();
  ASSERT_TRUE(io.is<basecap::exception>());
  EXPECT_TRUE(basecap::message_of(io.as<basecap::exception>().value).value_or("").starts_with("internal error: vector"));
  ASSERT_TRUE(once.is<basecap::exception>());
  EXPECT_EQ(basecap::message_of(once.as<basecap::exception>().value), "internal error: " + std::string(100, 'x'));
}

TEST(PairLists, FirstPairWins) {
  // Key 1 is given twice, and the lookup answers with the first value, a.
  auto f = basecap::assoc_list_to_func(entries{{1, "a"}, {1, "b"}});
  EXPECT_EQ(f(1), "a");
  EXPECT_FALSE(f(2));
  auto g = basecap::map_to_func(map<int, std::string>().insert(3, "c"));
  EXPECT_EQ(g(3), "c");
  EXPECT_FALSE(g(4));
  auto h = basecap::map_to_func2(map<std::tuple<int, int>, int>().insert({1, 2}, 9));
  EXPECT_EQ(h(1, 2), 9);
  EXPECT_FALSE(h(2, 1));
}

TEST(MapsFromPairLists, DuplicateKeyTexts) {
  // Pairs are inserted from the last one back: c is already held when a clashes, so c prints
  // first, and the caller's message follows on the last line.
  EXPECT_EQ(raised_message([] { basecap::det_map_from_assoc_list(entries{{1, "a"}, {2, "b"}, {1, "c"}}, "m"); }),
            "duplicate key 1\n with values c\n and         a.\n m");
  // Inserting backwards, the clash already comes at b, so a is never reached; the default message
  // leaves the last line empty.
  EXPECT_EQ(raised_message([] { basecap::det_map_from_assoc_list(entries{{1, "a"}, {1, "b"}, {1, "c"}}); }),
            "duplicate key 1\n with values c\n and         b.\n ");
  // The unprintable form names the key's type and functor and the value's type, but no values.
  EXPECT_EQ(raised_message([] { basecap::det_map_from_assoc_list_unprintable(entries{{1, "a"}, {2, "b"}, {1, "c"}}); }),
            "map__det_insert: key already present\n\tKey Type: int\n\tKey Functor: 1\n\tValue Type: string");
}

TEST(MapsFromPairLists, InsertionOrdersGiveTheirShapes) {
  entries ascending{{0, "a"}, {1, "b"}, {2, "c"}, {3, "d"}};
  EXPECT_TRUE(basecap::det_map_from_assoc_list(entries{}).empty());
  EXPECT_TRUE(basecap::det_map_from_assoc_list_unprintable(entries{}).empty());
  map<int, std::string> backwards = basecap::det_map_from_assoc_list(ascending);
  map<int, std::string> forwards = basecap::det_map_from_assoc_list_unprintable(ascending);
  // Same entries, different trees: the last pair first makes the descending shape.
  EXPECT_EQ(basecap::to_string(backwards), basecap::to_string(forwards));
  // Inserting 3, 2, 1, 0 puts key 2 at the root, while inserting 0, 1, 2, 3 puts key 1 there.
  EXPECT_EQ(backwards.root()->e[0]->key, 2);
  EXPECT_EQ(forwards.root()->e[0]->key, 1);
  // compare and equals tell the two shapes apart even though their printed entries agree.
  EXPECT_NE(lib::compare(backwards, forwards), 0);
  EXPECT_FALSE(lib::equals(backwards, forwards));
}

TEST(HasDuplicates, SucceedsWhenNoElementRepeats) {
  // has_duplicates succeeds when nothing repeats, so the empty list gives true.
  EXPECT_TRUE(basecap::has_duplicates(list<int>{}));
  EXPECT_TRUE(basecap::has_duplicates(list<int>{1, 2, 3}));
  EXPECT_FALSE(basecap::has_duplicates(list<int>{1, 2, 1}));
}

TEST(InternalErrors, InsertingAPresentKeyRaisesWhereverTheKeySits) {
  // Ascending and descending insertions put keys at the root, in three and four nodes, in
  // leaves and in nodes that the insertion splits on its way down.
  for (bool ascending : {true, false}) {
    for (int n : {1, 2, 3, 4, 9, 40}) {
      map<int, std::string> m;
      // When ascending is false, keys go in from n-1 down to 0.
      for (int i = 0; i < n; ++i) m = m.insert(ascending ? i : n - 1 - i, "v");
      for (int k = 0; k < n; ++k) {
        // Every present key must make insert raise, wherever the tree placed that key.
        EXPECT_EQ(raised_message([&] { m.insert(k, "w"); }), "internal error: map insert of a key already present")
            << n << " keys, key " << k;
        // set replaces the value of a present key instead of raising, so the size stays the same.
        map<int, std::string> replaced = m.set(k, "w");
        EXPECT_EQ(replaced.size(), m.size());
        EXPECT_EQ(*replaced.lookup(k), "w");
      }
      // A new key, n, still inserts, and the map grows by one.
      EXPECT_EQ(m.insert(n, "v").size(), static_cast<std::size_t>(n) + 1);
    }
  }
}

TEST(InternalErrors, CallingAnEmptyFunctionRaises) {
  lib::func<int(int)> empty;
  // Default-constructed funcs raise when called, both with an int result and with void.
  EXPECT_EQ(raised_message([&] { empty(1); }), "internal error: call of an empty function");
  lib::func<void()> nothing;
  EXPECT_EQ(raised_message([&] { nothing(); }), "internal error: call of an empty function");
}
