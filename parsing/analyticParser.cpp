#include "parsing/analyticParser.hpp"

#include <deque>

#include "parsing/backtracking.hpp"

namespace parsers::analyticParser {

namespace {

// A persistent parse stack of symbols with their values.
struct entry {
  const symbol* mark;
  actionType value;
  const entry* below;
  std::size_t depth;
};

// A configuration and the alternative to try next: 0 accept, 1 + i the i-th rule, then shift.
struct frame {
  const entry* stack;
  std::uint32_t position;
  std::uint32_t next;
};

// A right side's symbol against a stack entry: nonterminals by name, terminals by kind name.
bool matches(const symbol& expected, const symbol& found) {
  if (const auto* t = expected.if_is<terminal>()) {
    const auto* u = found.if_is<terminal>();
    return u && scanners::token_class_equals(t->token, u->token);
  }
  const auto* n = found.if_is<nonterminal>();
  return n && n->name == expected.as<nonterminal>().name;
}

// The values of the entries that match the right side read backwards, in right-side order, and
// the stack below them.
std::optional<std::tuple<std::vector<actionType>, const entry*>> popExpect(const entry* stack,
                                                                            const lib::list<symbol>& rhs) {
  std::vector<actionType> values(rhs.size());
  for (std::size_t i = rhs.size(); i-- > 0;) {
    if (!stack || !matches(rhs[i], *stack->mark)) return std::nullopt;
    values[i] = stack->value;
    stack = stack->below;
  }
  return std::tuple{std::move(values), stack};
}

class search_state {
 public:
  search_state(const grammar& g, const scanners::any_sequence& tokens) : g_(g), tokens_(tokens) {
    frames_.push_back(frame{nullptr, 0, 0});
  }

  std::optional<actionType> next() {
    const std::size_t rules = g_.productions.size();
    while (!frames_.empty()) {
      steps_.step();
      frame& f = frames_.back();
      std::size_t alternative = f.next++;
      if (alternative == 0) {
        if (f.stack && f.stack->depth == 1 && lib::equals(*f.stack->mark, g_.start) &&
            scanners::empty(tokens_.sequence_at(f.position)))
          return f.stack->value;
        continue;
      }
      if (alternative <= rules) {
        const production& p = g_.productions[alternative - 1];
        if (!parsers::is_nonterminal(p.nt)) continue;
        auto popped = popExpect(f.stack, p.rhs);
        if (!popped) continue;
        auto& [values, below] = *popped;
        std::uint32_t position = f.position;
        actionType value = p.action(lib::list<actionType>(std::move(values)));
        frames_.push_back(frame{new entry{&p.nt, value, below, (below ? below->depth : 0) + 1}, position, 0});
        continue;
      }
      // Shift is the last alternative: its configuration replaces this one.
      frame shifting = f;
      frames_.pop_back();
      const scanners::any_token& x = tokens_.token_at(shifting.position);
      // Past the last token nothing can be shifted.
      if (scanners::is_end_of_file(x)) continue;
      actionType value{scanners::get_value(x)};
      const symbol* mark = new symbol(terminal{x});
      frames_.push_back(frame{new entry{mark, value, shifting.stack, (shifting.stack ? shifting.stack->depth : 0) + 1},
                              shifting.position + 1U, 0});
    }
    return std::nullopt;
  }

 private:
  const grammar& g_;
  backtracking::token_cache tokens_;
  backtracking::step_counter steps_;
  std::deque<frame> frames_;  // grows in chunks: no block as large as the search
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

lib::search<actionType> analyticParser::parse(const scanners::any_sequence& tokens) const {
  return reducingParse(grammar, tokens);
}

any_parser analytic_parser(parsers::grammar g) { return make_parser(analyticParser{std::move(g)}); }

}  // namespace parsers::analyticParser
