// Running a test body on a thread with a small stack, where recursion as deep as the input would
// overflow.
#pragma once

#include <gtest/gtest.h>
#include <pthread.h>

#ifdef VEXO_USE_GC
// The collector must know the thread: with GC_THREADS its header turns pthread_create into the
// collector's own, which registers the thread.
#define GC_THREADS
#include <gc/gc.h>
#endif

#include <functional>

namespace testing_support {

inline void on_small_stack(const std::function<void()>& f, std::size_t bytes = 256 * 1024) {
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, bytes);
  pthread_t thread;
  auto run = [](void* arg) -> void* {
    (*static_cast<const std::function<void()>*>(arg))();
    return nullptr;
  };
  ASSERT_EQ(pthread_create(&thread, &attr, run, const_cast<std::function<void()>*>(&f)), 0);
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attr);
}

}  // namespace testing_support
