// A value built on first use and remembered for the rest of the run. The cell has three
// states (not built, being built, built); asking for the value while it is being built is an
// endless recursion and raises instead.
#pragma once

#include <optional>
#include <string>

#include "base/basecap.hpp"

namespace lib {

template <class T>
class once {
 public:
  // `func_name` names the operation in the recursion error, as module:name/arity.
  explicit once(std::string func_name) : func_name_(std::move(func_name)) {}

  template <class Build>
  const T& get(const Build& build) {
    if (state_ == state::built) return *value_;
    if (state_ == state::building) basecap::raise("detected infinite recursion in func " + func_name_);
    // A build that fails, by an error or by giving nothing, leaves the cell being built: the run
    // does not try again.
    state_ = state::building;
    value_ = build();
    state_ = state::built;
    return *value_;
  }

 private:
  enum class state { not_built, building, built };
  std::string func_name_;
  state state_ = state::not_built;
  std::optional<T> value_;
};

}  // namespace lib
