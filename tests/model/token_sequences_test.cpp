/*
 * Tests character tokens made from text, the list-backed token sequences that deliver them, and
 * the filtering and mapping wrappers built over those sequences. Small helpers build one-byte
 * tokens, the end-of-file token, boxed sequences from a string, and the full text of a cast error.
 * The tests then read tokens through get_token, empty, foldr and get_all_tokens_string, and
 * compare printed forms and raised messages. Several checks capture standard output, because
 * creating a filter prints a warning and every raised error also prints a "Raising error:" line.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "model/scanner_util.hpp"
#include "model/scanners.hpp"
#include "model/string_source.hpp"
#include "tests/support/support.hpp"

using lib::list;
using scanners::token_kind;
using string_source::char_token;
using testing_support::captured_stdout;
using testing_support::raised_message;

namespace {

char_token chr(char c) { return string_source::char_token_{c}; }
const char_token eof = string_source::end_of_file_source{};

// The boxed sequence holds one token per byte and no end-of-file token. On an empty list get_token
// keeps giving end of file, while empty raises instead of answering.
scanners::any_sequence chars(const std::string& text) {
  return scanners::make_sequence(string_source::string_tokenSequence(text));
}

// Builds the whole message a failed cast raises: the short message, then tab-indented lines for
// the key type, the functor of the value that failed to cast, and the value type.
std::string cast_error(const std::string& message, const std::string& functor) {
  return message + "\n\tKey Type: type_desc:type_desc\n\tKey Functor: " + functor + "\n\tValue Type: type_desc:type_desc";
}

// The byte goes through unsigned char so that characters such as '\xff' do not hand toupper a
// negative argument. End-of-file passes through unchanged.
char_token upper(char_token t) {
  if (const auto* c = t.if_is<string_source::char_token_>())
    return chr(static_cast<char>(std::toupper(static_cast<unsigned char>(c->signifier))));
  return t;
}

}  // namespace

TEST(CharTokens, KindsTextsAndValues) {
  struct row {
    char_token token;
    std::string text, kind;
  };
  // Each character's kind name is the character itself, even for space, newline, quote and NUL.
  // End of file prints as "eof" but its kind is "end_of_file".
  const std::vector<row> rows = {
      {chr('a'), "a", "a"}, {chr('+'), "+", "+"}, {chr(' '), " ", " "}, {chr('\n'), "\n", "\n"},
      {chr('"'), "\"", "\""}, {chr('\0'), std::string(1, '\0'), std::string(1, '\0')}, {eof, "eof", "end_of_file"},
  };
  for (const row& r : rows) {
    auto t = scanners::make_token(r.token);
    EXPECT_EQ(basecap::to_string(t), r.text);
    EXPECT_EQ(scanners::get_kind(t).name, r.kind);
  }
  EXPECT_EQ(basecap::to_string(scanners::get_kind(scanners::make_token(chr('+')))), "<+>");
  EXPECT_EQ(*scanners::get_value(scanners::make_token(chr('x'))).get<char>(), 'x');
  EXPECT_EQ(raised_message([] { scanners::get_value(scanners::make_token(eof)); }), "cannot get_value of eof");
  EXPECT_TRUE(scanners::is_end_of_file(scanners::end_of_file(scanners::token_ops_of<char_token>())));
}

TEST(CharTokens, CharactersByUnsignedCodeThenEndOfFile) {
  // Characters order by unsigned code, so '\xff' (255) comes after 'a' although a signed char
  // would make it negative. End of file comes after every character.
  const std::vector<char_token> ascending = {chr('\0'), chr(' '), chr('A'), chr('a'), chr('\xff'), eof};
  for (std::size_t i = 0; i < ascending.size(); ++i)
    for (std::size_t j = 0; j < ascending.size(); ++j) {
      EXPECT_EQ(lib::compare(ascending[i], ascending[j]), i < j ? -1 : (i > j ? 1 : 0)) << i << " " << j;
      EXPECT_EQ(lib::equals(ascending[i], ascending[j]), i == j);
    }
}

TEST(CharTokens, OneTokenPerByteAndNoEndOfFileToken) {
  string_source::char_tokenSequence tokens = string_source::string_tokenSequence("ab c\n");
  ASSERT_EQ(tokens.size(), 5u);
  EXPECT_EQ(basecap::to_string(tokens), "[a, b,  , c, \n]");
  EXPECT_EQ(scanners::get_kind(scanners::make_token(tokens[2])).name, " ");
  EXPECT_TRUE(string_source::string_tokenSequence("").empty());
}

TEST(ListSequences, ExhaustedCharacterListsKeepGivingEndOfFile) {
  scanners::any_sequence s = chars("");
  // Reading past the end three times shows that an empty list never runs out of end-of-file
  // tokens.
  for (int i = 0; i < 3; ++i) {
    scanners::next_token n = scanners::get_token(s);
    EXPECT_TRUE(lib::equals(*n.token.get<char_token>(), eof));
    EXPECT_TRUE(n.rest.get<string_source::char_tokenSequence>()->empty());
    s = n.rest;
  }

  // A reader that tests `empty` before every read meets the list's error after the last
  // character, since a text's list holds no end-of-file token.
  scanners::any_sequence ab = chars("ab");
  std::string read;
  std::string message = raised_message([&] {
    while (!scanners::empty(ab)) {
      scanners::next_token n = scanners::get_token(ab);
      read += basecap::to_string(n.token);
      ab = n.rest;
    }
  });
  EXPECT_EQ(read, "ab");
  EXPECT_EQ(message, "[] not expected within token sequence. Should stick to eof before");
  // empty is true only when the first token is end of file, whatever follows it.
  EXPECT_TRUE(scanners::empty(scanners::make_sequence(list<char_token>{eof})));
  EXPECT_FALSE(scanners::empty(scanners::make_sequence(list<char_token>{chr('a'), eof})));
  EXPECT_FALSE(scanners::empty(scanners::make_sequence(list<char_token>{eof, chr('a')})));
}

TEST(ListSequences, FoldAndTextStopAtTheEndOfFileTheListDelivers) {
  // foldr applies prepend from the last token back to the first, so consing keeps the text order:
  // "abc" gives [a, b, c].
  auto prepend = [](const char_token& t, list<char> acc) {
    return lib::cons(t.as<string_source::char_token_>().signifier, acc);
  };
  EXPECT_EQ(basecap::to_string(scanners::foldr<char_token>(prepend, list<char>{}, chars("abc"))), "[a, b, c]");
  EXPECT_EQ(scanners::get_all_tokens_string(chars("a\nb ")), "a\nb ");
  // Tokens after an end-of-file token are never read.
  auto stops = scanners::make_sequence(list<char_token>{chr('x'), eof, chr('y')});
  EXPECT_EQ(scanners::get_all_tokens_string(stops), "x");
  // The helper's second element is the list left after the end-of-file token, so the unread y is
  // still there.
  EXPECT_EQ(basecap::to_string(std::get<1>(scanners::get_all_tokens_stringHelper(stops))), "[y]");
}

TEST(WrapperSequences, FilteredSequenceDeliversTheFilterResults) {
  scanners::any_sequence filtered;
  std::string out = captured_stdout(
      [&] { filtered = scanners::filter_map<char_token, char_token>(upper, string_source::string_tokenSequence("ab")); });
  // The only newline must be the last character, so exactly one warning line is printed.
  EXPECT_EQ(out.find('\n'), out.size() - 1) << "one warning line";
  EXPECT_NE(out.find("filter_map"), std::string::npos);

  // Printing shows the underlying tokens, not the filter's results, while reading gives the
  // upper-cased ones.
  EXPECT_EQ(basecap::to_string(filtered), "filtered [a, b]");
  EXPECT_EQ(scanners::get_all_tokens_string(filtered), "AB");
  EXPECT_FALSE(scanners::empty(filtered));
  scanners::next_token n = scanners::get_token(filtered);
  EXPECT_EQ(basecap::to_string(n.token), "A");
  // The rest is still a filtered sequence, now over the remaining tokens.
  EXPECT_EQ(basecap::to_string(n.rest), "filtered [b]");
  // Boxed sequences are accepted as the underlying sequence too.
  auto boxed = scanners::filter_map<char_token, char_token>(upper, chars(""));
  EXPECT_TRUE(scanners::empty(boxed));
}

TEST(WrapperSequences, MappedSequenceDeliversTheMapResultsAndPrintsThem) {
  // Characters become canonical tokens of kind "char" that carry the character as text; end of
  // file maps to the canonical end of file.
  lib::func<scanner_util::canonical_token(char_token)> classify = [](char_token t) {
    if (const auto* c = t.if_is<string_source::char_token_>())
      return scanner_util::make_canonical_token(token_kind{"char"}, std::string(1, c->signifier));
    return scanner_util::canonical_token::end_of_file();
  };
  auto mapped = scanners::map_univ(classify, chars("ab"));
  EXPECT_EQ(basecap::to_string(scanners::get_token(mapped).token), "<char>[a]");
  // map_univ prints the underlying list, then after "is" the mapped tokens run together.
  EXPECT_EQ(basecap::to_string(mapped), "map_univ [a, b]\n\tis <char>[a]<char>[b]");
  EXPECT_FALSE(scanners::empty(mapped));
  EXPECT_TRUE(scanners::empty(scanners::map_univ(classify, string_source::string_tokenSequence(""))));
}

TEST(WrapperSequences, TokensOfTheWrongTypeRaiseTheCastErrors) {
  auto kinds = list<token_kind>{token_kind{"k"}};
  struct row {
    std::function<void()> read;
    std::string message;
  };
  // The three rows cover a filter result of the wrong type, an input token the filter cannot take,
  // and the same input mismatch for map_univ, which reports it with the filter's wording.
  const std::vector<row> rows = {
      {[&] {
         auto to_kind = [](char_token) { return token_kind{"x"}; };
         scanners::get_token(scanners::filter_map<char_token, token_kind>(to_kind, chars("a")));
       },
       "could not cast result of filter to expected type"},
      {[&] { scanners::get_token(scanners::filter_map<char_token, char_token>(upper, kinds)); },
       "could not cast token to type expected by filter"},
      {[&] { scanners::get_token(scanners::map_univ<char_token, char_token>(upper, kinds)); },
       "could not cast argument of filter to expected type"},
  };
  for (const row& r : rows) {
    std::string message;
    std::string out = captured_stdout([&] { message = raised_message(r.read); });
    // Other lines, such as the filter_map warning, may come first, so only the text from "Raising
    // error: " on is compared.
    EXPECT_EQ(out.substr(out.find("Raising error: ")), "Raising error: " + r.message + "\n");
    EXPECT_EQ(message, cast_error(r.message, "token_kind"));
  }
}

TEST(WrapperSequences, ComparisonsReachTheFunctionFirst) {
  auto a = scanners::map_univ<char_token, char_token>(upper, chars("a"));
  auto b = scanners::map_univ<char_token, char_token>(upper, chars("b"));
  // The wrapped function makes ordering and equality raise, even when a sequence is compared with
  // itself.
  EXPECT_EQ(raised_message([&] { lib::compare(a, b); }), "attempted higher-order comparison");
  EXPECT_EQ(raised_message([&] { lib::equals(a, a); }), "attempted higher-order unification");
  EXPECT_EQ(a.type()->full_name(),
            "scanners:map_univTokenSequence(std_util:univ, string_source:char_token, string_source:char_token)");
}
