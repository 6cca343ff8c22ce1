/*
 * Front-end entry points of the scanner generator: parsing is handed to the regular-expression
 * parser, and group collection turns each character item into its single group.
 */
#include "scanning/scanner_generator.hpp"

#include "scanning/char_group.hpp"
#include "scanning/regexp_parser.hpp"

namespace scanner_generator {

regular_expression regular_expression_from_string(const std::string& text) {
  return regexp_parser::regular_expression_from_string(text);
}

void collect_groups(const regular_expression& re, std::vector<char_group::char_group>& out) {
  // Items that are neither characters nor groups add nothing.
  for (const atomic_regular_expression& item : re) {
    if (const auto* c = item.if_is<character>()) out.push_back(char_group::make_single_group(c->signifier));
    else if (const auto* g = item.if_is<character_group>()) out.push_back(g->group);
  }
}

}  // namespace scanner_generator
