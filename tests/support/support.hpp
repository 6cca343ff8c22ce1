// Helpers shared by the tests: capturing standard output and the texts of raised errors.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "base/basecap.hpp"

namespace testing_support {

// What f writes to standard output.
template <class F>
std::string captured_stdout(F&& f) {
  std::fflush(stdout);
  testing::internal::CaptureStdout();
  try {
    f();
  } catch (...) {
    std::fflush(stdout);
    (void)testing::internal::GetCapturedStdout();
    throw;
  }
  std::fflush(stdout);
  return testing::internal::GetCapturedStdout();
}

// The text of the message error that f raises; a marker when it raises something else or
// nothing.
template <class F>
std::string raised_message(F&& f) {
  try {
    f();
  } catch (const lib::thrown& e) {
    if (auto m = basecap::message_of(e.value())) return *m;
    return "<a thrown value that is not a message error>";
  }
  return "<nothing raised>";
}

// The value that f throws, as a box.
template <class F>
lib::univ thrown_value(F&& f) {
  try {
    f();
  } catch (const lib::thrown& e) {
    return e.value();
  }
  ADD_FAILURE() << "nothing thrown";
  return {};
}

}  // namespace testing_support
