// The reader of the integrated grammar notation: the notation's own grammar and its LR(1)
// parser, and the split of a file's rules into a context-free and a lexical grammar.
#pragma once

#include <optional>
#include <string>
#include <tuple>

#include "model/parsers.hpp"
#include "model/scanner_util.hpp"
#include "parsing/lr1Parser.hpp"

namespace grammar_parser {

using notation_parser = parsers::lr1Parser::lr1Parser<std::int32_t>;
using lexical_grammar = scanner_generator::grammar<scanner_util::canonical_token>;

// The notation's grammar: start symbol "Grammar" and its sixteen rules in generation order.
parsers::grammar notation_grammar();

// The notation's parser, built on the first call of a run and the same value on every later one.
const notation_parser& grammar_parser();

// The literal terminal's token: the kind named by the literal's text, with the empty text.
scanner_util::canonical_token regexp_literal(const std::string& text);
// The text of a literal's token; nothing for a plain canonical token.
std::optional<std::string> regexp_literal(const scanner_util::canonical_token& token);

// The literal's text when the symbol is a literal terminal.
std::optional<std::string> literal_text(const parsers::symbol& s);

struct read_grammar {
  // The token operations of the tokens that every lexical rule makes.
  const scanners::token_ops* tokens;
  parsers::grammar context_free;
  lexical_grammar lexical;
};

// Tokenizes, parses and splits the text of a grammar file, tracing every stage.
read_grammar parse_grammar(const std::string& text);

// The context-free grammar alone, when the file has no lexical rule at all.
std::optional<parsers::grammar> parse_context_free_grammar(const std::string& text);

// The context-free rules (right sides rewritten) and the lexical rules the file writes out, both in
// source order.
std::tuple<lib::list<parsers::production>, lib::list<scanner_util::canonical_rule>> recognizeRegularRules(
    const lib::list<parsers::production>& rules);

}  // namespace grammar_parser
