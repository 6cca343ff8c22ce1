// SLL(k) parse tables: the least k from 1 to 5 for which no nonterminal has two right sides
// sharing a lookahead word, the table as a map from (nonterminal, word) to right side, and its
// printed description.
//
// sll_generate is the reference form of one generation, over value-level lookahead sets;
// sll_parser finds the same k, table, texts and conflict on packed words (sll_tables.hpp),
// computing only the sets that decide the outcome.
#pragma once

#include <optional>
#include <string>
#include <tuple>

#include "parsing/grammar_analysis.hpp"
#include "parsing/sllParser.hpp"

namespace parser_generator::sllGenerator {

using parsers::grammar;
using parsers::production;
using parsers::symbol;
using scanners::token_kind;

using parseTableMap = lib::map<std::tuple<symbol, lib::list<token_kind>>, lib::list<symbol>>;

// Two rules of one nonterminal that share a lookahead word, and that word.
struct choice_conflict {
  static constexpr std::string_view module = "parser_generator:sllGenerator", type_name = "choice_conflict",
                                    ctor = "choice_conflict";
  production first;
  production second;
  lib::list<token_kind> common;
  auto fields() const { return std::tie(first, second, common); }
  std::string to_string() const;
};

// The largest k tried.
constexpr std::int32_t largest_k = 5;

parsers::sllParser::parseTable map_to_parseTable(parseTableMap m);

// The table for k and its description; throws the choice_conflict of the least conflicting key.
std::optional<std::tuple<parsers::sllParser::parseTable, std::string>> sll_generate(const grammar& g, std::int32_t k);

// The parser with the least conflict-free k; throws the conflict of the largest k.
std::optional<parsers::any_parser> sll_parser(const grammar& g);

// The message of a table miss: the nonterminal, the word read and the nonterminal's words.
std::string table_miss_text(const symbol& n, const lib::list<token_kind>& word, const std::string& expected);

}  // namespace parser_generator::sllGenerator
