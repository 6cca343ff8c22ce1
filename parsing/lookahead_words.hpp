// FIRST_k and FOLLOW_k on numbered grammars, with words packed into 64-bit integers and the
// least fixed points reached by work lists that push only new words through right sides split
// into two-symbol steps. The value-level analyses in grammar_analysis.hpp are built on this;
// so is the table of the SLL(k) generator.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "model/parsers.hpp"

namespace grammar_analysis {

// Memory outside the collected heap for arrays of plain numbers: the collector need not scan
// millions of packed words, and they are freed with their owner.
template <class T>
struct plain_allocator {
  using value_type = T;
  plain_allocator() = default;
  template <class U>
  plain_allocator(const plain_allocator<U>&) {}  // NOLINT: allocators convert implicitly
  T* allocate(std::size_t n) {
    void* p = std::malloc(n * sizeof(T));
    if (!p) throw std::bad_alloc();
    return static_cast<T*>(p);
  }
  void deallocate(T* p, std::size_t) { std::free(p); }
  bool operator==(const plain_allocator&) const = default;
};

template <class T>
using plain_vector = std::vector<T, plain_allocator<T>>;

// A word of at most k kinds: kind ids plus one in fields of `bits` bits, the first kind in the
// highest field, empty fields zero. Numeric order is the standard order of words (kind by kind,
// a proper prefix first), and the empty word is 0.
class word_code {
 public:
  // No code when k is not positive or k fields of the kinds do not fit 64 bits.
  static std::optional<word_code> make(std::int32_t k, std::size_t kinds);

  std::int32_t k() const { return k_; }
  std::uint64_t single(std::int32_t kind) const { return static_cast<std::uint64_t>(kind + 1) << shift(0); }
  std::int32_t length(std::uint64_t w) const {
    if (w == 0) return 0;
    return k_ - static_cast<std::int32_t>(__builtin_ctzll(w)) / bits_;
  }
  bool full(std::uint64_t w) const { return (w & low_field_) != 0; }
  // The k-prefix of w followed by v.
  std::uint64_t concat(std::uint64_t w, std::uint64_t v) const {
    std::int32_t n = length(w);
    return n == k_ ? w : w | (v >> (n * bits_));
  }
  // The kind at index i (from 0), or -1 past the word's end.
  std::int32_t kind_at(std::uint64_t w, std::int32_t i) const {
    return static_cast<std::int32_t>((w >> shift(i)) & low_field_) - 1;
  }
  // w without its first n kinds, for n below k.
  std::uint64_t drop(std::uint64_t w, std::int32_t n) const {
    std::uint64_t moved = w << (n * bits_);
    return k_ * bits_ == 64 ? moved : moved & ((std::uint64_t{1} << (k_ * bits_)) - 1);
  }
  // w, shorter than k, followed by one kind.
  std::uint64_t append(std::uint64_t w, std::int32_t kind) const {
    return w | static_cast<std::uint64_t>(kind + 1) << shift(length(w));
  }
  // The kind ids of the word, in order.
  std::vector<std::int32_t> kinds(std::uint64_t w) const;
  std::optional<std::uint64_t> pack(const std::vector<std::int32_t>& kinds) const;

 private:
  word_code(std::int32_t k, std::int32_t bits) : k_(k), bits_(bits), low_field_((std::uint64_t{1} << bits) - 1) {}
  std::int32_t shift(std::int32_t i) const { return (k_ - 1 - i) * bits_; }

  std::int32_t k_;
  std::int32_t bits_;
  std::uint64_t low_field_;
};

// A set of packed words: the words in the order they came, and a hash index beside them.
class word_set {
 public:
  // Whether w is new; `full` tells whether it has k kinds.
  bool contains(std::uint64_t w) const;
  bool insert(std::uint64_t w, bool full);
  const plain_vector<std::uint64_t>& words() const { return words_; }
  // The words shorter than k, which are the only ones that look past themselves.
  const plain_vector<std::uint64_t>& shorts() const { return shorts_; }
  std::size_t size() const { return words_.size(); }

 private:
  static constexpr std::uint64_t vacant = ~std::uint64_t{0};  // never a word: fields stay below all ones
  void grow();
  plain_vector<std::uint64_t> words_;
  plain_vector<std::uint64_t> shorts_;
  plain_vector<std::uint64_t> slots_;
};

// The grammar with kinds numbered by name and nonterminals by name (their standard order).
struct numbered_grammar {
  struct rule {
    std::int32_t lhs;               // nonterminal id, or -1 for a terminal left side
    std::vector<std::int32_t> rhs;  // a nonterminal id, or ~kind for a terminal
  };

  explicit numbered_grammar(const parsers::grammar& g);

  std::int32_t kind_id(const std::string& name) const;  // -1 when the grammar has no such kind
  std::int32_t nonterminal_id(const std::string& name) const;

  std::vector<scanners::token_kind> kinds;  // the grammar's kinds and end_of_file, by name
  std::int32_t end_of_file = -1;
  std::vector<parsers::symbol> nonterminals;
  std::vector<rule> rules;  // in grammar order
  std::vector<std::vector<std::int32_t>> rules_of;  // per nonterminal, in grammar order
  // Per nonterminal: every (rule, position) where it stands on a right side.
  std::vector<std::vector<std::pair<std::int32_t, std::int32_t>>> occurrences;
  std::int32_t start = -1;  // -1 when the start symbol is no nonterminal of the grammar

 private:
  std::unordered_map<std::string, std::int32_t> kind_ids_, nonterminal_ids_;
};

// FIRST_k and FOLLOW_k of a numbered grammar.
class lookahead_analysis {
 public:
  lookahead_analysis(const numbered_grammar& g, word_code code);

  // FIRST_k of every nonterminal, and of every suffix of a rule once asked for.
  void compute_first();
  // FOLLOW_k of every nonterminal, after FIRST_k.
  void compute_follow();

  const word_code& code() const { return code_; }
  const word_set& first(std::int32_t nt) const { return first_[static_cast<std::size_t>(nt)]; }
  const word_set& follow(std::int32_t nt) const { return follow_[static_cast<std::size_t>(nt)]; }
  // FIRST_k of the rule's right side from position i on (0-based; i = length gives {[]}).
  // Where a symbol with an empty FIRST_k lies ahead, the words shorter than k are only the
  // beginnings that it cuts off: they count only as part of longer words before them.
  const word_set& suffix(std::int32_t rule, std::int32_t i);
  bool cut_ahead(std::int32_t rule, std::int32_t i);

  // The words of a rule's entries: its right side's FIRST_k followed by its left side's FOLLOW_k.
  template <class F>
  void for_each_entry(std::int32_t rule, F&& f) {
    const word_set& front = suffix(rule, 0);
    bool cut = cut_ahead(rule, 0);
    const word_set& after = follow(g_.rules[static_cast<std::size_t>(rule)].lhs);
    for (std::uint64_t w : front.words()) {
      if (code_.full(w)) {
        f(w);
      } else if (!cut) {
        for (std::uint64_t v : after.words()) f(code_.concat(w, v));
      }
    }
  }

  std::size_t first_words() const;
  std::size_t follow_words() const;

 private:
  // Sets: one per nonterminal's FIRST, and while FIRST_k is computed one per rule position
  // for the k-prefixes of the symbols before it.
  std::int32_t prefix_set(std::int32_t rule, std::int32_t i) const {
    return set_base_[static_cast<std::size_t>(rule)] + i;
  }
  void add_first(std::int32_t set, std::uint64_t w);
  void drain_first();
  void add_follow(std::int32_t nt, std::uint64_t w);
  void drain_follow();
  void build_suffixes(std::int32_t rule);

  const numbered_grammar& g_;
  word_code code_;
  word_set empty_word_;  // {[]}, the suffix after a rule's last symbol
  std::vector<word_set> first_;
  std::vector<word_set> prefixes_;
  std::vector<std::int32_t> set_base_;
  std::vector<std::int32_t> set_rule_;  // per prefix set: its rule
  std::vector<std::vector<word_set>> suffixes_;  // per rule, once asked for
  std::vector<std::vector<char>> cuts_;
  bool first_done_ = false;
  std::vector<word_set> follow_;
  struct pending {
    std::int32_t set;  // a prefix set, or -1 - nt for a nonterminal's set
    std::uint64_t word;
  };
  plain_vector<pending> pending_;
};

// Raises the error that FOLLOW_k's rounds meet first when they look up the symbols after an
// occurrence: the end-of-file terminal has no FIRST_k.
void raise_follow_lookup_errors(const parsers::grammar& g);

}  // namespace grammar_analysis
