// Epsilon moves of the position marker through a regular expression. A move is computed by
// parsing the marked item list with the regular-expression item grammar, whose rules say where
// a marker may stand next to a group and whose actions build the expressions one move leads to.
#pragma once

#include <cstdint>
#include <vector>

#include "parsing/lr1Parser.hpp"
#include "scanning/regexp_token.hpp"

namespace regexp_transition {

using scanner_generator::atomic_regular_expression;
using scanner_generator::regular_expression;
using regexps = lib::set<regular_expression>;
using item_parser = parsers::lr1Parser::lr1Parser<std::int32_t>;

// The LR(1) parser of the item grammar, built on the first call of a run (which writes the
// grammar as a trace line) and the same value on every later call.
const item_parser& regexp_epsilon_transition();

// One epsilon move of the first marker, parsed with the item grammar: the expression itself
// when no move applies, else the expressions one step leads to. Writes its trace lines.
regexps regexp_epsilon_transition(const regular_expression& e);

// The same move with the same trace lines and errors, worked out on the item list directly
// where the expression holds one marker: the grammar's tables still decide acceptance, but
// nothing is rebuilt per reduction. The parser must have been obtained first.
regexps epsilon_move(const regular_expression& e);
// The same, given the list's printed form.
regexps epsilon_move(const regular_expression& e, const std::string& text);

// Whether the item after the first marker is "|", "(" or ")".
bool could_need_transition(const regular_expression& e);

// The character groups of the expression, with their two trace lines.
lib::set<char_group::char_group> regexp_char_groups(const regular_expression& e);

// ---------------------------------------------------------------------------------------------
// The set operations behind the item grammar's actions.

regexps single(const atomic_regular_expression& item);
regexps extract_regexps(const parsers::actionType& value);
regexps relinearize(const lib::set<lib::list<regular_expression>>& combinations);
parsers::actionType alllinearizations(const lib::list<parsers::actionType>& values);

// Every list that takes its first member from the first set, its second from the second, ...
template <class X>
lib::set<lib::list<X>> expand(const lib::list<lib::set<X>>& sets) {
  std::vector<lib::list<X>> acc{lib::list<X>{}};
  for (std::size_t i = sets.size(); i-- > 0;) {
    std::vector<lib::list<X>> next;
    next.reserve(sets[i].size() * acc.size());
    for (const X& x : sets[i])
      for (const lib::list<X>& tail : acc) {
        std::vector<X> xs;
        xs.reserve(tail.size() + 1);
        xs.push_back(x);
        xs.insert(xs.end(), tail.begin(), tail.end());
        next.push_back(lib::list<X>(std::move(xs)));
      }
    acc = std::move(next);
  }
  return lib::set<lib::list<X>>(std::move(acc));
}

}  // namespace regexp_transition
