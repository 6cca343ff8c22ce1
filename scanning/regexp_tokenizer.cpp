/*
 * Turns character tokens into regular-expression items. `scan` reads characters until `read_char`
 * reports none. It maps operator characters to their items, '[' to a bracketed group read by
 * `scan_char_group`, and every other character to a one-member group. Items are built oldest-first
 * in a vector and reversed at the end, so the result is newest-first ahead of the accumulator.
 * `regexp_scanner::scan` reverses once more to restore input order.
 */
#include "scanning/regexp_tokenizer.hpp"

#include <algorithm>
#include <vector>

#include "model/string_source.hpp"
#include "scanning/char_group.hpp"

namespace regexp_token {

scanners::token_kind character() { return scanners::token_kind{"character"}; }
scanners::token_kind character_group() { return scanners::token_kind{"character_group"}; }

}  // namespace regexp_token

namespace regexp_tokenizer {

namespace sg = scanner_generator;
using string_source::char_token;

namespace {

const std::string& expected_characters() {
  static const std::string text = "character-based tokenSequence expected";
  return text;
}

// The next token as a character (nothing at the end of input), and the rest.
std::tuple<std::optional<char>, scanners::any_sequence> read_char(const scanners::any_sequence& s) {
  scanners::next_token n = scanners::get_token(s);
  char_token t = basecap::cast_det<char_token>(n.token.as_univ(), expected_characters());
  // A token that is not a `char_token_` stops the reading, just as the end of input would.
  if (const auto* c = t.if_is<string_source::char_token_>()) return {c->signifier, n.rest};
  return {std::nullopt, n.rest};
}

}  // namespace

std::optional<scanners::any_sequence> regexp_scanner::scan(const scanners::any_sequence& input) const {
  std::vector<token> items = regexp_tokenizer::scan(input, {}).vec();
  // For example, "ab" comes back from `scan` as [b, a] and is turned into [a, b].
  std::reverse(items.begin(), items.end());
  return scanners::make_sequence(lib::list<token>(std::move(items)));
}

std::optional<scanners::any_sequence> regexp_scanner::scan_string(const std::string&) const {
  basecap::raise("not implemented, use scan/2 instead");
}

regexp_scanner regexp_tokenizer() { return {}; }

lib::list<token> scan(scanners::any_sequence input, lib::list<token> accumulator) {
  // The accumulator is newest-first. Reversing it lets new items go on the back, and the single
  // reverse at the end restores newest-first order.
  std::vector<token> newest_last(accumulator.begin(), accumulator.end());
  std::reverse(newest_last.begin(), newest_last.end());
  for (;;) {
    auto [c, rest] = read_char(input);
    if (!c) break;
    // The input is advanced before the switch, so that '[' hands `scan_char_group` the text just
    // after the bracket.
    input = rest;
    switch (*c) {
      case '|': newest_last.emplace_back(sg::alternation{}); break;
      case '*': newest_last.emplace_back(sg::iteration{}); break;
      case '+': newest_last.emplace_back(sg::iteration_more{}); break;
      case '(': newest_last.emplace_back(sg::open{}); break;
      case ')': newest_last.emplace_back(sg::close{}); break;
      case '[': {
        auto [group, after] = scan_char_group(input);
        newest_last.emplace_back(sg::character_group{group});
        input = after;
        break;
      }
      case ']': basecap::raise("Lexical error: unexpected character group delimiter ']' outside character group");
      case '.': newest_last.emplace_back(sg::position{}); break;
      // Any other character, '-' included, is a one-member group.
      default: newest_last.emplace_back(sg::character_group{char_group::make_single_group(*c)});
    }
  }
  std::reverse(newest_last.begin(), newest_last.end());
  return lib::list<token>(std::move(newest_last));
}

std::tuple<char_group::char_group, scanners::any_sequence> scan_char_group(scanners::any_sequence input) {
  // The body reads member by member; the groups are united once it is closed.
  std::vector<char_group::char_group> parts;
  for (;;) {
    auto [c1, after_c1] = read_char(input);
    if (!c1) basecap::raise("unterminated character group expression: missing ']'");
    // ']' is checked first, so "[]" gives `init()` alone and ']' can never be a member.
    if (*c1 == ']') {
      char_group::char_group all = char_group::init();
      // Folded from the last part back: "[a-cx]" gives union_(a-c, union_(x, init())).
      for (std::size_t i = parts.size(); i-- > 0;) all = char_group::union_(parts[i], all);
      return {all, after_c1};
    }
    // One character of lookahead. Without a following '-', input resumes after c1, so that
    // character is read again.
    auto [next, after_next] = read_char(after_c1);
    if (next && *next == '-') {
      auto [c2, after_c2] = read_char(after_next);
      if (!c2) basecap::raise("unterminated character group range expression: missing '-' ... ']'");
      // The range end is taken as it is: in "[a-]" the ']' ends the range, the group stays open,
      // and the scan then raises.
      parts.push_back(char_group::make_range_group(*c1, *c2));
      input = after_c2;
    } else {
      parts.push_back(char_group::make_single_group(*c1));
      input = after_c1;
    }
  }
}

}  // namespace regexp_tokenizer
