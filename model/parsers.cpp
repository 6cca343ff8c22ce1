/*
 * Gives the grammar model its printed forms and its queries. Symbols, rules and grammars print
 * through one another: a rule prints as its left side, an arrow and its joined right side. Rules
 * are made with total actions. A grammar's vocabulary is gathered from every rule and then split
 * into terminals and nonterminals. parse only hands the tokens to the boxed parser's own
 * operation.
 */
#include "model/parsers.hpp"

namespace parsers {

std::string symbol::to_string() const {
  // A terminal prints through its token's own print operation, and a nonterminal prints as its
  // name in single quotes, so the name E prints as 'E'.
  if (const auto* t = if_is<terminal>()) return t->token.ops().print(t->token.value());
  return "'" + as<nonterminal>().name + "'";
}

std::string prettyPrint(const symbol_chain& symbols) {
  std::string out;
  for (std::size_t i = 0; i < symbols.size(); ++i) {
    // A blank goes only between symbols, so an empty chain gives the empty text and one symbol
    // gives no blank.
    if (i) out += ' ';
    out += symbols[i].to_string();
  }
  return out;
}

std::string production::to_string() const { return nt.to_string() + " -> " + prettyPrint(rhs); }

std::string grammar::to_string() const {
  return "(" + start.to_string() + "," + basecap::to_string(productions) + ")";
}

production new_rule(symbol nt, symbol_chain rhs, action_function action) {
  return production{std::move(nt), std::move(rhs), std::move(action)};
}

production new_rule(symbol nt, symbol_chain rhs, partial_action_function action) {
  // The description is made once, when the rule is made.
  std::string description = "action for " + nt.to_string() + " -> " + prettyPrint(rhs);
  return production{std::move(nt), std::move(rhs),
                    basecap::semidet_to_det<lib::list<actionType>, actionType>(std::move(action), description)};
}

bool production_equals(const production& a, const production& b) {
  return lib::equals(a.nt, b.nt) && lib::equals(a.rhs, b.rhs);
}

symbol_chain production_nonterminals(const production& p) {
  std::vector<symbol> out;
  // The left side is kept only when it is a nonterminal, so it stays first in the chain.
  if (is_nonterminal(p.nt)) out.push_back(p.nt);
  for (const symbol& s : p.rhs)
    if (is_nonterminal(s)) out.push_back(s);
  return symbol_chain(std::move(out));
}

std::optional<symbol> production_nonterminal(const production& p, std::int32_t n) {
  symbol_chain all = production_nonterminals(p);
  // Counting starts at 1. For E -> E '+' T the chain is E, E, T, so n = 3 gives T, while n = 0, a
  // negative n and n = 4 give no result.
  if (n < 1 || static_cast<std::size_t>(n) > all.size()) return std::nullopt;
  return all[static_cast<std::size_t>(n) - 1];
}

lib::set<symbol> vocabulary(const grammar& g) {
  std::vector<symbol> all;
  for (const production& p : g.productions) {
    all.push_back(p.nt);
    // Symbols are gathered with their repeats; the set is built from all of them.
    all.insert(all.end(), p.rhs.begin(), p.rhs.end());
  }
  return lib::set<symbol>(std::move(all));
}

namespace {

lib::set<symbol> vocabulary_where(const grammar& g, bool (*keep)(const symbol&)) {
  std::vector<symbol> out;
  for (const symbol& s : vocabulary(g))
    if (keep(s)) out.push_back(s);
  // Filtering keeps the order in which the vocabulary set yields its symbols, and from_ascending
  // takes that order as ascending.
  return lib::set<symbol>::from_ascending(lib::list<symbol>(std::move(out)));
}

}  // namespace

lib::set<symbol> nonterminals(const grammar& g) { return vocabulary_where(g, is_nonterminal); }

lib::set<symbol> terminals(const grammar& g) { return vocabulary_where(g, is_terminal); }

lib::search<actionType> parse(const any_parser& parser, const scanners::any_sequence& tokens) {
  return parser.ops().parse(parser.value(), tokens);
}

}  // namespace parsers
