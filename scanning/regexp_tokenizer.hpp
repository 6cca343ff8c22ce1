// The scanner of the regular-expression notation: character tokens in, items out. Every single
// character becomes a one-member group; brackets make groups with ranges; there are no escapes.
#pragma once

#include <optional>
#include <string>
#include <tuple>

#include "model/scanners.hpp"
#include "scanning/regexp_token.hpp"

namespace regexp_tokenizer {

using token = scanner_generator::atomic_regular_expression;

// The scanner has no state: one value stands for it.
struct regexp_scanner {
  static constexpr std::string_view module = "regexp_tokenizer", type_name = "regexp_scanner",
                                    ctor = "regexp_scanner";
  auto fields() const { return std::tie(); }
  std::string to_string() const { return "regexp_scanner tokenizes regular expressions"; }

  // Reads the whole input at once into an item list sequence.
  std::optional<scanners::any_sequence> scan(const scanners::any_sequence& input) const;
  [[noreturn]] std::optional<scanners::any_sequence> scan_string(const std::string& text) const;
};

regexp_scanner regexp_tokenizer();

// The items from the sequence's position to its end, pushed on the front of the accumulator
// (newest first).
lib::list<token> scan(scanners::any_sequence input, lib::list<token> accumulator);

// The body of a bracketed group after its "[": the group and the sequence after the "]".
std::tuple<char_group::char_group, scanners::any_sequence> scan_char_group(scanners::any_sequence input);

}  // namespace regexp_tokenizer
