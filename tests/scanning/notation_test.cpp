// Character groups and the regular-expression notation.
#include <gtest/gtest.h>

#include "model/string_source.hpp"
#include "scanning/char_group.hpp"
#include "scanning/char_grouper.hpp"
#include "scanning/regexp_tokenizer.hpp"
#include "tests/scanning/scanning_support.hpp"

namespace {

using group_t = char_group::char_group;
using testing_support::captured_stdout;
using testing_support::raised_message;

// Groups print as their sorted members in braces.
std::string group_text(const group_t& g) { return lib::print(g); }

TEST(CharGroups, RangesUnionsAndDifferences) {
  EXPECT_EQ(group_text(char_group::make_range_group('a', 'a')), "{a}");
  // A range whose bounds are reversed is empty.
  EXPECT_EQ(group_text(char_group::make_range_group('z', 'a')), "{}");
  EXPECT_EQ(group_text(char_group::make_range_group('0', '9')), "{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}");
  // With '\xff' as the upper end, the range holds all 256 byte values.
  EXPECT_EQ(char_group::make_range_group('\0', '\xff').size(), 256u);
  // The members print sorted, whatever the order of the union's arguments.
  group_t ab = char_group::union_(char_group::make_single_group('b'), char_group::make_single_group('a'));
  EXPECT_EQ(group_text(ab), "{a, b}");
  EXPECT_TRUE(lib::equals(char_group::union_(ab, ab), ab));
  EXPECT_TRUE(char_group::difference(ab, ab).empty());
  EXPECT_EQ(group_text(char_group::intersect(ab, char_group::make_range_group('b', 'z'))), "{b}");
}

TEST(CharGroups, OrderOfGroupsDecidesTheLookup) {
  group_t az = char_group::make_range_group('a', 'z');
  group_t a = char_group::make_single_group('a'), b = char_group::make_single_group('b');
  EXPECT_LT(lib::compare(char_group::init(), a), 0);
  // A group whose member list is a prefix of another sorts first.
  EXPECT_LT(lib::compare(a, char_group::union_(a, b)), 0);
  // No group can hold the character when the list is empty.
  EXPECT_FALSE(char_group::group({}, 'a'));
  // The group whose smallest member is smallest wins; a prefix wins over a longer list.
  EXPECT_TRUE(lib::equals(*char_group::group({az, b}, 'b'), az));
  // Both groups start with 'a', and the prefix {a} wins.
  EXPECT_TRUE(lib::equals(*char_group::group({a, az}, 'a'), a));
  // Only az holds 'b'.
  EXPECT_TRUE(lib::equals(*char_group::group({a, az}, 'b'), az));
}

TEST(CharGrouper, MapsLazilyWithTraces) {
  lib::set<group_t> groups{char_group::make_single_group('+'), char_group::make_range_group('0', '9')};
  scanners::any_sequence s;
  // Building the filter reads nothing, so it writes no line.
  std::string built = captured_stdout(
      [&] { s = char_grouper::char_group_filter(groups, scanners::make_sequence(string_source::string_tokenSequence("7"))); });
  EXPECT_EQ(built, "");
  scanners::next_token n;
  // The first read filters the '7' and writes one line for that and one for the group it falls in.
  EXPECT_EQ(captured_stdout([&] { n = scanners::get_token(s); }), "\tfiltering 7\n\t\tgroup character 7\n");
  // The token prints as its group in angle brackets, followed by the character.
  EXPECT_EQ(n.token.ops().print(n.token.value()), "<{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}>[7]");
  EXPECT_EQ(captured_stdout([&] { n = scanners::get_token(n.rest); }), "\tfiltering eof\n");
  EXPECT_TRUE(scanners::is_end_of_file(n.token));
  // 'x' falls in neither group. The error only comes on reading, and captured_stdout ends its
  // capture before passing the error on.
  scanners::any_sequence bad = char_grouper::char_group_filter(groups, scanners::make_sequence(string_source::string_tokenSequence("x")));
  EXPECT_EQ(raised_message([&] { (void)captured_stdout([&] { (void)scanners::get_token(bad); }); }),
            "assignment to char_group failed\n\tKey Type: string_source:char_token\n\tKey Functor: char_token/1\n"
            "\tValue Type: scanner_util:canonical_token");
}

std::string items(const std::string& text) { return lib::print(scanning_tests::re(text)); }

TEST(RegexpNotation, ItemsOfTexts) {
  // A '-' at the start or after a range is literal: "[a-c-e]" gives a, b, c, '-' and e. In
  // "[a-]]", ']' is below 'a', so the range is empty. Inside brackets, operators are plain
  // characters.
  struct {
    const char* text;
    const char* items;
  } cases[] = {
      {"", "[]"},
      {".", "[.]"},
      {"a.b", "[[{a}], ., [{b}]]"},
      {"[]", "[[{}]]"},
      {"[-a]", "[[{-, a}]]"},
      {"[a-c-e]", "[[{-, a, b, c, e}]]"},
      {"[--a]", "[[{-, ., /, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, :, ;, <, =, >, ?, @, A, B, C, D, E, F, G, H, I, J, K, L, M, "
                "N, O, P, Q, R, S, T, U, V, W, X, Y, Z, [, \\, ], ^, _, `, a}]]"},
      {"[a-]]", "[[{}]]"},
      {"[|*+().[]", "[[{(, ), *, +, ., [, |}]]"},
      {"a b", "[[{a}], [{ }], [{b}]]"},
      {"([0-9])+", "[(, [{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}], ), +]"},
      {"+", "[+]"},
      {"(a|b)*\\?{", "[(, [{a}], |, [{b}], ), *, [{\\}], [{?}], [{{}]]"},
  };
  for (const auto& c : cases) EXPECT_EQ(items(c.text), c.items) << c.text;
}

TEST(RegexpNotation, TraceLines) {
  // Three lines: the scan, the parse with the items it read, and the result.
  EXPECT_EQ(captured_stdout([] { (void)regexp_parser::regular_expression_from_string("a(b)*"); }),
            "\t?regexp_parser 'a(b)*' scan\n\t?regexp_parser 'a(b)*' parse '[[{a}], (, [{b}], ), *]'\n"
            "\tRegexp parsed a(b)* to [[{a}], (, [{b}], ), *]\n");
}

TEST(RegexpNotation, Errors) {
  struct {
    const char* text;
    const char* message;
  } cases[] = {
      {"[]]", "Lexical error: unexpected character group delimiter ']' outside character group"},
      {"a]", "Lexical error: unexpected character group delimiter ']' outside character group"},
      {"[a", "unterminated character group expression: missing ']'"},
      {"[", "unterminated character group expression: missing ']'"},
      {"[a-]", "unterminated character group expression: missing ']'"},
      {"[a-", "unterminated character group range expression: missing '-' ... ']'"},
  };
  for (const auto& c : cases) {
    std::string out;
    // The trace is captured so that the partial lines of a failing parse do not reach the test
    // output.
    std::string message = raised_message([&] {
      out = captured_stdout([&] { (void)regexp_parser::regular_expression_from_string(c.text); });
    });
    EXPECT_EQ(message, c.message) << c.text;
  }
  // Only the first trace line is written before the error.
  testing::internal::CaptureStdout();
  (void)raised_message([] { (void)regexp_parser::regular_expression_from_string("[a"); });
  // The error is raised during the scan, so no parse line or result line is written.
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "\t?regexp_parser '[a' scan\n");
}

TEST(RegexpNotation, ScannerInterfaceAndItemTokens) {
  scanners::any_scanner s = scanners::make_scanner(regexp_tokenizer::regexp_tokenizer());
  EXPECT_EQ(s.ops().print(s.value()), "regexp_scanner tokenizes regular expressions");
  // scan_string is refused, and scan must be used instead.
  EXPECT_EQ(raised_message([&] { (void)scanners::scan_string(s, "a"); }), "not implemented, use scan/2 instead");
  // A sequence of anything but character tokens is refused with the cast's line.
  scanners::any_sequence kinds = scanners::make_sequence(lib::list<scanners::token_kind>{scanners::token_kind{"a"}});
  std::string out;
  std::string message = raised_message([&] { out = captured_stdout([&] { (void)scanners::scan(s, kinds); }); });
  // Only the first line of the message is compared.
  EXPECT_EQ(message.substr(0, message.find('\n')), "character-based tokenSequence expected");
  using scanner_generator::atomic_regular_expression;
  atomic_regular_expression g = scanner_generator::character_group{char_group::make_range_group('a', 'c')};
  EXPECT_EQ(g.get_kind().name, "character_group");
  EXPECT_EQ(atomic_regular_expression(scanner_generator::position{}).get_kind().name, ".");
  EXPECT_EQ(atomic_regular_expression(scanner_generator::character{'x'}).get_kind().name, "character");
  // End of file has no value to give.
  EXPECT_EQ(raised_message([] { (void)atomic_regular_expression::end_of_file().get_value(); }),
            "cannot get_value of end_of_file");
}

}  // namespace
