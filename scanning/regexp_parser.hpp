// Reading the text of a lexical rule or a literal into a regular expression, with its traces.
#pragma once

#include <string>

#include "model/scanner_generator.hpp"

namespace regexp_parser {

scanner_generator::regular_expression regular_expression_from_string(const std::string& text);

}  // namespace regexp_parser
