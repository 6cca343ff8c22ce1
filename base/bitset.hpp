// Sets of dense ids as bits: kinds of tokens, interned items, states.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <vector>

#include "base/intern.hpp"

namespace lib {

// A set of non-negative ids, 64 to a word. It grows to hold any id put into it; sets with the
// same members are equal and hash alike whatever room they have.
class bitset {
 public:
  bitset() = default;
  // The empty set with room for the ids below `universe`.
  explicit bitset(std::size_t universe) : words_((universe + 63) / 64, 0) {}

  void set(std::int32_t id) {
    auto w = static_cast<std::size_t>(id) / 64;
    if (w >= words_.size()) words_.resize(w + 1, 0);
    words_[w] |= std::uint64_t{1} << (id % 64);
  }
  bool test(std::int32_t id) const {
    auto w = static_cast<std::size_t>(id) / 64;
    return w < words_.size() && ((words_[w] >> (id % 64)) & 1U) != 0;
  }

  // Adds the members of the other set; whether this one grew.
  bool unite(const bitset& other) {
    if (other.words_.size() > words_.size()) words_.resize(other.words_.size(), 0);
    std::uint64_t added = 0;
    for (std::size_t w = 0; w < other.words_.size(); ++w) {
      added |= other.words_[w] & ~words_[w];
      words_[w] |= other.words_[w];
    }
    return added != 0;
  }
  // Empties the set and keeps its room.
  void clear() { std::fill(words_.begin(), words_.end(), 0); }

  bool empty() const {
    return std::all_of(words_.begin(), words_.end(), [](std::uint64_t w) { return w == 0; });
  }
  std::size_t count() const {
    std::size_t n = 0;
    for (std::uint64_t w : words_) n += static_cast<std::size_t>(std::popcount(w));
    return n;
  }

  // Calls f with every member, ascending.
  template <class F>
  void for_each(F&& f) const {
    for (std::size_t w = 0; w < words_.size(); ++w)
      for (std::uint64_t bits = words_[w]; bits; bits &= bits - 1)
        f(static_cast<std::int32_t>(w * 64 + static_cast<std::size_t>(std::countr_zero(bits))));
  }

  bool operator==(const bitset& other) const {
    const std::vector<std::uint64_t>& shorter = words_.size() <= other.words_.size() ? words_ : other.words_;
    const std::vector<std::uint64_t>& longer = words_.size() <= other.words_.size() ? other.words_ : words_;
    return std::equal(shorter.begin(), shorter.end(), longer.begin()) &&
           std::all_of(longer.begin() + static_cast<std::ptrdiff_t>(shorter.size()), longer.end(),
                       [](std::uint64_t w) { return w == 0; });
  }
  // Mixes the words up to the last that holds a member, so that room does not count.
  std::size_t hash() const {
    std::size_t n = words_.size();
    while (n > 0 && words_[n - 1] == 0) --n;
    std::uint64_t h = hash_seed(n);
    for (std::size_t w = 0; w < n; ++w) h = hash_mix(h, words_[w]);
    return static_cast<std::size_t>(h);
  }

  // The members a word at a time, ids 64w to 64w + 63 in word w; 0 beyond the room.
  std::size_t word_count() const { return words_.size(); }
  std::uint64_t word(std::size_t w) const { return w < words_.size() ? words_[w] : 0; }

 private:
  std::vector<std::uint64_t> words_;
};

struct bitset_hash {
  std::size_t operator()(const bitset& b) const { return b.hash(); }
};

}  // namespace lib
