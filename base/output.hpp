// The one buffered writer of standard output. Trace lines, the driver's own lines and the
// "Raising error: " lines all go through it, so they come out in call order.
#pragma once

#include <string_view>

namespace lib {

void write_out(std::string_view text);

// Hands the buffered text to the operating system (before reading standard input, and when
// the run ends with an error).
void flush_out();

}  // namespace lib
