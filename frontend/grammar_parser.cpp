/*
 * Reads a grammar written in the notation and splits it into a context-free grammar and lexical
 * rules. The text is tokenized by the simple tokenizer and parsed by an LR(1) parser that
 * grammar_parser builds once from notation_grammar. The actions of that grammar turn each rule
 * into a production value and collect the rules into a stack. recognizeRegularRules then moves
 * every rule whose only right side is one literal into the lexical rules, and turns names spelled
 * like their kinds into terminals. parse_grammar adds one lexical rule for each distinct literal
 * left on a right side and merges both lists into the lexical grammar it returns.
 */
#include "frontend/grammar_parser.hpp"

#include <map>
#include <set>
#include <vector>

#include "base/once.hpp"
#include "model/simple_tokenizer.hpp"
#include "model/string_source.hpp"
#include "model/syntaxTree.hpp"
#include "model/token_impl.hpp"
#include "parsing/lr1_generator.hpp"
#include "scanning/scanner_generator.hpp"

namespace grammar_parser {

using parsers::actionType;
using parsers::production;
using parsers::symbol;
using scanner_util::canonical_rule;
using scanner_util::canonical_token;

namespace {

// Right sides and rule lists grow at the front while the right-recursive rules reduce, so they
// are held as stacks, where prepending costs nothing, and become lists once complete.
using symbols = lib::stack<symbol>;
using rules = lib::stack<production>;

// Copies the elements in the stack's own iteration order, so the list keeps the order that the
// pushes gave; the reserve makes one allocation of the final size.
template <class T>
lib::list<T> to_list(const lib::stack<T>& s) {
  std::vector<T> out;
  out.reserve(s.size());
  for (const T& x : s) out.push_back(x);
  return lib::list<T>(std::move(out));
}

template <class T>
std::optional<T> value_as(const actionType& v) {
  return parsers::action_value_to_type<T>(v);
}

// The token class (operator here, delimiter below) is part of the terminal, so the same character
// built by op and by delim gives two different terminals.
symbol op(const char* text) { return parsers::new_terminal(token_impl::token_impl(token_impl::operator_{text})); }
symbol delim(const char* text) { return parsers::new_terminal(token_impl::token_impl(token_impl::delimiter{text})); }

// The token is a canonical token class named by the literal's text, which is what lets
// literal_text and regexp_literal recover that text later.
symbol literal_terminal(const std::string& text) { return parsers::new_terminal(regexp_literal(text)); }

parsers::production notation_rule(const symbol& nt, std::initializer_list<symbol> rhs,
                                  parsers::partial_action_function action) {
  return parsers::new_rule(nt, lib::list<symbol>(rhs), std::move(action));
}

// The action of a rule whose value is a symbol made from the text of its n-th value.
parsers::partial_action_function from_text(std::size_t arity, std::size_t at, symbol (*make)(const std::string&)) {
  return [=](lib::list<actionType> values) -> std::optional<actionType> {
    if (values.size() != arity) return std::nullopt;
    std::optional<std::string> text = value_as<std::string>(values[at - 1]);
    if (!text) return std::nullopt;
    return parsers::new_action_value(make(*text));
  };
}

// The action of a right-recursive rule: its first value in front of the stack its second holds.
template <class T>
parsers::partial_action_function prepend() {
  // Right recursion reduces from the right, so the innermost Symbols (an empty stack) or the
  // innermost Grammar (a single-rule stack) comes first. Each outer reduction then pushes its own
  // item. For example, "b c" in Symbols gives {} first, then {c}, then {b, c}.
  return [](lib::list<actionType> v) -> std::optional<actionType> {
    if (v.size() != 2) return std::nullopt;
    std::optional<T> first = value_as<T>(v[0]);
    if (!first) return std::nullopt;
    std::optional<lib::stack<T>> rest = value_as<lib::stack<T>>(v[1]);
    if (!rest) return std::nullopt;
    return parsers::new_action_value(rest->push(*first));
  };
}

symbol name_symbol(const std::string& text) { return parsers::new_nonterminal(text); }
symbol kind_symbol(const std::string& text) { return parsers::new_terminal(scanners::make_token_kind(text)); }
symbol bracketed_symbol(const std::string& text) {
  return parsers::new_terminal(token_impl::token_impl(token_impl::delimiter{text}));
}

}  // namespace

// The arrow "-->" is not one token here but three: minus, minus and greater. A rule is either
// "Symbol --> Symbols ." or a lexical rule "<kind> : --> \"text\" .".
parsers::grammar notation_grammar() {
  const symbol Grammar = parsers::new_nonterminal("Grammar"), Rule = parsers::new_nonterminal("Rule"),
               Symbols = parsers::new_nonterminal("Symbols"), Symbol = parsers::new_nonterminal("Symbol"),
               Terminal = parsers::new_nonterminal("Terminal");
  const symbol identifier = parsers::new_terminal(token_impl::identifier()),
               string_literal = parsers::new_terminal(token_impl::string_literal());
  const symbol minus = op("-"), greater = op(">"), stop = op("."), less = op("<");

  // One action, built once, is shared by all six bracket rules; each of them keeps the middle
  // token's text as a delimiter terminal.
  parsers::partial_action_function bracketed = from_text(3, 2, bracketed_symbol);
  std::vector<production> rs{
      notation_rule(Grammar, {Rule, Grammar}, prepend<production>()),
      notation_rule(Grammar, {Rule},
                    [](lib::list<actionType> v) -> std::optional<actionType> {
                      if (v.size() != 1) return std::nullopt;
                      std::optional<production> only = value_as<production>(v[0]);
                      if (!only) return std::nullopt;
                      // A grammar of a single rule starts a new stack, and the rules before it are
                      // pushed onto that stack by prepend.
                      return parsers::new_action_value(rules().push(*only));
                    }),
      notation_rule(Rule, {Symbol, minus, minus, greater, Symbols, stop},
                    [](lib::list<actionType> v) -> std::optional<actionType> {
                      if (v.size() != 6) return std::nullopt;
                      std::optional<symbol> left = value_as<symbol>(v[0]);
                      if (!left) return std::nullopt;
                      std::optional<symbols> right = value_as<symbols>(v[4]);
                      if (!right) return std::nullopt;
                      // The right side arrives as a stack from the Symbols rules and becomes a
                      // list here, which is the form syntaxTree::rule takes.
                      return parsers::new_action_value(syntaxTree::rule(*left, to_list(*right)));
                    }),
      notation_rule(Symbols, {Symbol, Symbols}, prepend<symbol>()),
      notation_rule(Symbols, {},
                    [](lib::list<actionType> v) -> std::optional<actionType> {
                      if (!v.empty()) return std::nullopt;
                      return parsers::new_action_value(symbols());
                    }),
      notation_rule(Symbol, {identifier}, from_text(1, 1, name_symbol)),
      notation_rule(Symbol, {string_literal}, from_text(1, 1, literal_terminal)),
      notation_rule(Symbol, {Terminal},
                    [](lib::list<actionType> v) -> std::optional<actionType> {
                      if (v.size() != 1) return std::nullopt;
                      // The terminal built by the Terminal rule is passed on unchanged as the
                      // value of Symbol.
                      return v[0];
                    }),
      notation_rule(Rule, {Terminal, delim(":"), minus, minus, greater, string_literal, stop},
                    [](lib::list<actionType> v) -> std::optional<actionType> {
                      if (v.size() != 7) return std::nullopt;
                      std::optional<symbol> left = value_as<symbol>(v[0]);
                      if (!left) return std::nullopt;
                      std::optional<std::string> text = value_as<std::string>(v[5]);
                      if (!text) return std::nullopt;
                      return parsers::new_action_value(syntaxTree::rule(*left, lib::list<symbol>{literal_terminal(*text)}));
                    }),
      notation_rule(Terminal, {less, identifier, greater}, from_text(3, 2, kind_symbol)),
      notation_rule(Symbol, {delim("["), delim("|"), delim("]")}, bracketed),
      notation_rule(Symbol, {delim("["), delim("("), delim("]")}, bracketed),
      notation_rule(Symbol, {delim("["), delim(")"), delim("]")}, bracketed),
      notation_rule(Symbol, {delim("["), delim("\""), delim("]")}, bracketed),
      notation_rule(Symbol, {delim("["), op("+"), delim("]")}, bracketed),
      notation_rule(Symbol, {delim("["), op("*"), delim("]")}, bracketed),
  };
  return parsers::grammar{Grammar, lib::list<production>(std::move(rs))};
}

// The parser is built on the first call and every later call reuses it. If notation_grammar does
// not yield an LR(1) parser, the call raises an internal error.
const notation_parser& grammar_parser() {
  static lib::once<notation_parser> cell("grammar_parser:grammar_parser/1");
  return cell.get([] {
    std::optional<notation_parser> p = parser_generator::lr1Generator::lr1_parser_specific(notation_grammar());
    if (!p) basecap::raise("internal error: grammar notation grammar");
    return *p;
  });
}

// The kind is named by the literal's own text; the overload below reverses this and gives nullopt
// for a token that is not a class.
canonical_token regexp_literal(const std::string& text) {
  return scanner_util::make_canonical_token_class(scanners::make_token_kind(text));
}

std::optional<std::string> regexp_literal(const canonical_token& token) {
  if (std::optional<scanners::token_kind> kind = scanner_util::get_canonical_token_class(token))
    return scanners::get_token_kind_name(*kind);
  return std::nullopt;
}

// Returns nullopt for nonterminals, and for terminals whose token is not a canonical_token.
std::optional<std::string> literal_text(const symbol& s) {
  const auto* t = s.if_is<parsers::terminal>();
  if (!t) return std::nullopt;
  const canonical_token* token = t->token.get<canonical_token>();
  if (!token) return std::nullopt;
  return regexp_literal(*token);
}

namespace {

// Orders symbols by lib::compare, so that std::map can key on them.
struct symbol_less {
  bool operator()(const symbol& a, const symbol& b) const { return lib::compare(a, b) < 0; }
};

// A kind left side such as "<num>" keeps its own kind; a named left side such as Digit gives a
// kind named Digit.
scanners::token_kind kind_of_left_side(const symbol& s) {
  if (const auto* t = s.if_is<parsers::terminal>()) return scanners::get_kind(t->token);
  return scanners::make_token_kind(s.as<parsers::nonterminal>().name);
}

}  // namespace

// The first pass marks a left side as having several right sides only when a right side differs
// from the first one met. A repeated identical rule therefore still counts as a single right side.
// For example, A --> "x" . given twice stays lexical, while A --> "x" . together with A --> B .
// keeps both rules context-free.
std::tuple<lib::list<production>, lib::list<canonical_rule>> recognizeRegularRules(const lib::list<production>& ps) {
  // Per left side: the first right side met, and whether another one follows it.
  struct left_side {
    // The pointer refers to an element of ps, which outlives the map because the map is local to
    // this call.
    const lib::list<symbol>* rhs;
    bool several;
  };
  std::map<symbol, left_side, symbol_less> by_left;
  for (const production& p : ps) {
    // try_emplace keeps the first right side met and never overwrites it.
    auto [at, fresh] = by_left.try_emplace(p.nt, left_side{&p.rhs, false});
    if (!fresh && !at->second.several && !lib::equals(*at->second.rhs, p.rhs)) at->second.several = true;
  }

  std::vector<production> context_free;
  std::vector<canonical_rule> lexical;
  std::set<std::string> lexical_kinds;
  for (const production& p : ps) {
    std::optional<std::string> text;
    // The lookup cannot miss, because the first pass inserted every left side of ps.
    if (p.rhs.size() == 1 && !by_left.find(p.nt)->second.several) text = literal_text(p.rhs.front());
    if (!text) {
      context_free.push_back(p);
      continue;
    }
    scanners::token_kind kind = kind_of_left_side(p.nt);
    lexical_kinds.insert(kind.name);
    // The regular expression comes from the literal text of the one-symbol right side.
    lexical.push_back(scanner_util::rule_group(std::move(kind), scanner_generator::regular_expression_from_string(*text)));
  }

  // A name spelled like a lexical rule's kind stands for that kind on every right side; two
  // rules of one kind make one entry.
  for (production& p : context_free) {
    std::vector<symbol> rhs;
    for (std::size_t i = 0; i < p.rhs.size(); ++i) {
      const auto* n = p.rhs[i].if_is<parsers::nonterminal>();
      if (!n || !lexical_kinds.contains(n->name)) continue;
      // The right side is copied only when the first name is replaced, so an empty rhs afterwards
      // means that the production needs no change.
      if (rhs.empty()) rhs.assign(p.rhs.begin(), p.rhs.end());
      rhs[i] = parsers::new_terminal(scanners::make_token_kind(n->name));
    }
    // The rebuilt production keeps its left side and its action; only its symbols change.
    if (!rhs.empty()) p = production{p.nt, lib::list<symbol>(std::move(rhs)), p.action};
  }
  return {lib::list<production>(std::move(context_free)), lib::list<canonical_rule>(std::move(lexical))};
}

read_grammar parse_grammar(const std::string& text) {
  scanners::any_scanner tokenizer = scanners::make_scanner(simple_tokenizer::simple_tokenizer());
  scanners::any_sequence tokens = *scanners::scan(tokenizer, scanners::make_sequence(string_source::string_tokenSequence(text)));
  basecap::log_print("Scanned\n" + lib::print(tokens));

  // The first solution of the parse is taken; if there is none, the reading stops with an error.
  std::optional<actionType> value =
      basecap::some_solution(parsers::parse(parsers::make_parser(grammar_parser()), tokens));
  if (!value) basecap::raise("Syntactically invalid grammar notation");
  // The top value must be the rule stack built by the Grammar actions.
  lib::list<production> all =
      to_list(basecap::cast_det<rules>(value->value, "the value of a grammar file is its list of rules"));
  basecap::log_print("Parsed\n" + lib::print(all));

  auto [context_free, specified] = recognizeRegularRules(all);
  basecap::log_print("specified regulars\n  " + lib::print(specified));

  // The set removes duplicate literals and puts them in ascending order before each one gets a
  // rule.
  std::vector<symbol> literals;
  for (const production& p : context_free)
    for (const symbol& s : p.rhs)
      if (literal_text(s)) literals.push_back(s);
  std::vector<canonical_rule> derived;
  for (const symbol& s : lib::set<symbol>(std::move(literals))) {
    // The token kind is the literal's text itself, which matches the kind that literal_terminal
    // gave the symbol on the right side.
    std::string literal = *literal_text(s);
    scanner_generator::regular_expression re = scanner_generator::regular_expression_from_string(literal);
    derived.push_back(scanner_util::rule_group(scanners::make_token_kind(literal), std::move(re)));
  }
  // Ascending already: the literals were, and each names its own kind.
  auto derived_set = lib::set<canonical_rule>::from_ascending(lib::list<canonical_rule>(std::move(derived)));
  basecap::log_print("derived regulars\n  " + lib::print(derived_set));

  // Rules equal in kind and expression reach their actions here and end the reading.
  std::vector<canonical_rule> merged;
  merged.reserve(specified.size() + derived_set.size());
  // This is a merge by lib::compare that takes the lesser head at each step. On equal heads the
  // derived rule goes first and both rules are kept.
  const canonical_rule *a = specified.begin(), *b = derived_set.begin();
  while (a != specified.end() && b != derived_set.end())
    merged.push_back(lib::compare(*a, *b) < 0 ? *a++ : *b++);
  merged.insert(merged.end(), a, specified.end());
  merged.insert(merged.end(), b, derived_set.end());
  lib::list<canonical_rule> lexical_rules(std::move(merged));

  // The start symbol is the left side of the first context-free rule left after the split.
  if (context_free.empty()) basecap::raise("list__det_head/1: empty list as argument");
  parsers::grammar g{context_free.front().nt, context_free};
  basecap::log_print("regular grammar\n  " + lib::print(lexical_rules));
  basecap::log_print("context-free grammar\n  " + g.to_string());
  return {&scanners::token_ops_of<canonical_token>(), g, lexical_grammar{lexical_rules}};
}

std::optional<parsers::grammar> parse_context_free_grammar(const std::string& text) {
  read_grammar r = parse_grammar(text);
  // A literal on any right side also produces a derived lexical rule, so any grammar that uses a
  // literal gives nullopt here, not only one with explicit lexical rules.
  if (!r.lexical.productions.empty()) return std::nullopt;
  return r.context_free;
}

}  // namespace grammar_parser
