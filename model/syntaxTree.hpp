// Syntax trees and the default rule action that builds them.
//
// A syntax tree is the one value whose depth grows with the input, so its order, equality,
// term walk and printed form are loops over an explicit stack, never recursion.
#pragma once

#include <string>
#include <vector>

#include "base/basecap.hpp"
#include "model/parsers.hpp"

namespace syntaxTree {

template <class M>
struct syntax_tree;

template <class M>
struct tree_node {
  static constexpr std::string_view ctor = "tree_node";
  M mark;
  lib::list<syntax_tree<M>> children;
  auto fields() const { return std::tie(mark, children); }
};

struct empty_tree {
  static constexpr std::string_view ctor = "empty_tree";
  auto fields() const { return std::tie(); }
};

template <class M>
struct syntax_tree : lib::sum<tree_node<M>, empty_tree> {
  static constexpr std::string_view module = "syntaxTree", type_name = "syntax_tree";
  using type_args = std::tuple<M>;
  using lib::sum<tree_node<M>, empty_tree>::sum;
  std::string to_string() const;
};

template <class M>
syntax_tree<M> init() {
  return empty_tree{};
}

template <class M>
syntax_tree<M> node(M mark) {
  return tree_node<M>{std::move(mark), {}};
}

template <class M>
syntax_tree<M> node(M mark, lib::list<syntax_tree<M>> children) {
  return tree_node<M>{std::move(mark), std::move(children)};
}

// The tree that rule actions build: marks are semantic values.
using action_tree = syntax_tree<parsers::actionType>;

// The production lhs -> rhs whose action makes a node marked with the boxed left side: a value
// that holds an action_tree is spliced in as a child, any other value becomes a leaf marked
// with the value's box.
parsers::production rule(parsers::symbol lhs, parsers::symbol_chain rhs);

// One line per node: `indent` blanks, "->", the mark's text and a line feed, then the children
// two blanks further in. An empty tree gives no text.
template <lib::printable M>
std::string print(std::size_t indent, const syntax_tree<M>& tree) {
  struct pending {
    const syntax_tree<M>* tree;
    std::size_t indent;
  };
  // The lines in order, each mark's text made once; then the text in one piece of its size.
  std::vector<std::pair<std::size_t, std::string>> lines;
  std::size_t size = 0;
  std::vector<pending> todo{{&tree, indent}};
  while (!todo.empty()) {
    pending p = todo.back();
    todo.pop_back();
    const auto* n = p.tree->template if_is<tree_node<M>>();
    if (!n) continue;
    lines.emplace_back(p.indent, lib::print(n->mark));
    size += p.indent + 3 + lines.back().second.size();
    // Pushed last to first so that the first child comes out first.
    for (std::size_t i = n->children.size(); i-- > 0;) todo.push_back({&n->children[i], p.indent + 2});
  }
  std::string out;
  out.reserve(size);
  for (const auto& [blanks, mark] : lines) {
    out.append(blanks, ' ');
    out += "->";
    out += mark;
    out += '\n';
  }
  return out;
}

template <class M>
std::string syntax_tree<M>::to_string() const {
  return print(0, *this);
}

}  // namespace syntaxTree

// The generic description would recurse once per level of the tree; this one walks the tree
// with an explicit stack of sibling ranges and gives the same order, equality and term events.
template <class M>
struct lib::Describe<syntaxTree::syntax_tree<M>> {
  using tree = syntaxTree::syntax_tree<M>;
  using node = syntaxTree::tree_node<M>;

  // Siblings still to be looked at: the rest of one children list (or of the one root).
  struct range {
    const tree* at;
    const tree* end;
  };

  static const TypeDesc* type() { return named_type<tree>(); }

  // Alternative, then mark, then children (a proper prefix first), then the following siblings.
  static int compare(const tree& a, const tree& b) {
    std::vector<std::pair<range, range>> todo{{{&a, &a + 1}, {&b, &b + 1}}};
    while (!todo.empty()) {
      auto& [ra, rb] = todo.back();
      if (ra.at == ra.end || rb.at == rb.end) {
        if (ra.at != ra.end) return 1;
        if (rb.at != rb.end) return -1;
        todo.pop_back();
        continue;
      }
      const tree& x = *ra.at++;
      const tree& y = *rb.at++;
      if (x.index() != y.index()) return x.index() < y.index() ? -1 : 1;
      const node* nx = x.template if_is<node>();
      if (!nx) continue;
      const node& ny = y.template as<node>();
      if (int c = lib::compare(nx->mark, ny.mark)) return c;
      todo.push_back({{nx->children.begin(), nx->children.end()}, {ny.children.begin(), ny.children.end()}});
    }
    return 0;
  }

  static bool equals(const tree& a, const tree& b) {
    std::vector<std::pair<range, range>> todo{{{&a, &a + 1}, {&b, &b + 1}}};
    while (!todo.empty()) {
      auto& [ra, rb] = todo.back();
      if (ra.at == ra.end || rb.at == rb.end) {
        if (ra.at != ra.end || rb.at != rb.end) return false;
        todo.pop_back();
        continue;
      }
      const tree& x = *ra.at++;
      const tree& y = *rb.at++;
      if (x.index() != y.index()) return false;
      const node* nx = x.template if_is<node>();
      if (!nx) continue;
      const node& ny = y.template as<node>();
      if (!lib::equals(nx->mark, ny.mark)) return false;
      todo.push_back({{nx->children.begin(), nx->children.end()}, {ny.children.begin(), ny.children.end()}});
    }
    return true;
  }

  // tree_node(mark, [children...]) and empty_tree, as the generic walk gives them.
  static void term(TermSink& s, const tree& x) {
    std::vector<range> open_nodes;
    auto enter = [&](const tree& t) {
      const node* n = t.template if_is<node>();
      if (!n) {
        s.atom(syntaxTree::empty_tree::ctor);
        return;
      }
      s.open(TermSink::Shape::ctor, node::ctor, 2);
      lib::walk_term(s, n->mark);
      s.open(TermSink::Shape::list, "[]", n->children.size());
      open_nodes.push_back({n->children.begin(), n->children.end()});
    };
    enter(x);
    while (!open_nodes.empty()) {
      range& r = open_nodes.back();
      if (r.at == r.end) {
        open_nodes.pop_back();
        s.close();
        s.close();
        continue;
      }
      enter(*r.at++);
    }
  }

  static std::string functor(const tree& x) { return x.template is<node>() ? "tree_node/2" : "empty_tree"; }
};
