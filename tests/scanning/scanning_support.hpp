// Helpers of the scanner tests: expressions and grammars from texts, without their traces.
#pragma once

#include <string>

#include "model/scanner_util.hpp"
#include "scanning/regexp_parser.hpp"
#include "scanning/regexp_transition.hpp"
#include "tests/support/support.hpp"

namespace scanning_tests {

inline scanner_generator::regular_expression re(const std::string& text) {
  scanner_generator::regular_expression out;
  (void)testing_support::captured_stdout([&] { out = regexp_parser::regular_expression_from_string(text); });
  return out;
}

inline scanner_util::canonical_rule rule(const std::string& kind, const std::string& text) {
  return scanner_util::rule_group(scanners::token_kind{kind}, re(text));
}

inline scanner_generator::grammar<scanner_util::canonical_token> lexical(
    std::initializer_list<scanner_util::canonical_rule> rules) {
  return {lib::list<scanner_util::canonical_rule>(rules)};
}

// Builds the item grammar's parser, so that its one trace line is out of the way.
inline void item_grammar_built() {
  (void)testing_support::captured_stdout([] { (void)regexp_transition::regexp_epsilon_transition(); });
}

}  // namespace scanning_tests
