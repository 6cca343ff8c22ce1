// A token filter that names every character token by the group it belongs to.
#pragma once

#include "model/scanner_util.hpp"
#include "model/string_source.hpp"
#include "scanning/char_group.hpp"

namespace char_grouper {

// Canonical tokens whose kinds are named by the printed groups of the characters, mapped one
// at a time as they are read; the end of file stays the end of file.
scanners::any_sequence char_group_filter(const lib::set<char_group::char_group>& groups,
                                         const scanners::any_sequence& input);

}  // namespace char_grouper
