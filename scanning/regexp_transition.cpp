#include "scanning/regexp_transition.hpp"

#include <algorithm>

#include "base/once.hpp"
#include "parsing/lr1_generator.hpp"
#include "scanning/char_group.hpp"
#include "scanning/scanner_generator.hpp"

namespace regexp_transition {

namespace sg = scanner_generator;
using parsers::actionType;
using parsers::symbol;

regexps single(const atomic_regular_expression& item) { return regexps{regular_expression{item}}; }

regexps extract_regexps(const actionType& value) {
  if (const regexps* s = value.value.get<regexps>()) return *s;
  if (const auto* item = value.value.get<atomic_regular_expression>()) return single(*item);
  basecap::report_lookup_error("unexpected action value type", value.value, lib::type_of<actionType>());
}

regexps relinearize(const lib::set<lib::list<regular_expression>>& combinations) {
  std::vector<regular_expression> out;
  out.reserve(combinations.size());
  for (const lib::list<regular_expression>& parts : combinations) {
    std::vector<atomic_regular_expression> items;
    for (const regular_expression& part : parts) items.insert(items.end(), part.begin(), part.end());
    out.push_back(regular_expression(std::move(items)));
  }
  return regexps(std::move(out));
}

actionType alllinearizations(const lib::list<actionType>& values) {
  std::vector<regexps> sets;
  sets.reserve(values.size());
  for (const actionType& v : values) sets.push_back(extract_regexps(v));
  return parsers::new_action_value(relinearize(expand(lib::list<regexps>(std::move(sets)))));
}

namespace {

// ---------------------------------------------------------------------------------------------
// The item grammar

// A part of a marker rule's result: a fixed item, or the set held by the first or second R.
struct part {
  enum { item, first, second } what;
  atomic_regular_expression fixed{sg::position{}};
};

part fixed(atomic_regular_expression x) { return part{part::item, std::move(x)}; }
const part X{part::first, sg::position{}};
const part Y{part::second, sg::position{}};

// A marker rule's action: the values of R at the given positions (counted from 1), and the
// forms whose expansions are united.
parsers::partial_action_function marker_action(std::size_t arity, std::size_t x_at, std::size_t y_at,
                                               std::vector<std::vector<part>> forms) {
  return [=](lib::list<actionType> values) -> std::optional<actionType> {
    if (values.size() != arity) return std::nullopt;
    std::optional<regexps> xs = parsers::action_value_to_type<regexps>(values[x_at - 1]);
    if (!xs) return std::nullopt;
    std::optional<regexps> ys;
    if (y_at) {
      ys = parsers::action_value_to_type<regexps>(values[y_at - 1]);
      if (!ys) return std::nullopt;
    }
    regexps result;
    for (const std::vector<part>& form : forms) {
      std::vector<regexps> sets;
      for (const part& p : form)
        sets.push_back(p.what == part::item ? single(p.fixed) : (p.what == part::first ? *xs : *ys));
      result = lib::set_union(result, relinearize(expand(lib::list<regexps>(std::move(sets)))));
    }
    return parsers::new_action_value(result);
  };
}

parsers::grammar item_grammar() {
  symbol R = parsers::new_nonterminal("R"), Rc = parsers::new_nonterminal("Rc");
  atomic_regular_expression o = sg::open{}, c = sg::close{}, bar = sg::alternation{}, star = sg::iteration{},
                            plus = sg::iteration_more{}, dot = sg::position{};
  symbol open = parsers::new_terminal(o), close = parsers::new_terminal(c), alt = parsers::new_terminal(bar),
         it = parsers::new_terminal(star), more = parsers::new_terminal(plus), pos = parsers::new_terminal(dot),
         chr = parsers::new_terminal(regexp_token::character()),
         grp = parsers::new_terminal(regexp_token::character_group());
  parsers::action_function linear = alllinearizations;
  auto rule = [&](symbol nt, std::initializer_list<symbol> rhs) {
    return parsers::new_rule(std::move(nt), lib::list<symbol>(rhs), linear);
  };
  auto marked = [&](std::initializer_list<symbol> rhs, std::size_t x_at, std::size_t y_at,
                    std::vector<std::vector<part>> forms) {
    return parsers::new_rule(Rc, lib::list<symbol>(rhs), marker_action(rhs.size(), x_at, y_at, std::move(forms)));
  };
  part O = fixed(o), C = fixed(c), B = fixed(bar), S = fixed(star), P = fixed(plus), D = fixed(dot);
  lib::list<parsers::production> rules{
      rule(R, {R, Rc}),
      rule(R, {Rc}),
      rule(Rc, {open, R, alt, R, close}),
      rule(Rc, {open, R, close, it}),
      rule(Rc, {open, R, close, more}),
      rule(Rc, {chr}),
      rule(Rc, {grp}),
      rule(Rc, {open, R, close}),
      // Before a starred group: enter the body, or skip the group.
      marked({pos, open, R, close, it}, 3, 0, {{O, D, X, C, S}, {O, X, C, S, D}}),
      // At the end of a starred body: repeat it, or leave.
      marked({open, R, pos, close, it}, 2, 0, {{O, D, X, C, S}, {O, X, C, S, D}}),
      // Before a group repeated at least once: the body must be entered.
      marked({pos, open, R, close, more}, 3, 0, {{O, D, X, C, P}}),
      marked({open, R, pos, close, more}, 2, 0, {{O, D, X, C, P}, {O, X, C, P, D}}),
      // Before an alternation: either branch; at the end of a branch: leave the group.
      marked({pos, open, R, alt, R, close}, 3, 5, {{O, D, X, B, Y, C}, {O, X, B, D, Y, C}}),
      marked({open, R, pos, alt, R, close}, 2, 5, {{O, X, B, Y, C, D}}),
      marked({open, R, alt, R, pos, close}, 2, 4, {{O, X, B, Y, C, D}}),
  };
  return parsers::grammar{R, rules};
}

}  // namespace

const item_parser& regexp_epsilon_transition() {
  static lib::once<item_parser> cell("regexp_transition:regexp_epsilon_transition/1");
  return cell.get([] {
    parsers::grammar g = item_grammar();
    basecap::log_print("\tregular expression transition grammar " + g.to_string());
    std::optional<item_parser> p = parser_generator::lr1Generator::lr1_parser_specific(g);
    if (!p) basecap::raise("internal error: regular expression item grammar");
    return *p;
  });
}

bool could_need_transition(const regular_expression& e) {
  for (std::size_t i = 0; i < e.size(); ++i)
    if (e[i].is<sg::position>()) {
      if (i + 1 == e.size()) return false;
      const atomic_regular_expression& next = e[i + 1];
      return next.is<sg::alternation>() || next.is<sg::open>() || next.is<sg::close>();
    }
  return false;
}

namespace {

[[noreturn]] void no_parse_value() { basecap::raise("internal error: the item grammar gave no value"); }

}  // namespace

namespace {

void recognize(const item_parser& p, const regular_expression& e);

// The move as the item grammar's parse gives it, once its two lines are written.
regexps parsed_move(const item_parser& parser, const regular_expression& e, const std::string& text) {
  std::optional<actionType> value =
      basecap::some_solution(parsers::parse(parsers::make_parser(parser), scanners::make_sequence(e)));
  if (!value) no_parse_value();
  basecap::log_print("\tRegexp transition from " + text + " to " + value->to_string());
  std::optional<regexps> moved = parsers::action_value_to_type<regexps>(*value);
  if (!moved) no_parse_value();
  return *moved;
}

}  // namespace

regexps regexp_epsilon_transition(const regular_expression& e) {
  const item_parser& parser = regexp_epsilon_transition();
  std::string text = lib::print(e);
  basecap::log_print("\tregexp_trans " + text + " scan");
  if (!could_need_transition(e)) return regexps{e};
  basecap::log_print("\t?regexp_trans " + text + " parse");
  return parsed_move(parser, e, text);
}

// ---------------------------------------------------------------------------------------------
// The move worked out on the item list

namespace {

// Runs the parser's tables over the items exactly as the parse engine does, actions left out:
// a syntax error is thrown with the same state, lookahead and derivation context.
void recognize(const item_parser& p, const regular_expression& e) {
  struct step {
    bool shifted;
    std::size_t at;  // the item shifted, or the rule reduced
  };
  std::vector<std::int32_t> stack{p.initialState};
  std::vector<step> context;
  std::vector<parsers::production> reduced;
  static const atomic_regular_expression end = sg::regexp_end_of_file{};
  std::size_t i = 0;
  for (;;) {
    const atomic_regular_expression& token = i < e.size() ? e[i] : end;
    std::int32_t state = stack.back();
    scanners::token_kind kind = token.get_kind();
    parsers::lr1Parser::parserAction action = p.actionTable(state, kind);
    if (action.is<parsers::lr1Parser::shift>()) {
      stack.push_back(p.gotoTable(state, parsers::new_terminal(kind)));
      context.push_back({true, i});
      ++i;
    } else if (const auto* r = action.if_is<parsers::lr1Parser::reduce>()) {
      std::size_t n = r->rule.rhs.size();
      if (stack.size() <= n) no_parse_value();
      stack.resize(stack.size() - n);
      stack.push_back(p.gotoTable(stack.back(), r->rule.nt));
      context.push_back({false, reduced.size()});
      reduced.push_back(r->rule);
    } else if (action.is<parsers::lr1Parser::accept>()) {
      return;
    } else {
      std::vector<symbol> symbols;
      symbols.reserve(context.size());
      for (const step& s : context)
        symbols.push_back(s.shifted ? parsers::new_terminal(e[s.at]) : reduced[s.at].nt);
      parsers::lr1Parser::throw_with_context(
          parsers::lr1Parser::no_action_message(std::to_string(state), scanners::make_token(token)), symbols);
    }
  }
}

// The index of the parenthesis that matches the one at `at`, searching in direction `dir`.
std::size_t matching(const std::vector<atomic_regular_expression>& xs, std::size_t at, int dir) {
  int depth = 0;
  for (std::size_t i = at;; i = dir > 0 ? i + 1 : i - 1) {
    if (xs[i].is<sg::open>()) depth += dir;
    else if (xs[i].is<sg::close>()) depth -= dir;
    if (depth == 0) return i;
  }
}

// The "|" directly inside the group from `from` to `to`, if there is one.
std::optional<std::size_t> branch_bar(const std::vector<atomic_regular_expression>& xs, std::size_t from,
                                      std::size_t to) {
  int depth = 0;
  for (std::size_t i = from + 1; i < to; ++i) {
    if (xs[i].is<sg::open>()) ++depth;
    else if (xs[i].is<sg::close>()) --depth;
    else if (depth == 0 && xs[i].is<sg::alternation>()) return i;
  }
  return std::nullopt;
}

// The places (in the list without the marker) where one move of the marker puts it; the list
// is known to parse.
std::vector<std::size_t> marker_places(const std::vector<atomic_regular_expression>& xs, std::size_t at) {
  auto repeated_after = [&](std::size_t close) { return close + 1 < xs.size() ? &xs[close + 1] : nullptr; };
  if (xs[at].is<sg::open>()) {
    std::size_t close = matching(xs, at, 1);
    const atomic_regular_expression* after = repeated_after(close);
    if (after && after->is<sg::iteration>()) return {at + 1, close + 2};
    if (after && after->is<sg::iteration_more>()) return {at + 1};
    return {at + 1, *branch_bar(xs, at, close) + 1};
  }
  if (xs[at].is<sg::alternation>()) {
    int depth = 0;
    std::size_t i = at + 1;
    for (; !(depth == 0 && xs[i].is<sg::close>()); ++i) {
      if (xs[i].is<sg::open>()) ++depth;
      else if (xs[i].is<sg::close>()) --depth;
    }
    return {i + 1};
  }
  std::size_t open = matching(xs, at, -1);
  if (branch_bar(xs, open, at)) return {at + 1};
  return {open + 1, at + 2};
}

}  // namespace

regexps epsilon_move(const regular_expression& e) { return epsilon_move(e, lib::print(e)); }

regexps epsilon_move(const regular_expression& e, const std::string& text) {
  std::size_t markers = 0, first = 0;
  bool inner_end = false;
  for (std::size_t i = e.size(); i-- > 0;) {
    if (e[i].is<sg::position>()) ++markers, first = i;
    inner_end = inner_end || e[i].is<sg::regexp_end_of_file>();
  }
  // An end-of-file item inside the list ends the parse early: that is the parse's own business.
  if (inner_end) return regexp_epsilon_transition(e);
  const item_parser& parser = regexp_epsilon_transition();
  basecap::log_print("\tregexp_trans " + text + " scan");
  if (!could_need_transition(e)) return regexps{e};
  basecap::log_print("\t?regexp_trans " + text + " parse");
  // The tables decide first: the actions never fail, so a rejected list raises the same error,
  // without the parse's values (which, with several markers, grow with every marker).
  recognize(parser, e);
  // Several markers move together: their results are the parse's.
  if (markers > 1) return parsed_move(parser, e, text);
  std::vector<atomic_regular_expression> rest(e.begin(), e.end());
  rest.erase(rest.begin() + static_cast<std::ptrdiff_t>(first));
  std::vector<regular_expression> moved;
  for (std::size_t place : marker_places(rest, first)) {
    std::vector<atomic_regular_expression> xs = rest;
    xs.insert(xs.begin() + static_cast<std::ptrdiff_t>(place), sg::position{});
    moved.push_back(regular_expression(std::move(xs)));
  }
  regexps result(std::move(moved));
  basecap::log_print("\tRegexp transition from " + text + " to " + lib::print(result));
  return result;
}

lib::set<char_group::char_group> regexp_char_groups(const regular_expression& e) {
  std::string text = lib::print(e);
  basecap::log_print("\t?regexp_groups " + text + " scan");
  std::vector<char_group::char_group> groups;
  sg::collect_groups(e, groups);
  lib::set<char_group::char_group> result(std::move(groups));
  basecap::log_print("\tRegexp groups " + text + " to " + lib::print(result));
  return result;
}

}  // namespace regexp_transition
