// Token kinds and the interfaces of tokens, token sequences and scanners, with the generic
// operations over any token sequence.
//
// A value of an interface type travels with the operations of its own type: any_token,
// any_sequence and any_scanner are boxes holding a pointer to the value and to one static
// table of its type's operations.
#pragma once

#include <optional>
#include <string>
#include <type_traits>

#include "base/basecap.hpp"

namespace scanners {

// A token's kind: a name and nothing more.
struct token_kind {
  static constexpr std::string_view module = "scanners", type_name = "token_kind", ctor = "token_kind";
  std::string name;
  auto fields() const { return std::tie(name); }
  std::string to_string() const { return "<" + name + ">"; }

  // A kind serves as a token of its own.
  lib::univ get_value() const;
  token_kind get_kind() const { return *this; }
  static token_kind end_of_file() { return token_kind{"end_of_file"}; }
};

token_kind make_token_kind(const std::string& name);
std::string get_token_kind_name(const token_kind& kind);

// The kind "SKIP", built once per run.
token_kind skip();

// A lookahead word of any element type, and a word of kinds.
template <class T>
using word = lib::list<T>;
using word_kind = lib::list<token_kind>;

// ---------------------------------------------------------------------------------------------
// Tokens

// What a token type provides: a printed form, its value (a printable value in a box), its kind
// and, as an operation of the type, its end-of-file token.
template <class T>
concept token_type = lib::printable<T> && requires(const T& t) {
  { t.get_value() } -> std::same_as<lib::univ>;
  { t.get_kind() } -> std::same_as<token_kind>;
  { T::end_of_file() } -> std::same_as<T>;
};

struct token_ops : lib::ValueOps {
  lib::univ (*get_value)(const void*);
  token_kind (*get_kind)(const void*);
  const void* (*end_of_file)();
};

using any_token = lib::some<token_ops>;

template <token_type T>
const token_ops& token_ops_of() {
  static const token_ops ops{
      lib::value_ops<T>(),
      [](const void* t) { return static_cast<const T*>(t)->get_value(); },
      [](const void* t) { return static_cast<const T*>(t)->get_kind(); },
      []() -> const void* {
        static const T* const eof = new T(T::end_of_file());
        return eof;
      },
  };
  return ops;
}

template <token_type T>
any_token make_token(T t) {
  return any_token::of(token_ops_of<T>(), std::move(t));
}

lib::univ get_value(const any_token& t);
token_kind get_kind(const any_token& t);
any_token end_of_file(const token_ops& ops);
// Whether the token is the end-of-file token of its own type (equal by that type's equality).
bool is_end_of_file(const any_token& t);
// Two tokens match when the names of their kinds are equal, whatever their types.
bool token_class_equals(const any_token& a, const any_token& b);


// ---------------------------------------------------------------------------------------------
// Token sequences

struct sequence_ops;
using any_sequence = lib::some<sequence_ops>;

// A token and the rest of the sequence after it (a sequence of the same type).
struct next_token {
  any_token token;
  any_sequence rest;
};

struct sequence_ops : lib::ValueOps {
  bool (*empty)(const void*);
  next_token (*get_token)(const void*);
};

// What a sequence type provides, by a specialization of sequence_impl: the emptiness test,
// and the next token with the rest. A sequence never runs dry: once exhausted it keeps giving
// its end-of-file token.
template <class S>
struct sequence_impl;

template <class S>
concept sequence_type = lib::printable<S> && requires(const S& s) {
  { sequence_impl<S>::empty(s) } -> std::same_as<bool>;
  { sequence_impl<S>::get_token(s) } -> std::same_as<next_token>;
};

template <sequence_type S>
const sequence_ops& sequence_ops_of() {
  static const sequence_ops ops{
      lib::value_ops<S>(),
      [](const void* s) { return sequence_impl<S>::empty(*static_cast<const S*>(s)); },
      [](const void* s) { return sequence_impl<S>::get_token(*static_cast<const S*>(s)); },
  };
  return ops;
}

template <sequence_type S>
any_sequence make_sequence(S s) {
  return any_sequence::of(sequence_ops_of<S>(), std::move(s));
}

bool empty(const any_sequence& s);
next_token get_token(const any_sequence& s);

// A list of tokens of one type is a token sequence: exhausted, it gives the end-of-file token
// of its type and stays empty.
template <token_type T>
struct sequence_impl<lib::list<T>> {
  static bool empty(const lib::list<T>& s) {
    if (s.empty()) basecap::raise("[] not expected within token sequence. Should stick to eof before");
    return s.size() == 1 && lib::equals(s.front(), T::end_of_file());
  }
  static next_token get_token(const lib::list<T>& s) {
    if (s.empty()) return {make_token(T::end_of_file()), make_sequence(s)};
    return {make_token(s.front()), make_sequence(s.rest())};
  }
};


// ---------------------------------------------------------------------------------------------
// Scanners

struct scanner_ops : lib::ValueOps {
  std::optional<any_sequence> (*scan)(const void* scanner, const any_sequence& input);
  std::optional<any_sequence> (*scan_string)(const void* scanner, const std::string& text);
};

using any_scanner = lib::some<scanner_ops>;

template <class S>
concept scanner_type = lib::printable<S> && requires(const S& s, const any_sequence& in, const std::string& text) {
  { s.scan(in) } -> std::same_as<std::optional<any_sequence>>;
  { s.scan_string(text) } -> std::same_as<std::optional<any_sequence>>;
};

template <scanner_type S>
const scanner_ops& scanner_ops_of() {
  static const scanner_ops ops{
      lib::value_ops<S>(),
      [](const void* s, const any_sequence& in) { return static_cast<const S*>(s)->scan(in); },
      [](const void* s, const std::string& text) { return static_cast<const S*>(s)->scan_string(text); },
  };
  return ops;
}

template <scanner_type S>
any_scanner make_scanner(S s) {
  return any_scanner::of(scanner_ops_of<S>(), std::move(s));
}

std::optional<any_sequence> scan(const any_scanner& scanner, const any_sequence& input);
std::optional<any_sequence> scan_string(const any_scanner& scanner, const std::string& text);


// ---------------------------------------------------------------------------------------------
// Generic operations over any token sequence. Each reads to the first end-of-file token in a
// loop, so a sequence of any length is safe.

// The tokens before the first end-of-file token, each converted to T with cast_det (message
// "argument type cast failed") as it is read.
template <class T>
std::vector<T> read_to_end_of_file(any_sequence s) {
  // Made once: a text this long would otherwise be allocated for every token.
  static const std::string message = "argument type cast failed";
  std::vector<T> tokens;
  for (;;) {
    next_token n = get_token(s);
    if (is_end_of_file(n.token)) return tokens;
    tokens.push_back(basecap::cast_det<T>(n.token.as_univ(), message));
    s = n.rest;
  }
}

// f(t1, f(t2, ... f(tn, initial))): every token is read and converted first, then f runs from
// the last token back to the first.
template <class T, class A, class F>
A foldr(const F& f, A initial, const any_sequence& s) {
  std::vector<T> tokens = read_to_end_of_file<T>(s);
  for (std::size_t i = tokens.size(); i-- > 0;) initial = f(tokens[i], std::move(initial));
  return initial;
}

// The same with an f that may give no result, which leaves the whole fold without one.
template <class T, class A, class F>
std::optional<A> foldr_partial(const F& f, A initial, const any_sequence& s) {
  std::vector<T> tokens = read_to_end_of_file<T>(s);
  for (std::size_t i = tokens.size(); i-- > 0;) {
    std::optional<A> next = f(tokens[i], std::move(initial));
    if (!next) return std::nullopt;
    initial = *std::move(next);
  }
  return initial;
}

template <class T, class A, class F>
[[noreturn]] A foldl(const F&, A, const any_sequence&) {
  basecap::raise("not yet implemented");
}

template <class T, class A, class F>
[[noreturn]] std::optional<A> foldl_partial(const F&, A, const any_sequence&) {
  basecap::raise("not yet implemented");
}

// The texts of the tokens before the first end-of-file token, and the sequence after it.
std::tuple<std::string, any_sequence> get_all_tokens_stringHelper(const any_sequence& s);
std::string get_all_tokens_string(const any_sequence& s);

template <class F, class X>
auto apply(const F& f, const X& x) {
  return f(x);
}

// ---------------------------------------------------------------------------------------------
// Wrapper sequences: the tokens of an underlying sequence, each passed through a function as
// it is read. The function is their first field, so ordering or equating two wrappers raises
// the higher-order errors.

// A function from one type to another, the filter of a filtered sequence.
template <class A, class B>
using filter = lib::func<B(A)>;

// The next token of an underlying sequence, held as its own type or as a box of any type.
template <class S>
next_token next_token_of(const S& s) {
  if constexpr (std::is_same_v<S, any_sequence>)
    return get_token(s);
  else
    return sequence_impl<S>::get_token(s);
}

// The rest that a sequence gives, back at the sequence's own type.
template <class S>
S rest_as(const any_sequence& rest) {
  if constexpr (std::is_same_v<S, any_sequence>) {
    return rest;
  } else {
    const S* same = rest.get<S>();
    if (!same) basecap::raise("token sequence changed its type while being read");
    return *same;
  }
}

// The tokens of a sequence of type T2 through a filter from T1 to T3. It delivers tokens of
// T1, so only a filter whose results are of T1 again works.
template <class T1, class T2, class T3>
struct filteredTokenSequence {
  static constexpr std::string_view module = "scanners", type_name = "filteredTokenSequence", ctor = "filtered";
  using type_args = std::tuple<T1, T2, T3>;
  lib::func<T3(T1)> filter;
  T2 sequence;
  auto fields() const { return std::tie(filter, sequence); }
  std::string to_string() const { return "filtered " + lib::print(sequence); }
};

template <token_type T1, class T2, token_type T3>
struct sequence_impl<filteredTokenSequence<T1, T2, T3>> {
  using S = filteredTokenSequence<T1, T2, T3>;
  static next_token get_token(const S& s) {
    static const std::string token_message = "could not cast token to type expected by filter",
                             result_message = "could not cast result of filter to expected type";
    next_token n = next_token_of(s.sequence);
    T1 t = basecap::cast_det<T1>(n.token.as_univ(), token_message);
    T3 r = s.filter(std::move(t));
    T1 out = basecap::cast_det<T1>(r, result_message);
    return {make_token(std::move(out)), make_sequence(S{s.filter, rest_as<T2>(n.rest)})};
  }
  static bool empty(const S& s) { return is_end_of_file(get_token(s).token); }
};

// The tokens of a sequence of type T1 through a map from tokens of T2 to tokens of T3.
template <class T1, class T2, class T3>
struct map_univTokenSequence {
  static constexpr std::string_view module = "scanners", type_name = "map_univTokenSequence", ctor = "mapped_univ";
  using type_args = std::tuple<T1, T2, T3>;
  lib::func<T3(T2)> map;
  T1 sequence;
  auto fields() const { return std::tie(map, sequence); }
  // Reads the mapped sequence to its end, so the map must turn the end of file into one.
  std::string to_string() const {
    return "map_univ " + lib::print(sequence) + "\n\tis " + get_all_tokens_string(make_sequence(*this));
  }
};

template <class T1, token_type T2, token_type T3>
struct sequence_impl<map_univTokenSequence<T1, T2, T3>> {
  using S = map_univTokenSequence<T1, T2, T3>;
  static next_token get_token(const S& s) {
    static const std::string message = "could not cast argument of filter to expected type";
    next_token n = next_token_of(s.sequence);
    T2 t = basecap::cast_det<T2>(n.token.as_univ(), message);
    return {make_token(s.map(std::move(t))), make_sequence(S{s.map, rest_as<T1>(n.rest)})};
  }
  static bool empty(const S& s) { return is_end_of_file(get_token(s).token); }
};

// The filtered sequence; it warns that filtering does not work yet.
template <token_type T1, token_type T3, class S>
any_sequence filter_map(lib::func<T3(T1)> f, S s) {
  basecap::log_print(std::string("warning: scanners:filter_map does not work yet"));
  return make_sequence(filteredTokenSequence<T1, S, T3>{std::move(f), std::move(s)});
}

template <token_type T2, token_type T3, class S>
any_sequence map_univ(lib::func<T3(T2)> m, S s) {
  return make_sequence(map_univTokenSequence<S, T2, T3>{std::move(m), std::move(s)});
}

}  // namespace scanners
