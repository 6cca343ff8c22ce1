#include "parsing/analyticParser.hpp"

#include <algorithm>
#include <unordered_map>

#include "parsing/backtracking.hpp"

namespace parsers::analyticParser {

namespace {

// A persistent parse stack, its entries in a block stack: each names its symbol and the entry
// below it, and holds its value.
struct entry {
  std::int32_t symbol;  // a nonterminal by number, or ~position for the token shifted there
  std::int32_t below;   // -1 at the bottom
  actionType value;
};

// A configuration and the alternative to try next: 0 accept, 1 + i the i-th rule, then shift.
// Its stack's top entry was made with it, so the entries above that one belong to searches
// that have ended.
struct frame {
  std::int32_t stack;  // -1 when empty
  std::uint32_t position;
  std::uint32_t next;
};

class search_state {
 public:
  search_state(const grammar& g, const scanners::any_sequence& tokens) : g_(g), tokens_(tokens) {
    std::unordered_map<std::string, std::int32_t> numbers;
    for (const production& p : g.productions)
      if (const auto* n = p.nt.if_is<nonterminal>()) numbers.try_emplace(n->name, static_cast<std::int32_t>(numbers.size()));
    // A right side's symbol: a nonterminal's number (-2 for a name no rule defines, which no
    // entry holds), or -1 for a terminal, matched by kind.
    auto number_of = [&](const symbol& s) -> std::int32_t {
      const auto* n = s.if_is<nonterminal>();
      if (!n) return -1;
      auto it = numbers.find(n->name);
      return it == numbers.end() ? -2 : it->second;
    };
    for (const production& p : g.productions) {
      lhs_.push_back(parsers::is_nonterminal(p.nt) ? number_of(p.nt) : -1);
      std::vector<std::int32_t> rhs;
      for (const symbol& s : p.rhs) rhs.push_back(number_of(s));
      rhs_.push_back(std::move(rhs));
    }
    start_ = number_of(g.start);
    frames_.push_back(frame{-1, 0, 0});
  }

  std::optional<actionType> next() {
    const std::size_t rules = g_.productions.size();
    while (!frames_.empty()) {
      steps_.step();
      frame& f = frames_.back();
      std::size_t alternative = f.next++;
      if (alternative == 0) {
        if (f.stack >= 0 && entries_[static_cast<std::size_t>(f.stack)].below < 0 && is_start(f.stack) &&
            scanners::empty(tokens_.sequence_at(f.position)))
          return entries_[static_cast<std::size_t>(f.stack)].value;
        continue;
      }
      if (alternative <= rules) {
        const std::size_t r = alternative - 1;
        if (lhs_[r] < 0) continue;
        const production& p = g_.productions[r];
        // The entries that match the right side read backwards, and the stack below them; their
        // values are gathered only once they all match.
        std::int32_t below = f.stack;
        bool matched = true;
        for (std::size_t i = rhs_[r].size(); matched && i-- > 0;) {
          matched = below >= 0 && matches(p.rhs[i], rhs_[r][i], entries_[static_cast<std::size_t>(below)]);
          if (matched) below = entries_[static_cast<std::size_t>(below)].below;
        }
        if (!matched) continue;
        std::vector<actionType> values(rhs_[r].size());
        const std::int32_t stack = f.stack;
        std::int32_t e = stack;
        for (std::size_t i = values.size(); i-- > 0; e = entries_[static_cast<std::size_t>(e)].below)
          values[i] = entries_[static_cast<std::size_t>(e)].value;
        const std::uint32_t position = f.position;
        actionType value = p.action(lib::list<actionType>(std::move(values)));
        frames_.push_back(frame{push(stack, entry{lhs_[r], below, value}), position, 0});
        continue;
      }
      // Shift is the last alternative: its configuration replaces this one.
      frame shifting = f;
      frames_.pop_back();
      const scanners::any_token& x = tokens_.token_at(shifting.position);
      // Past the last token nothing can be shifted.
      if (scanners::is_end_of_file(x)) continue;
      actionType value{scanners::get_value(x)};
      std::int32_t shifted = ~static_cast<std::int32_t>(shifting.position);
      frames_.push_back(frame{push(shifting.stack, entry{shifted, shifting.stack, value}), shifting.position + 1U, 0});
    }
    return std::nullopt;
  }

 private:
  // Puts e above the entry `top`, whose frame is the latest, and returns its place.
  std::int32_t push(std::int32_t top, const entry& e) {
    entries_.truncate(static_cast<std::size_t>(top + 1));
    entries_.push_back(e);
    return top + 1;
  }

  // A right side's symbol against a stack entry: nonterminals by name, terminals by kind name.
  bool matches(const symbol& expected, std::int32_t number, const entry& found) {
    if (number == -1)
      return found.symbol < 0 && scanners::token_class_equals(expected.as<terminal>().token,
                                                              tokens_.token_at(static_cast<std::size_t>(~found.symbol)));
    return found.symbol >= 0 && found.symbol == number;
  }

  bool is_start(std::int32_t e) {
    const entry& top = entries_[static_cast<std::size_t>(e)];
    if (top.symbol >= 0) return top.symbol == start_;
    return g_.start.is<terminal>() &&
           lib::equals(symbol(terminal{tokens_.token_at(static_cast<std::size_t>(~top.symbol))}), g_.start);
  }

  const grammar& g_;
  backtracking::token_cache tokens_;
  backtracking::step_counter steps_;
  std::vector<std::int32_t> lhs_;                // per rule: its nonterminal's number, -1 for a terminal
  std::vector<std::vector<std::int32_t>> rhs_;  // per rule: its symbols' numbers
  std::int32_t start_ = -1;
  backtracking::block_stack<entry, true> entries_;
  backtracking::block_stack<frame> frames_;
};

}  // namespace

lib::search<actionType> reducingParse(const grammar& g, const scanners::any_sequence& tokens) {
  auto* grammar_copy = new grammar(g);
  search_state* state = nullptr;
  return lib::search<actionType>([grammar_copy, tokens, state]() mutable -> std::optional<actionType> {
    if (!state) state = new search_state(*grammar_copy, tokens);
    return state->next();
  });
}

std::optional<std::tuple<lib::list<actionType>, parse_stack>> popExpect(const parse_stack& stack,
                                                                        const lib::list<symbol>& expected) {
  std::vector<actionType> values;
  std::size_t at = 0;
  for (const symbol& want : expected) {
    if (at == stack.size()) return std::nullopt;
    const symbol& have = stack[at].symbol;
    bool same = want.is<nonterminal>()
                    ? have.is<nonterminal>() && have.as<nonterminal>().name == want.as<nonterminal>().name
                    : have.is<terminal>() && scanners::token_class_equals(want.as<terminal>().token, have.as<terminal>().token);
    if (!same) return std::nullopt;
    values.push_back(stack[at++].value);
  }
  return std::tuple<lib::list<actionType>, parse_stack>{lib::list<actionType>(std::move(values)), stack.drop(at)};
}

namespace {

// The search on values: every configuration a frame with the alternative it tries next (0
// accept, 1 + i the i-th rule, then shift), the frames on an explicit stack.
struct value_frame {
  parse_stack stack;
  scanners::any_sequence tokens;
  std::size_t next;
};

parse_stack push(const parse_stack& stack, stack_symbol entry) {
  std::vector<stack_symbol> entries{std::move(entry)};
  entries.insert(entries.end(), stack.begin(), stack.end());
  return parse_stack(std::move(entries));
}

std::optional<actionType> next_value(const grammar& g, std::vector<value_frame>& frames, backtracking::step_counter& steps) {
  const std::size_t rules = g.productions.size();
  while (!frames.empty()) {
    steps.step();
    value_frame& f = frames.back();
    std::size_t alternative = f.next++;
    if (alternative == 0) {
      if (f.stack.size() == 1 && lib::equals(f.stack.front().symbol, g.start) && scanners::empty(f.tokens))
        return f.stack.front().value;
      continue;
    }
    if (alternative <= rules) {
      const production& p = g.productions[alternative - 1];
      if (!p.nt.is<nonterminal>()) continue;
      std::vector<symbol> reversed(p.rhs.begin(), p.rhs.end());
      std::reverse(reversed.begin(), reversed.end());
      auto popped = popExpect(f.stack, lib::list<symbol>(std::move(reversed)));
      if (!popped) continue;
      std::vector<actionType> values = std::get<0>(*popped).vec();
      std::reverse(values.begin(), values.end());
      actionType value = p.action(lib::list<actionType>(std::move(values)));
      value_frame reduced{push(std::get<1>(*popped), stack_symbol{p.nt, value}), f.tokens, 0};
      frames.push_back(std::move(reduced));
      continue;
    }
    value_frame shifting = std::move(f);
    frames.pop_back();
    scanners::next_token n = scanners::get_token(shifting.tokens);
    if (scanners::is_end_of_file(n.token)) continue;
    actionType value{scanners::get_value(n.token)};
    frames.push_back(value_frame{push(shifting.stack, stack_symbol{terminal{n.token}, value}), n.rest, 0});
  }
  return std::nullopt;
}

}  // namespace

lib::search<actionType> reducingParse(const grammar& g, const scanners::any_sequence& tokens, const parse_stack& stack) {
  auto* state = new std::tuple<grammar, std::vector<value_frame>, backtracking::step_counter>{
      g, {value_frame{stack, tokens, 0}}, {}};
  return lib::search<actionType>([state]() -> std::optional<actionType> {
    auto& [grammar_, frames, steps] = *state;
    return next_value(grammar_, frames, steps);
  });
}

lib::search<actionType> analyticParser::parse(const scanners::any_sequence& tokens) const {
  return reducingParse(grammar, tokens);
}

any_parser analytic_parser(parsers::grammar g) { return make_parser(analyticParser{std::move(g)}); }

}  // namespace parsers::analyticParser
