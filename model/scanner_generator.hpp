// The lexical grammar types: items of a regular expression, regular expressions as item lists,
// lexical rules and lexical grammars. The scanner generator computes on them; the model only
// declares them with their printed forms, order and equality.
#pragma once

#include <string>

#include "base/basecap.hpp"
#include "model/char_group.hpp"
#include "model/scanners.hpp"

namespace scanner_generator {

// ---------------------------------------------------------------------------------------------
// One item of a regular expression. The declaration order of the alternatives is the order of
// items, which fixes the numbering of scanner states.

struct character {
  static constexpr std::string_view ctor = "character";
  char signifier;
  auto fields() const { return std::tie(signifier); }
};

struct character_group {
  static constexpr std::string_view ctor = "character_group";
  char_group::char_group group;
  auto fields() const { return std::tie(group); }
};

struct alternation {
  static constexpr std::string_view ctor = "alternation";
  auto fields() const { return std::tie(); }
};

struct iteration {
  static constexpr std::string_view ctor = "iteration";
  auto fields() const { return std::tie(); }
};

struct iteration_more {
  static constexpr std::string_view ctor = "iteration_more";
  auto fields() const { return std::tie(); }
};

struct open {
  static constexpr std::string_view ctor = "open";
  auto fields() const { return std::tie(); }
};

struct close {
  static constexpr std::string_view ctor = "close";
  auto fields() const { return std::tie(); }
};

// The position marker of the scanner construction.
struct position {
  static constexpr std::string_view ctor = "position";
  auto fields() const { return std::tie(); }
};

struct regexp_end_of_file {
  static constexpr std::string_view ctor = "regexp_end_of_file";
  auto fields() const { return std::tie(); }
};

struct atomic_regular_expression
    : lib::sum<character, character_group, alternation, iteration, iteration_more, open, close, position,
               regexp_end_of_file> {
  static constexpr std::string_view module = "scanner_generator", type_name = "atomic_regular_expression";
  using sum::sum;
  // Nothing is escaped, so a printed item list cannot always be split back into its items.
  std::string to_string() const;
  void append_text(std::string& out) const;

  // An item is a token of the item grammar: its value is the item itself, its kind a fixed
  // name for characters and groups and its printed form for the structural items.
  lib::univ get_value() const;
  scanners::token_kind get_kind() const;
  static atomic_regular_expression end_of_file() { return regexp_end_of_file{}; }
};

using regular_expression = lib::list<atomic_regular_expression>;

}  // namespace scanner_generator

// Item lists are printed by the million while scanners are built: one text, items appended.
template <>
struct lib::Print<scanner_generator::regular_expression> {
  static std::string str(const scanner_generator::regular_expression& xs);
};

namespace scanner_generator {

// ---------------------------------------------------------------------------------------------
// Lexical rules and grammars

// What a rule makes of the text it matched.
template <class T>
using lexical_action = lib::func<T(std::string)>;

// Ordered by kind, then expression, then action: two rules with equal kinds and expressions
// reach their actions and raise the higher-order errors.
template <class T>
struct production {
  static constexpr std::string_view module = "scanner_generator", type_name = "production", ctor = "lexical_rule";
  using type_args = std::tuple<T>;
  scanners::token_kind kind;
  regular_expression expression;
  lexical_action<T> action;
  auto fields() const { return std::tie(kind, expression, action); }
  std::string to_string() const { return kind.to_string() + " --> " + lib::print(expression); }
};

// A lexical grammar has no printed form of its own: its rules print as a list.
template <class T>
struct grammar {
  static constexpr std::string_view module = "scanner_generator", type_name = "grammar", ctor = "grammar";
  using type_args = std::tuple<T>;
  lib::list<production<T>> productions;
  auto fields() const { return std::tie(productions); }
};

}  // namespace scanner_generator
