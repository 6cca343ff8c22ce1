// The operations of the scanner generator on lexical grammars that the front end calls.
#pragma once

#include <string>
#include <vector>

#include "model/scanner_generator.hpp"

namespace scanner_generator {

regular_expression regular_expression_from_string(const std::string& text);

template <class T>
production<T> new_rule(scanners::token_kind kind, regular_expression expression, lexical_action<T> action) {
  return production<T>{std::move(kind), std::move(expression), std::move(action)};
}

// Appends the groups of the expression's character and group items, in item order.
void collect_groups(const regular_expression& re, std::vector<char_group::char_group>& out);

// Every character group of every rule; a single character counts as the group of itself.
template <class T>
lib::set<char_group::char_group> character_classes(const grammar<T>& g) {
  std::vector<char_group::char_group> groups;
  for (const production<T>& rule : g.productions) collect_groups(rule.expression, groups);
  return lib::set<char_group::char_group>(std::move(groups));
}

}  // namespace scanner_generator
