// Higher-order operations: fixed points, n-fold composition and the recursion schemes over lists
// and natural numbers. Every scheme runs as a loop, in the order of evaluation that the nested
// form would have, so no input deepens the native stack.
#pragma once

#include <optional>

#include "base/basecap.hpp"

namespace functionals {

// Applies f until the result equals its argument; f runs at least once, and the newer of the
// two equal values is the result.
template <class T, class F>
T fixedPointHelper(const F& f, T previous, T current) {
  while (!lib::equals(current, previous)) {
    previous = std::move(current);
    current = f(previous);
  }
  return current;
}

template <class T, class F>
T fixedPoint(T start, const F& f) {
  T first = f(start);
  return fixedPointHelper<T>(f, std::move(start), std::move(first));
}

// f gives a search of results; the walk moves to the first result that differs from the
// current value and stops when there is none.
template <class T, class F>
T fixedPointMultiHelper(const F& f, T current) {
  for (;;) {
    lib::search<T> results = f(current);
    std::optional<T> moved = basecap::some_solution(lib::search<T>([results, current]() -> std::optional<T> {
      while (std::optional<T> r = results.next())
        if (!lib::equals(*r, current)) return r;
      return std::nullopt;
    }));
    if (!moved) return current;
    current = *std::move(moved);
  }
}

template <class T, class F>
T fixedPointMulti(T start, const F& f) {
  return fixedPointMultiHelper<T>(f, std::move(start));
}

template <class T>
lib::func<T(T)> nest(lib::func<T(T)> f, std::int32_t n) {
  if (n < 0) basecap::raise("non-negative nesting expected");
  return [f, n](T x) {
    for (std::int32_t i = 0; i < n; ++i) x = f(std::move(x));
    return x;
  };
}

template <class T>
std::optional<T> iota(const lib::search<T>& p) {
  return basecap::some_solution(p);
}

template <class T>
std::optional<T> epsilon(const lib::search<T>& p) {
  return basecap::some_solution(p);
}

// ---------------------------------------------------------------------------------------------
// Recursion schemes

// c(x1, c(x2, ... c(xn, b))): c meets the last element first.
template <class T, class R, class C>
R catamorphismHelper(const R& b, const C& c, const lib::list<T>& xs) {
  R acc = b;
  for (std::size_t i = xs.size(); i-- > 0;) acc = c(xs[i], std::move(acc));
  return acc;
}

template <class T, class R>
lib::func<R(lib::list<T>)> catamorphism(R b, lib::func<R(T, R)> c) {
  return [b, c](lib::list<T> xs) { return catamorphismHelper<T, R>(b, c, xs); };
}

// Unfolds a seed: while the stop test fails, next gives an element and the next seed.
template <class T, class S, class N, class St>
lib::list<T> anamorphismHelper(const N& next, const St& stop, S seed) {
  std::vector<T> out;
  while (!stop(seed)) {
    std::tuple<T, S> step = next(seed);
    out.push_back(std::get<0>(step));
    seed = std::get<1>(std::move(step));
  }
  return lib::list<T>(std::move(out));
}

template <class T, class S>
lib::func<lib::list<T>(S)> anamorphism(lib::func<std::tuple<T, S>(S)> next, lib::func<bool(S)> stop) {
  return [next, stop](S seed) { return anamorphismHelper<T, S>(next, stop, std::move(seed)); };
}

// The fold of the unfold, without the list in between: the stop tests and next calls run
// first, in order, and c then meets the innermost element first.
template <class T, class S, class R>
R hylomorphismHelper(const R& b, const lib::func<R(T, R)>& c, const lib::func<std::tuple<T, S>(S)>& next,
                     const lib::func<bool(S)>& stop, S seed) {
  return catamorphismHelper<T, R>(b, c, anamorphismHelper<T, S>(next, stop, std::move(seed)));
}

template <class T, class S, class R>
lib::func<R(S)> hylomorphism(R b, lib::func<R(T, R)> c, lib::func<std::tuple<T, S>(S)> next,
                             lib::func<bool(S)> stop) {
  return [b, c, next, stop](S seed) { return hylomorphismHelper<T, S, R>(b, c, next, stop, std::move(seed)); };
}

template <class T, class S, class R>
lib::func<R(S)> hylomorphism(std::tuple<R, lib::func<R(T, R)>> fold,
                             std::tuple<lib::func<std::tuple<T, S>(S)>, lib::func<bool(S)>> unfold) {
  return hylomorphism<T, S, R>(std::get<0>(fold), std::get<1>(fold), std::get<0>(unfold), std::get<1>(unfold));
}

// Like the catamorphism, with the rest of the list after each element passed along.
template <class T, class R, class C>
R paramorphismHelper(const R& b, const C& c, const lib::list<T>& xs) {
  R acc = b;
  for (std::size_t i = xs.size(); i-- > 0;) acc = c(xs[i], xs.drop(i + 1), std::move(acc));
  return acc;
}

template <class T, class R>
lib::func<R(lib::list<T>)> paramorphism(R b, lib::func<R(T, lib::list<T>, R)> c) {
  return [b, c](lib::list<T> xs) { return paramorphismHelper<T, R>(b, c, xs); };
}

// c(k-1, c(k-2, ... c(0, b))).
template <class R, class C>
R paramorphismiHelper(const R& b, const C& c, std::int32_t k) {
  if (k < 0) basecap::raise("non-negative integer expected for paramorphismi");
  R acc = b;
  for (std::int32_t i = 0; i < k; ++i) acc = c(i, std::move(acc));
  return acc;
}

template <class R>
lib::func<R(std::int32_t)> paramorphismi(R b, lib::func<R(std::int32_t, R)> c) {
  return [b, c](std::int32_t k) { return paramorphismiHelper<R>(b, c, k); };
}

}  // namespace functionals
