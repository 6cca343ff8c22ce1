// Operations on character groups: the constructors, the set operations, and the lookup of the
// group that a character belongs to. The type itself lives with the lexical grammar types.
#pragma once

#include <optional>

#include "base/basecap.hpp"
#include "model/char_group.hpp"

namespace char_group {

char_group init();
char_group make_single_group(char c);
// Every character from first to last by unsigned code; empty when first comes after last.
char_group make_range_group(char first, char last);
// The trailing underscore keeps the operation clear of the keyword.
char_group union_(const char_group& a, const char_group& b);
char_group intersect(const char_group& a, const char_group& b);
char_group difference(const char_group& a, const char_group& b);
// The first group of the set, in ascending order, that holds c. Overlapping groups are never
// refined, so this order alone decides between them.
std::optional<char_group> group(const lib::set<char_group>& groups, char c);

}  // namespace char_group
