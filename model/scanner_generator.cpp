#include "model/scanner_generator.hpp"

#include <type_traits>

namespace scanner_generator {

std::string atomic_regular_expression::to_string() const {
  return std::visit(
      [](const auto& item) -> std::string {
        using A = std::decay_t<decltype(item)>;
        if constexpr (std::is_same_v<A, character>) return std::string(1, item.signifier);
        else if constexpr (std::is_same_v<A, character_group>) return "[" + lib::print(item.group) + "]";
        else if constexpr (std::is_same_v<A, alternation>) return "|";
        else if constexpr (std::is_same_v<A, iteration>) return "*";
        else if constexpr (std::is_same_v<A, iteration_more>) return "+";
        else if constexpr (std::is_same_v<A, open>) return "(";
        else if constexpr (std::is_same_v<A, close>) return ")";
        else if constexpr (std::is_same_v<A, position>) return ".";
        else return "end_of_file";
      },
      as_variant());
}

lib::univ atomic_regular_expression::get_value() const {
  if (is<regexp_end_of_file>()) basecap::raise("cannot get_value of end_of_file");
  return lib::make_univ(*this);
}

scanners::token_kind atomic_regular_expression::get_kind() const {
  if (is<character>()) return scanners::token_kind{"character"};
  if (is<character_group>()) return scanners::token_kind{"character_group"};
  return scanners::token_kind{to_string()};
}

}  // namespace scanner_generator
