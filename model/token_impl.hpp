// The tokens of the simple tokenizer: identifiers, operators, delimiters and string literals,
// each with its text, and the end-of-file token.
#pragma once

#include <string>

#include "base/basecap.hpp"
#include "model/scanners.hpp"

namespace token_impl {

// The alternatives `identifier`, `operator` and `string_literal` carry a trailing underscore:
// `operator` is a keyword, and the other two names belong to the kind operations below.

// A letter run, or a digit run spelled as its decimal value.
struct identifier_ {
  static constexpr std::string_view ctor = "identifier";
  std::string signifier;
  auto fields() const { return std::tie(signifier); }
};

struct operator_ {
  static constexpr std::string_view ctor = "operator";
  std::string text;
  auto fields() const { return std::tie(text); }
};

struct delimiter {
  static constexpr std::string_view ctor = "delimiter";
  std::string text;
  auto fields() const { return std::tie(text); }
};

// The content between the quotes.
struct string_literal_ {
  static constexpr std::string_view ctor = "string_literal";
  std::string text;
  auto fields() const { return std::tie(text); }
};

struct endoffile {
  static constexpr std::string_view ctor = "endoffile";
  auto fields() const { return std::tie(); }
};

// Kinds: "identifier", "op" + text, "delim" + text, "string_literal", "end_of_file".
struct token_impl : lib::sum<identifier_, operator_, delimiter, string_literal_, endoffile> {
  static constexpr std::string_view module = "token_impl", type_name = "token_impl";
  using sum::sum;
  std::string to_string() const;
  lib::univ get_value() const;
  scanners::token_kind get_kind() const;
  static token_impl end_of_file() { return endoffile{}; }
};

// The kinds of identifiers and of string literals, taken from sample tokens so that they always
// agree with get_kind.
scanners::token_kind identifier();
scanners::token_kind string_literal();

}  // namespace token_impl
