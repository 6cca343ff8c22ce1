// Questions about FIRST_k and FOLLOW_k that look only at the words beginning with a given
// prefix: which kinds come next after it, and whether the prefix is itself a word. On a
// grammar of a real language the k = 5 sets hold millions of words; the words after one
// prefix are a few dozen, and so are the sets that decide them.
//
// Each question is a node of a system of equations (FIRST_k of a nonterminal, FOLLOW_k of a
// nonterminal, or the entry words of a rule, each after one prefix), made when first asked
// and solved to its least fixed point by a work list that evaluates a node again whenever a
// node it read has grown. The sets are built one symbol at a time from the left as the
// k-prefix concatenation defines them, so a word that reaches k kinds does not look at the
// symbols after it.
#pragma once

#include <unordered_map>
#include <unordered_set>

#include "parsing/lookahead_words.hpp"

namespace grammar_analysis {

class prefix_queries {
 public:
  // k must be below 16.
  prefix_queries(const numbered_grammar& g, word_code code);

  // What the entry words of a rule (its right side's FIRST_k followed by its left side's
  // FOLLOW_k) hold beyond the prefix p of fewer than k kinds: whether p is one of them, and
  // the kinds that come right after p in the longer ones, ascending.
  struct after_prefix {
    bool whole = false;
    std::vector<std::int32_t> next;
  };
  after_prefix entry_words(std::int32_t rule, std::uint64_t p);

  const word_code& code() const { return code_; }
  // The questions asked so far, with those they led to.
  std::size_t questions() const { return nodes_.size(); }

 private:
  enum class ask : std::uint8_t { first, follow, entry };

  // An item of an answer: a whole word that is a prefix of the node's prefix q (kind 0, its
  // length), or a longer word beginning with q, by the kind after q and its length.
  static std::uint32_t whole_item(std::int32_t length) { return static_cast<std::uint32_t>(length); }
  static std::uint32_t longer_item(std::int32_t kind, std::int32_t length) {
    return (static_cast<std::uint32_t>(kind + 1) << 4) | static_cast<std::uint32_t>(length);
  }
  static std::int32_t item_kind(std::uint32_t item) { return static_cast<std::int32_t>(item >> 4) - 1; }
  static std::int32_t item_length(std::uint32_t item) { return static_cast<std::int32_t>(item & 15U); }

  struct key {
    std::uint64_t q;
    std::int32_t id;  // the nonterminal, or the rule of an entry question
    ask what;
    bool operator==(const key&) const = default;
  };
  struct key_hash {
    std::size_t operator()(const key& x) const {
      std::uint64_t h = x.q * 0x9e3779b97f4a7c15ULL;
      h ^= (static_cast<std::uint64_t>(x.id) << 2 | static_cast<std::uint64_t>(x.what)) * 0xc2b2ae3d27d4eb4fULL;
      return static_cast<std::size_t>(h ^ (h >> 29));
    }
  };
  struct node {
    key question;
    std::vector<std::uint32_t> items;   // ascending
    std::vector<std::int32_t> readers;  // nodes whose last evaluation read this one
    bool queued = false;
  };

  // The node's answer as it stands, read by `reader` (-1 for none): a reader is evaluated
  // again when what it read grows.
  std::int32_t node_of(const key& question, std::int32_t reader);
  void solve();
  void evaluate(std::int32_t n);
  // The words that the symbols of rule r from position `from` on make, followed by FOLLOW_k
  // of `tail` when it is a nonterminal, that begin with q or are prefixes of q.
  void walk(std::int32_t reader, std::int32_t r, std::size_t from, std::uint64_t q, std::int32_t tail,
            std::vector<std::uint32_t>& out);
  void find_lengths();

  const numbered_grammar& g_;
  word_code code_;
  std::vector<std::uint32_t> lengths_;  // per nonterminal: bit m when FIRST_k has a word of m kinds
  std::vector<node> nodes_;
  std::unordered_map<key, std::int32_t, key_hash> index_;
  std::unordered_set<std::uint64_t> edges_;  // (read node, reader) pairs already noted
  std::vector<std::int32_t> work_;
};

}  // namespace grammar_analysis
