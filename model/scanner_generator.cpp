/*
 * Prints the items of a regular expression and lets an item serve as a token of the item grammar.
 * append_text writes one item's text into a caller's buffer. Both to_string and the list printer
 * build on it, so a whole list is printed into one string. get_value and get_kind give an item's
 * token value and its kind.
 */
#include "model/scanner_generator.hpp"

#include <type_traits>

namespace scanner_generator {

std::string atomic_regular_expression::to_string() const {
  std::string out;
  append_text(out);
  return out;
}

void atomic_regular_expression::append_text(std::string& out) const {
  std::visit(
      [&out](const auto& item) {
        using A = std::decay_t<decltype(item)>;
        // Characters are written unescaped and groups inside brackets; the end-of-file item is the
        // only one written as a word.
        if constexpr (std::is_same_v<A, character>) out += item.signifier;
        else if constexpr (std::is_same_v<A, character_group>) out += "[" + lib::print(item.group) + "]";
        else if constexpr (std::is_same_v<A, alternation>) out += '|';
        else if constexpr (std::is_same_v<A, iteration>) out += '*';
        else if constexpr (std::is_same_v<A, iteration_more>) out += '+';
        else if constexpr (std::is_same_v<A, open>) out += '(';
        else if constexpr (std::is_same_v<A, close>) out += ')';
        else if constexpr (std::is_same_v<A, position>) out += '.';
        else out += "end_of_file";
      },
      as_variant());
}

lib::univ atomic_regular_expression::get_value() const {
  // The end-of-file item has no value, so asking for one raises.
  if (is<regexp_end_of_file>()) basecap::raise("cannot get_value of end_of_file");
  return lib::make_univ(*this);
}

scanners::token_kind atomic_regular_expression::get_kind() const {
  if (is<character>()) return scanners::token_kind{"character"};
  if (is<character_group>()) return scanners::token_kind{"character_group"};
  // A structural item's kind is its printed form: iteration has the kind "*" and open has "(".
  return scanners::token_kind{to_string()};
}

}  // namespace scanner_generator

std::string lib::Print<scanner_generator::regular_expression>::str(const scanner_generator::regular_expression& xs) {
  std::string out = "[";
  // The reserve guesses one character and a ", " for each item, plus the brackets: 4 items reserve
  // 14. Longer item texts just grow the string.
  out.reserve(3 * xs.size() + 2);
  bool first = true;
  for (const scanner_generator::atomic_regular_expression& x : xs) {
    if (!first) out += ", ";
    first = false;
    // The item's text is appended in place, with no temporary string for each item.
    x.append_text(out);
  }
  return out + "]";
}
