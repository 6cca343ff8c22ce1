#include "base/value.hpp"

#include <functional>
#include <new>

#include "base/heap.hpp"

namespace lib {

int compare_boxed(const ValueOps& a, const void* va, const ValueOps& b, const void* vb) {
  if (a.identity == b.identity) return a.compare(va, vb);
  if (int r = compare_types(a.type(), b.type())) return r;
  // Two C++ types under one name: only stand-ins in tests can do that.
  std::less<const void*> before;
  return before(a.identity, b.identity) ? -1 : (before(b.identity, a.identity) ? 1 : 0);
}

thrown::thrown(univ value) : cell_(new (heap_root_cell(sizeof(univ))) univ(value)) {}

thrown::thrown(const thrown& other) : thrown(other.value()) {}

thrown& thrown::operator=(const thrown& other) {
  *cell_ = other.value();
  return *this;
}

thrown::~thrown() { heap_free_root_cell(cell_); }

}  // namespace lib
