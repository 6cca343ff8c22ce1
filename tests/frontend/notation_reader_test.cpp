// The notation reader: which rules are lexical, the kinds they define, the rewritten right
// sides, the derived rules and their order, and the notation parser's syntax errors.
#include <gtest/gtest.h>

#include "frontend/grammar_parser.hpp"
#include "frontend/term_writer.hpp"
#include "tests/support/support.hpp"

namespace {

using testing_support::captured_stdout;

struct reading {
  std::string lexical;       // the merged lexical rules
  std::string context_free;  // the context-free grammar
};

reading read(const std::string& text) {
  reading r;
  (void)captured_stdout([&] {
    grammar_parser::read_grammar g = grammar_parser::parse_grammar(text);
    r.lexical = lib::print(g.lexical.productions);
    r.context_free = g.context_free.to_string();
  });
  return r;
}

TEST(NotationReader, WhichRulesAreLexicalAndWhatTheyDefine) {
  struct row {
    const char* text;
    const char* lexical;
    const char* context_free;
  };
  const row rows[] = {
      // A name defined by one literal stands for its kind on every right side.
      {"S --> num num . num --> \"[0-9]\" .", "[<num> --> [[{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}]]]",
       "('S',['S' -> <num> <num>])"},
      // Two literals for one name: both rules are context-free, each literal a kind of its own.
      {"S --> A . A --> \"a\" . A --> \"b\" .", "[<a> --> [[{a}]], <b> --> [[{b}]]]",
       "('S',['S' -> 'A', 'A' -> <a>[], 'A' -> <b>[]])"},
      // The bare name and the name in brackets: two rules of one kind, one entry of the kind map.
      {"S --> n . n --> \"x\" . <n> : --> \"x\" .", "[<n> --> [[{x}]], <n> --> [[{x}]]]", "('S',['S' -> <n>])"},
      // A bracketed symbol defines the kind its token has.
      {"S --> [|] . [|] --> \"!\" .", "[<delim|> --> [[{!}]]]", "('S',['S' -> |])"},
      // Derived rules come in byte order of their texts, capitals first; the start symbol is the
      // first context-free rule's left side, also after lexical rules.
      {"x --> \"q\" . <T> --> \"b\" \"B\" x .", "[<B> --> [[{B}]], <b> --> [[{b}]], <x> --> [[{q}]]]",
       "(<T>,[<T> -> <b>[] <B>[] <x>])"},
      // A rule written twice with its one literal is lexical twice.
      {"S --> a . a --> \"a\" . a --> \"a\" .", "[<a> --> [[{a}]], <a> --> [[{a}]]]", "('S',['S' -> <a>])"},
  };
  for (const row& r : rows) {
    reading got = read(r.text);
    EXPECT_EQ(got.lexical, r.lexical) << r.text;
    EXPECT_EQ(got.context_free, r.context_free) << r.text;
  }
}

TEST(NotationReader, TracesEveryStageInOrder) {
  std::string out = captured_stdout([] { (void)grammar_parser::parse_grammar("S --> \"b\" n . n --> \"a\" ."); });
  EXPECT_EQ(out,
            "\tsimple_tokenizer scan \n"
            "\tsimple_tokenizer scan S --> \"b\" n . n --> \"a\" .\n"
            "Scanned\n[\"S\", -, -, >, \"b\", \"n\", ., \"n\", -, -, >, \"a\", ., eof]\n"
            "Parsed\n['S' -> <b>[] 'n', 'n' -> <a>[]]\n"
            "\t?regexp_parser 'a' scan\n\t?regexp_parser 'a' parse '[[{a}]]'\n\tRegexp parsed a to [[{a}]]\n"
            "specified regulars\n  [<n> --> [[{a}]]]\n"
            "\t?regexp_parser 'b' scan\n\t?regexp_parser 'b' parse '[[{b}]]'\n\tRegexp parsed b to [[{b}]]\n"
            "derived regulars\n  {<b> --> [[{b}]]}\n"
            "regular grammar\n  [<b> --> [[{b}]], <n> --> [[{a}]]]\n"
            "context-free grammar\n  ('S',['S' -> <b>[] <n>])\n");
}

TEST(NotationReader, TheTermsOfTheSymbols) {
  grammar_parser::read_grammar g;
  (void)captured_stdout([&] { g = grammar_parser::parse_grammar("S --> \"a\" <k> [*] [(] T . T --> ."); });
  EXPECT_EQ(term_writer::term_text(g.context_free.productions.front().rhs),
            "[terminal(canonical_token_class(token_kind(\"a\"), \"\")), terminal(token_kind(\"k\")), "
            "terminal(delimiter(\"*\")), terminal(delimiter(\"(\")), nonterminal(\"T\")]");
}

TEST(NotationReader, ErrorsOfTheNotation) {
  struct row {
    const char* text;
    const char* error;
  };
  const row rows[] = {
      {"", "Parse Exception: no action in state 1 with lookahead eof in partial derivation context "},
      {"S --> a", "Parse Exception: no action in state 18 with lookahead eof in partial derivation context \"S\" "
                  "'Symbol' - - > \"a\""},
      {"S --> + .", "Parse Exception: no action in state 6 with lookahead + in partial derivation context \"S\" "
                    "'Symbol' - - >"},
      {"<a> : --> \"x\" \"y\" .", "Parse Exception: no action in state 14 with lookahead \"y\" in partial derivation "
                                  "context < \"a\" > 'Terminal' : - - > \"x\""},
      {"S = a .", "expr: lexical syntax error in input at ="},
      {"S --> \"a\nb\" .", "lexical error, string literal extends over end of line"},
      {"a --> \"a\" .", "list__det_head/1: empty list as argument"},
      {"a --> \"a\" . S --> \"a\" \"a\" .", "attempted higher-order comparison"},
  };
  for (const row& r : rows) {
    std::string error;
    (void)captured_stdout([&] {
      try {
        (void)grammar_parser::parse_grammar(r.text);
        error = "<no error>";
      } catch (const lib::thrown& e) {
        if (const auto* p = e.value().get<parsers::parse_exception>()) error = p->to_string();
        else error = basecap::message_of(e.value()).value_or("<another value>");
      }
    });
    EXPECT_EQ(error, r.error) << r.text;
  }
}

TEST(NotationReader, TheParserIsBuiltOnceAndAnswersTheSameValue) {
  const grammar_parser::notation_parser* first = &grammar_parser::grammar_parser();
  EXPECT_EQ(first, &grammar_parser::grammar_parser());
  EXPECT_EQ(grammar_parser::notation_grammar().productions.size(), 16u);
  EXPECT_EQ(grammar_parser::regexp_literal(grammar_parser::regexp_literal("[0-9]")), "[0-9]");
  EXPECT_EQ(grammar_parser::regexp_literal(scanner_util::make_canonical_token(scanners::token_kind{"x"})), std::nullopt);
}

TEST(NotationReader, AContextFreeGrammarAloneOnlyWithoutLexicalRules) {
  std::optional<parsers::grammar> g, h;
  (void)captured_stdout([&] {
    g = grammar_parser::parse_context_free_grammar("S --> <a> S . S --> .");
    h = grammar_parser::parse_context_free_grammar("S --> \"a\" S . S --> .");
  });
  ASSERT_TRUE(g);
  EXPECT_EQ(g->to_string(), "('S',['S' -> <a> 'S', 'S' -> ])");
  EXPECT_FALSE(h);
}

}  // namespace
