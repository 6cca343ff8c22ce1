// Orders built out of orders, and a sort that drops what an order calls equal.
#pragma once

#include <algorithm>

#include "base/basecap.hpp"

namespace comparison {

using lib::comparison_result;

template <class T>
using order = lib::func<comparison_result(T, T)>;

template <class T>
comparison_result standard_compare(const T& a, const T& b) {
  return lib::to_result(lib::compare(a, b));
}

template <class T>
order<T> standard_order() {
  return [](T a, T b) { return standard_compare(a, b); };
}

// Compares lists position by position, each position with its own order. Lists of equal length
// that agree everywhere are equal; a list that ends first is less.
template <class T>
comparison_result lexicographicHelper(const lib::list<order<T>>& orders, const lib::list<T>& a, const lib::list<T>& b) {
  for (std::size_t i = 0;; ++i) {
    if (i == a.size()) return i == b.size() ? comparison_result::equal : comparison_result::less;
    if (i == b.size()) return comparison_result::greater;
    if (i == orders.size()) basecap::raise("more elements than orders");
    comparison_result r = orders[i](a[i], b[i]);
    if (r != comparison_result::equal) return r;
  }
}

template <class T>
order<lib::list<T>> lexicographic(lib::list<order<T>> orders) {
  return [orders](lib::list<T> a, lib::list<T> b) { return lexicographicHelper(orders, a, b); };
}

template <class A, class B>
comparison_result lexicographic_pairHelper(const order<A>& oa, const order<B>& ob, const lib::pair<A, B>& a,
                                           const lib::pair<A, B>& b) {
  comparison_result r = oa(a.first, b.first);
  return r == comparison_result::equal ? ob(a.second, b.second) : r;
}

template <class A, class B>
order<lib::pair<A, B>> lexicographic_pair(lib::pair<order<A>, order<B>> orders) {
  return [orders](lib::pair<A, B> a, lib::pair<A, B> b) {
    return lexicographic_pairHelper(orders.first, orders.second, a, b);
  };
}

template <class A, class B>
comparison_result lexicographic2Helper(const order<A>& oa, const order<B>& ob, const std::tuple<A, B>& a,
                                       const std::tuple<A, B>& b) {
  comparison_result r = oa(std::get<0>(a), std::get<0>(b));
  return r == comparison_result::equal ? ob(std::get<1>(a), std::get<1>(b)) : r;
}

template <class A, class B>
order<std::tuple<A, B>> lexicographic2(order<A> oa, order<B> ob) {
  return [oa, ob](std::tuple<A, B> a, std::tuple<A, B> b) { return lexicographic2Helper(oa, ob, a, b); };
}

// Sorts stably by the order, then keeps of every run of elements it calls equal the first.
template <class T>
lib::list<T> sort_and_remove_dups(const order<T>& o, const lib::list<T>& xs) {
  std::vector<T> v = xs.vec();
  std::stable_sort(v.begin(), v.end(), [&](const T& a, const T& b) { return o(a, b) == comparison_result::less; });
  std::vector<T> out;
  out.reserve(v.size());
  for (T& x : v)
    if (out.empty() || o(out.back(), x) != comparison_result::equal) out.push_back(std::move(x));
  return lib::list<T>(std::move(out));
}

}  // namespace comparison
