/*
 * Carries out SLL(k) generation on packed words for sll_parser. The constructor numbers the
 * grammar and raises the errors any generation would raise. It also ranks each nonterminal's right
 * sides in value order and lists as candidates the nonterminals with two or more rules.
 * conflict(k) searches the candidates in order, prefix by prefix through shared_word. It stops at
 * the first nonterminal that has a shared word and keeps only that one and those after it for the
 * next k. table(k) lists every entry word into a flat_table owned by the returned lookup function,
 * and prints the same key and right-side texts as the map built by sll_generate.
 */
#include "parsing/sll_tables.hpp"

#include <algorithm>
#include <numeric>

namespace parser_generator::sllGenerator {

using grammar_analysis::lookahead_analysis;
using grammar_analysis::word_code;

// g_ is kept by reference, so the grammar must outlive this object.
sll_tables::sll_tables(const grammar& g) : g_(g), ng_(g) {
  // FOLLOW_k comes first: its rule set and its lookups; then, rule by rule, FIRST_k of the
  // right side and FOLLOW_k of the left side.
  (void)grammar_analysis::detail::production_set(g);
  grammar_analysis::raise_follow_lookup_errors(g);
  for (const production& p : g.productions) {
    for (const symbol& s : p.rhs)
      if (const auto* t = s.if_is<parsers::terminal>(); t && scanners::is_end_of_file(t->token))
        basecap::raise("what do we do with eof in FIRSTk? {}?");
    if (!parsers::is_nonterminal(p.nt))
      basecap::raise_partial_function_error<symbol, grammar_analysis::lookahead_set>(
          "combine top down fixed-point map to function", p.nt);
  }
  // A rule's rank is its place among its nonterminal's rules when they are ordered by right side;
  // conflict_of uses it to name the two least right sides.
  rhs_rank_.assign(ng_.rules.size(), 0);
  for (std::size_t n = 0; n < ng_.nonterminals.size(); ++n) {
    std::vector<std::int32_t> rules = ng_.rules_of[n];
    std::sort(rules.begin(), rules.end(), [&](std::int32_t a, std::int32_t b) {
      return lib::compare(g.productions[static_cast<std::size_t>(a)].rhs, g.productions[static_cast<std::size_t>(b)].rhs) < 0;
    });
    for (std::size_t r = 0; r < rules.size(); ++r) rhs_rank_[static_cast<std::size_t>(rules[r])] = static_cast<std::int32_t>(r);
    // One rule alone never conflicts.
    if (rules.size() > 1) candidates_.push_back(static_cast<std::int32_t>(n));
  }
}

// conflict and table dereference the code that make returns, so they need a k for which this is
// true.
bool sll_tables::packable(std::int32_t k) const { return word_code::make(k, ng_.kinds.size()).has_value(); }

// The entry words of the nonterminal's rules with the rule of each, in ascending order.
grammar_analysis::plain_vector<std::pair<std::uint64_t, std::int32_t>> sll_tables::entries_of(lookahead_analysis& a,
                                                                                              std::int32_t nt) {
  grammar_analysis::plain_vector<std::pair<std::uint64_t, std::int32_t>> out;
  for (std::int32_t r : ng_.rules_of[static_cast<std::size_t>(nt)]) a.for_each_entry(r, [&](std::uint64_t w) { out.emplace_back(w, r); });
  // Sorting by word, then by rule, puts each word's rules together, and unique drops a pair
  // reached twice. Without a conflict, each word then holds one place, which the table's binary
  // search needs.
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

// The conflict of two least right sides among the rules that share the word w.
choice_conflict sll_tables::conflict_of(std::vector<std::int32_t> rules, const word_code& code, std::uint64_t w) const {
  // Callers pass at least two rules; the two of least rank are named.
  std::sort(rules.begin(), rules.end(), [&](std::int32_t a, std::int32_t b) {
    return rhs_rank_[static_cast<std::size_t>(a)] < rhs_rank_[static_cast<std::size_t>(b)];
  });
  return choice_conflict{g_.productions[static_cast<std::size_t>(rules[0])], g_.productions[static_cast<std::size_t>(rules[1])],
                         word_value(code, w)};
}

// The least entry word beginning with p that two of the rules share, where every rule given
// has entry words beginning with p: p itself comes before the words it begins, and those go
// by the kind after p, ascending. A longer prefix is followed only where two rules go on.
std::optional<choice_conflict> sll_tables::shared_word(grammar_analysis::prefix_queries& a, std::uint64_t p,
                                                       const std::vector<std::int32_t>& rules) {
  const word_code& code = a.code();
  std::vector<std::int32_t> whole;
  std::vector<std::pair<std::int32_t, std::int32_t>> next;  // (kind after p, rule)
  for (std::int32_t r : rules) {
    grammar_analysis::prefix_queries::after_prefix after = a.entry_words(r, p);
    // whole means p itself is an entry word of r.
    if (after.whole) whole.push_back(r);
    for (std::int32_t kind : after.next) next.emplace_back(kind, r);
  }
  // Two rules that both have p whole share p, and p comes before every longer word, so it is the
  // least shared word.
  if (whole.size() >= 2) return conflict_of(whole, code, p);
  std::sort(next.begin(), next.end());
  // Each group is a run of one next kind. For example, with k = 2, take r1 with [a] and [a, b],
  // and r2 with [a, b] and [c]. At the empty prefix, group a holds both rules. At [a], only r1 has
  // the word whole, but both go on with b, so [a, b], of length 2, is returned.
  for (std::size_t i = 0, j = 0; i < next.size(); i = j) {
    std::vector<std::int32_t> going_on;
    for (j = i; j < next.size() && next[j].first == next[i].first; ++j) going_on.push_back(next[j].second);
    if (going_on.size() < 2) continue;
    std::uint64_t longer = code.append(p, next[i].first);
    // At length k a word can go no further, so the rules in the group share a whole entry word.
    if (code.length(longer) == code.k()) return conflict_of(going_on, code, longer);
    // When a group finds nothing, the next larger kind is tried.
    if (std::optional<choice_conflict> found = shared_word(a, longer, going_on)) return found;
  }
  return std::nullopt;
}

std::optional<choice_conflict> sll_tables::conflict(std::int32_t k) {
  grammar_analysis::prefix_queries a(ng_, *word_code::make(k, ng_.kinds.size()));
  std::optional<choice_conflict> found;
  std::vector<std::int32_t> still;
  for (std::int32_t nt : candidates_) {
    // Once one nonterminal conflicts, the later ones are kept without being examined, since they
    // may still conflict at the next k. The earlier ones were free at this k and so are free at
    // every larger k.
    if (!found) found = shared_word(a, 0, ng_.rules_of[static_cast<std::size_t>(nt)]);
    if (found) still.push_back(nt);
  }
  candidates_ = std::move(still);
  questions_ = a.questions();
  return found;
}

// Renders the word as "[x, y]" from its kind names, in order.
std::string sll_tables::word_text(const word_code& code, std::uint64_t w) const {
  std::string out = "[";
  bool first = true;
  for (std::int32_t id : code.kinds(w)) {
    if (!first) out += ", ";
    first = false;
    out += ng_.kinds[static_cast<std::size_t>(id)].to_string();
  }
  return out + "]";
}

lib::list<token_kind> sll_tables::word_value(const word_code& code, std::uint64_t w) const {
  std::vector<token_kind> kinds;
  for (std::int32_t id : code.kinds(w)) kinds.push_back(ng_.kinds[static_cast<std::size_t>(id)]);
  return lib::list<token_kind>(std::move(kinds));
}

namespace {

// What the table function looks up: per nonterminal its entries, ascending by word.
struct flat_table {
  grammar_analysis::numbered_grammar ng;
  word_code code;
  std::vector<lib::list<symbol>> rhs;  // per rule
  // The entries of nonterminal n are words[from[n]] up to words[from[n + 1]]; rules gives the rule
  // of each word.
  std::vector<std::size_t> from;       // per nonterminal, and one past the last
  std::vector<std::uint64_t> words;
  std::vector<std::int32_t> rules;
};

}  // namespace

std::tuple<parsers::sllParser::parseTable, std::string> sll_tables::table(std::int32_t k) {
  word_code code = *word_code::make(k, ng_.kinds.size());
  lookahead_analysis a(ng_, code);
  a.compute_follow();
  // These counts are what first_words and follow_words report afterwards.
  first_words_ = a.first_words();
  follow_words_ = a.follow_words();
  // flat holds its own numbered grammar and code, so the lookup function needs nothing of this
  // object.
  auto* flat = new flat_table{ng_, code, {}, {}, {}, {}};
  for (const production& p : g_.productions) flat->rhs.push_back(p.rhs);
  std::vector<std::string> rhs_texts;
  for (const production& p : g_.productions) rhs_texts.push_back(basecap::to_string(p.rhs));
  lib::map_text text;
  for (std::size_t n = 0; n < ng_.nonterminals.size(); ++n) {
    flat->from.push_back(flat->words.size());
    // Keys print as "(N-[a, b])" beside the right side's text.
    std::string key_head = "(" + ng_.nonterminals[n].to_string() + "-";
    for (auto [w, r] : entries_of(a, static_cast<std::int32_t>(n))) {
      flat->words.push_back(w);
      flat->rules.push_back(r);
      text.entry(key_head + word_text(code, w) + ")", rhs_texts[static_cast<std::size_t>(r)]);
    }
  }
  // The closing offset lets from[n + 1] bound the last nonterminal.
  flat->from.push_back(flat->words.size());

  // this_text renders a word the same way word_text does, but through flat alone.
  parsers::sllParser::parseTable lookup = [flat, this_text = [flat](std::uint64_t w) {
    std::string out = "[";
    bool first = true;
    for (std::int32_t id : flat->code.kinds(w)) {
      if (!first) out += ", ";
      first = false;
      out += flat->ng.kinds[static_cast<std::size_t>(id)].to_string();
    }
    return out + "]";
  }](symbol n, lib::list<token_kind> word) -> lib::list<symbol> {
    std::int32_t nt = -1;
    // Anything that is not a known nonterminal keeps nt at -1 and reaches the miss with an empty
    // expected list, printed as "[]".
    if (const auto* x = n.if_is<parsers::nonterminal>()) nt = flat->ng.nonterminal_id(x->name);
    std::size_t lo = 0, hi = 0;
    if (nt >= 0) {
      lo = flat->from[static_cast<std::size_t>(nt)];
      hi = flat->from[static_cast<std::size_t>(nt) + 1];
      std::vector<std::int32_t> ids;
      for (const token_kind& kind : word) ids.push_back(flat->ng.kind_id(kind.name));
      // A word that does not pack is treated as a miss.
      if (std::optional<std::uint64_t> packed = flat->code.pack(ids)) {
        auto begin = flat->words.begin() + static_cast<std::ptrdiff_t>(lo);
        auto end = flat->words.begin() + static_cast<std::ptrdiff_t>(hi);
        // Each nonterminal's words are sorted, so a binary search over its range finds the entry.
        auto at = std::lower_bound(begin, end, *packed);
        if (at != end && *at == *packed)
          return flat->rhs[static_cast<std::size_t>(flat->rules[static_cast<std::size_t>(at - flat->words.begin())])];
      }
    }
    // A miss lists every word of the nonterminal as expected.
    std::vector<std::string> expected;
    for (std::size_t i = lo; i < hi; ++i) expected.push_back(this_text(flat->words[i]));
    lib::throw_value(parsers::parse_exception{table_miss_text(n, word, "[" + lib::join_texts(expected, ", ") + "]")});
  };
  return {lookup, "SLL(" + std::to_string(k) + ") \nparseTable=\n" + std::move(text).done()};
}

}  // namespace parser_generator::sllGenerator
