// The term notation: any described value written whole, every constructor with all its fields,
// maps as their search trees, a placeholder for each stored function. A written term is one
// line: line feeds inside texts are escaped.
#pragma once

#include <cstdio>
#include <string>

#include "base/value.hpp"

namespace term_writer {

// Thrown when the output stream refuses a write.
struct io_error {
  static constexpr std::string_view module = "io", type_name = "error", ctor = "io_error";
  std::string message;
  auto fields() const { return std::tie(message); }
  std::string to_string() const { return message; }
};

// Receives a value's structure and appends its term to a text.
class TermText final : public lib::TermSink {
 public:
  explicit TermText(std::string& out) : out_(out) {}

  void integer(std::int32_t x) override;
  void character(char c) override;
  void text(const std::string& s) override;
  void floating(double x) override;
  void function() override;
  void atom(std::string_view name) override;
  void open(Shape shape, std::string_view name, std::size_t parts) override;
  void close() override;

 private:
  void separate();
  struct level {
    Shape shape;
    std::size_t parts;
    std::size_t written;
  };
  std::string& out_;
  std::vector<level> levels_;
};

template <class T>
std::string term_text(const T& value) {
  std::string out;
  TermText sink(out);
  lib::walk_term(sink, value);
  return out;
}

void write_text(std::FILE* stream, const std::string& text);

// Writes the term of the value and nothing else (no full stop, no line feed).
template <class T>
void write_term(std::FILE* stream, const T& value) {
  write_text(stream, term_text(value));
}

}  // namespace term_writer
