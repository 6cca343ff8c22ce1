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

// An entry of the parse stack: a shifted token's terminal or a reduced rule's left side, and
// its value.
struct stack_symbol {
  static constexpr std::string_view module = "parsers:analyticParser", type_name = "stack_symbol",
                                    ctor = "stack_symbol";
  parsers::symbol symbol;
  actionType value;
  auto fields() const { return std::tie(symbol, value); }
};

// The stack, top first.
using parse_stack = lib::list<stack_symbol>;

// The values of the entries that match the expected symbols from the top down, top first, and
// the stack below them; nothing when an entry is missing or does not match. A nonterminal
// matches an entry of the same name, a terminal a shifted token of the same kind name.
std::optional<std::tuple<lib::list<actionType>, parse_stack>> popExpect(const parse_stack& stack,
                                                                        const lib::list<parsers::symbol>& expected);

// The values that the search from the given stack finds, one at a time: accept, then each rule
// in list order, then shift, depth first. Shifting the end-of-file token fails; a search still
// going after the step limit is abandoned. This is the search on values, as described.
lib::search<actionType> reducingParse(const parsers::grammar& g, const scanners::any_sequence& tokens,
                                      const parse_stack& stack);

// The same search from the empty stack, on numbered symbols and reused stack records: the one
// that parse runs.
lib::search<actionType> reducingParse(const parsers::grammar& g, const scanners::any_sequence& tokens);

any_parser analytic_parser(parsers::grammar g);

}  // namespace parsers::analyticParser
