// The collected heap. Every value lives on it and is never freed by hand: the global allocation
// operators route to the collector (see heap.cpp), so standard containers and strings are
// collected and scanned too.
#pragma once

#include <cstddef>

namespace lib {

// Starts the collector; the first allocation does it too, so calling this is only a courtesy
// to the reader of main().
void heap_init();

// Whether values live on the collected heap (false in the sanitizer build, which allocates
// plainly).
bool heap_is_collected();

// Forces a full collection.
void heap_collect();

// Collections run so far, the bytes the heap holds, and the bytes allocated since the last
// collection.
std::size_t heap_collections();
std::size_t heap_bytes();
std::size_t heap_bytes_since_collection();

// No collection runs while one of these lives: for copying out of memory that only an object
// outside the collected heap points to.
class no_collection {
 public:
  no_collection();
  no_collection(const no_collection&) = delete;
  no_collection& operator=(const no_collection&) = delete;
  ~no_collection();
};

// Memory that the collector reclaims but never scans: for arrays of data without pointers,
// whose length would otherwise be read through at every collection.
void* heap_allocate_unscanned(std::size_t bytes);

// A cell that the collector scans but never reclaims, for a value that must stay reachable
// while only memory outside the collected heap refers to it (a C++ exception object in flight).
void* heap_root_cell(std::size_t bytes);
void heap_free_root_cell(void* cell);

}  // namespace lib
