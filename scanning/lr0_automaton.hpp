// The DFA construction on interned ids. Expression items are ranked in their standard order
// once, so dotted expressions are integer vectors that compare as the values do; items and
// states are interned; every epsilon move is made once per dotted expression and every closure
// once per kernel, each with the exact trace text it wrote, which is written again wherever
// the construction as described would have computed it again. States, numbers, tables, trace
// lines and errors are those of the construction on values (lr0_generator.hpp).
#pragma once

#include "scanning/lr0_generator.hpp"

namespace scanner_generator::lr0Generator {

numbered_tables dfa_generate_numbered(const std::vector<rule_shape>& rules);

}  // namespace scanner_generator::lr0Generator
