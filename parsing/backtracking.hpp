// What the two backtracking parsers share: the tokens of a sentence, read once each and kept
// by position, and the bound on the steps of one search.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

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
