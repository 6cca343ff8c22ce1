#include "base/heap.hpp"

#include <cstdlib>
#include <new>

#ifdef VEXO_USE_GC
#include <gc/gc.h>
#endif

namespace {

#ifdef VEXO_USE_GC
bool initialised = false;

// Standard error is part of the program's output: the collector's warnings (a very large
// block, a heap that grows slowly) stay off it. A real failure still shows, as an allocation
// that gives nothing and so raises.
void quiet(char*, GC_word) {}

void ensure_init() {
  if (!initialised) {
    initialised = true;
    GC_set_warn_proc(quiet);
    // Values point into other values (a token inside the block it shares with its sequence).
    GC_set_all_interior_pointers(1);
    GC_INIT();
  }
}

void* allocate(std::size_t n) {
  ensure_init();
  void* p = GC_MALLOC(n ? n : 1);
  if (!p) throw std::bad_alloc();
  return p;
}

void* allocate_aligned(std::size_t n, std::size_t align) {
  ensure_init();
  void* p = GC_memalign(align, n ? n : 1);
  if (!p) throw std::bad_alloc();
  return p;
}

// Nothing is freed by hand: the collector reclaims what is unreachable. Freeing explicitly
// (containers do it as they grow) takes the collector's lock on every call and cost more than
// it saved.
void release(void*) noexcept {}
#else
void* allocate(std::size_t n) {
  void* p = std::malloc(n ? n : 1);
  if (!p) throw std::bad_alloc();
  return p;
}

void* allocate_aligned(std::size_t n, std::size_t align) {
  void* p = std::aligned_alloc(align, (n + align - 1) / align * align);
  if (!p) throw std::bad_alloc();
  return p;
}

void release(void* p) noexcept { std::free(p); }
#endif

}  // namespace

void* operator new(std::size_t n) { return allocate(n); }
void* operator new[](std::size_t n) { return allocate(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  try { return allocate(n); } catch (...) { return nullptr; }
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
  try { return allocate(n); } catch (...) { return nullptr; }
}
void* operator new(std::size_t n, std::align_val_t a) { return allocate_aligned(n, static_cast<std::size_t>(a)); }
void* operator new[](std::size_t n, std::align_val_t a) { return allocate_aligned(n, static_cast<std::size_t>(a)); }
void* operator new(std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
  try { return allocate_aligned(n, static_cast<std::size_t>(a)); } catch (...) { return nullptr; }
}
void* operator new[](std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
  try { return allocate_aligned(n, static_cast<std::size_t>(a)); } catch (...) { return nullptr; }
}

void operator delete(void* p) noexcept { release(p); }
void operator delete[](void* p) noexcept { release(p); }
void operator delete(void* p, std::size_t) noexcept { release(p); }
void operator delete[](void* p, std::size_t) noexcept { release(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { release(p); }
void operator delete(void* p, std::align_val_t) noexcept { release(p); }
void operator delete[](void* p, std::align_val_t) noexcept { release(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { release(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { release(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { release(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { release(p); }

namespace lib {

#ifdef VEXO_USE_GC
void heap_init() { ensure_init(); }
bool heap_is_collected() { return true; }
void heap_collect() {
  ensure_init();
  GC_gcollect();
}
std::size_t heap_collections() { return GC_get_gc_no(); }
std::size_t heap_bytes() { return GC_get_heap_size(); }
std::size_t heap_bytes_since_collection() { return GC_get_bytes_since_gc(); }
no_collection::no_collection() {
  ensure_init();
  GC_disable();
}
no_collection::~no_collection() { GC_enable(); }
void* heap_root_cell(std::size_t bytes) {
  ensure_init();
  void* p = GC_MALLOC_UNCOLLECTABLE(bytes);
  if (!p) throw std::bad_alloc();
  return p;
}
void heap_free_root_cell(void* cell) { GC_FREE(cell); }
void* heap_allocate_unscanned(std::size_t bytes) {
  ensure_init();
  void* p = GC_MALLOC_ATOMIC(bytes ? bytes : 1);
  if (!p) throw std::bad_alloc();
  return p;
}
#else
void heap_init() {}
bool heap_is_collected() { return false; }
void heap_collect() {}
std::size_t heap_collections() { return 0; }
std::size_t heap_bytes() { return 0; }
std::size_t heap_bytes_since_collection() { return 0; }
no_collection::no_collection() = default;
no_collection::~no_collection() = default;
void* heap_root_cell(std::size_t bytes) { return allocate(bytes); }
void heap_free_root_cell(void* cell) { release(cell); }
void* heap_allocate_unscanned(std::size_t bytes) { return allocate(bytes); }
#endif

}  // namespace lib
