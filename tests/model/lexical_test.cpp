/*
 * Tests for character groups, regular expression items, lexical rules, canonical tokens and
 * take_upto, checked through their printed forms, their term forms, the order they sort in and the
 * messages they raise. Small builders make characters, groups and the expression ([0-9])+.
 * expect_ascending checks a whole list at once: every ordered pair must compare as its positions
 * do and be equal only when the two positions match. Lexical rules carry action functions, so
 * several tests check which comparisons decide before reaching those actions and which ones raise.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/parsers.hpp"
#include "model/scanner_generator.hpp"
#include "model/scanner_util.hpp"
#include "tests/model/term_recorder.hpp"
#include "tests/support/support.hpp"

using group_of_chars = char_group::char_group;
using lib::list;
using scanner_generator::atomic_regular_expression;
using scanner_generator::regular_expression;
using scanner_util::canonical_token;
using scanners::token_kind;
using testing_support::raised_message;

namespace {

// Wrap a single character or a character group as one atomic expression item.
atomic_regular_expression ch(char c) { return scanner_generator::character{c}; }
atomic_regular_expression group(group_of_chars g) { return scanner_generator::character_group{std::move(g)}; }

group_of_chars range(char first, char last) {
  std::vector<char> members;
  for (int c = static_cast<unsigned char>(first); c <= static_cast<unsigned char>(last); ++c)
    members.push_back(static_cast<char>(c));
  return group_of_chars(std::move(members));
}

// ([0-9])+
regular_expression digits_plus() {
  // The + item follows the close item, so it applies to the whole bracketed group.
  return {scanner_generator::open{}, group(range('0', '9')), scanner_generator::close{},
          scanner_generator::iteration_more{}};
}

// Asserts that the values are in strictly ascending order, each equal only to itself.
template <class T>
void expect_ascending(const std::vector<T>& xs) {
  // Checks all n² ordered pairs, including each value against itself, and expects compare to
  // return exactly -1, 0 or 1.
  for (std::size_t i = 0; i < xs.size(); ++i)
    for (std::size_t j = 0; j < xs.size(); ++j) {
      int expected = i < j ? -1 : (i > j ? 1 : 0);
      EXPECT_EQ(lib::compare(xs[i], xs[j]), expected) << lib::print(xs[i]) << " vs " << lib::print(xs[j]);
      EXPECT_EQ(lib::equals(xs[i], xs[j]), i == j) << lib::print(xs[i]) << " vs " << lib::print(xs[j]);
    }
}

}  // namespace

TEST(CharGroups, MembersAscendByUnsignedCode) {
  // Groups drop duplicates and sort their members; printing does not escape separators, so ',' and
  // '}' appear as they are.
  EXPECT_EQ(basecap::to_string(group_of_chars{'b', 'a', 'b'}), "{a, b}");
  EXPECT_EQ(basecap::to_string(group_of_chars{}), "{}");
  EXPECT_EQ(basecap::to_string(group_of_chars{',', ' ', '}'}), "{ , ,, }}");
  // Members sort by unsigned code: '\0' first and '\xe9' (233) after 'a'. The expected string is
  // built with length 9 because it contains a NUL byte.
  EXPECT_EQ(basecap::to_string(group_of_chars{'\xe9', 'a', '\0'}), std::string("{\0, a, \xe9}", 9));
  EXPECT_EQ(basecap::to_string(range('0', '9')), "{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}");
  // Groups compare by their sorted members one by one, with a prefix first: {} < {0..9} < {a} <
  // {a, b} < {a, c} < {b} < {\xe9}.
  expect_ascending<group_of_chars>({{}, range('0', '9'), {'a'}, {'a', 'b'}, {'a', 'c'}, {'b'}, {'\xe9'}});
  EXPECT_EQ(range('\0', '\xff').size(), 256u);
  EXPECT_EQ(testing_support::term_of(group_of_chars{'b', '\xe9', 'a'}), "['a', 'b', '\xe9']");
}

TEST(RegularExpressionItems, PrintedForms) {
  // Characters print unescaped, so ',' and '[' look the same as the item separators in a printed
  // list.
  const std::vector<std::pair<atomic_regular_expression, std::string>> cases = {
      {ch('a'), "a"},
      {ch(','), ","},
      {ch('['), "["},
      {group({'b', 'a'}), "[{a, b}]"},
      {group({}), "[{}]"},
      {scanner_generator::alternation{}, "|"},
      {scanner_generator::iteration{}, "*"},
      {scanner_generator::iteration_more{}, "+"},
      {scanner_generator::open{}, "("},
      {scanner_generator::close{}, ")"},
      {scanner_generator::position{}, "."},
      {scanner_generator::regexp_end_of_file{}, "end_of_file"},
  };
  // Structured bindings work here because this loop body needs no lambda capture.
  for (const auto& [item, text] : cases) EXPECT_EQ(basecap::to_string(item), text);
  EXPECT_EQ(basecap::to_string(digits_plus()), "[(, [{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}], ), +]");
  EXPECT_EQ(basecap::to_string(regular_expression{}), "[]");
  // Term form names each item: character('x'), character_group(['y']) and the bare item position.
  EXPECT_EQ(testing_support::term_of(regular_expression{ch('x'), group({'y'}), scanner_generator::position{}}),
            "[character('x'), character_group(['y']), position]");
}

TEST(RegularExpressionItems, OrderByAlternativeThenContents) {
  // Items order first by kind in this sequence: characters, then groups, then the operator items;
  // within a kind, characters go by unsigned code and groups by members.
  expect_ascending<atomic_regular_expression>({
      ch('a'), ch('b'), ch('\xe9'), group({}), group({'a'}), group({'a', 'b'}), group({'b'}),
      scanner_generator::alternation{}, scanner_generator::iteration{}, scanner_generator::iteration_more{},
      scanner_generator::open{}, scanner_generator::close{}, scanner_generator::position{},
      scanner_generator::regexp_end_of_file{},
  });
  // Expressions compare item by item with a prefix first, so [] < [a] < [a, a] < [b], and a group
  // sorts after any character.
  expect_ascending<regular_expression>({{}, {ch('a')}, {ch('a'), ch('a')}, {ch('b')}, {group({})}});
}

TEST(LexicalRules, PrintedFormLeavesTheActionOut) {
  // A rule prints as its kind, -->, then its expression; the action is never printed.
  EXPECT_EQ(basecap::to_string(scanner_util::rule_group(token_kind{"num"}, digits_plus())),
            "<num> --> [(, [{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}], ), +]");
  EXPECT_EQ(basecap::to_string(list<scanner_util::canonical_rule>{scanner_util::skip({ch(' ')}),
                                                                  scanner_util::rule(token_kind{""}, {})}),
            "[<SKIP> --> [ ], <> --> []]");
}

TEST(LexicalRules, OnlyEqualKindsAndExpressionsReachTheActions) {
  auto num = scanner_util::rule_group(token_kind{"num"}, digits_plus());
  auto other = scanner_util::rule_group(token_kind{"num"}, digits_plus());
  // Equal kind and equal expression send set building and equals on to the action functions, which
  // raise; this holds even for a rule against itself and for grammars that hold one.
  EXPECT_EQ(raised_message([&] { lib::set<scanner_util::canonical_rule>({num, other}); }),
            "attempted higher-order comparison");
  EXPECT_EQ(raised_message([&] { lib::equals(num, num); }), "attempted higher-order unification");
  EXPECT_EQ(raised_message([&] {
              lib::equals(scanner_generator::grammar<canonical_token>{{num}}, scanner_generator::grammar<canonical_token>{{num}});
            }),
            "attempted higher-order unification");

  // Rules that differ in kind or expression never reach their actions.
  const std::vector<scanner_util::canonical_rule> ascending = {
      scanner_util::rule_group(token_kind{"a"}, {ch('z')}),
      scanner_util::rule_group(token_kind{"b"}, {}),
      scanner_util::rule_group(token_kind{"b"}, {ch('a')}),
  };
  // Here the kind ("a" < "b") or, for equal kinds, the expression ([] < [z]) decides, so no
  // comparison raises.
  for (std::size_t i = 0; i < ascending.size(); ++i)
    for (std::size_t j = i + 1; j < ascending.size(); ++j) {
      EXPECT_LT(lib::compare(ascending[i], ascending[j]), 0);
      EXPECT_GT(lib::compare(ascending[j], ascending[i]), 0);
      EXPECT_FALSE(lib::equals(ascending[i], ascending[j]));
    }
  scanner_generator::grammar<canonical_token> none{{}};
  // Empty grammars compare equal, and an empty grammar against one rule is unequal without
  // raising.
  EXPECT_TRUE(lib::equals(none, scanner_generator::grammar<canonical_token>{{}}));
  EXPECT_FALSE(lib::equals(none, scanner_generator::grammar<canonical_token>{{num}}));
  EXPECT_EQ(lib::type_of<scanner_generator::grammar<canonical_token>>()->full_name(),
            "scanner_generator:grammar(scanner_util:canonical_token)");
}

TEST(LexicalRules, ConstructorsChooseTheirActions) {
  auto group_rule = scanner_util::rule_group(token_kind{"num"}, digits_plus());
  // rule_group's action makes a canonical token of the rule's kind that carries the matched text;
  // empty text still gives brackets, <num>[].
  EXPECT_EQ(basecap::to_string(group_rule.action("42")), "<num>[42]");
  EXPECT_EQ(basecap::to_string(group_rule.action("")), "<num>[]");

  // The kind-named action ignores the rule's kind.
  auto named = scanner_util::rule(token_kind{"k"}, {ch('x')});
  EXPECT_EQ(basecap::to_string(named.kind), "<k>");
  // With kind "k", the action still names the token after the matched text, "while".
  EXPECT_TRUE(lib::equals(named.action("while"), scanner_util::make_canonical_token(token_kind{"while"})));

  auto skipped = scanner_util::skip({ch(' ')});
  EXPECT_TRUE(lib::equals(skipped.kind, scanners::skip()));
  // skip's action gives a kind named by the matched text, so two spaces print as "<  >".
  EXPECT_EQ(basecap::to_string(skipped.action("  ")), "<  >");

  // new_rule pairs the token_kind interface with a rule whose action returns the token_kind named
  // by the matched text; in term form the action shows as <<function>>.
  auto [ops, kind_rule] = scanner_util::new_rule(token_kind{"id"}, {ch('i')});
  EXPECT_EQ(ops, &scanners::token_ops_of<token_kind>());
  EXPECT_EQ(basecap::to_string(kind_rule), "<id> --> [i]");
  EXPECT_TRUE(lib::equals(kind_rule.action("abc"), token_kind{"abc"}));
  EXPECT_EQ(testing_support::term_of(kind_rule), "lexical_rule(token_kind(\"id\"), [character('i')], <<function>>)");
}

TEST(CanonicalTokens, AlternativeDecidesFirstThenKindThenText) {
  using scanner_util::make_canonical_token;
  // Tokens without text sort before tokens with text whatever their kind; among tokens with text,
  // kind goes first ("A" < "a") and then text as a string ("01" < "1").
  expect_ascending<canonical_token>({
      make_canonical_token(token_kind{"a"}),
      make_canonical_token(token_kind{"b"}),
      make_canonical_token(token_kind{"A"}, ""),
      make_canonical_token(token_kind{"a"}, ""),
      make_canonical_token(token_kind{"n"}, "01"),
      make_canonical_token(token_kind{"n"}, "1"),
  });
  auto one = scanners::make_token(make_canonical_token(token_kind{"n"}, "1"));
  auto zero_one = scanners::make_token(make_canonical_token(token_kind{"n"}, "01"));
  // Class equality ignores the text, so tokens "1" and "01" of kind n match.
  EXPECT_TRUE(scanners::token_class_equals(one, zero_one));
  EXPECT_EQ(basecap::to_string(one), "<n>[1]");
  EXPECT_EQ(basecap::to_string(zero_one), "<n>[01]");
  EXPECT_TRUE(scanners::token_class_equals(scanners::make_token(make_canonical_token(token_kind{"num"})),
                                           scanners::make_token(token_kind{"num"})));
}

TEST(CanonicalTokens, LiteralTerminalsSortBeforeKindTerminals) {
  // A canonical class terminal and a plain kind terminal of the same name are unequal, and the
  // class one sorts first.
  auto literal = parsers::new_terminal(scanner_util::make_canonical_token_class(token_kind{"x"}));
  auto kind = parsers::new_terminal(token_kind{"x"});
  EXPECT_FALSE(lib::equals(literal, kind));
  EXPECT_LT(lib::compare(literal, kind), 0);
  EXPECT_EQ(basecap::to_string(literal), "<x>[]");
  EXPECT_EQ(testing_support::term_of(literal), "terminal(canonical_token_class(token_kind(\"x\"), \"\"))");
}

TEST(CanonicalTokens, TokenInterface) {
  auto plain = scanners::make_token(scanner_util::make_canonical_token(token_kind{"num"}));
  auto number = scanners::make_token(scanner_util::make_canonical_token(token_kind{"num"}, "42"));
  EXPECT_EQ(basecap::to_string(plain), "<num>");
  // A canonical token without text has no value either; its message differs from the plain
  // token_kind one.
  EXPECT_EQ(raised_message([&] { scanners::get_value(plain); }), "cannot get value of a token_kind anyway");
  EXPECT_EQ(*scanners::get_value(number).get<std::string>(), "42");
  EXPECT_EQ(scanners::get_kind(number).name, "num");

  auto eof = scanners::end_of_file(scanners::token_ops_of<canonical_token>());
  EXPECT_EQ(basecap::to_string(eof), "<end_of_file>");
  EXPECT_TRUE(scanners::is_end_of_file(scanners::make_token(scanner_util::make_canonical_token(token_kind{"end_of_file"}))));
  // A class token of the end-of-file kind matches that kind but does not end the input.
  auto eof_class = scanners::make_token(scanner_util::make_canonical_token_class(token_kind{"end_of_file"}));
  EXPECT_FALSE(scanners::is_end_of_file(eof_class));
  EXPECT_TRUE(scanners::token_class_equals(eof_class, eof));

  // The class is returned only for tokens that carry text.
  EXPECT_EQ(scanner_util::get_canonical_token_class(scanner_util::make_canonical_token(token_kind{"n"}, "7"))->name, "n");
  EXPECT_FALSE(scanner_util::get_canonical_token_class(scanner_util::make_canonical_token(token_kind{"n"})));
}

TEST(TakeUpto, ReadsKindsAndPadsWithEndOfFile) {
  using scanner_util::take_upto;
  auto ab = scanners::make_sequence(list<canonical_token>{scanner_util::make_canonical_token(token_kind{"a"}, "1"),
                                                          scanner_util::make_canonical_token(token_kind{"b"}, "2")});
  // take_upto returns kinds only and pads with end_of_file once the input runs out; after the
  // padding the rest is [].
  auto [word, rest] = take_upto(3, ab);
  EXPECT_EQ(basecap::to_string(word), "[<a>, <b>, <end_of_file>]");
  EXPECT_EQ(basecap::to_string(rest), "[]");

  auto [first, after_first] = take_upto(1, ab);
  EXPECT_EQ(basecap::to_string(first), "[<a>]");
  // The rest keeps the unread token whole, text included (<b>[2]).
  EXPECT_EQ(basecap::to_string(after_first), "[<b>[2]]");

  // Padding grows to the full count even from an empty input.
  auto [padded, end] = take_upto(1'000'000, scanners::make_sequence(list<canonical_token>{}));
  EXPECT_EQ(padded.size(), 1'000'000u);
  EXPECT_EQ(padded.back().name, "end_of_file");
}

TEST(TakeUpto, ZeroReadsNothingAndNegativeRaises) {
  using scanner_util::take_upto;
  // Reading this sequence would raise, so k = 0 must not read it.
  auto unreadable = scanners::map_univ<token_kind, token_kind>(
      [](token_kind) -> token_kind { basecap::raise("read"); }, scanners::make_sequence(list<token_kind>{}));
  // With k = 0 the sequence comes back as it is, so rest equals the input.
  auto [word, rest] = take_upto(0, unreadable);
  EXPECT_TRUE(word.empty());
  EXPECT_EQ(rest.value(), unreadable.value());
  // A negative k raises a message naming K before any read.
  EXPECT_EQ(raised_message([&] { take_upto(-2, unreadable); }), "invalid value K=-2");
  EXPECT_EQ(raised_message([&] { take_upto(-1, unreadable); }), "invalid value K=-1");
  // With k = 1 a read happens, so the mapping's own message comes out.
  EXPECT_EQ(raised_message([&] { take_upto(1, unreadable); }), "read");
}
