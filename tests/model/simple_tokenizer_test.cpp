/*
 * Tests for the simple tokenizer, driven through the generic scanner interface in two ways:
 * scan_string on a text, and scan on a character sequence from string_source. One shared scanner
 * serves every test. The tests check token lists, kind names, 32-bit wrapping of digit runs,
 * lexical errors and the trace lines that scan writes to stdout. scan_string writes no trace,
 * while scan writes its trace lines before it tokenizes, so they still appear when tokenizing
 * raises.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/simple_tokenizer.hpp"
#include "model/string_source.hpp"
#include "tests/support/support.hpp"

using lib::list;
using simple_tokenizer::token;
using testing_support::captured_stdout;
using testing_support::raised_message;

namespace {

// Built once and shared by all tests; no test changes it.
const scanners::any_scanner tokenizer = scanners::make_scanner(simple_tokenizer::simple_tokenizer());

// Assumes the scanned sequence holds a list<token>, which is what this tokenizer returns.
list<token> tokens_of(const scanners::any_sequence& s) { return *s.get<list<token>>(); }

list<token> scan_string(const std::string& text) { return tokens_of(*scanners::scan_string(tokenizer, text)); }

scanners::any_sequence chars(const std::string& text) {
  return scanners::make_sequence(string_source::string_tokenSequence(text));
}

// Joins the kind names with single spaces, as in "op< identifier op> end_of_file".
std::string kinds(const list<token>& tokens) {
  std::string out;
  for (const token& t : tokens) out += (out.empty() ? "" : " ") + t.get_kind().name;
  return out;
}

const std::string trace = "\tsimple_tokenizer scan \n";

}  // namespace

TEST(SimpleTokenizer, TokensAndKindsOfTexts) {
  struct row {
    std::string text, tokens, kinds;
  };
  // Each operator character is its own token, so "-->" gives three. Runs of letters and runs of
  // digits are split into separate identifiers ("ab12cd" gives three). Inside string literals,
  // backslashes and tabs are kept as they are, so two quotes in a row make an empty literal.
  const std::vector<row> rows = {
      {"", "[eof]", "end_of_file"},
      {" \t\n\v\f\r", "[eof]", "end_of_file"},
      {"S -->\"a\" .", "[\"S\", -, -, >, \"a\", ., eof]", "identifier op- op- op> string_literal op. end_of_file"},
      {"<num>", "[<, \"num\", >, eof]", "op< identifier op> end_of_file"},
      {"ab12cd", "[\"ab\", \"12\", \"cd\", eof]", "identifier identifier identifier end_of_file"},
      {"*+-/<>.", "[*, +, -, /, <, >, ., eof]", "op* op+ op- op/ op< op> op. end_of_file"},
      {"(),:;[]!#$%&@^|", "[(, ), ,, :, ;, [, ], !, #, $, %, &, @, ^, |, eof]",
       "delim( delim) delim, delim: delim; delim[ delim] delim! delim# delim$ delim% delim& delim@ delim^ delim| "
       "end_of_file"},
      {"\"\"\"a\\b\"\"x y\"z", "[\"\", \"a\\b\", \"x y\", \"z\", eof]",
       "string_literal string_literal string_literal identifier end_of_file"},
      {"\"=_{\t\"", "[\"=_{\t\", eof]", "string_literal end_of_file"},
  };
  for (const row& r : rows) {
    list<token> tokens = scan_string(r.text);
    EXPECT_EQ(basecap::to_string(tokens), r.tokens) << r.text;
    EXPECT_EQ(kinds(tokens), r.kinds) << r.text;
  }
}

// A digit run becomes an identifier whose text is the value wrapped into a signed 32-bit int:
// 2147483648 gives -2147483648, 4294967295 gives -1 and 4294967296 gives 0; leading zeros are
// dropped ("007" gives "7").
TEST(SimpleTokenizer, DigitRunsWrapInThirtyTwoBits) {
  const std::vector<std::pair<std::string, std::string>> rows = {
      {"007", "7"},         {"0", "0"},           {"2147483647", "2147483647"}, {"2147483648", "-2147483648"},
      {"4294967295", "-1"}, {"4294967296", "0"},  {"99999999999999999999", "1661992959"},
  };
  for (const auto& [digits, value] : rows) {
    list<token> tokens = scan_string(digits);
    ASSERT_EQ(tokens.size(), 2u) << digits;
    EXPECT_EQ(tokens[0].as<token_impl::identifier_>().signifier, value) << digits;
  }
}

TEST(SimpleTokenizer, LexicalErrorsEndTheWholeText) {
  // The message names the first byte no rule accepts; for UTF-8 é that is its lead byte \xc3. The
  // whole scan raises and returns no tokens.
  const std::string syntax = "expr: lexical syntax error in input at ";
  const std::vector<std::pair<std::string, std::string>> rows = {
      {"x_1", syntax + "_"},
      {"a = b", syntax + "="},
      {"{", syntax + "{"},
      {"'", syntax + "'"},
      {"\\", syntax + "\\"},
      {"?", syntax + "?"},
      {std::string(1, '\0'), syntax + std::string(1, '\0')},
      {"\x7f", syntax + "\x7f"},
      {"caf\xc3\xa9", syntax + "\xc3"},
      {"\"ab", "lexical error, unterminated string literal"},
      {"\"", "lexical error, unterminated string literal"},
      {"\"a\nb\"", "lexical error, string literal extends over end of line"},
      {"\"a\rb\"", "lexical error, string literal extends over end of line"},
      {"\"a\n", "lexical error, string literal extends over end of line"},
  };
  for (const auto& row : rows) {
    // Named copies, not structured bindings: lambdas may not capture those in clang 14.
    const std::string text = std::get<0>(row), message = std::get<1>(row);
    // Both entry points must raise the same message for each row.
    EXPECT_EQ(raised_message([&] { scanners::scan_string(tokenizer, text); }), message) << text;
    std::string raised;
    std::string out = captured_stdout([&] { raised = raised_message([&] { scanners::scan(tokenizer, chars(text)); }); });
    EXPECT_EQ(raised, message) << text;
    // Both trace lines come before the tokenizing that fails.
    EXPECT_EQ(out, trace + "\tsimple_tokenizer scan " + text + "\n") << text;
  }
}

TEST(SimpleTokenizer, ScanTracesTheTextItCollects) {
  std::optional<scanners::any_sequence> scanned;
  // The traced text keeps the newline and indentation exactly as they were read.
  std::string out = captured_stdout([&] { scanned = scanners::scan(tokenizer, chars("A --> \"x\"\n  | b .")); });
  EXPECT_EQ(out, trace + "\tsimple_tokenizer scan A --> \"x\"\n  | b .\n");
  EXPECT_EQ(basecap::to_string(*scanned), "[\"A\", -, -, >, \"x\", |, \"b\", ., eof]");
  // scan and scan_string must give equal token lists for the same text.
  EXPECT_TRUE(lib::equals(tokens_of(*scanned), scan_string("A --> \"x\"\n  | b .")));

  EXPECT_EQ(captured_stdout([&] { scanners::scan(tokenizer, chars("")); }), trace + trace);
  EXPECT_EQ(captured_stdout([&] { scanners::scan_string(tokenizer, "a b"); }), "");
  // The list ends with its end-of-file token, so an `empty` test stops the reader there.
  EXPECT_FALSE(scanners::empty(scanners::get_token(*scanned).rest));
  // Scanning "" gives just [eof], so empty() is true.
  EXPECT_TRUE(scanners::empty(*scanners::scan_string(tokenizer, "")));
}

TEST(SimpleTokenizer, ScanNeedsCharacterTokens) {
  std::string raised;
  std::string out = captured_stdout([&] {
    // Given tokens instead of characters, scan prints its first trace line and then a "Raising
    // error" line before the cast fails.
    raised = raised_message([&] { scanners::scan(tokenizer, scanners::make_sequence(list<token>{token_impl::delimiter{"("}})); });
  });
  EXPECT_EQ(out, trace + "Raising error: argument type cast failed\n");
  EXPECT_EQ(raised,
            "argument type cast failed\n\tKey Type: type_desc:type_desc\n\tKey Functor: token_impl\n"
            "\tValue Type: type_desc:type_desc");
}

TEST(SimpleTokenizer, TokenTypeAndScannerValue) {
  EXPECT_EQ(token_impl::identifier().name, "identifier");
  EXPECT_EQ(token_impl::string_literal().name, "string_literal");
  // get_value gives the token's text as a string for identifiers and operators; end of file has
  // none and raises.
  EXPECT_EQ(*scanners::get_value(scanners::make_token(token(token_impl::identifier_{"Sum"}))).get<std::string>(), "Sum");
  EXPECT_EQ(*scanners::get_value(scanners::make_token(token(token_impl::operator_{"-"}))).get<std::string>(), "-");
  EXPECT_EQ(raised_message([] { scanners::get_value(scanners::make_token(token::end_of_file())); }),
            "cannot get_value of eof");
  // Operators and delimiters print bare, so the concatenation rebuilds "+(".
  EXPECT_EQ(scanners::get_all_tokens_string(*scanners::scan_string(tokenizer, "+(")), "+(");

  // Tokens order by kind first (identifier, operator, delimiter, string literal, end of file),
  // then by text: "*" (0x2A) before "." (0x2E) and "" before "a".
  const std::vector<token> ascending = {
      token_impl::identifier_{"z"}, token_impl::operator_{"*"},     token_impl::operator_{"."},
      token_impl::delimiter{"!"},   token_impl::string_literal_{""}, token_impl::string_literal_{"a"},
      token_impl::endoffile{},
  };
  for (std::size_t i = 0; i < ascending.size(); ++i)
    for (std::size_t j = 0; j < ascending.size(); ++j)
      EXPECT_EQ(lib::compare(ascending[i], ascending[j]), i < j ? -1 : (i > j ? 1 : 0)) << i << " " << j;

  const std::string text = "simpleTokenizer tokenizes simply alphanumerics, numbers, operators and delimiters";
  EXPECT_EQ(basecap::to_string(simple_tokenizer::simple_tokenizer()), text);
  // A scanner travelling with its interface prints through the same operation.
  EXPECT_EQ(captured_stdout([] { basecap::log_print(tokenizer); }), text + "\n");
  EXPECT_EQ(lib::type_of<simple_tokenizer::simpleTokenizer>()->full_name(), "simple_tokenizer:simpleTokenizer");
}
