// Character tokens: every scanner of the system reads its text as a sequence of them.
#pragma once

#include <string>

#include "base/basecap.hpp"
#include "model/scanners.hpp"

namespace string_source {

// The alternative `char_token`: one byte of the text. (The trailing underscore leaves the plain
// name to the type.)
struct char_token_ {
  static constexpr std::string_view ctor = "char_token";
  char signifier;
  auto fields() const { return std::tie(signifier); }
};

struct end_of_file_source {
  static constexpr std::string_view ctor = "end_of_file_source";
  auto fields() const { return std::tie(); }
};

// A character's kind is named by the one-character text, so the plus sign has the kind <+>.
struct char_token : lib::sum<char_token_, end_of_file_source> {
  static constexpr std::string_view module = "string_source", type_name = "char_token";
  static constexpr bool pointer_free = true;
  using sum::sum;
  std::string to_string() const;
  lib::univ get_value() const;
  scanners::token_kind get_kind() const;
  static char_token end_of_file() { return end_of_file_source{}; }
};

using char_tokenSequence = lib::list<char_token>;

// One char_token per byte of the text and no end-of-file token after them: the exhausted list
// delivers end_of_file_source by itself.
char_tokenSequence string_tokenSequence(const std::string& text);

}  // namespace string_source
