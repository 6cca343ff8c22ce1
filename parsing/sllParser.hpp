// The SLL(k) parser value and its table-driven predictive engine. The engine expands the
// leftmost nonterminal by the table and yields the leftmost derivation as text.
#pragma once

#include <optional>
#include <string>

#include "model/parsers.hpp"

namespace parsers::sllParser {

using stack_symbol = symbol;
using parseTable = lib::func<lib::list<symbol>(symbol, scanners::word_kind)>;

struct sllParser {
  static constexpr std::string_view module = "parsers:sllParser", type_name = "sllParser", ctor = "sllParser";
  parsers::grammar grammar;
  std::int32_t lookahead;
  parseTable parsetable;
  std::string description;
  auto fields() const { return std::tie(grammar, lookahead, parsetable, description); }
  std::string to_string() const;
  // At most one value. Nothing runs before the value is asked for.
  lib::search<actionType> parse(const scanners::any_sequence& tokens) const;
};

// The value of parsing the tokens from the stack (its head the top): the derivation text, or
// nothing. A table miss throws the table's parse exception; expanding a nonterminal again at
// the same input position, within its own open expansion, raises the left-recursion error.
std::optional<actionType> predictiveParse(const sllParser& parser, const scanners::any_sequence& tokens,
                                          const lib::list<stack_symbol>& stack);

any_parser sll_parser(parsers::grammar g, std::int32_t k, parseTable table, std::string description);
sllParser sll_parser_specific(parsers::grammar g, std::int32_t k, parseTable table, std::string description);

}  // namespace parsers::sllParser
