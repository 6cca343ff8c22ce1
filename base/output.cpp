#include "base/output.hpp"

#include <cstdio>

namespace lib {

// Standard output keeps the platform's own buffering.
void write_out(std::string_view text) {
  // A failed write is not reported: nothing could be told about it on standard output anyway.
  (void)std::fwrite(text.data(), 1, text.size(), stdout);
}

void flush_out() { std::fflush(stdout); }

}  // namespace lib
