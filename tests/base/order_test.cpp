/*
 * Tests the standard order and the order combinators. Sum types compare by alternative first and
 * then by fields from the left, characters and texts by unsigned bytes, and boxes by type name
 * first. Functions raise on comparison or equality once they are reached. Lexicographic list, pair
 * and tuple orders and sort_and_remove_dups are checked on small worked cases.
 */
#include <gtest/gtest.h>

#include "base/comparison.hpp"
#include "tests/support/support.hpp"

using comparison::comparison_result;
using comparison::order;
using lib::list;
using lib::pair;
using testing_support::raised_message;

namespace {

struct leaf {
  static constexpr std::string_view ctor = "leaf";
  std::int32_t n;
  auto fields() const { return std::tie(n); }
};
struct branch {
  static constexpr std::string_view ctor = "branch";
  std::string name;
  list<std::int32_t> kids;
  auto fields() const { return std::tie(name, kids); }
};
struct stop {
  static constexpr std::string_view ctor = "stop";
  auto fields() const { return std::tie(); }
};
// The alternatives rank leaf, then branch, then stop, and that rank is compared before any field.
struct shape : lib::sum<leaf, branch, stop> {
  static constexpr std::string_view module = "alpha", type_name = "shape";
  using sum::sum;
};

// A record whose last field is a function.
struct with_action {
  // Its action is reached only when the side strings tie.
  static constexpr std::string_view module = "alpha", type_name = "with_action", ctor = "with_action";
  std::string side;
  lib::func<int(int)> action;
  auto fields() const { return std::tie(side, action); }
};

// A generic record whose type argument appears in its full type name.
template <class T>
struct holder {
  static constexpr std::string_view module = "beta", type_name = "holder", ctor = "holder";
  using type_args = std::tuple<T>;
  T value;
  auto fields() const { return std::tie(value); }
};

// Reduces a comparison to -1, 0 or 1 so it can be matched against comparison_result.
int sign(int c) { return c < 0 ? -1 : (c > 0 ? 1 : 0); }

}  // namespace

TEST(StandardOrder, AlternativesThenFieldsFromTheLeft) {
  shape a = leaf{9}, b = branch{"a", {}}, c = stop{};
  EXPECT_LT(lib::compare(a, b), 0);
  EXPECT_LT(lib::compare(b, c), 0);
  EXPECT_EQ(lib::compare(c, shape{stop{}}), 0);
  EXPECT_LT(lib::compare(shape{leaf{-1}}, shape{leaf{2}}), 0);
  // The names decide, since "a" < "b", whatever the kids lists hold.
  EXPECT_LT(lib::compare(shape{branch{"a", {1, 2}}}, shape{branch{"b", {}}}), 0);
  EXPECT_LT(lib::compare(shape{branch{"a", {1}}}, shape{branch{"a", {1, 0}}}), 0);  // a proper prefix first
  EXPECT_TRUE(lib::equals(shape{branch{"a", {1}}}, shape{branch{"a", {1}}}));
  EXPECT_FALSE(lib::equals(shape{branch{"a", {1}}}, shape{branch{"a", {2}}}));
  EXPECT_EQ(lib::functor(b), "branch/2");
  EXPECT_EQ(lib::functor(c), "stop");
  // The full name nests module:type for the holder, the list and the shape.
  EXPECT_EQ(lib::type_of<holder<list<shape>>>()->full_name(), "beta:holder(list:list(alpha:shape))");
}

TEST(StandardOrder, CharactersAndTextsByUnsignedBytes) {
  // '\xe9' is above 127 as an unsigned byte, so it sorts after 'a'.
  EXPECT_LT(lib::compare('a', '\xe9'), 0);
  EXPECT_LT(lib::compare(std::string("Z"), std::string("a")), 0);
  EXPECT_LT(lib::compare(std::string("a"), std::string("ab")), 0);
  EXPECT_LT(lib::compare(std::string("z"), std::string("\x80")), 0);
}

TEST(StandardOrder, BoxesOrderByTypeFirst) {
  lib::univ one = lib::make_univ(1), text_one = lib::make_univ(std::string("1"));
  EXPECT_FALSE(lib::equals(one, text_one));
  EXPECT_LT(lib::compare(one, text_one), 0);  // "int" before "string"
  EXPECT_LT(lib::compare(lib::make_univ(std::string("b")), lib::make_univ(shape{leaf{0}})), 0);  // built-ins first
  EXPECT_LT(lib::compare(lib::make_univ(shape{stop{}}), lib::make_univ(holder<int>{0})), 0);      // "alpha" < "beta"
  // Both are holders, so the type argument decides, and int comes before string.
  EXPECT_LT(lib::compare(lib::make_univ(holder<int>{5}), lib::make_univ(holder<std::string>{""})), 0);
  EXPECT_LT(lib::compare(lib::make_univ(std::string("a")), lib::make_univ(std::string("b"))), 0);
  EXPECT_TRUE(lib::equals(lib::make_univ(shape{leaf{3}}), lib::make_univ(shape{leaf{3}})));
}

TEST(StandardOrder, FunctionsHaveNoOrderAndNoEquality) {
  with_action x{"a", [](int v) { return v; }}, y{"b", [](int v) { return v; }}, z{"a", [](int v) { return -v; }};
  EXPECT_LT(lib::compare(x, y), 0);  // decided before the function is reached
  EXPECT_FALSE(lib::equals(x, y));
  // Equal side strings force the function fields to be compared, which raises.
  EXPECT_EQ(raised_message([&] { lib::compare(x, z); }), "attempted higher-order comparison");
  EXPECT_EQ(raised_message([&] { lib::equals(x, z); }), "attempted higher-order unification");
  // Building a set compares its members, so it meets the same error.
  EXPECT_EQ(raised_message([&] { lib::set<with_action>({x, z}); }), "attempted higher-order comparison");
  // A function field's functor prints as a fixed placeholder.
  EXPECT_EQ(lib::functor(x.action), "<<function>>");
}

TEST(Orderings, Lexicographic) {
  order<int> standard = comparison::standard_order<int>();
  order<int> all_equal = [](int, int) { return comparison_result::equal; };
  // With no orders, two empty lists tie and the longer list is greater, but any pair of elements
  // to compare raises.
  auto none = comparison::lexicographic(list<order<int>>{});
  EXPECT_EQ(none(list<int>{}, list<int>{}), comparison_result::equal);
  EXPECT_EQ(none(list<int>{1}, list<int>{}), comparison_result::greater);
  EXPECT_EQ(none(list<int>{}, list<int>{1}), comparison_result::less);
  EXPECT_EQ(raised_message([&] { none(list<int>{1}, list<int>{2}); }), "more elements than orders");

  auto one = comparison::lexicographic(list<order<int>>{all_equal});
  EXPECT_EQ(one(list<int>{1}, list<int>{2}), comparison_result::equal);
  // The single order ties the first elements, and then the longer list wins.
  EXPECT_EQ(one(list<int>{1, 5}, list<int>{2}), comparison_result::greater);
  EXPECT_EQ(raised_message([&] { one(list<int>{1, 5}, list<int>{2, 6}); }), "more elements than orders");
  EXPECT_EQ(comparison::lexicographic(list<order<int>>{standard, standard})(list<int>{1, 9}, list<int>{2, 0}),
            comparison_result::less);
}

TEST(Orderings, PairsAndTuplesConsultTheSecondOrderOnlyOnATie) {
  order<int> standard = comparison::standard_order<int>();
  int second_calls = 0;
  order<int> counted = [&](int a, int b) {
    ++second_calls;
    return comparison::standard_compare(a, b);
  };
  auto on_pairs = comparison::lexicographic_pair(pair<order<int>, order<int>>{standard, counted});
  EXPECT_EQ(on_pairs(pair<int, int>{1, 9}, pair<int, int>{2, 0}), comparison_result::less);
  EXPECT_EQ(second_calls, 0);
  // Tied first components call the second order once, and 9 > 0 makes the result greater.
  EXPECT_EQ(on_pairs(pair<int, int>{1, 9}, pair<int, int>{1, 0}), comparison_result::greater);
  EXPECT_EQ(second_calls, 1);
  auto on_tuples = comparison::lexicographic2(standard, standard);
  EXPECT_EQ(on_tuples(std::tuple<int, int>{3, 1}, std::tuple<int, int>{3, 1}), comparison_result::equal);
}

TEST(Orderings, SortAndRemoveDupsKeepsTheFirstOfEqualElements) {
  EXPECT_TRUE(comparison::sort_and_remove_dups(comparison::standard_order<int>(), list<int>{}).empty());
  EXPECT_EQ(basecap::to_string(comparison::sort_and_remove_dups(comparison::standard_order<int>(), list<int>{3, 1, 3, 2})),
            "[1, 2, 3]");
  order<pair<int, std::string>> by_first = [](pair<int, std::string> a, pair<int, std::string> b) {
    return comparison::standard_compare(a.first, b.first);
  };
  // For duplicates by the first field the first one met stays: 1-b is kept and 1-c is dropped.
  EXPECT_EQ(basecap::to_string(comparison::sort_and_remove_dups(
                by_first, list<pair<int, std::string>>{{1, "b"}, {0, "a"}, {1, "c"}})),
            "[0-a, 1-b]");
}

TEST(Orderings, StandardCompareAgreesWithTheKit) {
  // The test expects comparison_result to count as 0, 1 and 2 for less, equal and greater, so
  // subtracting one gives the sign.
  for (int a : {-3, 0, 4})
    for (int b : {-3, 0, 4})
      EXPECT_EQ(static_cast<int>(comparison::standard_compare(a, b)) - 1, sign(lib::compare(a, b)));
}
