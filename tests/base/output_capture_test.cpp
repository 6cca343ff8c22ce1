/*
 * Tests nested output captures over lib::write_out. While captures are open, writes go to the
 * innermost one. Its take hands the text back, and later writes pass to the enclosing capture or
 * to standard output. The tests also show that a raised error passes collected text outward in
 * order, and that take is allowed only on the innermost capture.
 */
#include <gtest/gtest.h>

#include "base/basecap.hpp"
#include "tests/support/support.hpp"

using lib::out_capture;
using lib::write_out;
using testing_support::captured_stdout;
using testing_support::raised_message;

TEST(OutputCapture, TheInnermostCollectsAndWritingAfterTakeGoesToTheEnclosingLevel) {
  std::string inner_text, outer_text;
  std::string out = captured_stdout([&] {
    write_out("a");
    {
      out_capture outer;
      write_out("b");
      {
        out_capture inner;
        basecap::log_print(1);
        inner_text = inner.take();
        write_out("c");
      }
      write_out("d");
      outer_text = outer.take();
      write_out("e");
    }
    write_out("f");
  });
  EXPECT_EQ(inner_text, "1\n");
  EXPECT_EQ(outer_text, "bcd");
  // Only a, e and f reach standard output: b, c and d went to outer, and 1 went to inner before
  // its take.
  EXPECT_EQ(out, "aef");
}

TEST(OutputCapture, AnErrorLeavingCapturesPassesTheirTextOnInOrder) {
  std::string taken, message;
  std::string out = captured_stdout([&] {
    write_out("1");
    message = raised_message([&] {
      out_capture outer;
      write_out("2");
      out_capture inner;
      write_out("3");
      // The line of a failed cast is collected like any other.
      basecap::cast_det<int>(lib::make_univ(std::string("x")), "not an int");
    });
    write_out("4");
    out_capture enclosing;
    raised_message([] {
      out_capture left;
      write_out("5");
      basecap::raise("out");
    });
    write_out("6");
    taken = enclosing.take();
  });
  // Nothing of the second raise is printed: the 5 from the dropped capture named left joins
  // enclosing, and so does the 6.
  EXPECT_EQ(out, "123Raising error: not an int\n4");
  EXPECT_EQ(message.substr(0, 11), "not an int\n");
  EXPECT_EQ(taken, "56");
}

TEST(OutputCapture, OnlyTheInnermostCaptureIsTaken) {
  std::string out = captured_stdout([] {
    out_capture outer;
    out_capture inner;
    write_out("x");
    EXPECT_EQ(raised_message([&] { outer.take(); }),
              "internal error: take of an output capture that is not the innermost one");
    EXPECT_EQ(inner.take(), "x");
    // A capture already taken is no longer the innermost one, so a second take raises, and outer
    // can then be taken.
    EXPECT_EQ(raised_message([&] { inner.take(); }),
              "internal error: take of an output capture that is not the innermost one");
    // Outer is empty because x was collected by inner.
    EXPECT_EQ(outer.take(), "");
  });
  EXPECT_EQ(out, "");
}
