// The nondeterministic bottom-up parser: every sequence of accept, reduce and shift steps, in
// this order, depth first with chronological backtracking; each result is the value that the
// rules' actions compute for the start symbol.
#pragma once

#include "model/parsers.hpp"

namespace parsers::analyticParser {

struct analyticParser {
  static constexpr std::string_view module = "parsers:analyticParser", type_name = "analyticParser",
                                    ctor = "analyticParser";
  parsers::grammar grammar;
  auto fields() const { return std::tie(grammar); }
  std::string to_string() const { return "nondeterministic analytic bottom-up parser[" + grammar.to_string() + "]"; }
  lib::search<actionType> parse(const scanners::any_sequence& tokens) const;
};

// The values of the tokens, from the empty stack, one at a time. A right side's terminal
// matches a shifted token by kind name; shifting the end-of-file token fails; a search still
// going after the step limit is abandoned.
lib::search<actionType> reducingParse(const parsers::grammar& g, const scanners::any_sequence& tokens);

any_parser analytic_parser(parsers::grammar g);

}  // namespace parsers::analyticParser
