#include "model/simple_tokenizer.hpp"

#include <cstdint>
#include <string_view>
#include <vector>

#include "model/string_source.hpp"

namespace simple_tokenizer {

namespace {

bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

enum class kind { identifier, number, string_literal, operator_, delimiter };

// Runs over the text once, handing each token's alternative and its text to `emit`; raises
// the first lexical error.
template <class Emit>
void tokenizeHelper(std::string_view text, const Emit& emit) {
  const std::size_t n = text.size();
  std::size_t i = 0;
  while (i < n) {
    const char c = text[i];
    std::size_t j = i + 1;
    if (c == ' ' || (c >= '\t' && c <= '\r')) {
      // skipped
    } else if (is_letter(c)) {
      while (j < n && is_letter(text[j])) ++j;
      emit(kind::identifier, text.substr(i, j - i));
    } else if (is_digit(c)) {
      while (j < n && is_digit(text[j])) ++j;
      emit(kind::number, text.substr(i, j - i));
    } else if (c == '"') {
      while (j < n && text[j] != '"') {
        if (text[j] == '\n' || text[j] == '\r') basecap::raise("lexical error, string literal extends over end of line");
        ++j;
      }
      if (j == n) basecap::raise("lexical error, unterminated string literal");
      emit(kind::string_literal, text.substr(i + 1, j - i - 1));
      ++j;
    } else {
      switch (c) {
        case '*': case '+': case '-': case '/': case '<': case '>': case '.':
          emit(kind::operator_, text.substr(i, 1));
          break;
        case '(': case ')': case ',': case ':': case ';': case '[': case ']': case '!': case '#': case '$':
        case '%': case '&': case '@': case '^': case '|':
          emit(kind::delimiter, text.substr(i, 1));
          break;
        default:
          basecap::raise("expr: lexical syntax error in input at " + std::string(1, c));
      }
    }
    i = j;
  }
}

// The decimal value of a digit run in 32-bit two's complement, wrapping on overflow; unsigned
// arithmetic keeps the wrap defined.
std::string number_text(std::string_view digits) {
  std::uint32_t value = 0;
  for (char d : digits) value = value * 10u + static_cast<std::uint32_t>(d - '0');
  return std::to_string(static_cast<std::int32_t>(value));
}

// Every token of the text and a final endoffile. A first pass counts the tokens (and finds any
// lexical error), so the list is allocated once at its final size.
lib::list<token> tokenize(std::string_view text) {
  std::size_t count = 0;
  tokenizeHelper(text, [&](kind, std::string_view) { ++count; });
  std::vector<token> tokens;
  tokens.reserve(count + 1);
  tokenizeHelper(text, [&](kind k, std::string_view s) {
    switch (k) {
      case kind::identifier: tokens.emplace_back(token_impl::identifier_{std::string(s)}); break;
      case kind::number: tokens.emplace_back(token_impl::identifier_{number_text(s)}); break;
      case kind::string_literal: tokens.emplace_back(token_impl::string_literal_{std::string(s)}); break;
      case kind::operator_: tokens.emplace_back(token_impl::operator_{std::string(s)}); break;
      case kind::delimiter: tokens.emplace_back(token_impl::delimiter{std::string(s)}); break;
    }
  });
  tokens.emplace_back(token_impl::endoffile{});
  return lib::list<token>(std::move(tokens));
}

}  // namespace

std::string simpleTokenizer::to_string() const {
  return "simpleTokenizer tokenizes simply alphanumerics, numbers, operators and delimiters";
}

std::optional<scanners::any_sequence> simpleTokenizer::scan(const scanners::any_sequence& input) const {
  basecap::log_print(std::string("\tsimple_tokenizer scan "));
  // The fold runs from the last character back to the first; prepending each character is
  // appending it to the reversed text, which stays linear.
  std::string reversed = scanners::foldr<string_source::char_token>(
      [](const string_source::char_token& t, std::string acc) {
        acc += t.as<string_source::char_token_>().signifier;
        return acc;
      },
      std::string(), input);
  const std::string text(reversed.rbegin(), reversed.rend());
  basecap::log_print("\tsimple_tokenizer scan " + text);
  return scanners::make_sequence(tokenize(text));
}

std::optional<scanners::any_sequence> simpleTokenizer::scan_string(const std::string& text) const {
  return scanners::make_sequence(tokenize(text));
}

simpleTokenizer simple_tokenizer() { return simpleTokenizer{}; }

}  // namespace simple_tokenizer
