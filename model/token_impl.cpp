/*
 * Renders, values and classifies tokens by visiting the sum's alternative: each operation is one
 * compile-time branch per alternative, the last branch covering every alternative still left.
 * Identifiers and string literals print in quotes, so an identifier and a string literal with the
 * same text print alike, while operators and delimiters print bare.
 */
#include "model/token_impl.hpp"

#include <type_traits>

namespace token_impl {

std::string token_impl::to_string() const {
  return std::visit(
      [](const auto& t) -> std::string {
        using A = std::decay_t<decltype(t)>;
        if constexpr (std::is_same_v<A, identifier_>) return "\"" + t.signifier + "\"";
        else if constexpr (std::is_same_v<A, string_literal_>) return "\"" + t.text + "\"";
        else if constexpr (std::is_same_v<A, endoffile>) return "eof";
        else return t.text;
      },
      as_variant());
}

lib::univ token_impl::get_value() const {
  return std::visit(
      [](const auto& t) -> lib::univ {
        using A = std::decay_t<decltype(t)>;
        // Only the end-of-file token lacks a value; every other alternative gives its text.
        if constexpr (std::is_same_v<A, identifier_>) return lib::make_univ(t.signifier);
        else if constexpr (std::is_same_v<A, endoffile>) basecap::raise("cannot get_value of eof");
        else return lib::make_univ(t.text);
      },
      as_variant());
}

scanners::token_kind token_impl::get_kind() const {
  return std::visit(
      [](const auto& t) -> scanners::token_kind {
        using A = std::decay_t<decltype(t)>;
        // Operators and delimiters get one kind per text, so + is op+ and ( is delim(, while all
        // identifiers share one kind and all string literals another.
        if constexpr (std::is_same_v<A, identifier_>) return {"identifier"};
        else if constexpr (std::is_same_v<A, operator_>) return {"op" + t.text};
        else if constexpr (std::is_same_v<A, delimiter>) return {"delim" + t.text};
        else if constexpr (std::is_same_v<A, string_literal_>) return {"string_literal"};
        else return {"end_of_file"};
      },
      as_variant());
}

scanners::token_kind identifier() { return token_impl(identifier_{""}).get_kind(); }

scanners::token_kind string_literal() { return token_impl(string_literal_{""}).get_kind(); }

}  // namespace token_impl
