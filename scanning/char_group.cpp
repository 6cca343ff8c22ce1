/*
 * Builds character groups and combines them. A range becomes the run of codes from first to last,
 * taken as unsigned bytes. Intersection keeps the members of the first group that the second group
 * also holds. Union and difference use the library's set operations. Lookup scans a set for the
 * first group that holds a character.
 */
#include "scanning/char_group.hpp"

#include <vector>

namespace char_group {

char_group init() { return {}; }

char_group make_single_group(char c) { return char_group{c}; }

char_group make_range_group(char first, char last) {
  // Every code lies between two character codes, so the conversion back never fails.
  static const lib::func<char(std::int32_t)> to_char = basecap::semidet_to_det<std::int32_t, char>(
      [](std::int32_t code) -> std::optional<char> {
        if (code < 0 || code > 255) return std::nullopt;
        return static_cast<char>(static_cast<unsigned char>(code));
      },
      "character conversion for ranges");
  std::vector<char> members;
  // Both ends are widened through unsigned char, so 'a' to 'c' gives codes 97, 98 and 99. The loop
  // never runs when first is above last.
  for (std::int32_t code = static_cast<unsigned char>(first); code <= static_cast<unsigned char>(last); ++code)
    members.push_back(to_char(code));
  return char_group::from_ascending(lib::list<char>(std::move(members)));
}

char_group union_(const char_group& a, const char_group& b) { return lib::set_union(a, b); }

char_group intersect(const char_group& a, const char_group& b) {
  std::vector<char> members;
  for (char c : a)
    if (b.contains(c)) members.push_back(c);
  return char_group::from_ascending(lib::list<char>(std::move(members)));
}

char_group difference(const char_group& a, const char_group& b) { return lib::set_difference(a, b); }

std::optional<char_group> group(const lib::set<char_group>& groups, char c) {
  for (const char_group& g : groups)
    if (g.contains(c)) return g;
  return std::nullopt;
}

}  // namespace char_group
