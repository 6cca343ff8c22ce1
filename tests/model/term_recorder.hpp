// A term sink that spells the events it receives as a compact term text, so that tests can
// see the structure a value hands to the term writer.
#pragma once

#include <string>
#include <vector>

#include "base/value.hpp"

namespace testing_support {

class term_recorder final : public lib::TermSink {
 public:
  void integer(std::int32_t x) override { put(std::to_string(x)); }
  void character(char c) override { put(std::string("'") + c + "'"); }
  void text(const std::string& s) override { put("\"" + s + "\""); }
  void floating(double x) override { put(std::to_string(x)); }
  void function() override { put("<<function>>"); }
  void atom(std::string_view name) override { put(std::string(name)); }
  void open(Shape shape, std::string_view name, std::size_t) override {
    put(shape == Shape::list ? "[" : (shape == Shape::tuple ? "{" : std::string(name) + "("));
    closers_.push_back(shape == Shape::list ? ']' : (shape == Shape::tuple ? '}' : ')'));
    first_ = true;
  }
  void close() override {
    out_ += closers_.back();
    closers_.pop_back();
    first_ = false;
  }
  const std::string& str() const { return out_; }

 private:
  void put(const std::string& s) {
    if (!first_) out_ += ", ";
    out_ += s;
    first_ = false;
  }
  std::string out_;
  std::vector<char> closers_;
  bool first_ = true;
};

template <class T>
std::string term_of(const T& x) {
  term_recorder r;
  lib::walk_term(r, x);
  return r.str();
}

}  // namespace testing_support
