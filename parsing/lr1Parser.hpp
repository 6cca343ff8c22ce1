// The LR parser value and its parse engine: a deterministic shift-reduce loop over any token
// sequence that runs the rules' actions and reports a syntax error with the derivation so far.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "model/parsers.hpp"

namespace parsers::lr1Parser {

// ---------------------------------------------------------------------------------------------
// Actions

struct shift {
  static constexpr std::string_view ctor = "shift";
  auto fields() const { return std::tie(); }
};
struct reduce {
  static constexpr std::string_view ctor = "reduce";
  production rule;
  auto fields() const { return std::tie(rule); }
};
struct accept {
  static constexpr std::string_view ctor = "accept";
  auto fields() const { return std::tie(); }
};
struct error {
  static constexpr std::string_view ctor = "error";
  auto fields() const { return std::tie(); }
};

// In the standard order shift < reduce < accept < error; two reduces by their rules, whose
// actions are reached when the sides are equal.
struct parserAction : lib::sum<shift, reduce, accept, error> {
  static constexpr std::string_view module = "parsers:lr1Parser", type_name = "parserAction";
  using sum::sum;
  std::string to_string() const;
};

// Equality and order that look at a reduction's sides only, never at its action.
bool parserAction_equals(const parserAction& a, const parserAction& b);
// Every reduce before every other action; reduces as the lists of their left and right sides.
lib::comparison_result parserAction_compare(const parserAction& a, const parserAction& b);

template <class T>
using actionTable = lib::func<parserAction(T, scanners::token_kind)>;
template <class T>
using gotoTable = lib::func<T(T, symbol)>;

// ---------------------------------------------------------------------------------------------
// The parse stack and the error that collects the derivation context

template <class T>
struct stack_symbol {
  static constexpr std::string_view module = "parsers:lr1Parser", type_name = "stack_symbol", ctor = "stack_symbol";
  using type_args = std::tuple<T>;
  T state;
  actionType stack_value;
  auto fields() const { return std::tie(state, stack_value); }
  std::string to_string() const { return lib::print(state); }
};

struct collect_parse_exception {
  static constexpr std::string_view module = "parsers:lr1Parser", type_name = "collect_parse_exception",
                                    ctor = "collect_parse_exception";
  std::string message;
  lib::list<symbol> context;
  auto fields() const { return std::tie(message, context); }
  std::string to_string() const;
};

// The values of the top n stack symbols, the topmost first, and the stack below them; nothing
// when the stack holds fewer than n symbols.
template <class T>
std::optional<std::tuple<lib::list<actionType>, lib::stack<stack_symbol<T>>>> popExtract(lib::stack<stack_symbol<T>> stack,
                                                                                          std::int32_t n) {
  if (n < 0) basecap::raise("non-negative nesting expected");
  std::vector<actionType> values;
  for (std::int32_t i = 0; i < n; ++i) {
    if (stack.empty()) return std::nullopt;
    values.push_back(stack.top().stack_value);
    stack = stack.pop();
  }
  return std::tuple{lib::list<actionType>(std::move(values)), stack};
}

std::string no_action_message(const std::string& state, const scanners::any_token& token);
[[noreturn]] void throw_with_context(const std::string& message, const std::vector<symbol>& context);
actionType undefined_value();

// ---------------------------------------------------------------------------------------------
// The parser value

template <class T>
struct lr1Parser {
  static constexpr std::string_view module = "parsers:lr1Parser", type_name = "lr1Parser", ctor = "lr1Parser";
  using type_args = std::tuple<T>;

  parsers::grammar grammar;
  T initialState;
  ::parsers::lr1Parser::actionTable<T> actionTable;
  ::parsers::lr1Parser::gotoTable<T> gotoTable;
  std::string description;

  auto fields() const { return std::tie(grammar, initialState, actionTable, gotoTable, description); }

  std::string to_string() const {
    return "LR(1)[" + grammar.to_string() + ": initialState=" + lib::print(initialState) + "\n" + description + "]";
  }

  // At most one value. Nothing runs before the first value is asked for.
  lib::search<actionType> parse(const scanners::any_sequence& tokens) const {
    return lib::search<actionType>([self = *this, tokens, done = false]() mutable -> std::optional<actionType> {
      if (done) return std::nullopt;
      done = true;
      return self.reducingParse(tokens);
    });
  }

  // The shift-reduce loop. The token is the one at the sequence's position at every step, also
  // after a reduction; sequences are values, so it is read once per position. The context
  // records the symbol of every shift and reduction, for the syntax error.
  std::optional<actionType> reducingParse(scanners::any_sequence tokens) const {
    std::vector<stack_symbol<T>> stack{{initialState, undefined_value()}};
    std::vector<symbol> context;
    std::optional<scanners::next_token> read;
    scanners::token_kind kind;
    for (;;) {
      if (!read) {
        read = scanners::get_token(tokens);
        kind = scanners::get_kind(read->token);
      }
      const scanners::next_token& next = *read;
      const T state = stack.back().state;
      parserAction action = actionTable(state, kind);
      if (action.is<shift>()) {
        T target = gotoTable(state, new_terminal(kind));
        stack.push_back({target, actionType{scanners::get_value(next.token)}});
        context.push_back(terminal{next.token});
        tokens = next.rest;
        read.reset();
      } else if (const auto* r = action.if_is<reduce>()) {
        std::size_t n = r->rule.rhs.size();
        // Fewer symbols than the rule needs (the bottom one counts): the parse has no result.
        if (stack.size() < n) return std::nullopt;
        std::vector<actionType> values;
        values.reserve(n);
        for (std::size_t i = stack.size() - n; i < stack.size(); ++i) values.push_back(stack[i].stack_value);
        stack.resize(stack.size() - n);
        actionType value = r->rule.action(lib::list<actionType>(std::move(values)));
        // Nothing left below for the goto: no result either.
        if (stack.empty()) return std::nullopt;
        T target = gotoTable(stack.back().state, r->rule.nt);
        stack.push_back({target, value});
        context.push_back(r->rule.nt);
      } else if (action.is<accept>()) {
        return stack.back().stack_value;
      } else {
        throw_with_context(no_action_message(lib::print(state), next.token), context);
      }
    }
  }
};

template <lib::printable T>
any_parser lr1_parser(parsers::grammar g, T initial, actionTable<T> actions, gotoTable<T> gotos, std::string description) {
  return make_parser(lr1Parser<T>{std::move(g), std::move(initial), std::move(actions), std::move(gotos),
                                  std::move(description)});
}

template <lib::printable T>
lr1Parser<T> lr1_parser_specific(parsers::grammar g, T initial, actionTable<T> actions, gotoTable<T> gotos,
                                 std::string description) {
  return lr1Parser<T>{std::move(g), std::move(initial), std::move(actions), std::move(gotos), std::move(description)};
}

}  // namespace parsers::lr1Parser
