/*
 * Checks the LR(1) item sets, automaton sizes, encoded tables, conflict reports and LALR(1)
 * merging on small grammars from fixtures::grammar, by comparing exact printed texts. An item
 * prints as ['A' -> α.β, {lookaheads}], and the added start rule prints as 'S''. A conflict is
 * both printed to stdout and thrown, so conflict_of captures both to compare them. LALR(1) tests
 * compare against the LR(1) results for the same grammar, state counts included.
 */
#include <gtest/gtest.h>

#include "parsing/lalr1_generator.hpp"
#include "parsing/lr1_automaton.hpp"
#include "tests/parsing/grammars.hpp"
#include "tests/support/support.hpp"

using namespace parser_generator::lr1Generator;
using fixtures::nt;
using fixtures::t;
using lib::list;
using testing_support::captured_stdout;
using testing_support::raised_message;

namespace {

// The expression grammar, shared by several tests.
const char* expressions = "E -> E + T | T ; T -> id";

std::string text_of(const state& s) { return basecap::to_string(s); }

// The thrown conflict's text and what was written before it was thrown.
std::pair<std::string, std::string> conflict_of(const std::function<void()>& generate) {
  std::string thrown;
  std::string out = captured_stdout([&] {
    // The thrown text is kept only for a reduce_conflict<item>; any other thrown value leaves it
    // empty.
    lib::univ v = testing_support::thrown_value(generate);
    if (const auto* c = v.get<reduce_conflict<item>>()) thrown = c->to_string();
  });
  return {out, thrown};
}

}  // namespace

TEST(Lr1Items, StartClosureAndSuccessors) {
  parsers::grammar g = fixtures::grammar(expressions);
  // The start state holds only the added rule, with end_of_file as its lookahead.
  EXPECT_EQ(text_of(start(g)), "{['S'' -> .'E', {<end_of_file>}]}");
  // The closure adds the E and T items. Their lookahead + comes from E -> .E + T, and end_of_file
  // comes from the start rule.
  state i0 = closure(g, start(g));
  EXPECT_EQ(text_of(i0),
            "{['E' -> .'E' <+> 'T', {<+>, <end_of_file>}], ['E' -> .'T', {<+>, <end_of_file>}], "
            "['S'' -> .'E', {<end_of_file>}], ['T' -> .<id>, {<+>, <end_of_file>}]}");
  // Moving over E advances each item with E after the dot and adds no closure items.
  EXPECT_EQ(text_of(successors(i0, nt("E"))),
            "{['E' -> 'E'.<+> 'T', {<+>, <end_of_file>}], ['S'' -> 'E'., {<end_of_file>}]}");
  EXPECT_EQ(text_of(successors(i0, t("id"))), "{['T' -> <id>., {<+>, <end_of_file>}]}");
  // No item in i0 has + after its dot, so the successor set is empty.
  EXPECT_TRUE(successors(i0, t("+")).empty());
  EXPECT_TRUE(closure(g, state{}).empty());
  // For nonterminal T with the given sides, an item is found only when the right side is <id>; it
  // returns that item's lookaheads.
  EXPECT_FALSE(item_lookahead(nt("T"), {}, {t("x")}, i0));
  EXPECT_EQ(basecap::to_string(*item_lookahead(nt("T"), {}, {t("id")}, i0)), "{<+>, <end_of_file>}");
}

TEST(Lr1Items, PredictedLookaheads) {
  // A can be empty, and N has no rule that ends its recursion.
  parsers::grammar g = fixtures::grammar("S -> A b ; A -> | a ; N -> N x");
  lookahead_kinds l{scanners::token_kind{"z"}};
  EXPECT_EQ(basecap::to_string(epsilon_ffi(g, {}, l)), "{<z>}");
  // epsilon_ffi starts with the symbols' first kinds. After b it stops, so the given lookahead z
  // is added only when every symbol can be empty: {A} gives {a, z}.
  EXPECT_EQ(basecap::to_string(epsilon_ffi(g, {t("b"), nt("A")}, l)), "{<b>}");
  EXPECT_EQ(basecap::to_string(epsilon_ffi(g, {nt("A")}, l)), "{<a>, <z>}");
  EXPECT_EQ(basecap::to_string(epsilon_ffi(g, {nt("A")}, {})), "{<a>}");
  // N derives no terminal string, so its first set is empty and b is never reached.
  EXPECT_EQ(basecap::to_string(epsilon_ffi(g, {nt("N"), t("b")}, l)), "{}");
  // A is followed by b in S -> .A b, so both A items get lookahead {b}.
  EXPECT_EQ(text_of(closure(g, start(g))),
            "{['A' -> ., {<b>}], ['A' -> .<a>, {<b>}], ['S' -> .'A' <b>, {<end_of_file>}], ['S'' -> .'S', {<end_of_file>}]}");
}

TEST(Lr1Automaton, StatesAndGotoEntries) {
  struct row {
    const char* grammar;
    std::size_t states;
    std::size_t gotos;
  };
  // Each row gives the state and goto-edge counts. The empty grammar still has the start state,
  // with no edges.
  for (const row& r : {row{expressions, 6, 6}, row{"S -> X X ; X -> c X | d", 10, 13}, row{"S -> A b ; A ->", 4, 3},
                       row{"S -> a N", 4, 3}, row{"", 1, 0}}) {
    parsers::grammar g = fixtures::grammar(r.grammar);
    std::optional<nonencoded> a = lr1_generate_nonencoded(g);
    ASSERT_TRUE(a) << r.grammar;
    EXPECT_EQ(a->states.size(), r.states) << r.grammar;
    EXPECT_EQ(a->gotos.size(), r.gotos) << r.grammar;
    lr1_automaton fast(g);
    // The fast automaton must agree with the value-level construction on both counts.
    EXPECT_EQ(fast.state_count(), r.states) << r.grammar;
    EXPECT_EQ(fast.edge_count(), r.gotos) << r.grammar;
  }
}

TEST(Lr1Tables, TheExpressionGrammarHasTenActions) {
  parsers::grammar g = fixtures::grammar(expressions);
  std::optional<nonencoded> a = lr1_generate_nonencoded(g);
  ASSERT_TRUE(a);
  EXPECT_EQ(a->actions.size(), 10u);
  // The state after E shifts + and accepts at the end of file.
  state after_e = closure(g, successors(a->initial, nt("E")));
  EXPECT_EQ(basecap::to_string(*a->actions.lookup({after_e, scanners::token_kind{"+"}})), "shift");
  EXPECT_EQ(basecap::to_string(*a->actions.lookup({after_e, scanners::token_kind{"end_of_file"}})), "accept");
}

TEST(Lr1Tables, SingleRuleParserText) {
  std::optional<parsers::any_parser> p = lr1_parser(fixtures::grammar("S -> x"));
  ASSERT_TRUE(p);
  // State 0 shifts x and goes to 1; state 1 reduces S -> x on end_of_file; state 2, reached over
  // S, accepts.
  EXPECT_EQ(basecap::to_string(*p),
            "LR(1)[('S',['S' -> <x>]): initialState=0\nLR(1)\ngotoTable=\n<(0-<x>): 1\n  (0-'S'): 2\n>\n"
            "actionTable=\n<(0-<x>): shift\n  (1-<end_of_file>): reduce('S' -> <x>)\n  (2-<end_of_file>): accept\n>]");
}

TEST(Lr1Tables, TheInitialStateNeedNotBeZero) {
  auto p = lr1_parser_specific(fixtures::grammar("S -> a B ; B -> b"));
  ASSERT_TRUE(p);
  // The encoding gave the initial state number 2 here, and the printed text reports that number.
  EXPECT_EQ(p->initialState, 2);
  EXPECT_NE(basecap::to_string(*p).find(": initialState=2\n"), std::string::npos);
}

TEST(Lr1Tables, MissingEntries) {
  auto p = lr1_parser_specific(fixtures::grammar("S -> x"));
  ASSERT_TRUE(p);
  // Missing action entries read as error instead of raising.
  EXPECT_EQ(basecap::to_string(p->actionTable(1, scanners::token_kind{"x"})), "error");
  EXPECT_EQ(basecap::to_string(p->actionTable(0, scanners::token_kind{"unknown"})), "error");
  // A missing goto entry raises a parse_exception.
  lib::univ thrown = testing_support::thrown_value([&] { p->gotoTable(1, nt("S")); });
  EXPECT_EQ(basecap::to_string(*thrown.get<parsers::parse_exception>()), "Parse Exception: no transition in state 1 under 'S'");
  // Terminal keys hold kinds: a terminal of another token type finds nothing.
  EXPECT_EQ(p->gotoTable(0, t("x")), 1);
  auto other = parsers::new_terminal(fixtures::word_token{"x", "x"});
  // A word_token terminal of kind x is not found, and the message prints it by its text.
  EXPECT_EQ(testing_support::thrown_value([&] { p->gotoTable(0, other); }).get<parsers::parse_exception>()->message,
            "no transition in state 0 under x");
}

TEST(Lr1Conflicts, ShiftReduce) {
  // After E p E with lookahead p, the parser could shift p or reduce the whole rule.
  auto [out, thrown] = conflict_of([] { lr1_parser(fixtures::grammar("E -> E p E | x")); });
  const std::string expected =
      "grammar is not LR(1)\nconflict shift\n   in\t ['E' -> 'E'.<p> 'E', {<end_of_file>, <p>}]\n versus  "
      "reduce('E' -> 'E' <p> 'E')\n   in\t ['E' -> 'E' <p> 'E'., {<end_of_file>, <p>}]\n  under\t <p>\n in state "
      "{['E' -> 'E' <p> 'E'., {<end_of_file>, <p>}], ['E' -> 'E'.<p> 'E', {<end_of_file>, <p>}]}\n";
  EXPECT_EQ(thrown, expected);
  // The printed report is the thrown text plus a newline.
  EXPECT_EQ(out, expected + "\n");
  lib::univ value = testing_support::thrown_value([] { captured_stdout([] { lr1_parser(fixtures::grammar("E -> E p E | x")); }); });
  // The conflict value's type name and its functor with six arguments.
  EXPECT_EQ(value.type()->full_name(), "parser_generator:lr1Generator:reduce_conflict(parser_generator:lr1Generator:item)");
  EXPECT_EQ(value.ops().functor(value.value()), "shift_reduce_conflict/6");
}

TEST(Lr1Conflicts, AcceptAgainstAReductionIsDiffuse) {
  // The cycle S -> A -> S leaves the state after S both accepting and reducing A -> S on
  // end_of_file; this clash is reported as "diffuse".
  auto [out, thrown] = conflict_of([] { lr1_parser(fixtures::grammar("S -> A ; A -> S | x")); });
  EXPECT_EQ(thrown,
            "grammar is not LR(1)\ndiffuse  accept\n versus  reduce('A' -> 'S')\n  under\t <end_of_file>\n in state "
            "{['A' -> 'S'., {<end_of_file>}], ['S'' -> 'S'., {<end_of_file>}]}\nThis should never happen.");
  EXPECT_EQ(out, thrown + "\n");
}

TEST(Lr1Conflicts, ReduceReduceNamesTheSmallerRuleFirst) {
  // The A rule is named first although the rule using B comes first in the grammar.
  auto [out, thrown] = conflict_of([] { lr1_parser(fixtures::grammar("S -> B x | A x ; A -> y ; B -> y")); });
  EXPECT_EQ(thrown,
            "grammar is not LR(1)\nconflict reduce('A' -> <y>)\n   in\t ['A' -> <y>., {<x>}]\n versus  reduce('B' -> "
            "<y>)\n   in\t ['B' -> <y>., {<x>}]\n  under\t <x>\n in state {['A' -> <y>., {<x>}], ['B' -> <y>., {<x>}]}\n");
}

TEST(Lr1Conflicts, ARuleWrittenTwiceIsAHigherOrderError) {
  std::string message;
  // Writing the same rule twice raises while comparing rules, before any report is printed.
  std::string out = captured_stdout([&] { message = raised_message([] { lr1_parser(fixtures::grammar("S -> x | x")); }); });
  EXPECT_EQ(message, "attempted higher-order comparison");
  EXPECT_EQ(out, "");
}

TEST(Lr1Conflicts, TheEndOfFileKindIsNeverShifted) {
  auto p = lr1_parser_specific(fixtures::grammar("S -> x end_of_file"));
  ASSERT_TRUE(p);
  // The state after x moves over the end-of-file terminal but has no action at all.
  std::string actions = p->description.substr(p->description.find("actionTable="));
  // State 1 has a goto over end_of_file to state 2, yet no action entry, so the parser can never
  // shift it.
  EXPECT_NE(p->description.find("(1-<end_of_file>): 2"), std::string::npos);
  EXPECT_EQ(actions.find("(1-"), std::string::npos);
  // With a nonterminal before end_of_file, generation raises from the FIRST computation instead.
  EXPECT_EQ(raised_message([] { lr1_parser(fixtures::grammar("S -> A end_of_file ; A -> a")); }),
            "what do we do with eof in FIRSTk? {}?");
}

TEST(Lalr1, MergesStatesWithEqualCores) {
  auto states_of = [](const char* text) {
    return lalr1Generator::lalr1_generate_nonencoded(fixtures::grammar(text))->states.size();
  };
  // The 10 LR(1) states of this grammar merge into 7.
  EXPECT_EQ(states_of("S -> X X ; X -> c X | d"), 7u);
  // Here two pairs of states with equal cores merge, which leaves two fewer states.
  EXPECT_EQ(states_of("S -> a X | b X c | d X e ; X -> x"), lr1_automaton(fixtures::grammar("S -> a X | b X c | d X e ; X -> x")).state_count() - 2);
  // Without states to merge the tables are the LR(1) ones.
  auto lr = lr1_parser_specific(fixtures::grammar(expressions))->description;
  auto la = lalr1Generator::lalr1_parser_specific(fixtures::grammar(expressions))->description;
  // The texts differ only in their five-character "LR(1)" prefix.
  EXPECT_EQ("LALR(1)" + lr.substr(5), la);
}

TEST(Lalr1, AClashThatOnlyMergingMakesIsADuplicateKey) {
  const char* text = "S -> a A d | b B d | a B e | b A e ; A -> c ; B -> c";
  // The grammar is LR(1), but merging the two states after c joins their lookaheads into {d, e},
  // so both reductions land under the same key and encoding raises.
  EXPECT_TRUE(lr1_parser(fixtures::grammar(text)));
  std::string expected =
      "duplicate key ({['A' -> <c>., {<d>, <e>}], ['B' -> <c>., {<d>, <e>}]}-<e>)\n with values reduce('B' -> <c>)\n "
      "and         reduce('A' -> <c>).\n injective encoding turns a map into a map without key collisions";
  EXPECT_EQ(raised_message([&] { lalr1Generator::lalr1_parser(fixtures::grammar(text)); }), expected);
  EXPECT_EQ(raised_message([&] { lalr1Generator::lalr1_generate_nonencoded(fixtures::grammar(text)); }), expected);
  // Not LR(1): the same report as for LR(1).
  auto lr = conflict_of([] { lr1_parser(fixtures::grammar("E -> E p E | x")); });
  auto la = conflict_of([] { lalr1Generator::lalr1_parser(fixtures::grammar("E -> E p E | x")); });
  // For a grammar that is not LR(1), LALR(1) gives the same printed output and thrown text as
  // LR(1).
  EXPECT_EQ(lr, la);
}

TEST(Lalr1, KernelAndMelt) {
  parsers::grammar g = fixtures::grammar("S -> X X ; X -> c X | d");
  std::optional<nonencoded> a = lr1_generate_nonencoded(g);
  ASSERT_TRUE(a);
  // The two states reached under d: one kernel, lookaheads {c, d} and {end_of_file}.
  std::vector<state> after_d;
  for (const state& s : a->states)
    if (basecap::to_string(lalr1Generator::kernel(s)) == "{['X' -> <d>., {}]}") after_d.push_back(s);
  ASSERT_EQ(after_d.size(), 2u);
  // melt joins the lookaheads of states with equal kernels.
  EXPECT_EQ(basecap::to_string(lalr1Generator::melt(after_d[0], after_d[1])), "{['X' -> <d>., {<c>, <d>, <end_of_file>}]}");
  // Different kernels break melt's precondition; only the first 114 characters are compared, which
  // covers the stable head of the message.
  EXPECT_EQ(raised_message([&] { lalr1Generator::melt(after_d[0], a->initial); }).substr(0, 114),
            "function expected to be deterministic failed and is only semideterministic: @precondition equal kernels\n"
            "func:func(");
}
