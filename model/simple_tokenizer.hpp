// The simple tokenizer: the fixed scanner that splits the text of a grammar file into
// identifiers, operators, delimiters and string literals for the notation reader.
#pragma once

#include <optional>
#include <string>

#include "base/basecap.hpp"
#include "model/scanners.hpp"
#include "model/token_impl.hpp"

namespace simple_tokenizer {

using token = token_impl::token_impl;

// A scanner without configuration or state. Both operations tokenize the whole text before
// delivering anything (a list sequence ending with one endoffile), so every lexical error is
// raised by the operation itself; neither ever gives no result.
struct simpleTokenizer {
  static constexpr std::string_view module = "simple_tokenizer", type_name = "simpleTokenizer",
                                    ctor = "simpleTokenizer";
  auto fields() const { return std::tie(); }
  std::string to_string() const;
  // Reads character tokens; writes two trace lines, the second with the text read.
  std::optional<scanners::any_sequence> scan(const scanners::any_sequence& input) const;
  // Reads the text directly and writes nothing.
  std::optional<scanners::any_sequence> scan_string(const std::string& text) const;
};

simpleTokenizer simple_tokenizer();

}  // namespace simple_tokenizer
