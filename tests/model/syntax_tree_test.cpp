#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "model/syntaxTree.hpp"
#include "tests/model/term_recorder.hpp"
#include "tests/support/small_stack.hpp"
#include "tests/support/support.hpp"

using lib::list;
using parsers::actionType;
using syntaxTree::action_tree;
using syntaxTree::node;
using text_tree = syntaxTree::syntax_tree<std::string>;

namespace {

parsers::symbol nt(const std::string& name) { return parsers::new_nonterminal(name); }
parsers::symbol kind(const std::string& name) { return parsers::new_terminal(scanners::token_kind{name}); }
actionType text(const std::string& s) { return parsers::new_action_value(s); }

// The value of the tree-building rule lhs -> rhs for the given right-side values.
actionType reduce(const std::string& lhs, list<parsers::symbol> rhs, list<actionType> values) {
  return syntaxTree::rule(nt(lhs), std::move(rhs)).action(std::move(values));
}

action_tree tree_of(const actionType& v) { return *parsers::action_value_to_type<action_tree>(v); }

text_tree leaf(const std::string& mark) { return node(mark); }
text_tree branch(const std::string& mark, list<text_tree> children) { return node(mark, std::move(children)); }

// A chain of `depth` nodes, each the only child of the one above; `bottom` marks the deepest.
text_tree chain(std::size_t depth, const std::string& bottom) {
  text_tree t = leaf(bottom);
  for (std::size_t i = 1; i < depth; ++i) t = branch("n", {t});
  return t;
}

using testing_support::on_small_stack;

}  // namespace

TEST(TreeBuildingRule, TokenValuesBecomeLeavesUnderTheBoxedLeftSide) {
  actionType sum = reduce("Sum", {kind("num"), kind("+"), kind("num")}, {text("1"), text("+"), text("2")});
  EXPECT_EQ(basecap::to_string(sum), "->'Sum'\n  ->1\n  ->+\n  ->2\n");
  action_tree t = tree_of(sum);
  const auto& top = t.as<syntaxTree::tree_node<actionType>>();
  EXPECT_TRUE(lib::equals(*parsers::action_value_to_type<parsers::symbol>(top.mark), nt("Sum")));
  // A leaf's mark is the value's box itself.
  EXPECT_TRUE(lib::equals(top.children[0].as<syntaxTree::tree_node<actionType>>().mark, text("1")));

  EXPECT_EQ(basecap::to_string(reduce("E", {}, {})), "->'E'\n");
  EXPECT_EQ(syntaxTree::rule(nt("E"), {kind("x")}).to_string(), "'E' -> <x>");
}

TEST(TreeBuildingRule, SubtreesAreSplicedAndForeignTreesAreLeaves) {
  actionType num = reduce("Num", {kind("d")}, {text("7")});
  actionType sum = reduce("Sum", {nt("Num"), kind("+")}, {num, text("+")});
  EXPECT_EQ(basecap::to_string(sum), "->'Sum'\n  ->'Num'\n    ->7\n  ->+\n");
  EXPECT_TRUE(lib::equals(tree_of(sum).as<syntaxTree::tree_node<actionType>>().children[0], tree_of(num)));

  // A tree of texts is not a tree of semantic values: it is a leaf, printed whole on its line.
  actionType foreign = parsers::new_action_value(branch("x", {leaf("y")}));
  actionType wrapped = reduce("A", {nt("X")}, {foreign});
  EXPECT_EQ(basecap::to_string(wrapped), "->'A'\n  ->->x\n  ->y\n\n");
  EXPECT_FALSE(parsers::action_value_to_type<text_tree>(wrapped));

  // An empty tree child is spliced in and prints nothing.
  EXPECT_EQ(basecap::to_string(reduce("A", {nt("X")}, {parsers::new_action_value(syntaxTree::init<actionType>())})),
            "->'A'\n");
}

TEST(SyntaxTrees, PrintIndentsChildrenAndEscapesNothing) {
  const std::vector<std::tuple<std::size_t, text_tree, std::string>> cases = {
      {4, leaf("x"), "    ->x\n"},
      {0, syntaxTree::init<std::string>(), ""},
      {0, branch("a\nb", {leaf("c")}), "->a\nb\n  ->c\n"},
      {1, branch("r", {branch("a", {leaf("b")}), syntaxTree::init<std::string>(), leaf("c")}),
       " ->r\n   ->a\n     ->b\n   ->c\n"},
  };
  for (const auto& [indent, tree, expected] : cases) EXPECT_EQ(syntaxTree::print(indent, tree), expected);
  EXPECT_EQ(basecap::to_string(branch("r", {leaf("a")})), "->r\n  ->a\n");
}

TEST(SyntaxTrees, OrderIsMarkThenChildrenThenLaterSiblings) {
  const std::vector<text_tree> ascending = {
      leaf("a"),
      branch("a", {leaf("b")}),
      branch("a", {leaf("b"), leaf("c")}),
      branch("a", {branch("b", {leaf("c")})}),
      // The grandchildren decide before the later siblings do.
      branch("r", {branch("a", {leaf("y")}), leaf("c")}),
      branch("r", {branch("a", {leaf("z")}), leaf("b")}),
      leaf("s"),
      syntaxTree::init<std::string>(),
  };
  for (std::size_t i = 0; i < ascending.size(); ++i)
    for (std::size_t j = 0; j < ascending.size(); ++j) {
      EXPECT_EQ(lib::compare(ascending[i], ascending[j]), i < j ? -1 : (i > j ? 1 : 0)) << i << " " << j;
      EXPECT_EQ(lib::equals(ascending[i], ascending[j]), i == j) << i << " " << j;
    }
  EXPECT_TRUE(lib::equals(branch("r", {leaf("a"), leaf("b")}), branch("r", {leaf("a"), leaf("b")})));
}

TEST(SyntaxTrees, DescriptionMatchesTheGenericOne) {
  EXPECT_EQ(testing_support::term_of(branch("a", {leaf("b"), syntaxTree::init<std::string>()})),
            "tree_node(\"a\", [tree_node(\"b\", []), empty_tree])");
  EXPECT_EQ(testing_support::term_of(syntaxTree::init<std::string>()), "empty_tree");
  EXPECT_EQ(testing_support::term_of(tree_of(reduce("S", {kind("k")}, {text("v")}))),
            "tree_node(actionType(nonterminal(\"S\")), [tree_node(actionType(\"v\"), [])])");
  EXPECT_EQ(lib::type_of<action_tree>()->full_name(), "syntaxTree:syntax_tree(parsers:actionType)");
  EXPECT_EQ(lib::functor(leaf("a")), "tree_node/2");
  EXPECT_EQ(lib::functor(syntaxTree::init<std::string>()), "empty_tree");
}

TEST(SyntaxTrees, MillionDeepTreesBuiltByActionsCompareInLoops) {
  // Built the way a parser builds it: every action splices the tree below it in.
  parsers::production above = syntaxTree::rule(nt("A"), {nt("A")});
  actionType value = text("leaf");
  for (std::size_t i = 0; i < 1'000'000; ++i) value = above.action({value});
  EXPECT_TRUE(lib::equals(tree_of(value), tree_of(value)));
  EXPECT_EQ(lib::compare(tree_of(value), tree_of(value)), 0);
}

TEST(SyntaxTrees, MillionDeepTreesCompareAndWalkInLoops) {
  const std::size_t depth = 1'000'000;
  // A chain and the chain below its top agree on every mark down to the second deepest level.
  text_tree a = chain(depth, "x");
  const text_tree& below = a.as<syntaxTree::tree_node<std::string>>().children[0];
  EXPECT_FALSE(lib::equals(a, below));
  EXPECT_LT(lib::compare(a, below), 0);
  EXPECT_GT(lib::compare(below, a), 0);

  EXPECT_EQ(testing_support::term_of(chain(3, "x")), "tree_node(\"n\", [tree_node(\"n\", [tree_node(\"x\", [])])])");
  EXPECT_EQ(testing_support::term_of(a).size(), depth * std::string("tree_node(\"n\", [])").size());
}

TEST(SyntaxTrees, DeepTreesPrintWithoutRecursion) {
  // The text of a chain grows with the square of its depth, so the depth stays moderate and
  // the stack small instead.
  const std::size_t depth = 10'000;
  text_tree deep = chain(depth, "x");
  std::string printed;
  on_small_stack([&] { printed = basecap::to_string(deep); });
  ASSERT_EQ(printed.size(), depth * (depth - 1) + depth * 4);
  EXPECT_EQ(printed.substr(0, 11), "->n\n  ->n\n ");
  EXPECT_EQ(printed.substr(printed.size() - 4), "->x\n");
}
