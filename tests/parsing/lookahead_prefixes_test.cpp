// The words after a prefix against the whole entry sets of the work lists, on many small
// random grammars: for every rule, every k and every prefix of an entry word (and some that
// begin none), whether the prefix is an entry word and which kinds follow it.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>

#include "parsing/lookahead_prefixes.hpp"
#include "tests/parsing/grammars.hpp"

using namespace grammar_analysis;

namespace {

// Per prefix: whether it is a word of the set, and the kinds after it in the longer words.
std::map<std::uint64_t, prefix_queries::after_prefix> prefixes_of(const word_code& code, const std::set<std::uint64_t>& words) {
  std::map<std::uint64_t, prefix_queries::after_prefix> out;
  for (std::uint64_t w : words) {
    std::uint64_t p = 0;
    for (std::int32_t kind : code.kinds(w)) {
      std::vector<std::int32_t>& next = out[p].next;
      if (std::find(next.begin(), next.end(), kind) == next.end()) next.push_back(kind);
      p = code.append(p, kind);
    }
    if (code.length(w) < code.k()) out[w].whole = true;
  }
  for (auto& [p, after] : out) std::sort(after.next.begin(), after.next.end());
  return out;
}

}  // namespace

TEST(PrefixQueries, AgreeWithTheWholeSets) {
  std::mt19937 rng(4242);
  int deep = 0;
  for (int i = 0; i < 1000; ++i) {
    parsers::grammar g = fixtures::random_grammar(rng, {"S", "A", "B", "C", "D"}, 9, 5);
    if (rng() % 10 == 0) g.start = fixtures::nt("Z");
    numbered_grammar ng(g);
    for (std::int32_t k = 1; k <= 5; ++k) {
      word_code code = *word_code::make(k, ng.kinds.size());
      lookahead_analysis whole(ng, code);
      whole.compute_follow();
      prefix_queries asked(ng, code);
      for (std::size_t r = 0; r < ng.rules.size(); ++r) {
        if (ng.rules[r].lhs < 0) continue;
        std::set<std::uint64_t> words;
        whole.for_each_entry(static_cast<std::int32_t>(r), [&](std::uint64_t w) { words.insert(w); });
        std::map<std::uint64_t, prefix_queries::after_prefix> expected = prefixes_of(code, words);
        // A prefix that begins no entry word.
        if (k > 2) expected[code.append(code.single(static_cast<std::int32_t>(rng() % ng.kinds.size())), 0)];
        for (const auto& [p, after] : expected) {
          prefix_queries::after_prefix found = asked.entry_words(static_cast<std::int32_t>(r), p);
          ASSERT_EQ(found.whole, after.whole) << basecap::to_string(g) << " k=" << k << " rule " << r << " prefix " << p;
          ASSERT_EQ(found.next, after.next) << basecap::to_string(g) << " k=" << k << " rule " << r << " prefix " << p;
          deep += code.length(p) >= 3;
        }
      }
    }
  }
  EXPECT_GT(deep, 10000);
}
