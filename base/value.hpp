// The value kit. A type is described once (its module, its name, its constructors with their
// fields in declaration order) and gets from that description the standard order, structural
// equality, the term walk, the functor text of lookup errors and its type descriptor.
//
// Describing a type:
//   - a record is a struct with `static constexpr std::string_view module, type_name, ctor`
//     and `auto fields() const { return std::tie(...); }`;
//   - an algebraic type derives from `lib::sum<Alt...>` and has `module` and `type_name`; each
//     alternative is a struct with `ctor` and `fields()`;
//   - type arguments come from an optional `using type_args = std::tuple<T...>;`.
// The printed form is the one thing a type writes by hand: a member `std::string to_string()`.
#pragma once

#include <concepts>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "base/type_desc.hpp"

namespace lib {

// Raises the message error with this text (the base library's own error values).
[[noreturn]] void raise_message(const std::string& text);

// ---------------------------------------------------------------------------------------------
// The term walk: a value hands its structure, part by part from the left, to a sink.

class TermSink {
 public:
  enum class Shape : std::uint8_t { list, tuple, ctor };

  virtual void integer(std::int32_t) = 0;
  virtual void character(char) = 0;
  virtual void text(const std::string&) = 0;
  virtual void floating(double) = 0;
  // A stored function; its contents are never looked at.
  virtual void function() = 0;
  // A constructor without fields.
  virtual void atom(std::string_view name) = 0;
  // A compound (a list, a tuple, a constructor with fields); its parts follow, then close().
  virtual void open(Shape shape, std::string_view name, std::size_t parts) = 0;
  virtual void close() = 0;

 protected:
  ~TermSink() = default;
};

// ---------------------------------------------------------------------------------------------
// Descriptions. Describe<T> gives: type(), compare(a, b) (negative, zero, positive), equals(a, b),
// term(sink, x), functor(x).

template <class T>
struct Describe;

template <class T>
const TypeDesc* type_of() {
  static const TypeDesc* const t = Describe<T>::type();
  return t;
}
template <class T>
int compare(const T& a, const T& b) {
  return Describe<T>::compare(a, b);
}
template <class T>
bool equals(const T& a, const T& b) {
  return Describe<T>::equals(a, b);
}
template <class T>
void walk_term(TermSink& sink, const T& x) {
  Describe<T>::term(sink, x);
}
template <class T>
std::string functor(const T& x) {
  return Describe<T>::functor(x);
}

// A C++ type's identity: what a cast back from a box compares.
template <class T>
const void* identity_of() {
  static const char tag = 0;
  return &tag;
}

template <class T>
int three_way(const T& a, const T& b) {
  return a < b ? -1 : (b < a ? 1 : 0);
}

// The comparison result of the standard order.
enum class comparison_result : std::uint8_t { less, equal, greater };

inline comparison_result to_result(int c) {
  return c < 0 ? comparison_result::less : (c > 0 ? comparison_result::greater : comparison_result::equal);
}

// ---------------------------------------------------------------------------------------------
// Built-in types.

template <>
struct Describe<std::int32_t> {
  static const TypeDesc* type() { return intern_type(TypeDesc::Kind::plain, "", "int"); }
  static int compare(std::int32_t a, std::int32_t b) { return three_way(a, b); }
  static bool equals(std::int32_t a, std::int32_t b) { return a == b; }
  static void term(TermSink& s, std::int32_t x) { s.integer(x); }
  static std::string functor(std::int32_t x) { return std::to_string(x); }
};

template <>
struct Describe<char> {
  static const TypeDesc* type() { return intern_type(TypeDesc::Kind::plain, "", "character"); }
  static int compare(char a, char b) {
    return three_way(static_cast<unsigned char>(a), static_cast<unsigned char>(b));
  }
  static bool equals(char a, char b) { return a == b; }
  static void term(TermSink& s, char x) { s.character(x); }
  static std::string functor(char x) { return std::string("'") + x + "'"; }
};

template <>
struct Describe<std::string> {
  static const TypeDesc* type() { return intern_type(TypeDesc::Kind::plain, "", "string"); }
  static int compare(const std::string& a, const std::string& b) {
    int c = a.compare(b);  // byte order: char_traits<char> compares as unsigned char
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
  }
  static bool equals(const std::string& a, const std::string& b) { return a == b; }
  static void term(TermSink& s, const std::string& x) { s.text(x); }
  static std::string functor(const std::string& x) { return "\"" + x + "\""; }
};

template <>
struct Describe<double> {
  static const TypeDesc* type() { return intern_type(TypeDesc::Kind::plain, "", "float"); }
  static int compare(double a, double b) { return three_way(a, b); }
  static bool equals(double a, double b) { return a == b; }
  static void term(TermSink& s, double x) { s.floating(x); }
  static std::string functor(double x) { return std::to_string(x); }
};

template <>
struct Describe<comparison_result> {
  static const TypeDesc* type() { return intern_type(TypeDesc::Kind::plain, "", "comparison_result"); }
  static int compare(comparison_result a, comparison_result b) { return three_way(a, b); }
  static bool equals(comparison_result a, comparison_result b) { return a == b; }
  static void term(TermSink& s, comparison_result x) { s.atom(name(x)); }
  static std::string functor(comparison_result x) { return std::string(name(x)); }
  static std::string_view name(comparison_result x) {
    return x == comparison_result::less ? "<" : (x == comparison_result::equal ? "=" : ">");
  }
};

// ---------------------------------------------------------------------------------------------
// Fields, records and algebraic types.

template <class Tup>
int compare_fields(const Tup& a, const Tup& b) {
  return [&]<std::size_t... I>(std::index_sequence<I...>) {
    int r = 0;
    (void)((r = lib::compare(std::get<I>(a), std::get<I>(b)), r != 0) || ...);
    return r;
  }(std::make_index_sequence<std::tuple_size_v<Tup>>{});
}

template <class Tup>
bool equal_fields(const Tup& a, const Tup& b) {
  return [&]<std::size_t... I>(std::index_sequence<I...>) {
    return (lib::equals(std::get<I>(a), std::get<I>(b)) && ...);
  }(std::make_index_sequence<std::tuple_size_v<Tup>>{});
}

template <class Tup>
void term_fields(TermSink& s, const Tup& t) {
  std::apply([&](const auto&... f) { (lib::walk_term(s, f), ...); }, t);
}

// One constructor with its fields: a record, or one alternative of an algebraic type.
template <class A>
concept Constructor = requires(const A& a) {
  A::ctor;
  a.fields();
};

template <Constructor A>
constexpr std::size_t field_count() {
  return std::tuple_size_v<std::decay_t<decltype(std::declval<const A&>().fields())>>;
}

template <Constructor A>
void term_constructor(TermSink& s, const A& a) {
  constexpr std::size_t n = field_count<A>();
  if constexpr (n == 0) {
    s.atom(A::ctor);
  } else {
    s.open(TermSink::Shape::ctor, A::ctor, n);
    term_fields(s, a.fields());
    s.close();
  }
}

template <Constructor A>
std::string constructor_functor() {
  constexpr std::size_t n = field_count<A>();
  return n == 0 ? std::string(A::ctor) : std::string(A::ctor) + "/" + std::to_string(n);
}

template <class T>
std::vector<const TypeDesc*> type_args_of() {
  if constexpr (requires { typename T::type_args; }) {
    return [&]<class... A>(std::type_identity<std::tuple<A...>>) {
      return std::vector<const TypeDesc*>{type_of<A>()...};
    }(std::type_identity<typename T::type_args>{});
  } else {
    return {};
  }
}

template <class T>
concept Named = requires {
  T::module;
  T::type_name;
};

template <class T>
concept Record = Named<T> && Constructor<T>;

// The base of an algebraic type: its alternatives in declaration order.
template <class... Alts>
struct sum : std::variant<Alts...> {
  using alternatives = std::variant<Alts...>;
  using std::variant<Alts...>::variant;

  const alternatives& as_variant() const { return *this; }
  template <class A>
  bool is() const {
    return std::holds_alternative<A>(*this);
  }
  template <class A>
  const A& as() const {
    return std::get<A>(*this);
  }
  template <class A>
  const A* if_is() const {
    return std::get_if<A>(this);
  }
};

template <class T>
concept Sum = Named<T> && requires { typename T::alternatives; };

template <class T>
const TypeDesc* named_type() {
  return intern_type(TypeDesc::Kind::plain, std::string(T::module), std::string(T::type_name), type_args_of<T>());
}

template <Record T>
struct Describe<T> {
  static const TypeDesc* type() { return named_type<T>(); }
  static int compare(const T& a, const T& b) { return compare_fields(a.fields(), b.fields()); }
  static bool equals(const T& a, const T& b) { return equal_fields(a.fields(), b.fields()); }
  static void term(TermSink& s, const T& x) { term_constructor(s, x); }
  static std::string functor(const T&) { return constructor_functor<T>(); }
};

template <Sum T>
struct Describe<T> {
  using V = typename T::alternatives;
  static const TypeDesc* type() { return named_type<T>(); }
  static int compare(const T& a, const T& b) {
    const V& va = a;
    const V& vb = b;
    if (va.index() != vb.index()) return va.index() < vb.index() ? -1 : 1;
    return std::visit(
        [&](const auto& x) {
          using A = std::decay_t<decltype(x)>;
          return compare_fields(x.fields(), std::get<A>(vb).fields());
        },
        va);
  }
  static bool equals(const T& a, const T& b) {
    const V& va = a;
    const V& vb = b;
    if (va.index() != vb.index()) return false;
    return std::visit(
        [&](const auto& x) {
          using A = std::decay_t<decltype(x)>;
          return equal_fields(x.fields(), std::get<A>(vb).fields());
        },
        va);
  }
  static void term(TermSink& s, const T& x) {
    std::visit([&](const auto& alt) { term_constructor(s, alt); }, static_cast<const V&>(x));
  }
  static std::string functor(const T& x) {
    return std::visit([](const auto& alt) { return constructor_functor<std::decay_t<decltype(alt)>>(); },
                      static_cast<const V&>(x));
  }
};

// ---------------------------------------------------------------------------------------------
// Tuples.

template <class... Ts>
struct Describe<std::tuple<Ts...>> {
  static const TypeDesc* type() { return intern_type(TypeDesc::Kind::tuple, "", "{}", {type_of<Ts>()...}); }
  static int compare(const std::tuple<Ts...>& a, const std::tuple<Ts...>& b) { return compare_fields(a, b); }
  static bool equals(const std::tuple<Ts...>& a, const std::tuple<Ts...>& b) { return equal_fields(a, b); }
  static void term(TermSink& s, const std::tuple<Ts...>& x) {
    s.open(TermSink::Shape::tuple, "{}", sizeof...(Ts));
    term_fields(s, x);
    s.close();
  }
  static std::string functor(const std::tuple<Ts...>&) { return "{}/" + std::to_string(sizeof...(Ts)); }
};

// ---------------------------------------------------------------------------------------------
// Stored functions: no order, no equality, the placeholder in the term notation.

template <class Sig>
class func;

// A stored function is immutable like every value, so copies share one callable. The callable
// is called through one plain function pointer, its arguments passed on by reference: a text
// handed to a function is moved into it once.
template <class R, class... A>
class func<R(A...)> {
 public:
  using result_type = R;

  func() = default;
  template <class F>
    requires(!std::same_as<std::decay_t<F>, func> && std::is_invocable_r_v<R, const F&, A...>)
  func(F f)  // NOLINT: functions convert implicitly, like lambdas do
      : callable_(new F(std::move(f))), call_([](const void* callable, A&&... a) -> R {
          return std::invoke(*static_cast<const F*>(callable), std::forward<A>(a)...);
        }) {}

  // A function whose result depends on its arguments alone and that has no effect: a caller
  // may call it fewer times than described, or not at all, and nobody can tell.
  template <class F>
  static func pure(F f) {
    func r(std::move(f));
    r.pure_ = true;
    return r;
  }
  bool is_pure() const { return pure_; }

  R operator()(A... a) const {
    if (!call_) [[unlikely]]
      raise_message("internal error: call of an empty function");
    return call_(callable_, std::forward<A>(a)...);
  }
  // Arguments that are temporaries of their own types go on without a copy.
  template <class... B>
    requires(sizeof...(B) == sizeof...(A) && (std::same_as<B, A> && ...))
  R operator()(B&&... b) const {
    if (!call_) [[unlikely]]
      raise_message("internal error: call of an empty function");
    return call_(callable_, std::forward<B>(b)...);
  }

 private:
  const void* callable_ = nullptr;
  R (*call_)(const void*, A&&...) = nullptr;
  bool pure_ = false;
};

// The declared result of a function; a partial function's result is its optional's content.
template <class R>
struct result_of_func {
  static const TypeDesc* type() { return type_of<R>(); }
};
template <class R>
struct result_of_func<std::optional<R>> {
  static const TypeDesc* type() { return type_of<R>(); }
};

template <class R, class... A>
struct Describe<func<R(A...)>> {
  static const TypeDesc* type() {
    return intern_type(TypeDesc::Kind::func, "", "func", {type_of<std::decay_t<A>>()..., result_of_func<R>::type()});
  }
  [[noreturn]] static int compare(const func<R(A...)>&, const func<R(A...)>&) {
    raise_message("attempted higher-order comparison");
  }
  [[noreturn]] static bool equals(const func<R(A...)>&, const func<R(A...)>&) {
    raise_message("attempted higher-order unification");
  }
  static void term(TermSink& s, const func<R(A...)>&) { s.function(); }
  static std::string functor(const func<R(A...)>&) { return "<<function>>"; }
};

// ---------------------------------------------------------------------------------------------
// Printed forms. Print<T>::str is a type's text; types write it by hand as a member to_string.

template <class T>
struct Print;

template <class T>
concept printable = requires(const T& x) {
  { Print<T>::str(x) } -> std::same_as<std::string>;
};

template <class T>
  requires requires(const T& x) {
    { x.to_string() } -> std::same_as<std::string>;
  }
struct Print<T> {
  static std::string str(const T& x) { return x.to_string(); }
};

template <>
struct Print<std::int32_t> {
  static std::string str(std::int32_t x) { return std::to_string(x); }
};
template <>
struct Print<char> {
  static std::string str(char x) { return std::string(1, x); }
};
template <>
struct Print<std::string> {
  static std::string str(const std::string& x) { return x; }
};
template <>
struct Print<double> {
  static std::string str(double x) { return std::to_string(x); }
};

template <printable T>
std::string print(const T& x) {
  return Print<T>::str(x);
}

template <printable... Ts>
struct Print<std::tuple<Ts...>> {
  static std::string str(const std::tuple<Ts...>& x) {
    std::string out = "(";
    std::size_t i = 0;
    std::apply([&](const auto&... f) { ((out += (i++ ? "-" : "") + lib::print(f)), ...); }, x);
    return out + ")";
  }
};

// ---------------------------------------------------------------------------------------------
// Boxes: a value of any type with the operations of its type. `univ` is the box of dynamic
// type; interfaces (tokens, token sequences, scanners, parsers) extend ValueOps with their own
// operations and box their values in some<TheirOps>.

struct ValueOps {
  const void* identity;
  const TypeDesc* (*type)();
  int (*compare)(const void*, const void*);
  bool (*equals)(const void*, const void*);
  void (*term)(TermSink&, const void*);
  std::string (*functor)(const void*);
  // Null for a type without a printed form.
  std::string (*print)(const void*);
};

template <class T>
constexpr auto printer() -> std::string (*)(const void*) {
  if constexpr (printable<T>) {
    return [](const void* x) { return lib::print(*static_cast<const T*>(x)); };
  } else {
    return nullptr;
  }
}

template <class T>
const ValueOps& value_ops() {
  static const ValueOps ops{
      identity_of<T>(),
      &type_of<T>,
      [](const void* a, const void* b) { return lib::compare(*static_cast<const T*>(a), *static_cast<const T*>(b)); },
      [](const void* a, const void* b) { return lib::equals(*static_cast<const T*>(a), *static_cast<const T*>(b)); },
      [](TermSink& s, const void* x) { lib::walk_term(s, *static_cast<const T*>(x)); },
      [](const void* x) { return lib::functor(*static_cast<const T*>(x)); },
      printer<T>(),
  };
  return ops;
}

template <class Ops = ValueOps>
class some {
 public:
  some() = default;
  some(const Ops& ops, const void* value) : ops_(&ops), value_(value) {}

  template <class T>
  static some of(const Ops& ops, T value) {
    return some(ops, new T(std::move(value)));
  }

  // Ops extends ValueOps; it may still be incomplete where a box is declared.
  const Ops& ops() const { return *ops_; }
  const void* value() const { return value_; }
  const TypeDesc* type() const { return ops_->type(); }

  // The held value when it has exactly the type T, else null.
  template <class T>
  const T* get() const {
    return ops_->identity == identity_of<T>() ? static_cast<const T*>(value_) : nullptr;
  }

  some<ValueOps> as_univ() const { return some<ValueOps>(*ops_, value_); }

 private:
  const Ops* ops_ = nullptr;
  const void* value_ = nullptr;
};

using univ = some<ValueOps>;

template <class T>
univ make_univ(T value) {
  return univ::of(value_ops<T>(), std::move(value));
}

// Boxes order first by the type of what they hold, then by the held values.
int compare_boxed(const ValueOps& a, const void* va, const ValueOps& b, const void* vb);

template <class Ops>
struct Describe<some<Ops>> {
  static const TypeDesc* type() { return intern_type(TypeDesc::Kind::plain, "std_util", "univ"); }
  static int compare(const some<Ops>& a, const some<Ops>& b) {
    return compare_boxed(a.ops(), a.value(), b.ops(), b.value());
  }
  static bool equals(const some<Ops>& a, const some<Ops>& b) {
    return a.ops().identity == b.ops().identity && a.ops().equals(a.value(), b.value());
  }
  // A box is written as the value it holds.
  static void term(TermSink& s, const some<Ops>& x) { x.ops().term(s, x.value()); }
  static std::string functor(const some<Ops>&) { return "univ_cons/1"; }
};

template <>
struct Print<univ> {
  static std::string str(const univ&) { return "printing universals is not implemented"; }
};

// A value that travels with an interface (a token, a sequence, a scanner, a parser) prints as
// its own type prints.
template <class Ops>
  requires(!std::is_same_v<Ops, ValueOps>)
struct Print<some<Ops>> {
  static std::string str(const some<Ops>& x) { return x.ops().print(x.value()); }
};

// ---------------------------------------------------------------------------------------------
// Type descriptors as values.

struct type_desc {
  const TypeDesc* desc;
  std::string to_string() const { return desc->full_name(); }
};

template <>
struct Describe<type_desc> {
  static const TypeDesc* type() { return intern_type(TypeDesc::Kind::plain, "type_desc", "type_desc"); }
  static int compare(const type_desc& a, const type_desc& b) { return compare_types(a.desc, b.desc); }
  static bool equals(const type_desc& a, const type_desc& b) { return a.desc == b.desc; }
  static void term(TermSink& s, const type_desc& x) { s.atom(x.desc->full_name()); }
  static std::string functor(const type_desc& x) { return x.desc->functor(); }
};

// ---------------------------------------------------------------------------------------------
// Thrown values travel inside a C++ exception. The exception object lives outside the collected
// heap, so the value it carries sits in a root cell that the collector scans.

class thrown {
 public:
  explicit thrown(univ value);
  thrown(const thrown& other);
  thrown& operator=(const thrown& other);
  ~thrown();

  const univ& value() const { return *cell_; }

 private:
  univ* cell_;
};

template <class T>
[[noreturn]] void throw_value(T value) {
  throw thrown(make_univ(std::move(value)));
}

}  // namespace lib
