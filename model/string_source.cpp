/*
 * Gives char_token its text, value and kind: each operation checks for the char_token_ alternative
 * and otherwise treats the token as end of file.
 */
#include "model/string_source.hpp"

#include <vector>

namespace string_source {

std::string char_token::to_string() const {
  if (const auto* c = if_is<char_token_>()) return std::string(1, c->signifier);
  return "eof";
}

// Only a character has a value, its own byte; the end-of-file token raises instead.
lib::univ char_token::get_value() const {
  if (const auto* c = if_is<char_token_>()) return lib::make_univ(c->signifier);
  basecap::raise("cannot get_value of eof");
}

scanners::token_kind char_token::get_kind() const {
  if (const auto* c = if_is<char_token_>()) return scanners::token_kind{std::string(1, c->signifier)};
  return scanners::token_kind{"end_of_file"};
}

char_tokenSequence string_tokenSequence(const std::string& text) {
  char_tokenSequence::storage tokens;
  tokens.reserve(text.size());
  for (char c : text) tokens.emplace_back(char_token_{c});
  return char_tokenSequence(std::move(tokens));
}

}  // namespace string_source
