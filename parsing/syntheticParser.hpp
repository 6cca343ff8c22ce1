// The nondeterministic top-down parser: it expands nonterminals by their rules in grammar
// order, depth first with chronological backtracking, and yields the leftmost derivation of
// every way the whole sentence derives from the start symbol.
#pragma once

#include "model/parsers.hpp"

namespace parsers::syntheticParser {

using stack_symbol = symbol;

struct syntheticParser {
  static constexpr std::string_view module = "parsers:syntheticParser", type_name = "syntheticParser",
                                    ctor = "syntheticParser";
  parsers::grammar grammar;
  auto fields() const { return std::tie(grammar); }
  std::string to_string() const { return "nondeterministic synthetic top-down parser[" + grammar.to_string() + "]"; }
  lib::search<actionType> parse(const scanners::any_sequence& tokens) const;
};

// The derivation texts of the tokens from the stack (its head the top), one at a time. The
// choice points live on the heap; a branch is dropped when more of its stack's symbols need a
// token than tokens remain, and a search still going after the step limit is abandoned.
lib::search<actionType> predictiveParse(const parsers::grammar& g, const scanners::any_sequence& tokens,
                                        const lib::list<stack_symbol>& stack);

any_parser synthetic_parser(parsers::grammar g);

}  // namespace parsers::syntheticParser
