// Grammars for the parser-generation benchmarks, built in code.
#pragma once

#include <string>
#include <vector>

#include "model/parsers.hpp"

namespace bench_grammars {

inline parsers::symbol nt(const std::string& n) { return parsers::new_nonterminal(n); }
inline parsers::symbol t(const std::string& n) { return parsers::new_terminal(scanners::token_kind{n}); }

inline parsers::production rule(const std::string& left, std::vector<parsers::symbol> right) {
  return parsers::new_rule(nt(left), lib::list<parsers::symbol>(std::move(right)),
                           parsers::action_function([](lib::list<parsers::actionType> v) {
                             return v.empty() ? parsers::new_action_value(0) : v.front();
                           }));
}

// A statement language over an expression grammar with `levels` left-associative precedence
// levels, each with its own operator, and `forms` further statements "kwN E0 endN": every
// expression context with its own closing keyword is a further copy of the expression states
// in the canonical automaton.
inline parsers::grammar statements(int levels, int forms = 0) {
  std::vector<parsers::production> rules{
      rule("Prog", {nt("Stmts")}),
      rule("Stmts", {nt("Stmt")}),
      rule("Stmts", {nt("Stmts"), t(";"), nt("Stmt")}),
      rule("Stmt", {t("id"), t("="), nt("E0")}),
      rule("Stmt", {t("if"), nt("E0"), t("then"), nt("Stmt"), t("end")}),
      rule("Stmt", {t("if"), nt("E0"), t("then"), nt("Stmt"), t("else"), nt("Stmt"), t("end")}),
      rule("Stmt", {t("while"), nt("E0"), t("do"), nt("Stmt")}),
      rule("Stmt", {t("{"), nt("Stmts"), t("}")}),
      rule("Stmt", {t("print"), nt("E0")}),
  };
  for (int f = 0; f < forms; ++f)
    rules.push_back(rule("Stmt", {t("kw" + std::to_string(f)), nt("E0"), t("end" + std::to_string(f))}));
  for (int i = 0; i < levels; ++i) {
    std::string e = "E" + std::to_string(i), next = "E" + std::to_string(i + 1);
    rules.push_back(rule(e, {nt(e), t("op" + std::to_string(i)), nt(next)}));
    rules.push_back(rule(e, {nt(next)}));
  }
  std::string last = "E" + std::to_string(levels);
  rules.push_back(rule(last, {t("id")}));
  rules.push_back(rule(last, {t("num")}));
  rules.push_back(rule(last, {t("("), nt("E0"), t(")")}));
  rules.push_back(rule(last, {t("-"), nt(last)}));
  return parsers::grammar{nt("Prog"), lib::list<parsers::production>(std::move(rules))};
}

}  // namespace bench_grammars
