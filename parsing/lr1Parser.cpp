/*
 * Formats, checks equality of and orders LR(1) parser actions, and builds the messages for parse
 * failures. Only the reduce case is compared by its content, which is its rule; every other action
 * compares by its variant index alone.
 */
#include "parsing/lr1Parser.hpp"

namespace parsers::lr1Parser {

std::string parserAction::to_string() const {
  if (is<shift>()) return "shift";
  if (const auto* r = if_is<reduce>()) return "reduce(" + r->rule.to_string() + ")";
  if (is<accept>()) return "accept";
  return "error";
}

bool parserAction_equals(const parserAction& a, const parserAction& b) {
  // Actions of different alternatives are never equal; two actions of the same index other than
  // reduce are equal with no further check.
  if (a.index() != b.index()) return false;
  if (const auto* ra = a.if_is<reduce>()) return production_equals(ra->rule, b.as<reduce>().rule);
  return true;
}

// Any reduce orders before any other action; two reduces order by left side, then by right side.
lib::comparison_result parserAction_compare(const parserAction& a, const parserAction& b) {
  const auto* ra = a.if_is<reduce>();
  const auto* rb = b.if_is<reduce>();
  if (ra && rb) {
    if (int c = lib::compare(ra->rule.nt, rb->rule.nt)) return lib::to_result(c);
    return lib::to_result(lib::compare(ra->rule.rhs, rb->rule.rhs));
  }
  if (ra) return lib::comparison_result::less;
  if (rb) return lib::comparison_result::greater;
  return lib::to_result(lib::three_way(a.index(), b.index()));
}

std::string collect_parse_exception::to_string() const {
  return "collect_parse_exception " + message + " in derivation context " + basecap::to_string(context);
}

std::string no_action_message(const std::string& state, const scanners::any_token& token) {
  return "no action in state " + state + " with lookahead " + token.ops().print(token.value());
}

// Raises a parse_exception whose message ends with the context printed as a list.
void throw_with_context(const std::string& message, const std::vector<symbol>& context) {
  lib::throw_value(parse_exception{message + " in partial derivation context " +
                                   prettyPrint(lib::list<symbol>(context))});
}

actionType undefined_value() { return new_action_value(std::string("UNDEFINED")); }

}  // namespace parsers::lr1Parser
