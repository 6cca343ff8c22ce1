/*
 * Builds SLL(k) tables and picks the least k that works. sll_generate takes, rule by rule, FIRST_k
 * of the right side joined with FOLLOW_k of the left side. Each resulting word becomes a
 * (nonterminal, word) key for that right side, and a choice_conflict is thrown when one key gets
 * two right sides. map_to_parseTable turns the finished map into the table function. sll_parser
 * tries k from 1 to largest_k, using sll_tables when k's words pack and sll_generate otherwise,
 * and throws the conflict met at largest_k.
 */
#include "parsing/sll_generator.hpp"

#include "parsing/sll_tables.hpp"

namespace parser_generator::sllGenerator {

std::string choice_conflict::to_string() const {
  // The k shown is the length of the shared word.
  return "grammar is not SLL(" + std::to_string(common.size()) + "). Choice conflict involving two expansions\nconflict " +
         first.to_string() + "\n versus  " + second.to_string() + "\na common prefix is " + basecap::to_string(common);
}

std::string table_miss_text(const symbol& n, const lib::list<token_kind>& word, const std::string& expected) {
  return "for " + n.to_string() + ", encountered " + basecap::to_string(word) + ", expected one of " + expected;
}

parsers::sllParser::parseTable map_to_parseTable(parseTableMap m) {
  return [m](symbol n, lib::list<token_kind> word) -> lib::list<symbol> {
    // On a miss, every word keyed under n is gathered, deduplicated through a set, and thrown in a
    // parse exception instead of returned.
    if (const lib::list<symbol>* rhs = m.lookup(std::tuple<symbol, lib::list<token_kind>>{n, word})) return *rhs;
    std::vector<lib::list<token_kind>> words;
    m.for_each([&](const std::tuple<symbol, lib::list<token_kind>>& key, const lib::list<symbol>&) {
      if (lib::equals(std::get<0>(key), n)) words.push_back(std::get<1>(key));
    });
    lib::set<lib::list<token_kind>> expected(std::move(words));
    lib::throw_value(parsers::parse_exception{table_miss_text(n, word, basecap::to_string(expected.members()))});
  };
}

std::optional<std::tuple<parsers::sllParser::parseTable, std::string>> sll_generate(const grammar& g, std::int32_t k) {
  using key = std::tuple<symbol, lib::list<token_kind>>;
  using entry = lib::pair<key, lib::list<symbol>>;
  lib::func<grammar_analysis::lookahead_set(symbol)> follow = grammar_analysis::literal_follow(k, g);
  std::vector<entry> all;
  for (const production& p : g.productions) {
    // FIRST_k of the right side runs its analysis anew, and looks every symbol up.
    lib::func<grammar_analysis::lookahead_set(symbol)> first = grammar_analysis::literal_first(k, g);
    std::vector<grammar_analysis::lookahead_set> sets;
    for (const symbol& y : p.rhs) sets.push_back(first(y));
    grammar_analysis::lookahead_set rhs_first = grammar_analysis::prefix(k, lib::list<grammar_analysis::lookahead_set>(std::move(sets)));
    // The rule's entry words are the right side's FIRST_k run into the left side's FOLLOW_k and
    // cut to k kinds. For example, with k = 2, {[a]} then {[b, c]} give [a, b].
    grammar_analysis::lookahead_set words = grammar_analysis::prefix(k, lib::list<grammar_analysis::lookahead_set>{rhs_first, follow(p.nt)});
    for (const lib::list<token_kind>& w : words) all.push_back(entry{key{p.nt, w}, p.rhs});
  }
  lib::set<entry> entries(std::move(all));
  // Only neighbours are compared, so equal keys must sit next to each other in the set's order.
  // The first pair found is then that of the least key.
  for (std::size_t i = 0; i + 1 < entries.size(); ++i) {
    const entry& e1 = entries.members()[i];
    const entry& e2 = entries.members()[i + 1];
    if (!lib::equals(e1.first, e2.first)) continue;
    const symbol& n = std::get<0>(e1.first);
    // rule_with recovers the whole production, with its action, from the nonterminal and the right
    // side.
    auto rule_with = [&](const lib::list<symbol>& rhs) {
      for (const production& p : g.productions)
        if (lib::equals(p.nt, n) && lib::equals(p.rhs, rhs)) return parsers::new_rule(n, rhs, p.action);
      basecap::raise("no rule for a table entry");  // not reached: every entry comes from a rule
    };
    lib::throw_value(choice_conflict{rule_with(e1.second), rule_with(e2.second), std::get<1>(e1.first)});
  }
  // With no conflict, each key has exactly one right side here.
  parseTableMap m = basecap::det_map_from_assoc_list(entries.members());
  return std::tuple{map_to_parseTable(m), "SLL(" + std::to_string(k) + ") \nparseTable=\n" + basecap::to_string(m)};
}

std::optional<parsers::any_parser> sll_parser(const grammar& g) {
  sll_tables tables(g);
  // The errors common to every k were raised when tables was built. conflict narrows tables'
  // candidates, so k must rise one step at a time through this same object.
  for (std::int32_t k = 1; k <= largest_k; ++k) {
    if (!tables.packable(k)) {
      // Kinds too many to pack: this k by the reference construction.
      auto generated = basecap::try_once([&] { return sll_generate(g, k); });
      if (const auto* ok = generated.if_is<basecap::succeeded<std::tuple<parsers::sllParser::parseTable, std::string>>>())
        return parsers::sllParser::sll_parser(g, k, std::get<0>(ok->value), std::get<1>(ok->value));
      if (const auto* e = generated.if_is<basecap::exception>()) {
        // Only a choice conflict below largest_k lets the loop go on; any other exception, or the
        // conflict at largest_k, is rethrown.
        if (k == largest_k || !e->value.get<choice_conflict>()) throw lib::thrown(e->value);
      }
      continue;
    }
    // When k's words pack, the conflict search and the table come from sll_tables instead.
    if (std::optional<choice_conflict> c = tables.conflict(k)) {
      if (k == largest_k) lib::throw_value(*c);
      continue;
    }
    auto [table, description] = tables.table(k);
    return parsers::sllParser::sll_parser(g, k, table, description);
  }
  return std::nullopt;
}

}  // namespace parser_generator::sllGenerator
