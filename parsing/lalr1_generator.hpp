// LALR(1) parser generation: the canonical LR(1) automaton, checked for LR(1) conflicts, with
// the states that share their cores merged. A clash that only merging makes (two reductions
// under one kind) ends generation with the duplicate-key error of the re-keyed action map.
#pragma once

#include "parsing/lr1_generator.hpp"

namespace parser_generator::lr1Generator::lalr1Generator {

// The state with every lookahead set emptied.
state kernel(const state& s);
// A with each item's lookahead united with that of the same core in B (equal kernels).
state melt(const state& a, const state& b);

std::optional<nonencoded> lalr1_generate_nonencoded(const grammar& g);

std::optional<generated<encoded_state>> lalr1_generate_specific(const grammar& g);
std::optional<generated<lib::univ>> lalr1_generate(const grammar& g);
std::optional<parsers::any_parser> lalr1_parser(const grammar& g);
std::optional<parsers::lr1Parser::lr1Parser<encoded_state>> lalr1_parser_specific(const grammar& g);

}  // namespace parser_generator::lr1Generator::lalr1Generator
