// The generated scanner: a deterministic finite automaton whose transitions go by character
// classes and whose accepting states carry lexical actions, and the lazy token sequences that
// run it by the longest match, never backing up to an earlier accepting state.
//
// The run is written twice: as described, over any token sequence of character tokens, and on
// dense tables over the bytes of a character list for automata that the generator made. The
// second reads no token and allocates nothing per character; wherever it meets an error it
// hands the token over to the first, which raises it with its trace line.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "base/basecap.hpp"
#include "base/tree234.hpp"
#include "model/string_source.hpp"
#include "scanning/char_group.hpp"

namespace scanners::dfa {

template <class S, class K>
using transitionTable = lib::map<std::tuple<S, K>, S>;
template <class S, class T>
using acceptionMap = lib::map<S, lib::func<T(std::string)>>;
template <class K>
using charClassMapper = lib::func<K(char)>;

// Dense tables of an automaton with integer states, built beside its maps.
struct dense_tables {
  std::int32_t classes = 0;
  std::array<std::int32_t, 256> class_of{};      // the class of each byte, -1 for none
  // state * classes + class: the next state or -1; narrow while the states fit, so that the
  // transitions of many states stay in the nearest cache.
  std::vector<std::int16_t> next;
  std::vector<std::int32_t> wide_next;
  std::vector<const void*> actions;               // per state: its action in the map, or null
  bool pure_actions = false;                      // actions may be applied once per token
  // Per state, a few texts whose tokens the action made of the skipped kind: pure actions make
  // the same token of the same text, so such a text is dropped without asking again.
  struct skipped_texts_of_state {
    std::size_t count = 0;
    std::array<std::string, 4> texts;
  };
  mutable std::vector<skipped_texts_of_state> skipped_texts;
};

// Fills the tables from the maps and the classes the grouper chooses among.
// Null where a transition goes by a class outside the classes. The actions are those of the
// accepting states, in the same order.
const dense_tables* make_dense_tables(const transitionTable<std::int32_t, char_group::char_group>& transitions,
                                      std::int32_t initial, const std::vector<std::int32_t>& accepting,
                                      const std::vector<const void*>& actions,
                                      const lib::set<char_group::char_group>& classes, bool pure_actions);

inline const std::string& skip_name() {
  static const std::string name = scanners::skip().name;
  return name;
}

// Whether a token is of the kind whose text is dropped.
template <class T>
bool skipped(const T& token) {
  if constexpr (requires { { token.kind() } -> std::same_as<const scanners::token_kind&>; })
    return token.kind().name == skip_name();
  else
    return token.get_kind().name == skip_name();
}

template <class S, class T, class K>
struct deterministic_finite_automaton {
  static constexpr std::string_view module = "scanners:dfa", type_name = "deterministic_finite_automaton", ctor = "dfa";
  using type_args = std::tuple<S, T, K>;
  transitionTable<S, K> transitions;
  acceptionMap<S, T> acceptions;
  S initialState;
  charClassMapper<K> characterClassGrouper;
  std::string description;
  // Not a field: the same tables in dense form, where the generator made them.
  const dense_tables* dense = nullptr;

  auto fields() const { return std::tie(transitions, acceptions, initialState, characterClassGrouper, description); }

  std::string to_string() const {
    std::vector<S> accepting;
    acceptions.for_each([&](const S& s, const lib::func<T(std::string)>&) { accepting.push_back(s); });
    return "DFA[initialState=" + lib::print(initialState) + ", acception=" + lib::print(lib::list<S>(accepting)) +
           "\n" + description + "]";
  }

  std::optional<scanners::any_sequence> scan(const scanners::any_sequence& source) const;
  std::optional<scanners::any_sequence> scan_string(const std::string& text) const;
};

// ---------------------------------------------------------------------------------------------
// The run over character tokens

// The scanner's sequence: the automaton and the unread rest of the source, nothing else.
template <class Src, class S, class T, class K>
struct incremental_tokenSequence {
  static constexpr std::string_view module = "scanners:dfa", type_name = "incremental_tokenSequence",
                                    ctor = "incremental_tokenSequence";
  using type_args = std::tuple<Src, S, T, K>;
  const deterministic_finite_automaton<S, T, K>* automaton;
  Src source;
  auto fields() const { return std::tie(*automaton, source); }
  std::string to_string() const;
};

[[noreturn]] void unexpected_end(const std::string& pending);
[[noreturn]] void no_transition(const std::string& state, char c);
const std::string& expected_characters();

template <class S, class T, class K>
void trace_lookup(const deterministic_finite_automaton<S, T, K>& a, const S& q, char c) {
  basecap::log_print("\tlookup " + lib::print(std::tuple<S, K>{q, a.characterClassGrouper(c)}) + "\t  in " +
                     lib::print(a.transitions));
}

// The token that begins at the source's position and the source after it. The pending
// characters are those read since the token began, in reading order. Skipped text is dropped
// and the run starts over; nothing matched is never a token, so an empty match ends as a state
// without acceptance would.
template <class S, class T, class K>
std::tuple<T, scanners::any_sequence> accept(const deterministic_finite_automaton<S, T, K>& a, S q, std::string pending,
                                             scanners::any_sequence source) {
  for (;;) {
    const lib::func<T(std::string)>* action = pending.empty() ? nullptr : a.acceptions.lookup(q);
    // Every accepted prefix meets the action; a pure one need only meet the last.
    std::optional<T> token;
    if (action && !action->is_pure()) token = (*action)(pending);
    scanners::next_token n = scanners::get_token(source);
    auto t = basecap::cast_det<string_source::char_token>(n.token.as_univ(), expected_characters());
    const auto* c = t.template if_is<string_source::char_token_>();
    const S* target = nullptr;
    if (c) target = a.transitions.lookup(std::tuple<S, K>{q, a.characterClassGrouper(c->signifier)});
    if (target) {
      q = *target;
      pending += c->signifier;
      source = n.rest;
      continue;
    }
    if (!action) {
      if (!c) {
        if (pending.empty()) return {T::end_of_file(), source};
        unexpected_end(pending);
      }
      trace_lookup(a, q, c->signifier);
      no_transition(lib::print(q), c->signifier);
    }
    if (!token) token = (*action)(pending);
    if (!skipped(*token)) return {*std::move(token), source};
    q = a.initialState;
    pending.clear();
  }
}

// A token and the sequence after it in one block: one allocation per token.
template <class T, class Seq>
struct token_and_rest {
  T token;
  Seq rest;
};

template <class T, class Seq>
scanners::next_token deliver(token_and_rest<T, Seq>* both) {
  return {scanners::any_token(scanners::token_ops_of<T>(), &both->token),
          scanners::any_sequence(scanners::sequence_ops_of<Seq>(), &both->rest)};
}

// The run on the dense tables over a list of characters of type C (char tokens or bytes),
// from position `at`; code_of gives a character's byte, or -1 for an end-of-input item. The
// token, or the end of file, goes out with rest_at(the position after it), the sequence after
// it; nothing comes back where the described run must raise.
template <class T, class C, class CodeOf, class RestAt, class Next>
std::optional<scanners::next_token> accept_denseHelper(
    const deterministic_finite_automaton<std::int32_t, T, char_group::char_group>& a, const Next* next_of,
    const C* chars, std::size_t size, std::size_t at, const CodeOf& code_of, const RestAt& rest_at) {
  using block = token_and_rest<T, std::invoke_result_t<RestAt, std::size_t>>;
  const dense_tables& d = *a.dense;
  const auto classes = static_cast<std::size_t>(d.classes);
  // The token is made in the block it is delivered in; skipped text reuses the block.
  void* spare = nullptr;
  for (;;) {
    std::int32_t q = a.initialState;
    const std::size_t begin = at;
    for (;;) {
      int c = at < size ? code_of(chars[at]) : -1;
      if (c < 0) {
        if (at == begin) return deliver(new (spare ? spare : ::operator new(sizeof(block))) block{T::end_of_file(), rest_at(at)});
        if (d.actions[static_cast<std::size_t>(q)]) break;
        return std::nullopt;
      }
      std::int32_t k = d.class_of[static_cast<std::size_t>(c)];
      if (k < 0) return std::nullopt;
      std::int32_t next = next_of[static_cast<std::size_t>(q) * classes + static_cast<std::size_t>(k)];
      if (next >= 0) {
        q = next;
        ++at;
        continue;
      }
      if (at > begin && d.actions[static_cast<std::size_t>(q)]) break;
      return std::nullopt;
    }
    auto& seen = d.skipped_texts[static_cast<std::size_t>(q)];
    bool known = false;
    for (std::size_t j = 0; j < seen.count; ++j) {
      const std::string& t = seen.texts[j];
      if (t.size() != at - begin) continue;
      std::size_t i = begin;
      while (i < at && static_cast<char>(code_of(chars[i])) == t[i - begin]) ++i;
      if ((known = i == at)) break;
    }
    if (known) continue;
    std::string text(at - begin, '\0');
    for (std::size_t i = begin; i < at; ++i) text[i - begin] = static_cast<char>(code_of(chars[i]));
    const auto& action = *static_cast<const lib::func<T(std::string)>*>(d.actions[static_cast<std::size_t>(q)]);
    if (!spare) spare = ::operator new(sizeof(block));
    T* token = new (spare) T(action(std::move(text)));
    if (!skipped(*token)) {
      auto* both = static_cast<block*>(spare);
      new (&both->rest) decltype(both->rest)(rest_at(at));
      return deliver(both);
    }
    token->~T();
    std::string& slot = seen.texts[seen.count < seen.texts.size() ? seen.count++ : at % seen.texts.size()];
    slot.resize(at - begin);
    for (std::size_t i = begin; i < at; ++i) slot[i - begin] = static_cast<char>(code_of(chars[i]));
  }
}

template <class T, class C, class CodeOf, class RestAt>
std::optional<scanners::next_token> accept_dense(
    const deterministic_finite_automaton<std::int32_t, T, char_group::char_group>& a, const C* chars, std::size_t size,
    std::size_t at, const CodeOf& code_of, const RestAt& rest_at) {
  const dense_tables& d = *a.dense;
  if (d.wide_next.empty()) return accept_denseHelper(a, d.next.data(), chars, size, at, code_of, rest_at);
  return accept_denseHelper(a, d.wide_next.data(), chars, size, at, code_of, rest_at);
}

template <class A>
constexpr bool has_dense_form = false;
template <class T>
constexpr bool has_dense_form<deterministic_finite_automaton<std::int32_t, T, char_group::char_group>> = true;

template <class S, class T, class K>
bool runs_dense(const deterministic_finite_automaton<S, T, K>& a) {
  if constexpr (has_dense_form<deterministic_finite_automaton<S, T, K>>)
    return a.dense && a.dense->pure_actions;
  else
    return false;
}

template <class S, class T, class K>
using lazy_sequence = incremental_tokenSequence<scanners::any_sequence, S, T, K>;
// The same over the character list that a sentence becomes, read in place.
template <class S, class T, class K>
using listed_sequence = incremental_tokenSequence<string_source::char_tokenSequence, S, T, K>;

// The token at the sequence's position and the rest of its source.
template <class S, class T, class K>
std::tuple<T, scanners::any_sequence> myget_token(const lazy_sequence<S, T, K>& s) {
  return accept(*s.automaton, s.automaton->initialState, std::string(), s.source);
}

template <class Src, class S, class T, class K>
std::string incremental_tokenSequence<Src, S, T, K>::to_string() const {
  return "incremental_tokenSequence(" + scanners::get_all_tokens_string(scanners::make_sequence(*this)) + ")";
}

// ---------------------------------------------------------------------------------------------
// The automaton as a scanner

template <class S, class T, class K>
scanners::any_scanner dfa_scanner(transitionTable<S, K> transitions, acceptionMap<S, T> acceptions, S initial,
                                  charClassMapper<K> grouper, std::string description) {
  return scanners::make_scanner(deterministic_finite_automaton<S, T, K>{
      std::move(transitions), std::move(acceptions), std::move(initial), std::move(grouper), std::move(description)});
}

// The same automaton with its dense tables, from the classes its grouper chooses among.
template <class T>
scanners::any_scanner dfa_scanner_indexed(transitionTable<std::int32_t, char_group::char_group> transitions,
                                          acceptionMap<std::int32_t, T> acceptions, std::int32_t initial,
                                          charClassMapper<char_group::char_group> grouper, std::string description,
                                          const lib::set<char_group::char_group>& classes) {
  std::vector<std::int32_t> accepting;
  std::vector<const void*> actions;
  bool pure = true;
  acceptions.for_each([&](std::int32_t s, const lib::func<T(std::string)>& f) {
    accepting.push_back(s);
    actions.push_back(&f);
    pure = pure && f.is_pure();
  });
  const dense_tables* dense = make_dense_tables(transitions, initial, accepting, actions, classes, pure);
  return scanners::make_scanner(deterministic_finite_automaton<std::int32_t, T, char_group::char_group>{
      std::move(transitions), std::move(acceptions), initial, std::move(grouper), std::move(description), dense});
}

}  // namespace scanners::dfa

// ---------------------------------------------------------------------------------------------
// The run over a list of characters

namespace scanners::dfa::string {

using state = lib::list<char>;

template <class S, class T, class K>
struct incremental_tokenSequence_string {
  static constexpr std::string_view module = "scanners:dfa:string", type_name = "incremental_tokenSequence_string",
                                    ctor = "incremental_tokenSequence_string";
  using type_args = std::tuple<S, T, K>;
  const deterministic_finite_automaton<S, T, K>* automaton;
  state characters;
  auto fields() const { return std::tie(*automaton, characters); }
  std::string to_string() const {
    return "incremental_tokenSequence(" + scanners::get_all_tokens_string(scanners::make_sequence(*this)) + ")";
  }
};

state init(const std::string& text);
std::optional<std::tuple<char, state>> read(const state& characters);

// The run of the sequence over character tokens, reading the list itself: no conversion, no
// end-of-input token, and no trace line before a missing transition's error.
template <class S, class T, class K>
std::tuple<T, state> accept_string(const deterministic_finite_automaton<S, T, K>& a, S q, std::string pending,
                                   state cs) {
  for (;;) {
    const lib::func<T(std::string)>* action = pending.empty() ? nullptr : a.acceptions.lookup(q);
    std::optional<T> token;
    if (action && !action->is_pure()) token = (*action)(pending);
    std::optional<std::tuple<char, state>> r = read(cs);
    const S* target = nullptr;
    if (r) target = a.transitions.lookup(std::tuple<S, K>{q, a.characterClassGrouper(std::get<0>(*r))});
    if (target) {
      q = *target;
      pending += std::get<0>(*r);
      cs = std::get<1>(*r);
      continue;
    }
    if (!action) {
      if (!r) {
        if (pending.empty()) return {T::end_of_file(), cs};
        unexpected_end(pending);
      }
      no_transition(lib::print(q), std::get<0>(*r));
    }
    if (!token) token = (*action)(pending);
    if (!skipped(*token)) return {*std::move(token), cs};
    q = a.initialState;
    pending.clear();
  }
}

template <class S, class T, class K>
std::tuple<T, state> myget_token(const incremental_tokenSequence_string<S, T, K>& s) {
  return accept_string(*s.automaton, s.automaton->initialState, std::string(), s.characters);
}

}  // namespace scanners::dfa::string

namespace scanners {

template <class S, class T, class K>
struct sequence_impl<dfa::lazy_sequence<S, T, K>> {
  using seq = dfa::lazy_sequence<S, T, K>;
  static next_token get_token(const seq& s) {
    auto [token, rest] = dfa::myget_token(s);
    return {make_token(std::move(token)), make_sequence(seq{s.automaton, std::move(rest)})};
  }
  static bool empty(const seq& s) { return is_end_of_file(get_token(s).token); }
};

template <class S, class T, class K>
struct sequence_impl<dfa::listed_sequence<S, T, K>> {
  using seq = dfa::listed_sequence<S, T, K>;
  static next_token get_token(const seq& s) {
    const auto& a = *s.automaton;
    const string_source::char_tokenSequence& chars = s.source;
    if constexpr (dfa::has_dense_form<dfa::deterministic_finite_automaton<S, T, K>>) {
      if (dfa::runs_dense(a)) {
        auto code_of = [](const string_source::char_token& t) -> int {
          const auto* c = t.template if_is<string_source::char_token_>();
          return c ? static_cast<unsigned char>(c->signifier) : -1;
        };
        auto rest_at = [&](std::size_t at) { return seq{s.automaton, chars.drop(at)}; };
        if (auto n = dfa::accept_dense(a, chars.begin(), chars.size(), 0, code_of, rest_at)) return *n;
      }
    }
    auto [token, rest] = dfa::accept(a, a.initialState, std::string(), make_sequence(chars));
    return {make_token(std::move(token)), make_sequence(seq{s.automaton, rest_as<string_source::char_tokenSequence>(rest)})};
  }
  static bool empty(const seq& s) { return is_end_of_file(get_token(s).token); }
};

template <class S, class T, class K>
struct sequence_impl<dfa::string::incremental_tokenSequence_string<S, T, K>> {
  using seq = dfa::string::incremental_tokenSequence_string<S, T, K>;
  static next_token get_token(const seq& s) {
    const auto& a = *s.automaton;
    if constexpr (dfa::has_dense_form<dfa::deterministic_finite_automaton<S, T, K>>) {
      if (dfa::runs_dense(a)) {
        auto code_of = [](char c) -> int { return static_cast<unsigned char>(c); };
        auto rest_at = [&](std::size_t at) { return seq{s.automaton, s.characters.drop(at)}; };
        if (auto n = dfa::accept_dense(a, s.characters.begin(), s.characters.size(), 0, code_of, rest_at)) return *n;
      }
    }
    auto [token, rest] = dfa::string::myget_token(s);
    return {make_token(std::move(token)), make_sequence(seq{s.automaton, std::move(rest)})};
  }
  static bool empty(const seq& s) { return is_end_of_file(get_token(s).token); }
};

}  // namespace scanners

namespace scanners::dfa {

template <class S, class T, class K>
std::optional<scanners::any_sequence> deterministic_finite_automaton<S, T, K>::scan(
    const scanners::any_sequence& source) const {
  // The sequence shares one copy of the automaton with every sequence it leads to. A sentence's
  // character list is read in place.
  const auto* a = new deterministic_finite_automaton(*this);
  if (const auto* chars = source.template get<string_source::char_tokenSequence>())
    return scanners::make_sequence(listed_sequence<S, T, K>{a, *chars});
  return scanners::make_sequence(lazy_sequence<S, T, K>{a, source});
}

template <class S, class T, class K>
std::optional<scanners::any_sequence> deterministic_finite_automaton<S, T, K>::scan_string(
    const std::string& text) const {
  return scanners::make_sequence(
      string::incremental_tokenSequence_string<S, T, K>{new deterministic_finite_automaton(*this), string::init(text)});
}

}  // namespace scanners::dfa
