#include "model/syntaxTree.hpp"

namespace syntaxTree {

parsers::production rule(parsers::symbol lhs, parsers::symbol_chain rhs) {
  // Every node of the rule has the same mark: one boxed left side serves them all.
  parsers::action_function build = [mark = parsers::new_action_value(lhs)](lib::list<parsers::actionType> values) {
    std::vector<action_tree> children;
    children.reserve(values.size());
    for (const parsers::actionType& v : values) {
      if (std::optional<action_tree> subtree = parsers::action_value_to_type<action_tree>(v))
        children.push_back(*std::move(subtree));
      else
        children.push_back(node(v));
    }
    return parsers::new_action_value(action_tree(node(mark, lib::list<action_tree>(std::move(children)))));
  };
  return parsers::new_rule(std::move(lhs), std::move(rhs), std::move(build));
}

}  // namespace syntaxTree
