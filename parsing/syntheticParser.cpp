#include "parsing/syntheticParser.hpp"

#include <unordered_map>

#include "parsing/backtracking.hpp"

namespace parsers::syntheticParser {

namespace {

// The symbols of every right side lie one after another, each side followed by an end mark,
// and after them the stack the search starts from: a place in this layout stands for the
// symbols from it to its side's end. The parse stack is a place on top of a persistent stack
// of places (cells), so taking a rule points at its symbols, and only a place with symbols
// left after an expanded nonterminal is kept in a cell.
struct cell {
  std::int32_t place;
  std::int32_t below;   // -1 at the bottom
  std::uint32_t needs;  // tokens needed by the symbols from this place down
};

// A nonterminal's rules not yet tried: the length of the derivation when it was expanded (the
// rule taken for it comes next there), the position in the sentence, the stack below it, and
// the cells made so far, which are all that its later rules can see.
struct choice {
  std::int32_t made;
  std::uint32_t position;
  std::int32_t rest;
  std::int32_t cells;
};

class search_state {
 public:
  search_state(const grammar& g, const scanners::any_sequence& tokens, const lib::list<stack_symbol>& stack)
      : g_(g), tokens_(tokens), stack_(stack) {
    std::unordered_map<std::string, std::int32_t> last;
    next_rule_.assign(g.productions.size(), -1);
    for (std::size_t p = 0; p < g.productions.size(); ++p) {
      const production& rule = g.productions[p];
      texts_.push_back(rule.to_string() + "\n  ");
      if (const auto* n = rule.nt.if_is<nonterminal>()) {
        auto [at, first] = last.try_emplace(n->name, static_cast<std::int32_t>(p));
        if (first)
          first_rule_of_[n->name] = static_cast<std::int32_t>(p);
        else
          next_rule_[static_cast<std::size_t>(at->second)] = static_cast<std::int32_t>(p);
        at->second = static_cast<std::int32_t>(p);
      }
    }
    find_needs();
    for (const production& rule : g.productions) {
      base_.push_back(static_cast<std::int32_t>(symbols_.size()));
      lay_out(rule.rhs);
    }
    std::int32_t start = static_cast<std::int32_t>(symbols_.size());
    lay_out(stack_);
    needs_from_.assign(symbols_.size(), 0);
    for (std::size_t i = symbols_.size(); i-- > 0;)
      if (symbols_[i]) needs_from_[i] = needs_from_[i + 1] + static_cast<std::uint32_t>(needs_token(*symbols_[i]));
    place_ = start;
    live_ = fits();
  }

  std::optional<actionType> next() {
    for (;;) {
      steps_.step();
      while (!live_)
        if (!backtrack()) return std::nullopt;
      if (stack_empty()) {
        live_ = false;
        if (scanners::empty(tokens_.sequence_at(position_))) return result();
        continue;
      }
      const symbol& top = *symbols_[static_cast<std::size_t>(place_)];
      if (const auto* t = top.if_is<terminal>()) {
        live_ = scanners::token_class_equals(t->token, tokens_.token_at(position_));
        pop();
        ++position_;
        continue;
      }
      std::int32_t first = first_rule_[static_cast<std::size_t>(place_)];
      if (first < 0) {
        live_ = false;
        continue;
      }
      std::int32_t rest = rest_;
      if (symbols_[static_cast<std::size_t>(place_) + 1]) {
        rest = static_cast<std::int32_t>(cells_.size());
        cells_.push_back(cell{place_ + 1, rest_, needs_from_[static_cast<std::size_t>(place_) + 1] + needs_of(rest_)});
      }
      choices_.push_back(choice{static_cast<std::int32_t>(made_.size()), static_cast<std::uint32_t>(position_), rest,
                                static_cast<std::int32_t>(cells_.size())});
      made_.push_back(~first);  // not taken yet: the next rule is the first
      live_ = false;
    }
  }

 private:
  // Takes the next rule of the latest choice point.
  bool backtrack() {
    if (choices_.empty()) return false;
    const choice c = choices_.back();
    std::int32_t taken = made_[static_cast<std::size_t>(c.made)];
    std::int32_t rule = taken < 0 ? ~taken : next_rule_[static_cast<std::size_t>(taken)];
    if (next_rule_[static_cast<std::size_t>(rule)] < 0) choices_.pop_back();
    made_.truncate(static_cast<std::size_t>(c.made));
    made_.push_back(rule);
    cells_.truncate(static_cast<std::size_t>(c.cells));
    position_ = c.position;
    place_ = base_[static_cast<std::size_t>(rule)];
    rest_ = c.rest;
    if (!symbols_[static_cast<std::size_t>(place_)]) pop_cell();
    live_ = fits();
    return true;
  }

  void lay_out(const lib::list<symbol>& side) {
    for (const symbol& s : side) {
      symbols_.push_back(&s);
      std::int32_t first = -1;
      if (const auto* n = s.if_is<nonterminal>()) {
        auto it = first_rule_of_.find(n->name);
        if (it != first_rule_of_.end()) first = it->second;
      }
      first_rule_.push_back(first);
    }
    symbols_.push_back(nullptr);
    first_rule_.push_back(-1);
  }

  bool stack_empty() const { return !symbols_[static_cast<std::size_t>(place_)] && rest_ < 0; }
  std::uint32_t needs_of(std::int32_t c) const { return c < 0 ? 0 : cells_[static_cast<std::size_t>(c)].needs; }

  void pop() {
    ++place_;
    if (!symbols_[static_cast<std::size_t>(place_)]) pop_cell();
  }
  void pop_cell() {
    if (rest_ < 0) return;
    const cell& c = cells_[static_cast<std::size_t>(rest_)];
    place_ = c.place;
    rest_ = c.below;
  }

  // A branch whose symbols need more tokens than remain can never succeed.
  bool fits() {
    return stack_empty() ||
           tokens_.at_least(position_, needs_from_[static_cast<std::size_t>(place_)] + needs_of(rest_));
  }

  // Terminals of the end-of-file kind match again and again at the end, so they need no token;
  // nor does a nonterminal that derives nothing else.
  std::size_t needs_token(const symbol& s) const {
    if (const auto* t = s.if_is<terminal>()) return scanners::get_kind(t->token).name == end_of_file_ ? 0 : 1;
    auto it = needs_.find(s.as<nonterminal>().name);
    return it == needs_.end() ? 1 : it->second;
  }

  void find_needs() {
    for (const auto& [name, rule] : first_rule_of_) needs_[name] = 1;
    for (bool changed = true; changed;) {
      changed = false;
      for (const production& p : g_.productions) {
        const auto* n = p.nt.if_is<nonterminal>();
        if (!n || needs_[n->name] == 0) continue;
        bool none = true;
        for (const symbol& s : p.rhs) none = none && needs_token(s) == 0;
        if (none) {
          needs_[n->name] = 0;
          changed = true;
        }
      }
    }
  }

  actionType result() const {
    std::string text;
    for (std::size_t i = 0; i < made_.size(); ++i) text += texts_[static_cast<std::size_t>(made_[i])];
    return new_action_value(text);
  }

  const grammar& g_;
  const std::string end_of_file_ = scanners::token_kind::end_of_file().name;
  backtracking::token_cache tokens_;
  backtracking::step_counter steps_;
  lib::list<stack_symbol> stack_;
  std::vector<std::string> texts_;
  std::unordered_map<std::string, std::int32_t> first_rule_of_;
  std::vector<std::int32_t> next_rule_;  // per rule: the next rule of its nonterminal, or -1
  std::unordered_map<std::string, std::size_t> needs_;
  std::vector<const symbol*> symbols_;     // per place; null at an end mark
  std::vector<std::int32_t> first_rule_;   // per place: a nonterminal's first rule, else -1
  std::vector<std::uint32_t> needs_from_;  // per place: tokens needed up to its side's end
  std::vector<std::int32_t> base_;         // per rule: the place of its first symbol
  backtracking::block_stack<cell> cells_;
  backtracking::block_stack<choice> choices_;
  backtracking::block_stack<std::int32_t> made_;  // the rules of the derivation so far
  std::int32_t place_ = 0;
  std::int32_t rest_ = -1;
  std::size_t position_ = 0;
  bool live_ = true;
};

}  // namespace

lib::search<actionType> predictiveParse(const grammar& g, const scanners::any_sequence& tokens,
                                        const lib::list<stack_symbol>& stack) {
  auto* grammar_copy = new grammar(g);
  search_state* state = nullptr;
  return lib::search<actionType>([grammar_copy, tokens, stack, state]() mutable -> std::optional<actionType> {
    if (!state) state = new search_state(*grammar_copy, tokens, stack);
    return state->next();
  });
}

lib::search<actionType> syntheticParser::parse(const scanners::any_sequence& tokens) const {
  return predictiveParse(grammar, tokens, lib::list<stack_symbol>{grammar.start});
}

any_parser synthetic_parser(parsers::grammar g) { return make_parser(syntheticParser{std::move(g)}); }

}  // namespace parsers::syntheticParser
