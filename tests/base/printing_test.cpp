/*
 * Checks the printed forms basecap::to_string gives standard values, sets, maps, pairs, tuples and
 * type descriptors, and checks that log_print writes each value and a line feed in call order,
 * interleaved with direct write_out calls.
 */
#include <gtest/gtest.h>

#include "base/basecap.hpp"
#include "tests/support/support.hpp"

using basecap::to_string;
using lib::list;
using lib::map;
using lib::pair;
using lib::set;
using lib::stack;
using testing_support::captured_stdout;

TEST(PrintedForms, StandardValues) {
  EXPECT_EQ(to_string(0), "0");
  EXPECT_EQ(to_string(-7), "-7");
  EXPECT_EQ(to_string('x'), "x");
  EXPECT_EQ(to_string(std::string("")), "");
  EXPECT_EQ(to_string(list<int>{}), "[]");
  EXPECT_EQ(to_string(set<int>{}), "{}");
  EXPECT_EQ(to_string(map<int, std::string>{}), "<>");
  EXPECT_EQ(to_string(stack<int>{}), "");
  EXPECT_EQ(to_string(list<std::string>{"a", ""}), "[a, ]");
  // Elements are written without quoting, so one member holding a comma prints like two members.
  EXPECT_EQ(to_string(list<std::string>{"x, y"}), "[x, y]");
  // Pushing 2 and then 1 leaves 1 on top, and every element, the last included, is followed by a
  // comma and a space.
  EXPECT_EQ(to_string(stack<int>().push(2).push(1)), "1, 2, ");
  EXPECT_EQ(to_string(pair<pair<int, int>, int>{{1, 2}, 3}), "1-2-3");
  EXPECT_EQ(to_string(pair<int, int>{1, 2}), "1-2");
  // Nested pairs print flat, joined by hyphens, while a tuple is wrapped in parentheses.
  EXPECT_EQ(to_string(std::tuple<int, int>{1, 2}), "(1-2)");
  EXPECT_EQ(to_string(std::tuple<int>{5}), "(5)");
  EXPECT_EQ(to_string(lib::make_univ(42)), "printing universals is not implemented");
}

TEST(PrintedForms, SetsPrintInByteOrderOfTheirTexts) {
  // Members are ordered by their text, not their number: "10" comes before "2" because '1' sorts
  // below '2'.
  EXPECT_EQ(to_string(set<int>{2, 10}), "{10, 2}");
  // Two members with one text print once.
  EXPECT_EQ(to_string(set<pair<std::string, std::string>>{{"a-", "b"}, {"a", "-b"}}), "{a--b}");
}

TEST(PrintedForms, Maps) {
  map<int, std::string> one = map<int, std::string>().insert(1, "a");
  // Each entry ends in a line feed, and every entry after the first is indented by two spaces.
  EXPECT_EQ(to_string(one), "<1: a\n>");
  EXPECT_EQ(to_string(one.insert(3, "b")), "<1: a\n  3: b\n>");
}

TEST(TypeNames, FollowTheNamingRules) {
  auto name = [](const lib::TypeDesc* t) { return to_string(lib::type_desc{t}); };
  EXPECT_EQ(name(lib::type_of<map<int, std::string>>()), "tree234:tree234(int, string)");
  EXPECT_EQ(name(lib::type_of<set<int>>()), "list:list(int)");
  EXPECT_EQ(name(lib::type_of<stack<char>>()), "list:list(character)");
  EXPECT_EQ(name(lib::type_of<lib::func<int(char)>>()), "func(character) = int");
  // A function with no arguments is wrapped in double parentheses, unlike the forms with
  // arguments.
  EXPECT_EQ(name(lib::type_of<lib::func<int()>>()), "((func) = int)");
  // The optional result is named by the type it holds, string.
  EXPECT_EQ(name(lib::type_of<lib::func<std::optional<std::string>(int, char)>>()), "func(int, character) = string");
  EXPECT_EQ(name(lib::type_of<std::tuple<int, std::string>>()), "{int, string}");
  EXPECT_EQ(name(lib::type_of<pair<int, list<std::string>>>()), "std_util:pair(int, list:list(string))");
  EXPECT_EQ(name(lib::type_of<lib::univ>()), "std_util:univ");
  EXPECT_EQ(name(lib::type_of<lib::type_desc>()), "type_desc:type_desc");
  EXPECT_EQ(name(lib::type_of<double>()), "float");
  // A predicate type without arguments is its name alone, like every other type.
  EXPECT_EQ(name(lib::intern_type(lib::TypeDesc::Kind::pred, "", "pred")), "pred");
  EXPECT_EQ(name(lib::intern_type(lib::TypeDesc::Kind::pred, "", "pred", {lib::type_of<int>()})), "pred(int)");
}

TEST(LogPrint, WritesTextAndLineFeedInCallOrder) {
  std::string out = captured_stdout([] {
    basecap::log_print(std::string(""));
    lib::write_out("direct ");
    basecap::log_print(list<int>{1, 2});
    basecap::log_print(std::string("ends\n"));
    basecap::log_printHelper("helper");
  });
  // An empty string still gives its line feed, and text that already ends in a line feed gets a
  // second one.
  EXPECT_EQ(out, "\ndirect [1, 2]\nends\n\nhelper\n");
}
