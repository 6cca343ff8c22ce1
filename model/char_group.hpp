// Character groups: one character class of a regular expression. A group is the standard set
// of characters (codes 0 to 255), so it orders as its ascending member list, prints as a set
// ("{a, b}") and is written in the term notation as its characters in ascending code order.
// The model needs only the type; the scanner generator adds the operations on groups.
#pragma once

#include "base/list.hpp"

namespace char_group {

using char_group = lib::set<char>;

}  // namespace char_group
