/*
 * Turns the text of a regular expression into its item list. The text becomes a sequence of
 * character tokens, and the stateless item scanner reads all of it. The resulting item sequence is
 * then taken as the regular expression itself, with a trace before and after each step.
 */
#include "scanning/regexp_parser.hpp"

#include "model/string_source.hpp"
#include "scanning/regexp_tokenizer.hpp"

namespace regexp_parser {

scanner_generator::regular_expression regular_expression_from_string(const std::string& text) {
  // A new scanner value is made on each call; it holds nothing between calls.
  scanners::any_scanner scanner = scanners::make_scanner(regexp_tokenizer::regexp_tokenizer());
  basecap::log_print("\t?regexp_parser '" + text + "' scan");
  scanners::any_sequence chars = scanners::make_sequence(string_source::string_tokenSequence(text));
  // The item scanner always gives its sequence.
  scanners::any_sequence items = *scanners::scan(scanner, chars);
  auto re = basecap::cast_det<scanner_generator::regular_expression>(
      items.as_univ(), "regexp_tokenizer produces regular_expression as tokenSequence");
  basecap::log_print("\t?regexp_parser '" + text + "' parse '" + lib::print(items) + "'");
  basecap::log_print("\tRegexp parsed " + text + " to " + lib::print(re));
  return re;
}

}  // namespace regexp_parser
