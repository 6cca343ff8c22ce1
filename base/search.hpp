// Searches: computations that yield their solutions one at a time, on demand. Asking for the
// first solution runs the search only until that solution exists.
#pragma once

#include <functional>
#include <optional>

#include "base/list.hpp"

namespace lib {

template <class T>
class search {
 public:
  using generator = std::function<std::optional<T>()>;

  // The search without solutions.
  search() = default;
  // The generator gives the next solution, or nothing once there are no more; it is called
  // again only when the next solution is asked for.
  explicit search(generator next) : next_(new generator(std::move(next))) {}

  // The next solution. Copies of a search share its position.
  std::optional<T> next() const { return next_ ? (*next_)() : std::nullopt; }

  static search of(list<T> xs) {
    return search([xs, i = std::size_t{0}]() mutable -> std::optional<T> {
      if (i == xs.size()) return std::nullopt;
      return xs[i++];
    });
  }
  static search single(T x) { return of(list<T>{std::move(x)}); }

 private:
  const generator* next_ = nullptr;
};

}  // namespace lib
