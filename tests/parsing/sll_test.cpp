/*
 * Checks the SLL(k) generator and its table-driven parser on hand-written grammars. It covers the
 * least k chosen and the printed table, the exact texts of conflicts and of errors that come
 * before them, and the message of a table miss. It also covers the engine's handling of the end of
 * file, of left recursion met at parse time, and of a million-token input. Grammars are written as
 * text for fixtures::grammar, except where a malformed grammar has to be built from rules
 * directly. Results are compared through first_result, which gives a derivation, "no result", or
 * the text of a parse exception or error.
 */
#include <gtest/gtest.h>

#include "parsing/sll_generator.hpp"
#include "tests/parsing/grammars.hpp"
#include "tests/support/support.hpp"

using namespace parser_generator::sllGenerator;
using fixtures::ended;
using fixtures::first_result;
using testing_support::raised_message;

namespace {

parsers::any_parser sll(const char* text) { return *sll_parser(fixtures::grammar(text)); }

// The text of what generation throws: a conflict's text, or an error's message.
std::string generation_failure(const parsers::grammar& g) {
  // Runs generation only to capture what it throws; the parser it would return is discarded.
  lib::univ thrown = testing_support::thrown_value([&] { sll_parser(g); });
  if (const auto* c = thrown.get<choice_conflict>()) return c->to_string();
  // "?" stands in when the thrown value carries no message.
  return "error: " + basecap::message_of(thrown).value_or("?");
}

}  // namespace

TEST(SllTable, WorkedExample) {
  // The two right sides begin with different tokens (a and b), so one token of lookahead separates
  // them and k is 1.
  parsers::any_parser p = sll("S -> a S | b");
  EXPECT_EQ(basecap::to_string(p),
            "SLL(1)[('S',['S' -> <a> 'S', 'S' -> <b>])\nSLL(1) \nparseTable=\n<('S'-[<a>]): [<a>, 'S']\n  ('S'-[<b>]): [<b>]\n>]");
  // One line per rule used, in the order the derivation expands them: S -> a S first, then S -> b.
  EXPECT_EQ(first_result(p, ended("a b")), "'S' -> <a> 'S'\n  'S' -> <b>\n  ");
  // The engine keeps nothing between parses.
  EXPECT_EQ(first_result(p, ended("a b")), "'S' -> <a> 'S'\n  'S' -> <b>\n  ");
  // The table parse finishes after the first b while a second b is still unread, so no derivation
  // of the whole input exists.
  EXPECT_EQ(first_result(p, ended("a b b")), "no result");
  // After a a the lookahead is end_of_file, which is neither of S's words [a] or [b].
  EXPECT_EQ(first_result(p, ended("a a")), "Parse Exception: for 'S', encountered [<end_of_file>], expected one of [[<a>], [<b>]]");
}

TEST(SllTable, LeastK) {
  struct row {
    const char* grammar;
    const char* k;
  };
  for (const row& r : std::vector<row>{{"S -> a b | a c", "SLL(2)["},
                                       {"S -> a | a a", "SLL(2)["},
                                       {"S -> A B ; A -> a ; B -> b", "SLL(1)["},
                                       {"S -> x a a b | x a a c", "SLL(4)["},
                                       {"S ->", "SLL(1)["},
                                       // A nonterminal on no right side still gets the entries of its k-long words.
                                       {"S -> a ; X -> c c", "SLL(1)["}}) {
    EXPECT_TRUE(basecap::to_string(sll(r.grammar)).starts_with(r.k)) << r.grammar;
  }
  // X appears on no right side, yet its word [c] (k = 1) still maps to X -> c c.
  EXPECT_NE(basecap::to_string(sll("S -> a ; X -> c c")).find("('X'-[<c>]): [<c>, <c>]"), std::string::npos);
  // A word shorter than k needs FOLLOW_k, which is empty there.
  EXPECT_EQ(basecap::to_string(sll("S -> a b | a c ; X -> c")).find("('X'"), std::string::npos);
}

TEST(SllTable, ConflictTexts) {
  // Both sides share five tokens a, so no k up to the one named in the message separates them.
  EXPECT_EQ(generation_failure(fixtures::grammar("S -> a a a a a b | a a a a a c")),
            "grammar is not SLL(5). Choice conflict involving two expansions\nconflict 'S' -> <a> <a> <a> <a> <a> <b>\n "
            "versus  'S' -> <a> <a> <a> <a> <a> <c>\na common prefix is [<a>, <a>, <a>, <a>, <a>]");
  // Right sides in the standard order, not in grammar order; the number is the word's length.
  EXPECT_EQ(generation_failure(fixtures::grammar("S -> a B | a ; B ->")),
            "grammar is not SLL(2). Choice conflict involving two expansions\nconflict 'S' -> <a>\n versus  'S' -> <a> "
            "'B'\na common prefix is [<a>, <end_of_file>]");
  // With A -> A a, both of A's rules derive b followed by any number of a, so every word [b, a, a,
  // …] belongs to both and no k resolves them.
  EXPECT_EQ(generation_failure(fixtures::grammar("S -> A ; A -> A a | b")),
            "grammar is not SLL(5). Choice conflict involving two expansions\nconflict 'A' -> <b>\n versus  'A' -> 'A' "
            "<a>\na common prefix is [<b>, <a>, <a>, <a>, <a>]");
}

TEST(SllTable, ErrorsComeBeforeConflicts) {
  using fixtures::nt;
  using fixtures::rule;
  using fixtures::t;
  // Built from rules directly, since these grammars (a duplicated rule, an end_of_file terminal on
  // a right side, a terminal on a left side) are not written as text. The expected messages show
  // that each fails before any conflict is looked for.
  parsers::grammar twice{nt("S"), {rule(nt("S"), {t("a")}), rule(nt("S"), {t("a")})}};
  EXPECT_EQ(generation_failure(twice), "error: attempted higher-order comparison");
  parsers::grammar eof{nt("S"), {rule(nt("S"), {t("a")}), rule(nt("S"), {t("a"), t("end_of_file")})}};
  EXPECT_EQ(generation_failure(eof), "error: what do we do with eof in FIRSTk? {}?");
  parsers::grammar terminal_left{nt("S"), {rule(nt("S"), {t("a")}), rule(t("x"), {t("a")})}};
  EXPECT_TRUE(generation_failure(terminal_left)
                  .starts_with("error: function expected to be deterministic failed and is only semideterministic: "
                               "combine top down fixed-point map to function\n"));
}

TEST(SllTable, MissMessageListsTheNonterminalsWords) {
  parsers::sllParser::parseTable table =
      std::get<0>(*sll_generate(fixtures::grammar("S -> a B ; B -> b | "), 2));
  EXPECT_EQ(testing_support::thrown_value([&] {
              // A word that is in no entry throws a parse_exception naming the nonterminal, the
              // word met, and every word that nonterminal does have.
              table(fixtures::nt("B"), {scanners::token_kind{"x"}, scanners::token_kind{"y"}});
            }).get<parsers::parse_exception>()->message,
            "for 'B', encountered [<x>, <y>], expected one of [[<b>, <end_of_file>], [<end_of_file>]]");
  // An unknown nonterminal has no words, so the list is empty.
  EXPECT_EQ(testing_support::thrown_value([&] { table(fixtures::nt("Q"), {}); }).get<parsers::parse_exception>()->message,
            "for 'Q', encountered [], expected one of []");
}

TEST(SllEngine, LookaheadAtTheEnd) {
  // k = 2, a nullable nonterminal expanded last: its word is the end of file alone.
  parsers::any_parser p = sll("S -> a b X | a c ; X -> x | ");
  // After a b the only lookahead left is end_of_file, which selects the empty rule for X.
  EXPECT_EQ(first_result(p, ended("a b")), "'S' -> <a> <b> 'X'\n  'X' -> \n  ");
  // k = 3 and one token left: the word is cut after the end of file.
  parsers::any_parser q = sll("S -> a a a | a a b | x");
  // Only a and end_of_file remain, so the looked-up word is two long, and it matches none of S's
  // three-token words.
  EXPECT_EQ(first_result(q, ended("a")), "Parse Exception: for 'S', encountered [<a>, <end_of_file>], expected one of "
                                         "[[<a>, <a>, <a>], [<a>, <a>, <b>], [<x>, <end_of_file>]]");
  // On empty input the word is end_of_file alone, which selects the empty rule.
  EXPECT_EQ(first_result(sll("S -> | a"), ended("")), "'S' -> \n  ");
  // The end-of-file rule is kept as designed: a b is rejected.
  EXPECT_EQ(first_result(sll("S -> a S b | "), ended("a b")), "Parse Exception: for 'S', encountered [<b>], expected one of [[<a>], [<end_of_file>]]");
}

TEST(SllEngine, LeftRecursionIsDetected) {
  parsers::any_parser p = sll("E -> E + T | T ; T -> id");
  // Generation accepts the left-recursive grammar at k = 2; the recursion shows up only while
  // parsing.
  EXPECT_TRUE(basecap::to_string(p).starts_with("SLL(2)["));
  // The word [id, end_of_file] selects E -> T, so a lone id parses without recursing.
  EXPECT_EQ(first_result(p, ended("id")), "'E' -> 'T'\n  'T' -> <id>\n  ");
  // The word [id, +] selects E -> E + T, which expands E again with no token read, and the engine
  // stops with this error.
  EXPECT_EQ(first_result(p, ended("id + id")), "error: left recursion: 'E' is expanded again without consuming input");
  // Behind a nullable nonterminal, and through a chain of two.
  EXPECT_EQ(first_result(sll("S -> B S c | d ; B -> "), ended("d")), "'S' -> <d>\n  ");
  // S selects S -> A x, A -> S z brings S back before any token is read; recursion through two
  // nonterminals is caught too.
  EXPECT_EQ(first_result(sll("S -> A x | y ; A -> S z"), ended("y z x")),
            "error: left recursion: 'S' is expanded again without consuming input");
}

TEST(SllEngine, AMillionTokensInALoop) {
  parsers::any_parser p = sll("S -> a S | ");
  // A million a tokens and then an explicit end_of_file, fed as a ready-made token sequence.
  std::vector<fixtures::word_token> tokens(1'000'000, fixtures::word_token{"a", "a"});
  tokens.push_back(fixtures::word_token::end_of_file());
  std::string text = first_result(p, scanners::make_sequence(lib::list<fixtures::word_token>(std::move(tokens))));
  // Every a gives one line for S -> a S and the end gives one line for S -> , so the length proves
  // every expansion was made.
  EXPECT_EQ(text.size(), 1'000'000 * std::string("'S' -> <a> 'S'\n  ").size() + std::string("'S' -> \n  ").size());
}
