// The generated scanner: the lazy sequences over character tokens and over a character list,
// on dense tables and as described.
#include <gtest/gtest.h>

#include <random>

#include "scanning/lr0_generator.hpp"
#include "tests/scanning/scanning_support.hpp"

namespace {

namespace lr0 = scanner_generator::lr0Generator;
using scanner_util::canonical_token;
using scanning_tests::lexical;
using scanning_tests::rule;
using testing_support::captured_stdout;
using testing_support::raised_message;

using lexical_grammar = scanner_generator::grammar<canonical_token>;
using automaton = scanners::dfa::deterministic_finite_automaton<std::int32_t, canonical_token, char_group::char_group>;

// The generated scanner, and the same automaton without its dense tables.
struct scanners_of {
  scanners::any_scanner dense, described;
};

// Generation runs twice inside one stdout capture, once through the dense builder and once to get
// the parts for the described scanner, so neither run's trace reaches the test's output.
scanners_of build(const lexical_grammar& g) {
  scanners_of s;
  (void)captured_stdout([&] {
    s.dense = lr0::dfa_scanner(g);
    lr0::generated<canonical_token> d = lr0::dfa_generate(g);
    // The described scanner gets the same transitions, acceptions, initial state, grouper and
    // description, but no dense tables.
    s.described = scanners::dfa::dfa_scanner(d.transitions, d.acceptions, d.initial, d.grouper, d.description);
  });
  return s;
}

scanners::any_sequence over_tokens(const scanners::any_scanner& s, const std::string& text) {
  // Scans a lazy sequence of character tokens made from the text.
  return *scanners::scan(s, scanners::make_sequence(string_source::string_tokenSequence(text)));
}
scanners::any_sequence over_list(const scanners::any_scanner& s, const std::string& text) {
  // Scans the text directly through scan_string instead of a token sequence.
  return *scanners::scan_string(s, text);
}

// The printed tokens up to the end of file, then what was written and the error, if any.
std::string tokens_of(scanners::any_sequence s) {
  std::string out;
  std::string lines = captured_stdout([&] {
    try {
      // At most 10000 tokens; "... " marks a run cut at the limit rather than ended by end of
      // file.
      for (int i = 0; i < 10000; ++i) {
        scanners::next_token n = scanners::get_token(s);
        // The end of file ends the run here, so it is never printed and "... " is not added.
        if (scanners::is_end_of_file(n.token)) return;
        out += n.token.ops().print(n.token.value()) + " ";
        s = n.rest;
      }
      out += "... ";
    } catch (const lib::thrown& e) {
      auto m = basecap::message_of(e.value());
      // A thrown value ends the run with "! " and its message; the tokens already read stay in
      // front of it.
      out += "! " + (m ? *m : std::string("a thrown value"));
    }
  });
  // Whatever the scan wrote to stdout follows " | ", so tests can split tokens from trace lines.
  return out + (lines.empty() ? "" : " | " + lines);
}

std::string printed(const scanners::any_sequence& s) {
  std::string text;
  (void)captured_stdout([&] { text = s.ops().print(s.value()); });
  return text;
}

TEST(DfaScanner, TokensOfASentence) {
  auto g = lexical({rule("num", "([0-9])+"), rule("[+]", "[+]")});
  scanners_of s = build(g);
  for (const scanners::any_scanner& sc : {s.dense, s.described}) {
    EXPECT_EQ(printed(over_tokens(sc, "1+2")), "incremental_tokenSequence(<num>[1]<[+]>[+]<num>[2])");
    EXPECT_EQ(printed(over_list(sc, "12+345")), "incremental_tokenSequence(<num>[12]<[+]>[+]<num>[345])");
    EXPECT_EQ(printed(over_tokens(sc, "")), "incremental_tokenSequence()");
  }
  // The end of file comes again and again; empty() agrees with get_token.
  scanners::any_sequence end = over_tokens(s.dense, "");
  for (int i = 0; i < 3; ++i) {
    scanners::next_token n = scanners::get_token(end);
    EXPECT_TRUE(scanners::is_end_of_file(n.token));
    end = n.rest;
  }
  EXPECT_TRUE(scanners::empty(end));
  EXPECT_FALSE(scanners::empty(over_list(s.dense, "1")));
}

TEST(DfaScanner, LongestMatchWithoutBackingUp) {
  auto g = lexical({rule("a", "a"), rule("abc", "abc")});
  scanners_of s = build(g);
  for (const scanners::any_scanner& sc : {s.dense, s.described}) {
    EXPECT_EQ(tokens_of(over_tokens(sc, "abc")), "<abc>[abc] ");
    // After a and b the scanner does not back up to the accepted a; it reports the unread
    // characters, last read first.
    EXPECT_EQ(tokens_of(over_tokens(sc, "ab")), "! Unexpected characters at end of file: [b, a]");
    EXPECT_EQ(tokens_of(over_list(sc, "ab")), "! Unexpected characters at end of file: [b, a]");
  }
  std::string lazy = tokens_of(over_tokens(s.dense, "aba"));
  // The lazy run also writes a lookup line for the missing transition, which the list run does
  // not.
  EXPECT_EQ(lazy.substr(0, lazy.find(" | ")), "! Lexical error: no transition in state 2 under 'a'");
  EXPECT_EQ(lazy.substr(lazy.find(" | ") + 3, 22), "\tlookup (2-{a})\t  in <");
  EXPECT_EQ(tokens_of(over_list(s.dense, "aba")), "! Lexical error: no transition in state 2 under 'a'");
  // A token ends at a character without a transition, which begins the next one.
  EXPECT_EQ(tokens_of(over_tokens(s.dense, "aabc")), "<a>[a] <abc>[abc] ");
}

TEST(DfaScanner, CharactersOutsideEveryClass) {
  auto g = lexical({rule("x", "a")});
  scanners_of s = build(g);
  for (const scanners::any_scanner& sc : {s.dense, s.described}) {
    std::string out = tokens_of(over_tokens(sc, "ab"));
    // b belongs to no character group of the grammar, so the grouper fails before any transition
    // is looked up; only the first line of the message is compared.
    EXPECT_EQ(out.substr(0, out.find('\n')),
              "! function expected to be deterministic failed and is only semideterministic: every character has a "
              "char_group or is a lexical error");
    // No transition leaves the state reached after a, so each a becomes its own token.
    EXPECT_EQ(tokens_of(over_tokens(sc, "aa")), "<x>[a] <x>[a] ");
  }
}

TEST(DfaScanner, SkippedText) {
  auto g = lexical({rule("x", "([a-z])+"), rule("SKIP", "([ ])+")});
  scanners_of s = build(g);
  for (const scanners::any_scanner& sc : {s.dense, s.described}) {
    // Text matched by SKIP yields no token, so a run of spaces ends straight at the end of file.
    EXPECT_EQ(tokens_of(over_tokens(sc, "   ")), "");
    EXPECT_EQ(tokens_of(over_tokens(sc, " ab  c ")), "<x>[ab] <x>[c] ");
    EXPECT_EQ(tokens_of(over_list(sc, "ab  c")), "<x>[ab] <x>[c] ");
  }
}

TEST(DfaScanner, EmptyMatchesAreNeverTokens) {
  // Rules that match the empty text would otherwise give empty tokens (or skip) for ever.
  scanners_of s = build(lexical({rule("x", "(a)*"), rule("y", "b(c)*")}));
  for (const scanners::any_scanner& sc : {s.dense, s.described}) {
    EXPECT_EQ(tokens_of(over_tokens(sc, "")), "");
    // Longest matches: aa, then bcc, then b, since c cannot follow a second b without it.
    EXPECT_EQ(tokens_of(over_tokens(sc, "aabccb")), "<x>[aa] <y>[bcc] <y>[b] ");
    std::string out = tokens_of(over_tokens(sc, "ac"));
    // c begins no token, so the error comes after the token for a.
    EXPECT_EQ(out.substr(0, out.find(" | ")), "<x>[a] ! Lexical error: no transition in state 1 under 'c'") << out;
    EXPECT_NE(out.find(" | \tlookup (1-{c})"), std::string::npos);
    EXPECT_EQ(tokens_of(over_list(sc, "ac")), "<x>[a] ! Lexical error: no transition in state 1 under 'c'");
  }
  // A SKIP rule that also matches the empty text must not skip for ever at the end or between
  // tokens.
  scanners_of skipping = build(lexical({rule("x", "a"), rule("SKIP", "([ ])*")}));
  for (const scanners::any_scanner& sc : {skipping.dense, skipping.described}) {
    EXPECT_EQ(tokens_of(over_tokens(sc, "")), "");
    EXPECT_EQ(tokens_of(over_list(sc, " a  a ")), "<x>[a] <x>[a] ");
  }
}

TEST(DfaScanner, ActionsSeeEveryAcceptedPrefixAsDescribed) {
  auto texts = std::make_shared<std::vector<std::string>>();
  // The vector sits behind a shared pointer, so the copy of the lambda held in the grammar records
  // into the same vector that the test reads.
  lib::func<canonical_token(std::string)> recording = [texts](std::string text) {
    texts->push_back(text);
    return scanner_util::make_canonical_token(scanners::token_kind{"n"}, text);
  };
  lexical_grammar g{lib::list<scanner_util::canonical_rule>{
      scanner_util::canonical_rule{scanners::token_kind{"n"}, scanning_tests::re("([0-9])+"), recording}}};
  scanners::any_scanner sc;
  (void)captured_stdout([&] { sc = lr0::dfa_scanner(g); });
  EXPECT_EQ(tokens_of(over_tokens(sc, "12")), "<n>[12] ");
  // The action runs for each accepted prefix, 1 and then 12, and the token comes from the last
  // call.
  EXPECT_EQ(*texts, (std::vector<std::string>{"1", "12"}));
}

TEST(DfaScanner, SourceOfOtherTokens) {
  scanners_of s = build(lexical({rule("x", "a")}));
  scanners::any_sequence seq =
      *scanners::scan(s.dense, scanners::make_sequence(lib::list<scanners::token_kind>{scanners::token_kind{"a"}}));
  std::string out = tokens_of(seq);
  EXPECT_EQ(out.substr(0, out.find('\n')), "! character-base stream expected");
  // The lazy run also writes a line saying which error it raises.
  EXPECT_NE(out.find(" | Raising error: character-base stream expected\n"), std::string::npos);
}

TEST(DfaScanner, AMillionCharactersInLoops) {
  scanners_of s = build(lexical({rule("x", "([a-z])+"), rule("SKIP", "([ ])+")}));
  std::string text(1000000, 'q');
  for (const scanners::any_scanner& sc : {s.dense, s.described}) {
    scanners::next_token n = scanners::get_token(over_tokens(sc, text));
    // One token of a million q's; the 5 extra characters are the "<x>[" before the text and the
    // "]" after it.
    EXPECT_EQ(n.token.ops().print(n.token.value()).size(), text.size() + 5);
  }
  std::string spaced;
  for (int i = 0; i < 200000; ++i) spaced += "ab ";
  // Spaces are skipped, and each "ab" prints as "<x>[ab]", 7 characters, after the wrapper's own
  // text.
  EXPECT_EQ(printed(over_tokens(s.dense, spaced)).size(), std::string("incremental_tokenSequence()").size() + 200000 * 7);
}

// Random sentences through both runs of random automata: the same tokens, lines and errors.
TEST(DfaScanner, DenseRunsAgreeWithTheDescribedRun) {
  static const char* bodies[] = {"a", "b", "ab", "(a)+", "(ab)*", "[a-c]", "((a|c))+", "b(c)*", "([ ])+", "(a|b)"};
  // SKIP rules are drawn too, so skipping is compared along with tokens.
  static const char* kinds[] = {"x", "y", "SKIP"};
  std::mt19937 rng(5);
  int generated = 0;
  for (int i = 0; i < 200; ++i) {
    std::vector<scanner_util::canonical_rule> rules;
    int n = std::uniform_int_distribution<int>(1, 3)(rng);
    for (int r = 0; r < n; ++r)
      rules.push_back(rule(kinds[std::uniform_int_distribution<int>(0, 2)(rng)], bodies[std::uniform_int_distribution<int>(0, 9)(rng)]));
    lexical_grammar g{lib::list<scanner_util::canonical_rule>(std::move(rules))};
    scanners_of s;
    try {
      s = build(g);
    } catch (const lib::thrown&) {
      // Grammars that do not generate are counted out of the comparison and out of the total
      // below.
      continue;  // a conflict or a rejected expression
    }
    ++generated;
    for (int t = 0; t < 10; ++t) {
      std::string text;
      int len = std::uniform_int_distribution<int>(0, 8)(rng);
      // The characters a, b, c, space and d; d is in no rule's body, so some texts run into the
      // error for a character outside every group.
      for (int c = 0; c < len; ++c) text += "abc d"[std::uniform_int_distribution<int>(0, 4)(rng)];
      std::string lazy = tokens_of(over_tokens(s.described, text));
      ASSERT_EQ(tokens_of(over_tokens(s.dense, text)), lazy) << text;
      std::string listed = tokens_of(over_list(s.described, text));
      ASSERT_EQ(tokens_of(over_list(s.dense, text)), listed) << text;
      // The list run writes no lookup line; otherwise the two agree.
      ASSERT_EQ(listed, lazy.substr(0, lazy.find(" | \tlookup"))) << text;
    }
  }
  // At least 50 of the 200 random grammars must build, or the comparison says little.
  EXPECT_GT(generated, 50);
}

// More states than a narrow transition table numbers: the wide one gives the same run.
TEST(DfaScanner, LongChainsOfStates) {
  constexpr std::int32_t states = 40000;
  char_group::char_group a = char_group::make_single_group('a');
  std::vector<lib::pair<std::tuple<std::int32_t, char_group::char_group>, std::int32_t>> steps;
  // A chain 0 → 1 → … → 39999, one step per a.
  for (std::int32_t i = 0; i + 1 < states; ++i) steps.push_back({{i, a}, i + 1});
  auto transitions = basecap::det_map_from_assoc_list(lib::list<decltype(steps)::value_type>(std::move(steps)));
  scanner_util::canonical_rule r = rule("x", "a");
  // Only the last state accepts, using the action of rule x -> a.
  auto acceptions = scanners::dfa::acceptionMap<std::int32_t, canonical_token>().insert(states - 1, r.action);
  auto grouper = lr0::grouper({a});
  // The dense scanner is given the list of character groups, here the single group a.
  scanners::any_scanner dense = scanners::dfa::dfa_scanner_indexed(transitions, acceptions, 0, grouper, "", {a});
  scanners::any_scanner described = scanners::dfa::dfa_scanner(transitions, acceptions, 0, grouper, std::string());
  for (const scanners::any_scanner& sc : {dense, described}) {
    // Exactly 39999 a's reach the accepting state; the output is one token, "<x>[" plus the a's
    // plus "] ".
    EXPECT_EQ(tokens_of(over_list(sc, std::string(states - 1, 'a'))).size(), std::string("<x>[] ").size() + states - 1);
    // A hundred a's end in state 100, which does not accept, so the end of file reports the unread
    // characters.
    std::string early = tokens_of(over_list(sc, std::string(100, 'a')));
    EXPECT_EQ(early.substr(0, 40), "! Unexpected characters at end of file: ");
  }
}

}  // namespace
