// The base library: printed forms and log output, message errors and the lookup error, casts
// that verify the type, adapters between partial and total functions, first solutions, error
// traps and maps built from pair lists.
#pragma once

#include <exception>
#include <optional>
#include <string>
#include <type_traits>

#include "base/list.hpp"
#include "base/output.hpp"
#include "base/search.hpp"
#include "base/tree234.hpp"
#include "base/value.hpp"

namespace basecap {

using lib::printable;

template <printable T>
std::string to_string(const T& x) {
  return lib::print(x);
}

// Writes the value's text and a line feed to standard output. The text is complete before
// anything is written, so an error while printing writes nothing.
template <printable T>
void log_print(const T& x) {
  std::string line = lib::print(x);
  line += '\n';
  lib::write_out(line);
}

void log_printHelper(const std::string& text);

// ---------------------------------------------------------------------------------------------
// Errors

// The error that carries one text.
struct message_error {
  static constexpr std::string_view module = "basecap", type_name = "message_error", ctor = "message_error";
  std::string message;
  auto fields() const { return std::tie(message); }
  std::string to_string() const { return message; }
};

[[noreturn]] void raise(const std::string& message);

// The message of a thrown value that is a message error.
std::optional<std::string> message_of(const lib::univ& thrown);

std::string lookup_error_text(const std::string& message, const lib::TypeDesc* key_type,
                              const std::string& key_functor, const lib::TypeDesc* value_type);

// The lookup error: the message, then the key's type and functor and the value type, each on a
// line of its own after a tab.
template <class K>
[[noreturn]] void report_lookup_error(const std::string& message, const K& key, const lib::TypeDesc* value_type) {
  if constexpr (std::is_same_v<K, lib::univ>)
    raise(lookup_error_text(message, key.type(), key.ops().functor(key.value()), value_type));
  else
    raise(lookup_error_text(message, lib::type_of<K>(), lib::functor(key), value_type));
}

// ---------------------------------------------------------------------------------------------
// Casts. The type of a value is its static type, or for a box the type of what it holds.

template <class T>
struct is_box : std::false_type {};
template <class Ops>
struct is_box<lib::some<Ops>> : std::true_type {};

template <class U>
const lib::TypeDesc* dynamic_type(const U& x) {
  if constexpr (is_box<U>::value)
    return x.type();
  else
    return lib::type_of<U>();
}

template <class T, class U>
std::optional<T> cast(const U& x) {
  if constexpr (std::is_same_v<T, U>) {
    return x;
  } else if constexpr (is_box<U>::value) {
    if (const T* p = x.template get<T>()) return *p;
    return std::nullopt;
  } else {
    return std::nullopt;
  }
}

// The cast that must succeed: on a mismatch it writes "Raising error: " and the message, then
// raises the lookup error whose key is the descriptor of the value's type.
template <class T, class U>
T cast_det(const U& x, const std::string& message) {
  if (std::optional<T> r = cast<T>(x)) return *std::move(r);
  lib::write_out("Raising error: " + message + "\n");
  report_lookup_error(message, lib::type_desc{dynamic_type(x)}, lib::type_of<lib::type_desc>());
}

// ---------------------------------------------------------------------------------------------
// Partial and total functions

inline const std::string not_deterministic = "function expected to be deterministic failed and is only semideterministic: ";

template <class A, class R>
std::string func_type_name() {
  return lib::type_of<lib::func<R(A)>>()->full_name();
}

// The partial-function error of a function from A to R that gave no result for x.
template <class A, class R>
  requires printable<A>
[[noreturn]] void raise_partial_function_error(const std::string& description, const A& x) {
  std::string message = not_deterministic + description + "\nfunc:" + func_type_name<A, R>() + " on\nKey: " +
                        lib::print(x) + " of type " + lib::type_of<A>()->full_name();
  report_lookup_error(message, x, lib::type_of<R>());
}

// The total function that raises the partial-function error where f gives no result.
template <class A, class R>
  requires printable<A>
lib::func<R(A)> semidet_to_det(lib::func<std::optional<R>(A)> f, std::string description) {
  return [f, description](A x) -> R {
    if (std::optional<R> r = f(x)) return *std::move(r);
    raise_partial_function_error<A, R>(description, x);
  };
}

// The same, described by the function's type.
template <class A, class R>
  requires printable<A>
lib::func<R(A)> semidet_to_det(lib::func<std::optional<R>(A)> f) {
  return semidet_to_det<A, R>(std::move(f), func_type_name<A, R>());
}

// The same for arguments without a printed form: the message leaves the argument out.
template <class A, class R>
lib::func<R(A)> semidet_to_det_unprintable(lib::func<std::optional<R>(A)> f, std::string description) {
  return [f, description](A x) -> R {
    if (std::optional<R> r = f(x)) return *std::move(r);
    report_lookup_error(not_deterministic + description, x, lib::type_of<R>());
  };
}

template <class A, class R>
lib::func<std::optional<R>(A)> det_to_semidet(lib::func<R(A)> f) {
  return [f](A x) -> std::optional<R> { return f(std::move(x)); };
}

// ---------------------------------------------------------------------------------------------
// First solutions

template <class T>
lib::list<T> first_sols(const lib::search<T>& p) {
  if (std::optional<T> x = p.next()) return lib::list<T>{*std::move(x)};
  return {};
}

template <class T>
std::optional<T> some_solution(const lib::search<T>& p) {
  lib::list<T> sols = first_sols(p);
  if (sols.empty()) return std::nullopt;
  return sols.front();
}

// The positions, counted from 1, at which the list holds an element equal to x.
template <class T>
lib::search<std::int32_t> index(T x, lib::list<T> xs) {
  return lib::search<std::int32_t>([x, xs, i = std::size_t{0}]() mutable -> std::optional<std::int32_t> {
    while (i < xs.size()) {
      std::size_t at = i++;
      if (lib::equals(xs[at], x)) return static_cast<std::int32_t>(at + 1);
    }
    return std::nullopt;
  });
}

// ---------------------------------------------------------------------------------------------
// Traps

template <class T>
struct succeeded {
  static constexpr std::string_view ctor = "succeeded";
  T value;
  auto fields() const { return std::tie(value); }
};
struct failed {
  static constexpr std::string_view ctor = "failed";
  auto fields() const { return std::tie(); }
};
struct exception {
  static constexpr std::string_view ctor = "exception";
  lib::univ value;
  auto fields() const { return std::tie(value); }
};

template <class T>
struct exception_result : lib::sum<succeeded<T>, failed, exception> {
  static constexpr std::string_view module = "exception", type_name = "exception_result";
  using type_args = std::tuple<T>;
  using lib::sum<succeeded<T>, failed, exception>::sum;
};

// A standard exception (an out-of-range lookup, memory exhausted) as the system's own message
// error. Its message lives in collected memory that only the exception object, outside the
// collected heap, points to: it is copied with collections held off, before anything else runs.
lib::univ standard_error(const std::exception& e);

template <class T>
struct is_optional : std::false_type {};
template <class T>
struct is_optional<std::optional<T>> : std::true_type {};
template <class T>
struct is_search : std::false_type {};
template <class T>
struct is_search<lib::search<T>> : std::true_type {};

template <class R>
struct trapped_value {
  using type = R;
};
template <class T>
struct trapped_value<std::optional<T>> {
  using type = T;
};
template <class T>
struct trapped_value<lib::search<T>> {
  using type = T;
};

// Runs g once under a trap. g may give a value, an optional value, or a search of which only
// the first solution counts; the outcome is succeeded, failed (no value) or the thrown value.
template <class G>
auto try_once(G&& g) -> exception_result<typename trapped_value<std::invoke_result_t<G&>>::type> {
  using R = std::invoke_result_t<G&>;
  using T = typename trapped_value<R>::type;
  try {
    if constexpr (is_optional<R>::value) {
      if (std::optional<T> r = g()) return succeeded<T>{*std::move(r)};
      return failed{};
    } else if constexpr (is_search<R>::value) {
      if (std::optional<T> r = some_solution(g())) return succeeded<T>{*std::move(r)};
      return failed{};
    } else {
      return succeeded<T>{g()};
    }
  } catch (const lib::thrown& e) {
    return exception{e.value()};
  } catch (const std::exception& e) {
    return exception{standard_error(e)};
  }
}

// Runs an input/output action under a trap: succeeded with its value, or the thrown value.
template <class A>
auto try_io_once(A&& action) -> exception_result<std::invoke_result_t<A&>> {
  using T = std::invoke_result_t<A&>;
  try {
    return succeeded<T>{action()};
  } catch (const lib::thrown& e) {
    return exception{e.value()};
  } catch (const std::exception& e) {
    return exception{standard_error(e)};
  }
}

// ---------------------------------------------------------------------------------------------
// Pair lists and maps as partial functions

template <class K, class V>
lib::func<std::optional<V>(K)> assoc_list_to_func(lib::list<lib::pair<K, V>> pairs) {
  return [pairs](K key) -> std::optional<V> {
    for (const auto& p : pairs)
      if (lib::equals(p.first, key)) return p.second;
    return std::nullopt;
  };
}

template <class K, class V>
lib::func<std::optional<V>(K)> map_to_func(lib::map<K, V> m) {
  return [m](K key) -> std::optional<V> {
    if (const V* v = m.lookup(key)) return *v;
    return std::nullopt;
  };
}

template <class K1, class K2, class V>
lib::func<std::optional<V>(K1, K2)> map_to_func2(lib::map<std::tuple<K1, K2>, V> m) {
  return [m](K1 a, K2 b) -> std::optional<V> {
    if (const V* v = m.lookup(std::tuple<K1, K2>{std::move(a), std::move(b)})) return *v;
    return std::nullopt;
  };
}

std::string duplicate_key_text(const std::string& key, const std::string& later, const std::string& earlier,
                               const std::string& name);

// Inserts the pairs from the last to the first; a key met again raises the duplicate-key error
// with the value already in the map (the later pair's) first.
template <printable K, printable V>
lib::map<K, V> det_map_from_assoc_list(const lib::list<lib::pair<K, V>>& pairs, const std::string& name = "") {
  lib::map<K, V> m;
  for (std::size_t i = pairs.size(); i-- > 0;) {
    const auto& [k, v] = pairs[i];
    if (const V* present = m.lookup(k))
      raise(duplicate_key_text(lib::print(k), lib::print(*present), lib::print(v), name));
    m = m.insert(k, v);
  }
  return m;
}

// Inserts the pairs from the first to the last; a key met again raises the standard map's
// insertion error.
template <class K, class V>
lib::map<K, V> det_map_from_assoc_list_unprintable(const lib::list<lib::pair<K, V>>& pairs) {
  lib::map<K, V> m;
  for (const auto& [k, v] : pairs) {
    if (m.contains(k)) report_lookup_error("map__det_insert: key already present", k, lib::type_of<V>());
    m = m.insert(k, v);
  }
  return m;
}

// Whether no element occurs twice (elements equal in the standard order count as one).
template <class T>
bool has_duplicates(const lib::list<T>& xs) {
  std::vector<T> firsts;
  for (const T& x : xs) {
    bool seen = false;
    for (const T& y : firsts) seen = seen || lib::compare(x, y) == 0;
    if (!seen) firsts.push_back(x);
  }
  return lib::equals(xs, lib::list<T>(std::move(firsts)));
}

}  // namespace basecap
