// The one buffered writer of standard output. Trace lines, the driver's own lines and the
// "Raising error: " lines all go through it, so they come out in call order.
#pragma once

#include <string>
#include <string_view>

namespace lib {

void write_out(std::string_view text);

// Hands the buffered text to the operating system (before reading standard input, and when
// the run ends with an error).
void flush_out();

// Collects what write_out writes while it lives instead of writing it, so that a remembered
// computation can write its lines again when it is reused. Captures nest (the innermost
// collects) and live in scopes: the innermost one ends first.
class out_capture {
 public:
  out_capture();
  out_capture(const out_capture&) = delete;
  out_capture& operator=(const out_capture&) = delete;
  // A capture that was not taken (an error left the computation) passes its text on to the
  // enclosing capture, or to standard output, so nothing written is lost or reordered.
  ~out_capture();
  // Ends the capture and gives the text collected; it is not written anywhere. Raises an
  // internal error unless this is the innermost capture still collecting.
  std::string take();

 private:
  friend void write_out(std::string_view text);

  std::string text_;
  out_capture* outer_;
  bool taken_ = false;
};

}  // namespace lib
