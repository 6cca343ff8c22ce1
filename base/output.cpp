#include "base/output.hpp"

#include <cstdio>

#include "base/value.hpp"

namespace lib {

namespace {

// The innermost capture; captures live on the stack, which the collector scans.
out_capture* innermost = nullptr;

}  // namespace

// Standard output keeps the platform's own buffering.
void write_out(std::string_view text) {
  if (innermost) [[unlikely]] {
    innermost->text_ += text;
    return;
  }
  // A failed write is not reported: nothing could be told about it on standard output anyway.
  (void)std::fwrite(text.data(), 1, text.size(), stdout);
}

void flush_out() { std::fflush(stdout); }

out_capture::out_capture() : outer_(innermost) { innermost = this; }

out_capture::~out_capture() {
  if (taken_) return;
  innermost = outer_;
  write_out(text_);
}

std::string out_capture::take() {
  if (innermost != this) raise_message("internal error: take of an output capture that is not the innermost one");
  taken_ = true;
  innermost = outer_;
  return std::move(text_);
}

}  // namespace lib
