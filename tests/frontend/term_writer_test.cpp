/*
 * Tests term_writer::term_text, which writes values as terms. A record is written as its
 * constructor name over its fields, and a map as the two, three and four nodes of its tree.
 * Functions become a quoted placeholder atom, strings and characters are written with escapes, and
 * atoms are quoted unless they read as names. The map cases also fix how insertion order and node
 * splitting shape the tree.
 */
#include "frontend/term_writer.hpp"

#include <gtest/gtest.h>

#include "base/basecap.hpp"
#include "parsing/lr1Parser.hpp"

using lib::func;
using lib::list;
using lib::map;
using lib::set;
using term_writer::term_text;

namespace {

// A stand-in with the shape of the generated scanner.
struct dfa {
  // term_text writes ctor followed by the members that fields() returns, in that order.
  static constexpr std::string_view module = "scanners:dfa", type_name = "deterministic_finite_automaton",
                                    ctor = "dfa";
  map<std::tuple<std::int32_t, set<char>>, std::int32_t> transitions;
  map<std::int32_t, func<int(std::string)>> acceptions;
  std::int32_t initialState;
  func<int(char)> characterClassGrouper;
  std::string description;
  // fields gives the members as a tuple of references, in the order the term lists them.
  auto fields() const { return std::tie(transitions, acceptions, initialState, characterClassGrouper, description); }
};

// Each key k gets the value 10 + k, so the terms show which value belongs to which key.
map<int, int> inserted(std::initializer_list<int> keys) {
  map<int, int> m;
  for (int k : keys) m = m.insert(k, 10 + k);
  return m;
}

}  // namespace

TEST(TermWriter, WorkedExamples) {
  using transition = std::tuple<std::int32_t, set<char>>;
  dfa automaton{map<transition, std::int32_t>().insert(transition{0, set<char>{'x'}}, 1),
                map<std::int32_t, func<int(std::string)>>().insert(1, [](std::string) { return 0; }), 0,
                [](char) { return 0; }, ""};
  EXPECT_EQ(term_text(automaton),
            "dfa(two({0, ['x']}, 1, empty, empty), two(1, '<<function>>', empty, empty), 0, '<<function>>', \"\")");

  parsers::symbol r = parsers::new_nonterminal("R");
  parsers::symbol character = parsers::new_terminal(scanners::token_kind{"character"});
  parsers::grammar g{r, list<parsers::production>{parsers::new_rule(
                            r, {character}, parsers::action_function([](list<parsers::actionType> v) { return v.front(); }))}};
  parsers::lr1Parser::lr1Parser<std::int32_t> parser{
      g, 0, [](std::int32_t, scanners::token_kind) -> parsers::lr1Parser::parserAction { return parsers::lr1Parser::error{}; },
      [](std::int32_t, parsers::symbol) { return 0; }, ""};
  EXPECT_EQ(term_text(parser),
            "lr1Parser(grammar(nonterminal(\"R\"), [rule(nonterminal(\"R\"), [terminal(token_kind(\"character\"))], "
            "'<<function>>')]), 0, '<<function>>', '<<function>>', \"\")");
  // Boxes are written as what they hold.
  EXPECT_EQ(term_text(parsers::new_action_value(std::string("v"))), "actionType(\"v\")");
  // A parse_exception is written as its own name around the message.
  EXPECT_EQ(term_text(parsers::parse_exception{"m"}), "parse_exception(\"m\")");
}

TEST(TermWriter, MapShapesFollowTheInsertionOrder) {
  EXPECT_EQ(term_text(map<int, int>()), "empty");
  EXPECT_EQ(term_text(inserted({0})), "two(0, 10, empty, empty)");
  // Three keys fit in one four node, sorted whatever order they were inserted in.
  EXPECT_EQ(term_text(inserted({2, 0, 1})), "four(0, 10, 1, 11, 2, 12, empty, empty, empty, empty)");
  // The fourth key splits the full root on its middle key 1, and 3 then joins 2 in a three node.
  EXPECT_EQ(term_text(inserted({0, 1, 2, 3})),
            "two(1, 11, two(0, 10, empty, empty), three(2, 12, 3, 13, empty, empty, empty))");
  // Inserted descending, the split puts 2 at the root, and 0 joins 1 on the left.
  EXPECT_EQ(term_text(inserted({3, 2, 1, 0})),
            "two(2, 12, three(0, 10, 1, 11, empty, empty, empty), two(3, 13, empty, empty))");
}

TEST(TermWriter, MapInsertionSplitsFullNodesOnTheWayDown) {
  // Ascending keys 0..9: the root splits at the fourth and the eighth insertion, full
  // children split as the insertion passes them.
  map<int, int> m = inserted({0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
  EXPECT_EQ(term_text(m),
            "two(3, 13, two(1, 11, two(0, 10, empty, empty), two(2, 12, empty, empty)), "
            "three(5, 15, 7, 17, two(4, 14, empty, empty), two(6, 16, empty, empty), "
            "three(8, 18, 9, 19, empty, empty, empty)))");
  // Every key still finds its value after the splits, and an absent key gives a null pointer.
  for (int k = 0; k < 10; ++k) EXPECT_EQ(*m.lookup(k), 10 + k);
  EXPECT_EQ(m.lookup(10), nullptr);
}

TEST(TermWriter, EscapesAndQuoting) {
  // \n and \t keep their letter escapes, while \r becomes the octal escape \015 closed by a
  // backslash.
  EXPECT_EQ(term_text(std::string("a\nb\tc\rd\\e")), "\"a\\nb\\tc\\015\\d\\\\e\"");
  EXPECT_EQ(term_text(std::string("it's \"x\"")), "\"it\\'s \\\"x\\\"\"");
  EXPECT_EQ(term_text(std::string("\xe9\x7f\x08")), "\"\\351\\\\177\\\\b\"");
  EXPECT_EQ(term_text('\''), "'\\''");
  EXPECT_EQ(term_text('"'), "'\\\"'");
  EXPECT_EQ(term_text(' '), "' '");
  EXPECT_EQ(term_text(std::string()), "\"\"");
  EXPECT_EQ(term_text(list<int>{}), "[]");
  EXPECT_EQ(term_text(-5), "-5");
  // A one-element tuple gets spaces inside its braces, unlike the two-element one below.
  EXPECT_EQ(term_text(std::tuple<int>{7}), "{ 7 }");
  EXPECT_EQ(term_text(std::tuple<int, list<char>>{0, {'x'}}), "{0, ['x']}");
  // The set drops its duplicate '0' and is written sorted, in list brackets.
  EXPECT_EQ(term_text(set<char>{'2', '0', '1', '0'}), "['0', '1', '2']");
  // A pair is the quoted hyphen functor applied to its two parts.
  EXPECT_EQ(term_text(lib::pair<int, int>{1, 2}), "'-'(1, 2)");
  EXPECT_EQ(term_text(std::tuple<func<int(int)>, func<int(int)>>{}), "{'<<function>>', '<<function>>'}");
  // A univ is written as the value it holds.
  EXPECT_EQ(term_text(lib::make_univ(scanners::token_kind{"SKIP"})), "token_kind(\"SKIP\")");
  EXPECT_EQ(term_text(term_writer::io_error{"x"}), "io_error(\"x\")");
}

TEST(TermWriter, AtomsAreBareOnlyWhenTheyLookLikeNames) {
  auto atom = [](std::string_view name) {
    std::string out;
    term_writer::TermText sink(out);
    sink.atom(name);
    return out;
  };
  // An atom is written bare when it starts lowercase and holds only letters, digits and
  // underscores, or when it is one of the bracket or punctuation atoms shown here. A capital first
  // letter, a symbol mixed into a name, or the empty atom gets single quotes.
  EXPECT_EQ(atom("lr1Parser"), "lr1Parser");
  EXPECT_EQ(atom("canonical_token_class"), "canonical_token_class");
  EXPECT_EQ(atom("[]"), "[]");
  EXPECT_EQ(atom("{}"), "{}");
  EXPECT_EQ(atom(";"), ";");
  EXPECT_EQ(atom("!"), "!");
  EXPECT_EQ(atom("Upper"), "'Upper'");
  EXPECT_EQ(atom("<<function>>"), "'<<function>>'");
  EXPECT_EQ(atom("a-b"), "'a-b'");
  EXPECT_EQ(atom(""), "''");
}
