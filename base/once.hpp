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
    state_ = state::building;
    try {
      value_ = build();
    } catch (...) {
      state_ = state::not_built;
      throw;
    }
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
