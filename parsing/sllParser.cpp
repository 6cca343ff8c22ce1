/*
 * Implements the SLL(k) parser value. parse returns a search that runs predictiveParse once, from
 * the grammar's start symbol, when its first value is asked for. predictiveParse pops a vector
 * stack and matches terminals token by token. It replaces each nonterminal by the right side that
 * the table picks for the next k token kinds, and appends that rule's text. A record of open
 * expansions, kept by input position, stops a nonterminal that would be expanded again before any
 * token is consumed.
 */
#include "parsing/sllParser.hpp"

#include <algorithm>
#include <map>
#include <unordered_map>

#include "model/scanner_util.hpp"

namespace parsers::sllParser {

std::string sllParser::to_string() const {
  return "SLL(" + std::to_string(lookahead) + ")[" + grammar.to_string() + "\n" + description + "]";
}

lib::search<actionType> sllParser::parse(const scanners::any_sequence& tokens) const {
  // The lambda holds its own copy of the parser and the tokens. done is set before the parse runs,
  // so a second request yields nothing, even after a throw.
  return lib::search<actionType>([self = *this, tokens, done = false]() mutable -> std::optional<actionType> {
    if (done) return std::nullopt;
    done = true;
    return predictiveParse(self, tokens, lib::list<stack_symbol>{self.grammar.start});
  });
}

namespace {

// An expansion whose symbols are still on the stack above `base`.
struct open_expansion {
  std::int32_t nonterminal;
  std::int64_t position;
  std::size_t base;
};

// Per nonterminal: how many of its open expansions began at `position`.
struct open_count {
  std::int64_t position = -1;
  std::int32_t count = 0;
};

}  // namespace

// The derivation text is written in expansion order as the parse goes; it is the value only
// when the parse succeeds.
std::optional<actionType> predictiveParse(const sllParser& parser, const scanners::any_sequence& tokens,
                                          const lib::list<stack_symbol>& stack) {
  const std::string end_of_file = scanners::token_kind::end_of_file().name;
  // The list's head is the top, so reversing it puts the top at the back, where pop_back takes it.
  std::vector<symbol> pending(stack.begin(), stack.end());
  std::reverse(pending.begin(), pending.end());
  scanners::any_sequence rest = tokens;
  std::string text;
  // Tokens consumed so far; reading at the end of input consumes nothing.
  std::int64_t position = 0;
  std::vector<open_expansion> open;
  std::unordered_map<std::string, std::int32_t> ids;
  std::vector<open_count> counts;
  std::map<std::pair<std::int32_t, const symbol*>, std::string> rule_texts;  // by nonterminal and right side
  while (!pending.empty()) {
    symbol top = std::move(pending.back());
    pending.pop_back();
    if (const auto* t = top.if_is<terminal>()) {
      scanners::next_token next = scanners::get_token(rest);
      if (!scanners::token_class_equals(t->token, next.token)) return std::nullopt;
      if (!scanners::is_end_of_file(next.token)) ++position;
      rest = next.rest;
      continue;
    }
    const std::string& name = top.as<nonterminal>().name;
    auto [at, fresh] = ids.emplace(name, static_cast<std::int32_t>(counts.size()));
    if (fresh) counts.emplace_back();
    std::int32_t id = at->second;
    // An expansion stays open while the stack is at or above its base. With N -> a N, popping that
    // last N leaves the size equal to base, so the new expansion of N counts as nested inside the
    // old one. That is why N -> N is caught.
    while (!open.empty() && open.back().base > pending.size()) {
      open_count& c = counts[static_cast<std::size_t>(open.back().nonterminal)];
      // Only expansions begun at the count's recorded position are in the count; it was reset when
      // the position moved on.
      if (c.position == open.back().position) --c.count;
      open.pop_back();
    }
    open_count& mine = counts[static_cast<std::size_t>(id)];
    if (mine.position == position && mine.count > 0)
      basecap::raise("left recursion: " + top.to_string() + " is expanded again without consuming input");

    auto [word, unused] = scanner_util::take_upto(parser.lookahead, rest);
    std::vector<scanners::token_kind> kinds;
    // The word ends at its first end-of-file kind, so a word [x, eof, eof] becomes [x, eof].
    for (const scanners::token_kind& k : word) {
      kinds.push_back(k);
      if (k.name == end_of_file) break;
    }
    // A word the table lacks throws from inside the table function.
    lib::list<symbol> rhs = parser.parsetable(top, scanners::word_kind(std::move(kinds)));

    // The count restarts whenever the input position differs from the one it was recorded at.
    if (mine.position != position) mine = open_count{position, 0};
    ++mine.count;
    open.push_back(open_expansion{id, position, pending.size()});
    // The text "N -> rhs" followed by a newline and indent is built on a key's first use and
    // reused after that.
    auto [cached, unseen] = rule_texts.try_emplace({id, rhs.begin()});
    if (unseen) cached->second = top.to_string() + " -> " + prettyPrint(rhs) + "\n  ";
    text += cached->second;
    // Pushing right to left leaves the first symbol of the right side on top.
    for (std::size_t i = rhs.size(); i-- > 0;) pending.push_back(rhs[i]);
  }
  // Input left over after the stack empties means there is no parse.
  if (!scanners::empty(rest)) return std::nullopt;
  return new_action_value(text);
}

any_parser sll_parser(parsers::grammar g, std::int32_t k, parseTable table, std::string description) {
  return make_parser(sll_parser_specific(std::move(g), k, std::move(table), std::move(description)));
}

sllParser sll_parser_specific(parsers::grammar g, std::int32_t k, parseTable table, std::string description) {
  return sllParser{std::move(g), k, std::move(table), std::move(description)};
}

}  // namespace parsers::sllParser
