// What the two backtracking parsers share: the tokens of a sentence, read once each and kept
// by position, the bound on the steps of one search, and the stacks that hold its choice
// points.
#pragma once

#include <algorithm>
#include <cstdint>
#include <new>
#include <type_traits>
#include <vector>

#include "base/heap.hpp"
#include "model/parsers.hpp"

namespace parsers::backtracking {

// A search that has not ended after this many steps is abandoned with a message error.
constexpr std::int64_t step_limit = 10'000'000;

class step_counter {
 public:
  void step() {
    if (++steps_ > step_limit) basecap::raise("search abandoned after " + std::to_string(step_limit) + " steps");
  }

 private:
  std::int64_t steps_ = 0;
};

// A stack of small records in blocks of a fixed size: it grows without moving what it holds or
// needing one block as large as itself, and a popped place is reused by the next push. A
// search that runs long keeps millions of choice points; records that hold values lie where
// the collector scans them, plain ones where it does not.
template <class T, bool holds_values = false>
class block_stack {
  static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);

 public:
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  T& operator[](std::size_t i) { return blocks_[i >> block_bits][i & (block_size - 1)]; }
  const T& operator[](std::size_t i) const { return blocks_[i >> block_bits][i & (block_size - 1)]; }
  T& back() { return (*this)[size_ - 1]; }
  void push_back(const T& x) {
    if (size_ == blocks_.size() * block_size) blocks_.push_back(new_block());
    new (&(*this)[size_++]) T(x);
  }
  void pop_back() { --size_; }
  // Keeps the first n records, n at most the size.
  void truncate(std::size_t n) { size_ = n; }

 private:
  static constexpr std::size_t block_bits = 12, block_size = std::size_t{1} << block_bits;
  static T* new_block() {
    void* p = holds_values ? ::operator new(block_size * sizeof(T)) : lib::heap_allocate_unscanned(block_size * sizeof(T));
    return static_cast<T*>(p);
  }

  std::vector<T*> blocks_;
  std::size_t size_ = 0;
};

// Token sequences are values, so a token read again at the same position is the same token:
// each is read once, when first needed.
class token_cache {
 public:
  explicit token_cache(scanners::any_sequence start) : start_(std::move(start)) {}

  const scanners::any_token& token_at(std::size_t i) {
    read_to(i);
    return read_[i].token;
  }
  const scanners::any_sequence& sequence_at(std::size_t i) {
    if (i == 0) return start_;
    read_to(i - 1);
    return read_[i - 1].rest;
  }
  // Whether at least n tokens lie between position i and the next end-of-file token; reads
  // no further than that.
  bool at_least(std::size_t i, std::size_t n) {
    for (;;) {
      auto e = std::lower_bound(ends_.begin(), ends_.end(), i);
      if (e != ends_.end()) return *e - i >= n;
      if (read_.size() >= i + n) return true;
      read_to(read_.size());
    }
  }

 private:
  void read_to(std::size_t i) {
    while (read_.size() <= i) {
      scanners::next_token next = scanners::get_token(read_.empty() ? start_ : read_.back().rest);
      if (scanners::is_end_of_file(next.token)) ends_.push_back(read_.size());
      read_.push_back(std::move(next));
    }
  }

  scanners::any_sequence start_;
  std::vector<scanners::next_token> read_;
  std::vector<std::size_t> ends_;  // positions of end-of-file tokens, ascending
};

}  // namespace parsers::backtracking
