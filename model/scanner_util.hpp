// Canonical tokens (the tokens that generated scanners deliver and that user grammars use for
// their literal terminals), the constructors of lexical rules, and the lookahead of the next k
// token kinds of a sequence. The list implementation of token sequences sits in scanners.hpp.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>

#include "base/basecap.hpp"
#include "model/scanner_generator.hpp"
#include "model/scanners.hpp"

namespace scanner_util {

// The alternative `canonical_token`: a token known only by its kind. (The trailing underscore
// leaves the plain name to the type.)
struct canonical_token_ {
  static constexpr std::string_view ctor = "canonical_token";
  scanners::token_kind kind;
  auto fields() const { return std::tie(kind); }
};

// A token of a kind with the text it was scanned from; a literal terminal has the empty text.
struct canonical_token_class {
  static constexpr std::string_view ctor = "canonical_token_class";
  scanners::token_kind kind;
  std::string text;
  auto fields() const { return std::tie(kind, text); }
};

// Only canonical_token_ of the kind "end_of_file" ends the input; a class token of that kind is
// an ordinary token that merely matches the end-of-file kind.
struct canonical_token : lib::sum<canonical_token_, canonical_token_class> {
  static constexpr std::string_view module = "scanner_util", type_name = "canonical_token";
  using sum::sum;
  std::string to_string() const;
  lib::univ get_value() const;
  scanners::token_kind get_kind() const;
  // The kind without a copy, for the scanner's test of skipped text.
  const scanners::token_kind& kind() const;
  static canonical_token end_of_file();
};

canonical_token make_canonical_token(scanners::token_kind kind);
canonical_token make_canonical_token(scanners::token_kind kind, std::string text);
// The literal terminal of a grammar: a class token with the empty text.
canonical_token make_canonical_token_class(scanners::token_kind kind);
// The kind of a class token; no result for a plain canonical token.
std::optional<scanners::token_kind> get_canonical_token_class(const canonical_token& t);

// ---------------------------------------------------------------------------------------------
// Lexical rules

using canonical_rule = scanner_generator::production<canonical_token>;

// The rule delivers canonical_token_class(kind, matched text).
canonical_rule rule_group(scanners::token_kind kind, scanner_generator::regular_expression re);
// The rule delivers the plain canonical token whose kind is named by the matched text; the
// rule's own kind plays no part in it.
canonical_rule rule(scanners::token_kind kind, scanner_generator::regular_expression re);
// The same action under the kind "SKIP", whose tokens the generated scanners drop.
canonical_rule skip(scanner_generator::regular_expression re);
// The rule delivers the token kind named by the matched text, a token of the type token_kind,
// whose token operations come with it.
std::tuple<const scanners::token_ops*, scanner_generator::production<scanners::token_kind>> new_rule(
    scanners::token_kind kind, scanner_generator::regular_expression re);

// ---------------------------------------------------------------------------------------------
// Lookahead

// The kinds of the next k tokens and the sequence after them. Past the end the word is padded
// with end-of-file kinds, since an exhausted sequence keeps giving its end-of-file token.
std::tuple<scanners::word_kind, scanners::any_sequence> take_upto(std::int32_t k, const scanners::any_sequence& s);

}  // namespace scanner_util
