/*
 * Writes a value's term as text. The walker calls the sink once per scalar and brackets each list,
 * tuple or constructor with open and close. A stack of levels counts what each open term has
 * written, so commas fall between its parts.
 */
#include "frontend/term_writer.hpp"

#include <cerrno>
#include <cstring>

#include "base/basecap.hpp"

namespace term_writer {

namespace {

void escape_into(std::string& out, char c) {
  auto u = static_cast<unsigned char>(c);
  switch (u) {
    case 8: out += "\\b"; return;
    case 9: out += "\\t"; return;
    case 10: out += "\\n"; return;
    case '"': out += "\\\""; return;
    case '\'': out += "\\'"; return;
    case '\\': out += "\\\\"; return;
    default: break;
  }
  if (u >= 32 && u <= 126) {
    out += c;
    return;
  }
  // Any other byte becomes a backslash, three octal digits and a closing backslash: byte 7 gives
  // \007\, five characters plus the NUL that fill octal.
  char octal[6];
  std::snprintf(octal, sizeof octal, "\\%03o\\", u);
  out += octal;
}

bool is_bare_atom(std::string_view name) {
  if (name == "[]" || name == "{}" || name == ";" || name == "!") return true;
  // Other bare atoms start with a lower-case letter and hold only letters, digits and underscores;
  // the rest, the empty name included, are quoted.
  if (name.empty() || name[0] < 'a' || name[0] > 'z') return false;
  for (char c : name)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')) return false;
  return true;
}

void write_atom(std::string& out, std::string_view name) {
  if (is_bare_atom(name)) {
    out += name;
    return;
  }
  out += '\'';
  for (char c : name) escape_into(out, c);
  out += '\'';
}

}  // namespace

void TermText::separate() {
  if (levels_.empty()) return;
  // Only a level's first part goes without a separator; at top level none is written.
  if (levels_.back().written++ > 0) out_ += ", ";
}

void TermText::integer(std::int32_t x) {
  separate();
  out_ += std::to_string(x);
}

void TermText::character(char c) {
  separate();
  out_ += '\'';
  escape_into(out_, c);
  out_ += '\'';
}

void TermText::text(const std::string& s) {
  separate();
  out_ += '"';
  for (char c : s) escape_into(out_, c);
  out_ += '"';
}

void TermText::floating(double x) {
  separate();
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.15g", x);
  out_ += buf;
  // %.15g prints 3.0 as "3", so ".0" keeps it a float; a dot, an exponent, or the n of nan and inf
  // shows it already reads as one.
  if (std::strpbrk(buf, ".eEn") == nullptr) out_ += ".0";
}

void TermText::function() {
  separate();
  write_atom(out_, "<<function>>");
}

void TermText::atom(std::string_view name) {
  separate();
  write_atom(out_, name);
}

void TermText::open(Shape shape, std::string_view name, std::size_t parts) {
  separate();
  switch (shape) {
    case Shape::list: out_ += '['; break;
    case Shape::tuple: out_ += parts == 1 ? "{ " : "{"; break;
    case Shape::ctor:
      write_atom(out_, name);
      out_ += '(';
      break;
  }
  levels_.push_back({shape, parts, 0});
}

void TermText::close() {
  level l = levels_.back();
  levels_.pop_back();
  switch (l.shape) {
    case Shape::list: out_ += ']'; break;
    case Shape::tuple: out_ += l.parts == 1 ? " }" : "}"; break;
    case Shape::ctor: out_ += ')'; break;
  }
}

void write_text(std::FILE* stream, const std::string& text) {
  if (std::fwrite(text.data(), 1, text.size(), stream) != text.size() || std::ferror(stream))
    lib::throw_value(io_error{"error writing to output file: " + std::string(std::strerror(errno))});
}

}  // namespace term_writer
