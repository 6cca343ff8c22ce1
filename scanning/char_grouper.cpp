/*
 * Lazily maps each character token to a canonical token through map_univ. The new token's kind is
 * the printed form of the character's group, and its text is the character itself.
 */
#include "scanning/char_grouper.hpp"

namespace char_grouper {

using scanner_util::canonical_token;
using string_source::char_token;

scanners::any_sequence char_group_filter(const lib::set<char_group::char_group>& groups,
                                         const scanners::any_sequence& input) {
  lib::func<canonical_token(char_token)> step = [groups](char_token t) -> canonical_token {
    basecap::log_print("\tfiltering " + t.to_string());
    const auto* c = t.if_is<string_source::char_token_>();
    // Any token that is not a character token becomes the end of file.
    if (!c) return canonical_token::end_of_file();
    basecap::log_print("\t\tgroup character " + std::string(1, c->signifier));
    std::optional<char_group::char_group> g = char_group::group(groups, c->signifier);
    if (!g) basecap::report_lookup_error("assignment to char_group failed", t, lib::type_of<canonical_token>());
    return scanner_util::make_canonical_token(scanners::make_token_kind(lib::print(*g)), std::string(1, c->signifier));
  };
  return scanners::map_univ<char_token, canonical_token>(step, input);
}

}  // namespace char_grouper
