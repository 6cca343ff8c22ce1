#include "parsing/syntheticParser.hpp"

#include <deque>
#include <unordered_map>

#include "parsing/backtracking.hpp"

namespace parsers::syntheticParser {

namespace {

// A persistent parse stack; each cell knows how many symbols from it down need a token.
struct cell {
  const symbol* top;
  const cell* below;
  std::size_t needs;
};

// The expansions made so far, the latest first.
struct expansion {
  std::int32_t rule;
  const expansion* before;
};

// A nonterminal's rules not yet tried, with the configuration to try them in.
struct choice {
  const std::vector<std::int32_t>* rules;
  const cell* rest;
  const expansion* made;
  std::uint32_t next;
  std::uint32_t position;
};

class search_state {
 public:
  search_state(const grammar& g, const scanners::any_sequence& tokens, const lib::list<stack_symbol>& stack)
      : g_(g), tokens_(tokens) {
    for (std::size_t p = 0; p < g.productions.size(); ++p) {
      const production& rule = g.productions[p];
      texts_.push_back(rule.to_string() + "\n  ");
      if (const auto* n = rule.nt.if_is<nonterminal>()) rules_of_[n->name].push_back(static_cast<std::int32_t>(p));
    }
    find_needs();
    stack_ = stack;
    const cell* c = nullptr;
    for (std::size_t i = stack_.size(); i-- > 0;) c = push(&stack_[i], c);
    at_ = c;
    live_ = fits(c, 0);
  }

  std::optional<actionType> next() {
    for (;;) {
      steps_.step();
      while (!live_)
        if (!backtrack()) return std::nullopt;
      if (at_ == nullptr) {
        live_ = false;
        if (scanners::empty(tokens_.sequence_at(position_))) return result();
        continue;
      }
      const symbol& top = *at_->top;
      if (const auto* t = top.if_is<terminal>()) {
        live_ = scanners::token_class_equals(t->token, tokens_.token_at(position_));
        at_ = at_->below;
        ++position_;
        continue;
      }
      auto it = rules_of_.find(top.as<nonterminal>().name);
      if (it == rules_of_.end()) {
        live_ = false;
        continue;
      }
      choices_.push_back(choice{&it->second, at_->below, made_, 0, static_cast<std::uint32_t>(position_)});
      live_ = false;
    }
  }

 private:
  // Takes the next rule of the latest choice point.
  bool backtrack() {
    if (choices_.empty()) return false;
    choice& c = choices_.back();
    std::int32_t rule = (*c.rules)[c.next++];
    const cell* rest = c.rest;
    position_ = c.position;
    made_ = new expansion{rule, c.made};
    if (c.next == c.rules->size()) choices_.pop_back();
    const lib::list<symbol>& rhs = g_.productions[static_cast<std::size_t>(rule)].rhs;
    for (std::size_t i = rhs.size(); i-- > 0;) rest = push(&rhs[i], rest);
    at_ = rest;
    live_ = fits(rest, position_);
    return true;
  }

  const cell* push(const symbol* s, const cell* below) const {
    return new cell{s, below, (below ? below->needs : 0) + needs_token(*s)};
  }

  // A branch whose symbols need more tokens than remain can never succeed.
  bool fits(const cell* c, std::size_t position) { return c == nullptr || tokens_.at_least(position, c->needs); }

  // Terminals of the end-of-file kind match again and again at the end, so they need no token;
  // nor does a nonterminal that derives nothing else.
  std::size_t needs_token(const symbol& s) const {
    if (const auto* t = s.if_is<terminal>()) return scanners::get_kind(t->token).name == end_of_file_ ? 0 : 1;
    auto it = needs_.find(s.as<nonterminal>().name);
    return it == needs_.end() ? 1 : it->second;
  }

  void find_needs() {
    for (const auto& [name, rules] : rules_of_) needs_[name] = 1;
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
    std::vector<std::int32_t> rules;
    for (const expansion* e = made_; e; e = e->before) rules.push_back(e->rule);
    std::string text;
    for (std::size_t i = rules.size(); i-- > 0;) text += texts_[static_cast<std::size_t>(rules[i])];
    return new_action_value(text);
  }

  const grammar& g_;
  const std::string end_of_file_ = scanners::token_kind::end_of_file().name;
  backtracking::token_cache tokens_;
  backtracking::step_counter steps_;
  lib::list<stack_symbol> stack_;
  std::vector<std::string> texts_;
  std::unordered_map<std::string, std::vector<std::int32_t>> rules_of_;
  std::unordered_map<std::string, std::size_t> needs_;
  std::deque<choice> choices_;  // grows in chunks: no block as large as the search
  const cell* at_ = nullptr;
  std::size_t position_ = 0;
  const expansion* made_ = nullptr;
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
