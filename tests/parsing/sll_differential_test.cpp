// The SLL(k) generator against the reference construction of every k in turn, on many small
// random grammars: the same k, table and description, the same conflict or error, and the
// same outcome of parsing a few sentences with either table.
#include <gtest/gtest.h>

#include <random>

#include "parsing/sll_generator.hpp"
#include "tests/parsing/grammars.hpp"

using namespace parser_generator::sllGenerator;

namespace {

// Runs one generation and reduces it to text: the printed parser on success, "conflict: " plus the
// conflict's text, or "error: " plus the thrown value's message. The differential test counts
// outcomes by these prefixes.
template <class F>
std::string outcome(F&& generate) {
  try {
    return basecap::to_string(generate());
  } catch (const lib::thrown& e) {
    if (const auto* c = e.value().get<choice_conflict>()) return "conflict: " + c->to_string();
    if (auto m = basecap::message_of(e.value())) return "error: " + *m;
    return "another thrown value";
  }
}

parsers::any_parser reference(const parsers::grammar& g) {
  // Tries k = 1, 2, … in turn and returns the parser from the first k whose table generates. A
  // conflict below largest_k moves on to the next k. Any other thrown value, or a conflict at
  // largest_k itself, is thrown again, so outcome reports the same kind of failure that the
  // generator under test would.
  for (std::int32_t k = 1;; ++k) {
    auto generated = basecap::try_once([&] { return sll_generate(g, k); });
    if (const auto* ok = generated.if_is<basecap::succeeded<std::tuple<parsers::sllParser::parseTable, std::string>>>())
      return parsers::sllParser::sll_parser(g, k, std::get<0>(ok->value), std::get<1>(ok->value));
    const auto& e = generated.as<basecap::exception>();
    if (k == largest_k || !e.value.get<choice_conflict>()) throw lib::thrown(e.value);
  }
}

std::string random_sentence(std::mt19937& rng) {
  std::string out;
  // Zero to four tokens, each a, b or c followed by a space. For example, rng() % 5 == 2 with
  // letter draws 0 and 2 gives "a c ".
  for (std::size_t n = rng() % 5; n > 0; --n) out += std::string(1, static_cast<char>('a' + rng() % 3)) + " ";
  return out;
}

}  // namespace

TEST(SllDifferential, RandomGrammarsGiveTheSameResults) {
  // A fixed seed, so a failing grammar comes back on every run.
  std::mt19937 rng(1093);
  int tables = 0, conflicts = 0, errors = 0, deeper = 0;
  for (int i = 0; i < 1500; ++i) {
    parsers::grammar g = fixtures::random_grammar(rng, {"S", "A", "B", "C"}, 7, 4);
    std::string expected = outcome([&] { return reference(g); });
    // The generator under test must give the reference's text exactly: the same k and table, the
    // same conflict, or the same error message. The grammar is printed when it differs.
    ASSERT_EQ(outcome([&] { return *sll_parser(g); }), expected) << basecap::to_string(g);
    conflicts += expected.starts_with("conflict");
    errors += expected.starts_with("error");
    // Only grammars that produced a table go on to the sentence comparison; conflicts and errors
    // have nothing to parse with.
    if (!expected.starts_with("SLL(")) continue;
    ++tables;
    // Counts tables that needed k greater than 1.
    deeper += !expected.starts_with("SLL(1)");
    parsers::any_parser fast = *sll_parser(g), slow = reference(g);
    for (int s = 0; s < 4; ++s) {
      std::string sentence = random_sentence(rng);
      // Both parsers see the same random sentence, which is mostly not in the grammar's language,
      // so matching errors are compared as well as matching derivations.
      ASSERT_EQ(fixtures::first_result(fast, fixtures::ended(sentence)),
                fixtures::first_result(slow, fixtures::ended(sentence)))
          << basecap::to_string(g) << " on " << sentence;
    }
  }
  // The sample reaches every outcome.
  EXPECT_GT(tables, 100);
  // Each threshold checks that the 1500 random grammars exercise that kind of outcome, not just
  // the easy one.
  EXPECT_GT(deeper, 20);
  EXPECT_GT(conflicts, 50);
  EXPECT_GT(errors, 20);
}
