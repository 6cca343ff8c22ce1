// The context-free grammar model (symbols, rules, grammars), semantic values, the parse error
// record and the parser interface.
#pragma once

#include <optional>
#include <string>

#include "base/basecap.hpp"
#include "model/scanners.hpp"

namespace parsers {

// ---------------------------------------------------------------------------------------------
// Semantic values: a box holding a value of any printable type.

struct actionType {
  static constexpr std::string_view module = "parsers", type_name = "actionType", ctor = "actionType";
  lib::univ value;
  auto fields() const { return std::tie(value); }
  std::string to_string() const { return value.ops().print(value.value()); }
};

template <lib::printable T>
actionType new_action_value(T value) {
  return actionType{lib::make_univ(std::move(value))};
}

// The held value with its own dynamic type.
inline lib::univ action_value(const actionType& v) { return v.value; }

template <class T>
std::optional<T> action_value_to_type(const actionType& v) {
  return basecap::cast<T>(v.value);
}

// The error record that parsers and parse tables throw.
struct parse_exception {
  static constexpr std::string_view module = "parsers", type_name = "parse_exception", ctor = "parse_exception";
  std::string message;
  auto fields() const { return std::tie(message); }
  std::string to_string() const { return "Parse Exception: " + message; }
};

// ---------------------------------------------------------------------------------------------
// Grammar symbols

struct terminal {
  static constexpr std::string_view ctor = "terminal";
  scanners::any_token token;
  auto fields() const { return std::tie(token); }
};

struct nonterminal {
  static constexpr std::string_view ctor = "nonterminal";
  std::string name;
  auto fields() const { return std::tie(name); }
};

// Every terminal sorts before every nonterminal; terminals by the type of their token, then
// by its value; nonterminals by name.
struct symbol : lib::sum<terminal, nonterminal> {
  static constexpr std::string_view module = "parsers", type_name = "symbol";
  using sum::sum;
  std::string to_string() const;
};

using symbol_chain = lib::list<symbol>;

template <scanners::token_type T>
symbol new_terminal(T token) {
  return terminal{scanners::make_token(std::move(token))};
}
inline symbol new_terminal(scanners::any_token token) { return terminal{std::move(token)}; }
inline symbol new_nonterminal(std::string name) { return nonterminal{std::move(name)}; }
inline bool is_terminal(const symbol& s) { return s.is<terminal>(); }
inline bool is_nonterminal(const symbol& s) { return s.is<nonterminal>(); }

// The texts of the symbols joined by single blanks.
std::string prettyPrint(const symbol_chain& symbols);

// ---------------------------------------------------------------------------------------------
// Rules and grammars

using action_function = lib::func<actionType(lib::list<actionType>)>;
using partial_action_function = lib::func<std::optional<actionType>(lib::list<actionType>)>;

// Orders and equals by left side, right side, then action: two rules with equal sides reach
// their actions and raise the higher-order errors.
struct production {
  static constexpr std::string_view module = "parsers", type_name = "production", ctor = "rule";
  symbol nt;
  symbol_chain rhs;
  action_function action;
  auto fields() const { return std::tie(nt, rhs, action); }
  std::string to_string() const;
};

struct grammar {
  static constexpr std::string_view module = "parsers", type_name = "grammar", ctor = "grammar";
  symbol start;
  lib::list<production> productions;
  auto fields() const { return std::tie(start, productions); }
  std::string to_string() const;
};

production new_rule(symbol nt, symbol_chain rhs, action_function action);
// An action that may give no result is made total; where it gives none, the partial-function
// error for "action for " and the rule's text is raised.
production new_rule(symbol nt, symbol_chain rhs, partial_action_function action);

// Equal left sides and equal right sides; the actions are not looked at.
bool production_equals(const production& a, const production& b);
// The left side followed by the right side, nonterminals only.
symbol_chain production_nonterminals(const production& p);
// The n-th of those, counted from 1.
std::optional<symbol> production_nonterminal(const production& p, std::int32_t n);

lib::set<symbol> vocabulary(const grammar& g);
lib::set<symbol> nonterminals(const grammar& g);
lib::set<symbol> terminals(const grammar& g);

// ---------------------------------------------------------------------------------------------
// The parser interface: parse yields semantic values one at a time, on demand.

struct parser_ops : lib::ValueOps {
  lib::search<actionType> (*parse)(const void* parser, const scanners::any_sequence& tokens);
};

using any_parser = lib::some<parser_ops>;

template <class P>
concept parser_type = lib::printable<P> && requires(const P& p, const scanners::any_sequence& s) {
  { p.parse(s) } -> std::same_as<lib::search<actionType>>;
};

template <parser_type P>
const parser_ops& parser_ops_of() {
  static const parser_ops ops{
      lib::value_ops<P>(),
      [](const void* p, const scanners::any_sequence& s) { return static_cast<const P*>(p)->parse(s); },
  };
  return ops;
}

template <parser_type P>
any_parser make_parser(P p) {
  return any_parser::of(parser_ops_of<P>(), std::move(p));
}

lib::search<actionType> parse(const any_parser& parser, const scanners::any_sequence& tokens);

}  // namespace parsers

