#include "base/output.hpp"

#include <cstdio>

namespace lib {

namespace {
out_capture* innermost = nullptr;
}

// Standard output keeps the platform's own buffering.
void write_out(std::string_view text) {
  if (innermost) {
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
  taken_ = true;
  innermost = outer_;
  return std::move(text_);
}

}  // namespace lib
