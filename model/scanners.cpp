/*
 * Implements the non-template operations over boxed tokens, sequences and scanners. Each of them
 * forwards to the operation table carried by the box, passing it the boxed value. The SKIP kind is
 * built through a once cell. get_all_tokens_stringHelper reads a sequence to its first end-of-file
 * token and joins the printed tokens.
 */
#include "model/scanners.hpp"

#include "base/once.hpp"

namespace scanners {

// A kind used as a token has no value, so this always raises.
lib::univ token_kind::get_value() const { basecap::raise("cannot get value of a token_kind"); }

token_kind make_token_kind(const std::string& name) { return token_kind{name}; }

std::string get_token_kind_name(const token_kind& kind) { return kind.name; }

token_kind skip() {
  static lib::once<token_kind> cell("scanners:skip/1");
  return cell.get([] { return token_kind{"SKIP"}; });
}

lib::univ get_value(const any_token& t) { return t.ops().get_value(t.value()); }

token_kind get_kind(const any_token& t) { return t.ops().get_kind(t.value()); }

any_token end_of_file(const token_ops& ops) { return any_token(ops, ops.end_of_file()); }

// The comparison uses the end-of-file token of the token's own type and that type's equality; a
// token of another type whose kind is merely named end_of_file does not count.
bool is_end_of_file(const any_token& t) { return t.ops().equals(t.value(), t.ops().end_of_file()); }

// Only the names are compared, so tokens of different types can match.
bool token_class_equals(const any_token& a, const any_token& b) { return get_kind(a).name == get_kind(b).name; }

bool empty(const any_sequence& s) { return s.ops().empty(s.value()); }

next_token get_token(const any_sequence& s) { return s.ops().get_token(s.value()); }

std::optional<any_sequence> scan(const any_scanner& scanner, const any_sequence& input) {
  return scanner.ops().scan(scanner.value(), input);
}

std::optional<any_sequence> scan_string(const any_scanner& scanner, const std::string& text) {
  return scanner.ops().scan_string(scanner.value(), text);
}

std::tuple<std::string, any_sequence> get_all_tokens_stringHelper(const any_sequence& s) {
  // Every token is read before any text is made, so a failing read leaves nothing half done.
  std::vector<any_token> tokens;
  any_sequence at = s;
  for (;;) {
    next_token n = get_token(at);
    // The position moves past the end-of-file token too, so the rest returned is the sequence
    // after it.
    at = n.rest;
    if (is_end_of_file(n.token)) break;
    tokens.push_back(n.token);
  }
  std::string text;
  // The token texts are joined with no separator.
  for (const any_token& t : tokens) text += t.ops().print(t.value());
  return {text, at};
}

std::string get_all_tokens_string(const any_sequence& s) { return std::get<0>(get_all_tokens_stringHelper(s)); }

}  // namespace scanners
