// The standard containers of values: lists, sets, stacks and pairs. All are immutable and
// cheap to copy (a copy shares the elements).
#pragma once

#include <algorithm>
#include <initializer_list>
#include <vector>

#include "base/heap.hpp"
#include "base/value.hpp"

namespace lib {

// Element types that hold no pointer to other values: a type says so with
// `static constexpr bool pointer_free = true;`.
template <class T>
inline constexpr bool pointer_free = std::is_arithmetic_v<T> || std::is_enum_v<T>;
// A type that declares a pointer_free member makes this partial specialisation match, and its own
// value replaces the default test for arithmetic and enum types.
template <class T>
  requires requires { T::pointer_free; }
inline constexpr bool pointer_free<T> = T::pointer_free;

// Allocates arrays that the collector never scans for pointers.
template <class T>
struct unscanned_allocator {
  using value_type = T;
  unscanned_allocator() = default;
  // The converting constructor lets std::vector rebind the allocator to another element type. The
  // allocator has no state.
  template <class U>
  explicit unscanned_allocator(const unscanned_allocator<U>&) {}
  T* allocate(std::size_t n) { return static_cast<T*>(heap_allocate_unscanned(n * sizeof(T))); }
  // Nothing is freed here; the collector reclaims the array once nothing refers to it.
  void deallocate(T*, std::size_t) {}
  // Every instance compares equal, so vectors may take over one another's arrays on move or swap.
  bool operator==(const unscanned_allocator&) const = default;
};

// The array behind a list: unscanned for elements without pointers, so that a long sentence's
// characters cost nothing at each collection.
template <class T>
using list_storage = std::conditional_t<pointer_free<T>, std::vector<T, unscanned_allocator<T>>, std::vector<T>>;

// A list: a shared immutable array and the position where this list begins in it, so that the
// rest of a list costs nothing.
template <class T>
class list {
 public:
  using value_type = T;
  using storage = list_storage<T>;

  list() = default;
  list(std::initializer_list<T> xs) : list(std::vector<T>(xs)) {}
  // An empty input leaves items_ null, so an empty list allocates nothing. A list that holds an
  // array therefore always has at least one element past from_.
  explicit list(std::vector<T> xs) {
    if (xs.empty()) return;
    // The vector's allocator differs from that of the unscanned storage, so the array cannot be
    // moved across and is copied element by element instead.
    if constexpr (pointer_free<T>)
      items_ = new storage(xs.begin(), xs.end());
    else
      items_ = new storage(std::move(xs));
  }
  // Takes an array built in place.
  explicit list(storage xs)
    requires pointer_free<T>
  {
    if (!xs.empty()) items_ = new storage(std::move(xs));
  }

  // Counts from from_ to the shared array's end. For example, an array of 5 viewed from position 2
  // gives a size of 3.
  std::size_t size() const { return items_ ? items_->size() - from_ : 0; }
  bool empty() const { return size() == 0; }
  const T* begin() const { return items_ ? items_->data() + from_ : nullptr; }
  const T* end() const { return items_ ? items_->data() + items_->size() : nullptr; }
  // Indexing, front and back are unchecked: i must be below size(), and front and back need a
  // non-empty list. back reads the array's end, since every view shares that end.
  const T& operator[](std::size_t i) const { return (*items_)[from_ + i]; }
  const T& front() const { return (*items_)[from_]; }
  const T& back() const { return items_->back(); }

  // The list without its first element.
  list rest() const { return drop(1); }
  // Dropping everything gives a fresh empty list instead of an offset equal to the length, which
  // keeps the rule that a held array still has an element to show. Otherwise the array is shared:
  // [a, b, c].drop(1) has from_ 1 and size 2.
  list drop(std::size_t n) const {
    if (n >= size()) return list();
    list r = *this;
    r.from_ += n;
    return r;
  }

  std::vector<T> vec() const { return std::vector<T>(begin(), end()); }

 private:
  const storage* items_ = nullptr;
  std::size_t from_ = 0;
};

// Copies the whole tail, because a list can only share a suffix of an array, not grow one at the
// front.
template <class T>
list<T> cons(T head, const list<T>& tail) {
  std::vector<T> xs;
  xs.reserve(tail.size() + 1);
  xs.push_back(std::move(head));
  xs.insert(xs.end(), tail.begin(), tail.end());
  return list<T>(std::move(xs));
}

// When either side is empty, the other is returned as it is and shares its array. Otherwise both
// sides are copied into a new array.
template <class T>
list<T> append(const list<T>& a, const list<T>& b) {
  if (a.empty()) return b;
  if (b.empty()) return a;
  std::vector<T> xs = a.vec();
  xs.insert(xs.end(), b.begin(), b.end());
  return list<T>(std::move(xs));
}

// Walks shared by every sequence container: element by element, a proper prefix first.
template <class It>
int compare_sequences(It a, It a_end, It b, It b_end) {
  for (; a != a_end && b != b_end; ++a, ++b)
    if (int r = lib::compare(*a, *b)) return r;
  if (a == a_end) return b == b_end ? 0 : -1;
  return 1;
}

template <class It>
bool equal_sequences(It a, It a_end, It b, It b_end) {
  for (; a != a_end && b != b_end; ++a, ++b)
    if (!lib::equals(*a, *b)) return false;
  // Sequences of different lengths are never equal, even when one is a prefix of the other.
  return a == a_end && b == b_end;
}

// The caller supplies n, because a stack's iterator only moves forward and cannot yield the count
// from the range.
template <class It>
void term_sequence(TermSink& s, std::size_t n, It a, It a_end) {
  s.open(TermSink::Shape::list, "[]", n);
  for (; a != a_end; ++a) lib::walk_term(s, *a);
  s.close();
}

// Puts sep only between texts, never at the ends. No texts give an empty string.
inline std::string join_texts(const std::vector<std::string>& texts, std::string_view sep) {
  std::string out;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    if (i) out += sep;
    out += texts[i];
  }
  return out;
}

// The type of a list of T; sets and stacks of T carry the same name.
template <class T>
const TypeDesc* list_type(std::uint8_t rep) {
  // rep tells apart the types that share the name: 0 for list, 1 for set, 2 for stack.
  return intern_type(TypeDesc::Kind::plain, "list", "list", {type_of<T>()}, rep);
}

template <class T>
struct Describe<list<T>> {
  static const TypeDesc* type() { return list_type<T>(0); }
  static int compare(const list<T>& a, const list<T>& b) {
    return compare_sequences(a.begin(), a.end(), b.begin(), b.end());
  }
  static bool equals(const list<T>& a, const list<T>& b) {
    return equal_sequences(a.begin(), a.end(), b.begin(), b.end());
  }
  static void term(TermSink& s, const list<T>& x) { term_sequence(s, x.size(), x.begin(), x.end()); }
  // A non-empty list shows the functor of a cons cell.
  static std::string functor(const list<T>& x) { return x.empty() ? "[]" : "[|]/2"; }
};

template <printable T>
struct Print<list<T>> {
  static std::string str(const list<T>& xs) {
    std::string out = "[";
    bool first = true;
    for (const T& x : xs) {
      if (!first) out += ", ";
      first = false;
      out += lib::print(x);
    }
    return out + "]";
  }
};

// ---------------------------------------------------------------------------------------------
// A set: its members in ascending standard order without duplicates.

template <class T>
class set {
 public:
  using value_type = T;

  set() = default;
  set(std::initializer_list<T> xs) : set(std::vector<T>(xs)) {}
  // Sorts and drops members equal to an earlier one.
  explicit set(std::vector<T> xs) {
    // The stable sort keeps equal members in their input order, so unique keeps the first of each
    // run. For example, [3, 1, 3, 2] becomes [1, 2, 3].
    std::stable_sort(xs.begin(), xs.end(), [](const T& a, const T& b) { return lib::compare(a, b) < 0; });
    xs.erase(std::unique(xs.begin(), xs.end(), [](const T& a, const T& b) { return lib::compare(a, b) == 0; }),
             xs.end());
    members_ = list<T>(std::move(xs));
  }
  // For members already ascending and distinct.
  static set from_ascending(list<T> members) {
    set s;
    s.members_ = std::move(members);
    return s;
  }

  const list<T>& members() const { return members_; }
  std::size_t size() const { return members_.size(); }
  bool empty() const { return members_.empty(); }
  const T* begin() const { return members_.begin(); }
  const T* end() const { return members_.end(); }

  bool contains(const T& x) const {
    const T* at = lower_bound(x);
    return at != end() && lib::compare(*at, x) == 0;
  }

  // A member already present returns this same set, sharing its array. Inserting 2 into {1, 3}
  // stops at 3 and builds [1, 2, 3].
  set insert(const T& x) const {
    const T* at = lower_bound(x);
    if (at != end() && lib::compare(*at, x) == 0) return *this;
    std::vector<T> xs(begin(), at);
    xs.push_back(x);
    xs.insert(xs.end(), at, end());
    return from_ascending(list<T>(std::move(xs)));
  }

  set erase(const T& x) const {
    const T* at = lower_bound(x);
    if (at == end() || lib::compare(*at, x) != 0) return *this;
    std::vector<T> xs(begin(), at);
    xs.insert(xs.end(), at + 1, end());
    return from_ascending(list<T>(std::move(xs)));
  }

 private:
  // Uses the same comparison as the constructor, so binary search agrees with the stored order.
  const T* lower_bound(const T& x) const {
    return std::lower_bound(begin(), end(), x, [](const T& a, const T& b) { return lib::compare(a, b) < 0; });
  }

  list<T> members_;
};

template <class T>
set<T> set_union(const set<T>& a, const set<T>& b) {
  if (a.empty()) return b;
  if (b.empty()) return a;
  std::vector<T> out;
  out.reserve(a.size() + b.size());
  const T *x = a.begin(), *y = b.begin();
  while (x != a.end() && y != b.end()) {
    int c = lib::compare(*x, *y);
    if (c <= 0) out.push_back(*x++);
    if (c >= 0) {
      if (c > 0) out.push_back(*y);
      ++y;
    }
  }
  out.insert(out.end(), x, a.end());
  out.insert(out.end(), y, b.end());
  return set<T>::from_ascending(list<T>(std::move(out)));
}

// Binary-searches b for each member of a. Walking a in order keeps the result ascending.
template <class T>
set<T> set_difference(const set<T>& a, const set<T>& b) {
  std::vector<T> out;
  for (const T& x : a)
    if (!b.contains(x)) out.push_back(x);
  return set<T>::from_ascending(list<T>(std::move(out)));
}

template <class T>
struct Describe<set<T>> {
  // Comparison, equality and term delegate to the member list, so a set's term is that of its
  // list; only the type's rep differs.
  static const TypeDesc* type() { return list_type<T>(1); }
  static int compare(const set<T>& a, const set<T>& b) { return lib::compare(a.members(), b.members()); }
  static bool equals(const set<T>& a, const set<T>& b) { return lib::equals(a.members(), b.members()); }
  static void term(TermSink& s, const set<T>& x) { lib::walk_term(s, x.members()); }
  static std::string functor(const set<T>& x) { return lib::functor(x.members()); }
};

// A set prints its members' texts in byte order of the texts, each distinct text once.
template <printable T>
struct Print<set<T>> {
  // The printed order follows the texts and may differ from the member order, and members whose
  // texts coincide print once.
  static std::string str(const set<T>& xs) {
    std::vector<std::string> texts;
    texts.reserve(xs.size());
    for (const T& x : xs) texts.push_back(lib::print(x));
    std::sort(texts.begin(), texts.end());
    texts.erase(std::unique(texts.begin(), texts.end()), texts.end());
    return "{" + join_texts(texts, ", ") + "}";
  }
};

// Characters print as themselves and a set holds them in unsigned byte order: its members are
// already its texts in order.
template <>
struct Print<set<char>> {
  static std::string str(const set<char>& xs) {
    std::string out = "{";
    for (char c : xs) {
      if (out.size() > 1) out += ", ";
      out += c;
    }
    return out + "}";
  }
};

// ---------------------------------------------------------------------------------------------
// A stack: persistent cells, the top first.

template <class T>
class stack {
  // depth counts the cells from this one down, so size() needs no walk. push sets depth to the old
  // size plus one.
  struct cell {
    T value;
    const cell* below;
    std::size_t depth;
  };

 public:
  stack() = default;

  bool empty() const { return top_ == nullptr; }
  std::size_t size() const { return top_ ? top_->depth : 0; }
  const T& top() const { return top_->value; }
  stack push(T x) const { return stack(new cell{std::move(x), top_, size() + 1}); }
  // pop and top need a non-empty stack. pop shares the cells below, so the popped stack is
  // unaffected.
  stack pop() const { return stack(top_->below); }

  class iterator {
   public:
    using value_type = T;
    using difference_type = std::ptrdiff_t;
    iterator() = default;
    explicit iterator(const cell* c) : c_(c) {}
    const T& operator*() const { return c_->value; }
    iterator& operator++() {
      c_ = c_->below;
      return *this;
    }
    bool operator==(const iterator&) const = default;

   private:
    const cell* c_ = nullptr;
  };
  iterator begin() const { return iterator(top_); }
  // The walk runs from the top down and ends at the null below the bottom cell.
  iterator end() const { return iterator(nullptr); }

 private:
  explicit stack(const cell* top) : top_(top) {}
  const cell* top_ = nullptr;
};

template <class T>
struct Describe<stack<T>> {
  static const TypeDesc* type() { return list_type<T>(2); }
  static int compare(const stack<T>& a, const stack<T>& b) {
    return compare_sequences(a.begin(), a.end(), b.begin(), b.end());
  }
  static bool equals(const stack<T>& a, const stack<T>& b) {
    return equal_sequences(a.begin(), a.end(), b.begin(), b.end());
  }
  static void term(TermSink& s, const stack<T>& x) { term_sequence(s, x.size(), x.begin(), x.end()); }
  static std::string functor(const stack<T>& x) { return x.empty() ? "[]" : "[|]/2"; }
};

// From the top down, every element followed by ", ".
template <printable T>
struct Print<stack<T>> {
  // Pushing 1 and then 2 prints "2, 1, ". An empty stack prints nothing.
  static std::string str(const stack<T>& xs) {
    std::string out;
    for (const T& x : xs) out += lib::print(x) + ", ";
    return out;
  }
};

// ---------------------------------------------------------------------------------------------
// A pair first - second.

template <class A, class B>
struct pair {
  A first;
  B second;
};

template <class A, class B>
struct Describe<pair<A, B>> {
  static const TypeDesc* type() {
    return intern_type(TypeDesc::Kind::plain, "std_util", "pair", {type_of<A>(), type_of<B>()});
  }
  // Ordered on first, and on second only when the firsts are equal.
  static int compare(const pair<A, B>& a, const pair<A, B>& b) {
    if (int r = lib::compare(a.first, b.first)) return r;
    return lib::compare(a.second, b.second);
  }
  static bool equals(const pair<A, B>& a, const pair<A, B>& b) {
    return lib::equals(a.first, b.first) && lib::equals(a.second, b.second);
  }
  // A pair's term is the constructor "-" with the first and second components as its two
  // arguments, the same shape the functor reports as "-/2".
  static void term(TermSink& s, const pair<A, B>& x) {
    s.open(TermSink::Shape::ctor, "-", 2);
    lib::walk_term(s, x.first);
    lib::walk_term(s, x.second);
    s.close();
  }
  static std::string functor(const pair<A, B>&) { return "-/2"; }
};

template <printable A, printable B>
struct Print<pair<A, B>> {
  static std::string str(const pair<A, B>& x) { return lib::print(x.first) + "-" + lib::print(x.second); }
};

}  // namespace lib
