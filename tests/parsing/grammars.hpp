// Grammar fixtures written compactly: "E -> E + T | T ; T -> id". A symbol that begins with an
// upper-case letter is a nonterminal; any other is a terminal holding the token kind of that
// name. The first rule's left side is the start symbol. Every rule's action makes the text
// "Name(v1 v2 ...)" of its values.
#pragma once

#include <sstream>

#include "model/parsers.hpp"

namespace fixtures {

inline parsers::symbol nt(const std::string& name) { return parsers::new_nonterminal(name); }
inline parsers::symbol t(const std::string& name) { return parsers::new_terminal(scanners::token_kind{name}); }

inline parsers::actionType tree_text(const std::string& name, const lib::list<parsers::actionType>& values) {
  std::string out = name + "(";
  for (std::size_t i = 0; i < values.size(); ++i) out += (i ? " " : "") + values[i].to_string();
  return parsers::new_action_value(out + ")");
}

inline parsers::production rule(parsers::symbol left, lib::list<parsers::symbol> right) {
  std::string name = left.is<parsers::nonterminal>() ? left.as<parsers::nonterminal>().name : "?";
  return parsers::new_rule(std::move(left), std::move(right), parsers::action_function([name](lib::list<parsers::actionType> v) {
                             return tree_text(name, v);
                           }));
}

inline parsers::symbol symbol_of(const std::string& word) {
  return (word[0] >= 'A' && word[0] <= 'Z') ? nt(word) : t(word);
}

inline parsers::grammar grammar(const std::string& text) {
  std::vector<parsers::production> rules;
  std::optional<parsers::symbol> start;
  std::istringstream rules_in(text);
  std::string one;
  while (std::getline(rules_in, one, ';')) {
    std::istringstream words(one);
    std::string left, arrow, word;
    if (!(words >> left)) continue;
    words >> arrow;
    if (!start) start = symbol_of(left);
    std::vector<parsers::symbol> right;
    while (words >> word) {
      if (word == "|") {
        rules.push_back(rule(symbol_of(left), lib::list<parsers::symbol>(right)));
        right.clear();
      } else {
        right.push_back(symbol_of(word));
      }
    }
    rules.push_back(rule(symbol_of(left), lib::list<parsers::symbol>(right)));
  }
  return parsers::grammar{start ? *start : nt("S"), lib::list<parsers::production>(std::move(rules))};
}

// A token of a kind with a text, for running parsers: its value is the text.
struct word_token {
  static constexpr std::string_view module = "fixtures", type_name = "word_token", ctor = "word_token";
  std::string kind;
  std::string text;
  auto fields() const { return std::tie(kind, text); }
  std::string to_string() const { return text; }
  lib::univ get_value() const { return lib::make_univ(text); }
  scanners::token_kind get_kind() const { return scanners::token_kind{kind}; }
  static word_token end_of_file() { return word_token{"end_of_file", "eof"}; }
};

// The tokens of a sentence of kind names separated by blanks; each token's text is its kind.
inline scanners::any_sequence sentence(const std::string& text) {
  std::vector<word_token> tokens;
  std::istringstream in(text);
  std::string word;
  while (in >> word) tokens.push_back(word_token{word, word});
  return scanners::make_sequence(lib::list<word_token>(std::move(tokens)));
}

// A small random grammar for differential tests: start S, up to `rules` rules of up to
// `length` - 1 symbols over the nonterminals given and the terminals a, b, c; now and then the
// end-of-file terminal, a terminal of another token type, a terminal left side or a rule twice.
template <class Rng>
parsers::grammar random_grammar(Rng& rng, const std::vector<std::string>& nonterminals, std::size_t rules,
                                std::size_t length) {
  const std::vector<std::string> terminals{"a", "b", "c"};
  auto pick = [&](std::size_t n) { return static_cast<std::size_t>(rng() % n); };
  auto any_symbol = [&]() -> parsers::symbol {
    std::size_t r = pick(40);
    if (r < 16) return nt(nonterminals[pick(nonterminals.size())]);
    if (r == 16) return t("end_of_file");
    if (r == 17) return parsers::new_terminal(word_token{terminals[pick(terminals.size())], "w"});
    return t(terminals[pick(terminals.size())]);
  };
  std::vector<parsers::production> out;
  std::size_t n = 1 + pick(rules);
  for (std::size_t i = 0; i < n; ++i) {
    std::vector<parsers::symbol> rhs;
    std::size_t len = pick(length);
    for (std::size_t k = 0; k < len; ++k) rhs.push_back(any_symbol());
    parsers::symbol left = nt(i == 0 ? "S" : nonterminals[pick(nonterminals.size())]);
    if (pick(60) == 0) left = t("a");
    out.push_back(rule(left, lib::list<parsers::symbol>(rhs)));
    if (pick(60) == 0) out.push_back(out.back());
  }
  return parsers::grammar{nt("S"), lib::list<parsers::production>(std::move(out))};
}

// The same tokens followed by the end-of-file token, for engines that test for the end.
inline scanners::any_sequence ended(const std::string& text) {
  std::vector<word_token> tokens;
  std::istringstream in(text);
  std::string word;
  while (in >> word) tokens.push_back(word_token{word, word});
  tokens.push_back(word_token::end_of_file());
  return scanners::make_sequence(lib::list<word_token>(std::move(tokens)));
}

// What a parse gives first: its value's text, "no result", or what it threw.
inline std::string first_result(const parsers::any_parser& p, const scanners::any_sequence& tokens) {
  try {
    std::optional<parsers::actionType> v = parsers::parse(p, tokens).next();
    return v ? v->to_string() : "no result";
  } catch (const lib::thrown& e) {
    if (const auto* pe = e.value().get<parsers::parse_exception>()) return pe->to_string();
    if (auto m = basecap::message_of(e.value())) return "error: " + *m;
    return "another thrown value";
  }
}

}  // namespace fixtures
