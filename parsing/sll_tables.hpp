// SLL(k) generation on packed words. Two facts let it compute far less than every set for
// every k: a conflict at k is a conflict at every smaller k (cutting FIRST_k and FOLLOW_k to
// k - 1 kinds gives subsets of FIRST_{k-1} and FOLLOW_{k-1}), so a nonterminal found free of
// conflicts at one k is never examined again; and the outcome of a conflicting k is decided
// by its least conflicting key, so nonterminals are examined in order only until one
// conflicts, and each is searched for its least shared word prefix by prefix, asking only for
// the words after each prefix (lookahead_prefixes.hpp). Only a table that is the result lists
// its sets in full.
#pragma once

#include <memory>

#include "parsing/lookahead_prefixes.hpp"
#include "parsing/lookahead_words.hpp"
#include "parsing/sll_generator.hpp"

namespace parser_generator::sllGenerator {

class sll_tables {
 public:
  // Raises the errors that every generation raises, in the order it meets them.
  explicit sll_tables(const grammar& g);

  // Whether words of k kinds of this grammar pack into 64 bits.
  bool packable(std::int32_t k) const;
  // The conflict of the least conflicting key for k, if any.
  std::optional<choice_conflict> conflict(std::int32_t k);
  // The table for a k without conflicts, and its description.
  std::tuple<parsers::sllParser::parseTable, std::string> table(std::int32_t k);

  // The words of FIRST_k and FOLLOW_k of every nonterminal, as the last table listed them.
  std::size_t first_words() const { return first_words_; }
  std::size_t follow_words() const { return follow_words_; }
  // The questions about words after a prefix that the last search for a conflict asked.
  std::size_t questions() const { return questions_; }

 private:
  grammar_analysis::plain_vector<std::pair<std::uint64_t, std::int32_t>> entries_of(grammar_analysis::lookahead_analysis& a,
                                                                                      std::int32_t nt);
  std::optional<choice_conflict> shared_word(grammar_analysis::prefix_queries& a, std::uint64_t p,
                                             const std::vector<std::int32_t>& rules);
  choice_conflict conflict_of(std::vector<std::int32_t> rules, const grammar_analysis::word_code& code, std::uint64_t w) const;
  std::string word_text(const grammar_analysis::word_code& code, std::uint64_t w) const;
  lib::list<token_kind> word_value(const grammar_analysis::word_code& code, std::uint64_t w) const;

  const grammar& g_;
  grammar_analysis::numbered_grammar ng_;
  std::vector<std::int32_t> rhs_rank_;       // per rule: rank of its right side among its nonterminal's
  std::vector<std::int32_t> candidates_;     // nonterminals that may still conflict, ascending
  std::size_t first_words_ = 0, follow_words_ = 0, questions_ = 0;
};

}  // namespace parser_generator::sllGenerator
