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

}  // namespace scanner_generator
