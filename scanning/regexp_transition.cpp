#include "scanning/regexp_transition.hpp"

#include <algorithm>
#include <unordered_map>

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

// What a rule of the item grammar makes of its values: the product of its symbols' sets
// (`forms` empty), or the union of its forms.
struct rule_shape {
  std::size_t x_at = 0, y_at = 0;
  std::vector<std::vector<part>> forms;
};

// The item grammar's rules by their printed forms (which tell them apart), filled as the
// grammar is built.
std::unordered_map<std::string, rule_shape>& rule_shapes() {
  static std::unordered_map<std::string, rule_shape> shapes;
  return shapes;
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
    parsers::production made = parsers::new_rule(std::move(nt), lib::list<symbol>(rhs), linear);
    rule_shapes()[made.to_string()] = rule_shape{};
    return made;
  };
  auto marked = [&](std::initializer_list<symbol> rhs, std::size_t x_at, std::size_t y_at,
                    std::vector<std::vector<part>> forms) {
    parsers::production made =
        parsers::new_rule(Rc, lib::list<symbol>(rhs), marker_action(rhs.size(), x_at, y_at, forms));
    rule_shapes()[made.to_string()] = rule_shape{x_at, y_at, std::move(forms)};
    return made;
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

// The parse's value worked out as products. The parse unites whole sets at every reduction, so
// a list of n items costs n times the size of its sets (and the sets double with every marked
// group); here every run of symbols is one product, and only the groups behind markers, and the
// whole list, are ever spelled out, each once. Every form of a rule keeps the length of what it
// rearranges, so distinct choices give distinct lists: the sets are the same.
class product_builder {
 public:
  explicit product_builder(const regular_expression& e) : e_(e) {}

  void shift(std::size_t i) { stack_.push_back(leaf(atom_id(e_[i]))); }

  void reduce(const parsers::production& rule) {
    std::size_t n = rule.rhs.size();
    std::vector<std::int32_t> children(stack_.end() - static_cast<std::ptrdiff_t>(n), stack_.end());
    stack_.resize(stack_.size() - n);
    auto at = rule_shapes().find(rule.to_string());
    if (at == rule_shapes().end()) no_parse_value();
    const rule_shape& shape = at->second;
    if (!shape.forms.empty()) {
      node f;
      f.shape = &shape;
      f.x = children[shape.x_at - 1];
      f.y = shape.y_at ? children[shape.y_at - 1] : -1;
      stack_.push_back(add(std::move(f)));
      return;
    }
    // A product: the first child's factors grow in place (the list rule is left recursive).
    std::int32_t made;
    std::size_t from = 0;
    if (nodes_[static_cast<std::size_t>(children[0])].product) {
      made = children[0];
      from = 1;
    } else {
      node p;
      p.product = true;
      made = add(std::move(p));
    }
    for (std::size_t c = from; c < children.size(); ++c) {
      const node& child = nodes_[static_cast<std::size_t>(children[c])];
      std::vector<std::int32_t>& factors = nodes_[static_cast<std::size_t>(made)].factors;
      if (child.product) factors.insert(factors.end(), child.factors.begin(), child.factors.end());
      else factors.push_back(children[c]);
    }
    stack_.push_back(made);
  }

  regexps result() {
    if (stack_.size() != 1) no_parse_value();
    spell_out(stack_.back());
    std::vector<regular_expression> lists;
    for (const sequence& s : sets_[stack_.back()]) {
      std::vector<atomic_regular_expression> items;
      items.reserve(s.size());
      for (std::int32_t a : s) items.push_back(atoms_[static_cast<std::size_t>(a)]);
      lists.push_back(regular_expression(std::move(items)));
    }
    return regexps(std::move(lists));
  }

 private:
  using sequence = std::vector<std::int32_t>;
  struct node {
    bool product = false;
    std::vector<std::int32_t> factors;  // of a product: leaves and forms
    std::int32_t atom = -1;             // of a leaf
    const rule_shape* shape = nullptr;  // of forms
    std::int32_t x = -1, y = -1;
  };

  std::int32_t add(node n) {
    nodes_.push_back(std::move(n));
    return static_cast<std::int32_t>(nodes_.size() - 1);
  }
  std::int32_t leaf(std::int32_t atom) {
    node n;
    n.atom = atom;
    return add(std::move(n));
  }
  std::int32_t atom_id(const atomic_regular_expression& a) {
    for (std::size_t i = 0; i < atoms_.size(); ++i)
      if (lib::equals(atoms_[i], a)) return static_cast<std::int32_t>(i);
    atoms_.push_back(a);
    return static_cast<std::int32_t>(atoms_.size() - 1);
  }

  // Every list that takes each factor's member in turn, appended to `out`.
  void spell_product(const std::vector<const std::vector<sequence>*>& factors, std::vector<sequence>& out) {
    for (const auto* f : factors)
      if (f->empty()) return;
    std::vector<std::size_t> choice(factors.size(), 0);
    for (;;) {
      sequence s;
      for (std::size_t i = 0; i < factors.size(); ++i) {
        const sequence& part = (*factors[i])[choice[i]];
        s.insert(s.end(), part.begin(), part.end());
      }
      out.push_back(std::move(s));
      std::size_t i = factors.size();
      while (i > 0 && ++choice[i - 1] == factors[i - 1]->size()) choice[--i] = 0;
      if (i == 0) return;
    }
  }

  // The sets of the node and of everything it holds, inner ones first, without recursion.
  void spell_out(std::int32_t root) {
    std::vector<std::pair<std::int32_t, bool>> todo{{root, false}};
    while (!todo.empty()) {
      auto [id, ready] = todo.back();
      todo.pop_back();
      const node& n = nodes_[static_cast<std::size_t>(id)];
      if (!ready) {
        todo.push_back({id, true});
        if (n.product) {
          for (std::int32_t f : n.factors)
            if (nodes_[static_cast<std::size_t>(f)].shape) todo.push_back({f, false});
        } else if (n.shape) {
          todo.push_back({n.x, false});
          if (n.y >= 0) todo.push_back({n.y, false});
        }
        continue;
      }
      std::vector<sequence> set;
      if (n.product) {
        std::vector<std::vector<sequence>> singles;
        singles.reserve(n.factors.size());
        std::vector<const std::vector<sequence>*> factors;
        for (std::int32_t f : n.factors) {
          const node& factor = nodes_[static_cast<std::size_t>(f)];
          if (factor.shape) {
            factors.push_back(&sets_[f]);
          } else {
            singles.push_back({sequence{factor.atom}});
            factors.push_back(&singles.back());
          }
        }
        spell_product(factors, set);
        for (std::int32_t f : n.factors) sets_.erase(f);
      } else if (n.shape) {
        std::vector<std::vector<sequence>> singles;
        for (const std::vector<part>& form : n.shape->forms) {
          singles.clear();
          singles.reserve(form.size());
          std::vector<const std::vector<sequence>*> factors;
          for (const part& p : form) {
            if (p.what == part::item) {
              singles.push_back({sequence{atom_id(p.fixed)}});
              factors.push_back(&singles.back());
            } else {
              factors.push_back(&sets_[p.what == part::first ? n.x : n.y]);
            }
          }
          spell_product(factors, set);
        }
        sets_.erase(n.x);
        if (n.y >= 0) sets_.erase(n.y);
      } else {
        set.push_back(sequence{n.atom});
      }
      std::sort(set.begin(), set.end());
      set.erase(std::unique(set.begin(), set.end()), set.end());
      sets_[id] = std::move(set);
    }
  }

  const regular_expression& e_;
  std::vector<node> nodes_;
  std::vector<std::int32_t> stack_;
  std::vector<atomic_regular_expression> atoms_;
  std::unordered_map<std::int32_t, std::vector<sequence>> sets_;
};

// Runs the parser's tables over the items exactly as the parse engine does, actions left out:
// a syntax error is thrown with the same state, lookahead and derivation context. A builder,
// if given, is told every shift and reduction.
void recognize(const item_parser& p, const regular_expression& e, product_builder* values) {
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
      if (values) values->shift(i);
      ++i;
    } else if (const auto* r = action.if_is<parsers::lr1Parser::reduce>()) {
      std::size_t n = r->rule.rhs.size();
      if (stack.size() <= n) no_parse_value();
      stack.resize(stack.size() - n);
      stack.push_back(p.gotoTable(stack.back(), r->rule.nt));
      context.push_back({false, reduced.size()});
      reduced.push_back(r->rule);
      if (values) values->reduce(r->rule);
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
  // Several markers move together: the parse's value, worked out as products. The actions
  // never fail, so a list the tables reject raises the parse's error.
  regexps result;
  if (markers > 1) {
    product_builder values(e);
    recognize(parser, e, &values);
    result = values.result();
  } else {
    recognize(parser, e, nullptr);
    std::vector<atomic_regular_expression> rest(e.begin(), e.end());
    rest.erase(rest.begin() + static_cast<std::ptrdiff_t>(first));
    std::vector<regular_expression> moved;
    for (std::size_t place : marker_places(rest, first)) {
      std::vector<atomic_regular_expression> xs = rest;
      xs.insert(xs.begin() + static_cast<std::ptrdiff_t>(place), sg::position{});
      moved.push_back(regular_expression(std::move(xs)));
    }
    result = regexps(std::move(moved));
  }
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
