/*
 * Computes FIRST_k and FOLLOW_k over a grammar renumbered into integers. word_code packs each word
 * of at most k token kinds into one 64-bit value, and word_set keeps those words in the order they
 * arrive. numbered_grammar must exist first, because lookahead_analysis reads its rules, rules_of
 * and occurrences. compute_first seeds the empty word at the start of each rule, then drains a
 * stack of new words through one prefix set per right-side position. compute_follow runs
 * compute_first, seeds FOLLOW from right-side suffixes built lazily per rule, and drains the same
 * pending stack again.
 */
#include "parsing/lookahead_words.hpp"

#include <algorithm>
#include <bit>
#include <map>

namespace grammar_analysis {

// ---------------------------------------------------------------------------------------------
// Words

std::optional<word_code> word_code::make(std::int32_t k, std::size_t kinds) {
  if (k <= 0) return std::nullopt;
  // Fields hold ids plus one and never all ones, so all ones marks a vacant hash slot.
  auto bits = static_cast<std::int32_t>(std::bit_width(kinds + 1));
  // With 200 kinds, bit_width(201) is 8 bits, so k up to 8 fits and k = 9 is refused.
  if (static_cast<std::int64_t>(k) * bits > 64) return std::nullopt;
  return word_code(k, bits);
}

std::vector<std::int32_t> word_code::kinds(std::uint64_t w) const {
  std::vector<std::int32_t> out;
  for (std::int32_t i = 0; i < k_; ++i) {
    auto field = static_cast<std::int32_t>((w >> shift(i)) & low_field_);
    if (field == 0) break;
    out.push_back(field - 1);
  }
  return out;
}

std::optional<std::uint64_t> word_code::pack(const std::vector<std::int32_t>& kinds) const {
  // Refuses more than k kinds or a negative id; the empty vector packs to 0.
  if (kinds.size() > static_cast<std::size_t>(k_)) return std::nullopt;
  std::uint64_t w = 0;
  for (std::size_t i = 0; i < kinds.size(); ++i) {
    if (kinds[i] < 0) return std::nullopt;
    w |= static_cast<std::uint64_t>(kinds[i] + 1) << shift(static_cast<std::int32_t>(i));
  }
  return w;
}

namespace {

std::size_t slot_of(std::uint64_t w, std::size_t mask) {
  w ^= w >> 31;
  w *= 0x9e3779b97f4a7c15ULL;
  return static_cast<std::size_t>(w >> 17) & mask;
}

}  // namespace

// Small sets are searched through their words; larger ones get an index at half load.
bool word_set::contains(std::uint64_t w) const {
  if (slots_.empty()) return std::find(words_.begin(), words_.end(), w) != words_.end();
  std::size_t mask = slots_.size() - 1;
  // Linear probing always finds a vacant slot and stops, because grow keeps the table at most half
  // full.
  for (std::size_t i = slot_of(w, mask);; i = (i + 1) & mask) {
    if (slots_[i] == w) return true;
    if (slots_[i] == vacant) return false;
  }
}

// Returns false on a duplicate. The index starts at the 16th word with 64 slots and doubles once
// the words pass half the slots, so the 33rd word makes 128. grow rebuilds from words_, which also
// indexes the word just added.
bool word_set::insert(std::uint64_t w, bool full) {
  if (slots_.empty()) {
    if (std::find(words_.begin(), words_.end(), w) != words_.end()) return false;
  } else {
    std::size_t mask = slots_.size() - 1;
    std::size_t i = slot_of(w, mask);
    for (; slots_[i] != vacant; i = (i + 1) & mask)
      if (slots_[i] == w) return false;
    slots_[i] = w;
  }
  words_.push_back(w);
  if (!full) shorts_.push_back(w);
  if (words_.size() >= 16 && words_.size() * 2 > slots_.size()) grow();
  return true;
}

void word_set::grow() {
  plain_vector<std::uint64_t> slots(std::max<std::size_t>(64, slots_.size() * 2), vacant);
  std::size_t mask = slots.size() - 1;
  for (std::uint64_t w : words_) {
    std::size_t i = slot_of(w, mask);
    while (slots[i] != vacant) i = (i + 1) & mask;
    slots[i] = w;
  }
  slots_ = std::move(slots);
}

// ---------------------------------------------------------------------------------------------
// Numbering

numbered_grammar::numbered_grammar(const parsers::grammar& g) {
  // std::map sorts the names, so ids follow name order. end_of_file is seeded so it has an id even
  // when no rule names it.
  std::map<std::string, std::int32_t> kind_names{{scanners::token_kind::end_of_file().name, 0}};
  std::map<std::string, std::int32_t> nonterminal_names;
  auto note = [&](const parsers::symbol& s) {
    if (const auto* t = s.if_is<parsers::terminal>())
      kind_names.emplace(scanners::get_kind(t->token).name, 0);
    else
      nonterminal_names.emplace(s.as<parsers::nonterminal>().name, 0);
  };
  for (const parsers::production& p : g.productions) {
    note(p.nt);
    for (const parsers::symbol& s : p.rhs) note(s);
  }
  for (auto& [name, id] : kind_names) {
    id = static_cast<std::int32_t>(kinds.size());
    kinds.push_back(scanners::token_kind{name});
    kind_ids_.emplace(name, id);
  }
  end_of_file = kind_ids_.at(scanners::token_kind::end_of_file().name);
  for (auto& [name, id] : nonterminal_names) {
    id = static_cast<std::int32_t>(nonterminals.size());
    nonterminals.push_back(parsers::new_nonterminal(name));
    nonterminal_ids_.emplace(name, id);
  }
  rules_of.assign(nonterminals.size(), {});
  occurrences.assign(nonterminals.size(), {});
  for (const parsers::production& p : g.productions) {
    rule r{-1, {}};
    // A left side that is no nonterminal leaves lhs at -1; its right side still gets occurrences,
    // which the analyses skip by checking lhs.
    if (const auto* n = p.nt.if_is<parsers::nonterminal>()) r.lhs = nonterminal_names.at(n->name);
    // Terminals are stored as ~id, which is negative for every kind: kind 0 becomes -1 and kind 3
    // becomes -4.
    for (const parsers::symbol& s : p.rhs) {
      if (const auto* t = s.if_is<parsers::terminal>())
        r.rhs.push_back(~kind_names.at(scanners::get_kind(t->token).name));
      else
        r.rhs.push_back(nonterminal_names.at(s.as<parsers::nonterminal>().name));
    }
    auto id = static_cast<std::int32_t>(rules.size());
    if (r.lhs >= 0) rules_of[static_cast<std::size_t>(r.lhs)].push_back(id);
    for (std::size_t i = 0; i < r.rhs.size(); ++i)
      if (r.rhs[i] >= 0) occurrences[static_cast<std::size_t>(r.rhs[i])].emplace_back(id, static_cast<std::int32_t>(i));
    rules.push_back(std::move(r));
  }
  if (const auto* s = g.start.if_is<parsers::nonterminal>()) start = nonterminal_id(s->name);
}

std::int32_t numbered_grammar::kind_id(const std::string& name) const {
  auto it = kind_ids_.find(name);
  return it == kind_ids_.end() ? -1 : it->second;
}

std::int32_t numbered_grammar::nonterminal_id(const std::string& name) const {
  auto it = nonterminal_ids_.find(name);
  return it == nonterminal_ids_.end() ? -1 : it->second;
}

// ---------------------------------------------------------------------------------------------
// FIRST_k

lookahead_analysis::lookahead_analysis(const numbered_grammar& g, word_code code)
    : g_(g), code_(code), first_(g.nonterminals.size()), suffixes_(g.rules.size()), cuts_(g.rules.size()),
      follow_(g.nonterminals.size()) {
  empty_word_.insert(0, false);
  // Numbers every right-side position across all rules: right sides of 2, 0 and 3 symbols get
  // bases 0, 2, 2 and set_rule_ = {0, 0, 2, 2, 2}.
  std::int32_t total = 0;
  for (const numbered_grammar::rule& r : g.rules) {
    set_base_.push_back(total);
    total += static_cast<std::int32_t>(r.rhs.size());
    set_rule_.resize(static_cast<std::size_t>(total), static_cast<std::int32_t>(set_base_.size() - 1));
  }
  prefixes_.resize(static_cast<std::size_t>(total));
}

void lookahead_analysis::add_first(std::int32_t set, std::uint64_t w) {
  // A negative set names FIRST of nonterminal -1 - set; a word is queued only when it is new to
  // its set.
  word_set& s = set < 0 ? first_[static_cast<std::size_t>(-1 - set)] : prefixes_[static_cast<std::size_t>(set)];
  if (s.insert(w, code_.full(w))) pending_.push_back(pending{set, w});
}

void lookahead_analysis::compute_first() {
  if (first_done_) return;
  first_done_ = true;
  for (std::size_t r = 0; r < g_.rules.size(); ++r) {
    const numbered_grammar::rule& rule = g_.rules[r];
    if (rule.lhs < 0) continue;  // a terminal has no FIRST_k of its own
    // An empty rule puts the empty word straight into FIRST of its left side; any other rule puts
    // it before its first symbol.
    if (rule.rhs.empty())
      add_first(-1 - rule.lhs, 0);
    else
      add_first(prefix_set(static_cast<std::int32_t>(r), 0), 0);
  }
  drain_first();
  // The prefixes are no longer needed.
  prefixes_ = std::vector<word_set>();
}

// The k-prefix concatenation taken from the left one symbol at a time, as it is defined: a word
// that reaches k kinds passes on without looking at the symbols after it. Each new word meets
// the words already present on the other side of its step, so every pair is joined once, by
// whichever of the two came later.
void lookahead_analysis::drain_first() {
  auto step_into = [&](std::int32_t r, std::int32_t i, std::uint64_t w) {
    const numbered_grammar::rule& rule = g_.rules[static_cast<std::size_t>(r)];
    if (static_cast<std::size_t>(i) + 1 == rule.rhs.size()) {
      if (rule.lhs >= 0) add_first(-1 - rule.lhs, w);
    } else {
      add_first(prefix_set(r, i + 1), w);
    }
  };
  while (!pending_.empty()) {
    pending p = pending_.back();
    pending_.pop_back();
    if (p.set < 0) {
      std::int32_t nt = -1 - p.set;
      // FIRST(nt) grew, so each short prefix before an occurrence of nt is joined with the new
      // word; full prefixes need no join, because they pass on unchanged.
      for (auto [r, i] : g_.occurrences[static_cast<std::size_t>(nt)]) {
        if (g_.rules[static_cast<std::size_t>(r)].lhs < 0) continue;
        const word_set& before = prefixes_[static_cast<std::size_t>(prefix_set(r, i))];
        for (std::size_t j = 0; j < before.shorts().size(); ++j) step_into(r, i, code_.concat(before.shorts()[j], p.word));
      }
      continue;
    }
    std::int32_t r = set_rule_[static_cast<std::size_t>(p.set)];
    std::int32_t i = p.set - set_base_[static_cast<std::size_t>(r)];
    // A word of k kinds skips symbol i, even when that symbol's FIRST_k is empty.
    if (code_.full(p.word)) {
      step_into(r, i, p.word);
      continue;
    }
    std::int32_t x = g_.rules[static_cast<std::size_t>(r)].rhs[static_cast<std::size_t>(i)];
    if (x < 0) {
      // With k = 3, [a, b] followed by terminal c gives [a, b, c]; [a, b] joined with the FIRST
      // word [c, d] also gives [a, b, c], because concat keeps only k kinds.
      step_into(r, i, code_.concat(p.word, code_.single(~x)));
      continue;
    }
    const word_set& fx = first_[static_cast<std::size_t>(x)];
    // The size is read again on each turn, so words that step_into adds to this same set, as in a
    // rule ending in its own left side, are joined too.
    for (std::size_t j = 0; j < fx.words().size(); ++j) step_into(r, i, code_.concat(p.word, fx.words()[j]));
  }
}

// From the right, once FIRST_k of every symbol is known. Joining from the right gives the
// concatenation's words wherever every set is non-empty; an empty set kills the short words
// before it but not the words that reach k kinds before it, so from there on the short words
// are kept as beginnings only.
void lookahead_analysis::build_suffixes(std::int32_t r) {
  // sets[j] is FIRST_k of the symbols from j on, each built from sets[j + 1]; cuts[j] tells
  // whether a symbol with an empty FIRST_k lies at or after j.
  const numbered_grammar::rule& rule = g_.rules[static_cast<std::size_t>(r)];
  std::size_t n = rule.rhs.size();
  std::vector<word_set>& sets = suffixes_[static_cast<std::size_t>(r)];
  std::vector<char>& cuts = cuts_[static_cast<std::size_t>(r)];
  sets.resize(n);
  cuts.assign(n + 1, 0);
  for (std::size_t j = n; j-- > 0;) {
    const word_set& after = j + 1 == n ? empty_word_ : sets[j + 1];
    std::int32_t x = rule.rhs[j];
    word_set& into = sets[j];
    cuts[j] = cuts[j + 1];
    auto join = [&](std::uint64_t s) {
      if (code_.full(s)) {
        into.insert(s, true);
        return;
      }
      for (std::uint64_t v : after.words()) {
        std::uint64_t w = code_.concat(s, v);
        into.insert(w, code_.full(w));
      }
    };
    if (x < 0) {
      join(code_.single(~x));
    } else if (first_[static_cast<std::size_t>(x)].size() == 0) {
      into.insert(0, false);
      cuts[j] = 1;
    } else {
      for (std::uint64_t s : first_[static_cast<std::size_t>(x)].words()) join(s);
    }
  }
}

// Built per rule on first request, which needs first_ to be complete; an empty cuts_ entry marks a
// rule not yet built.
const word_set& lookahead_analysis::suffix(std::int32_t rule, std::int32_t i) {
  if (static_cast<std::size_t>(i) == g_.rules[static_cast<std::size_t>(rule)].rhs.size()) return empty_word_;
  if (cuts_[static_cast<std::size_t>(rule)].empty()) build_suffixes(rule);
  return suffixes_[static_cast<std::size_t>(rule)][static_cast<std::size_t>(i)];
}

bool lookahead_analysis::cut_ahead(std::int32_t rule, std::int32_t i) {
  if (static_cast<std::size_t>(i) == g_.rules[static_cast<std::size_t>(rule)].rhs.size()) return false;
  if (cuts_[static_cast<std::size_t>(rule)].empty()) build_suffixes(rule);
  return cuts_[static_cast<std::size_t>(rule)][static_cast<std::size_t>(i)] != 0;
}

// ---------------------------------------------------------------------------------------------
// FOLLOW_k

void lookahead_analysis::add_follow(std::int32_t nt, std::uint64_t w) {
  // Reuses the pending stack, now with set holding a nonterminal id; compute_first has drained it
  // before this runs.
  if (follow_[static_cast<std::size_t>(nt)].insert(w, code_.full(w))) pending_.push_back(pending{nt, w});
}

void lookahead_analysis::compute_follow() {
  compute_first();
  for (std::size_t n = 0; n < g_.nonterminals.size(); ++n) {
    auto b = static_cast<std::int32_t>(n);
    // FOLLOW of the start symbol is [end_of_file] alone: the start symbol is skipped as a target
    // here and in drain_follow.
    if (b == g_.start) {
      add_follow(b, code_.single(g_.end_of_file));
      continue;
    }
    for (auto [r, i] : g_.occurrences[static_cast<std::size_t>(b)]) {
      std::int32_t a = g_.rules[static_cast<std::size_t>(r)].lhs;
      if (a < 0) continue;
      // For A → ... B β, the full words of FIRST(β) go in as they are, and the short ones join
      // FOLLOW(A) as it stands now, unless β is cut. Words that FOLLOW(A) gains later reach B
      // through drain_follow.
      const word_set& after = suffix(r, i + 1);
      bool cut = cut_ahead(r, i + 1);
      const word_set& from = follow_[static_cast<std::size_t>(a)];
      for (std::size_t j = 0; j < after.words().size(); ++j) {
        std::uint64_t w = after.words()[j];
        if (code_.full(w)) {
          add_follow(b, w);
        } else if (!cut) {
          for (std::size_t f = 0; f < from.words().size(); ++f) add_follow(b, code_.concat(w, from.words()[f]));
        }
      }
    }
  }
  drain_follow();
}

void lookahead_analysis::drain_follow() {
  while (!pending_.empty()) {
    pending p = pending_.back();
    pending_.pop_back();
    // A new word of FOLLOW(A) joins only the short suffix words after each nonterminal in A's
    // rules; the full ones were already added during seeding.
    for (std::int32_t r : g_.rules_of[static_cast<std::size_t>(p.set)]) {
      const numbered_grammar::rule& rule = g_.rules[static_cast<std::size_t>(r)];
      for (std::size_t i = 0; i < rule.rhs.size(); ++i) {
        std::int32_t c = rule.rhs[i];
        if (c < 0 || c == g_.start) continue;
        if (cut_ahead(r, static_cast<std::int32_t>(i + 1))) continue;
        const word_set& after = suffix(r, static_cast<std::int32_t>(i + 1));
        for (std::size_t j = 0; j < after.shorts().size(); ++j) add_follow(c, code_.concat(after.shorts()[j], p.word));
      }
    }
  }
}

std::size_t lookahead_analysis::first_words() const {
  std::size_t n = 0;
  for (const word_set& s : first_) n += s.size();
  return n;
}

std::size_t lookahead_analysis::follow_words() const {
  std::size_t n = 0;
  for (const word_set& s : follow_) n += s.size();
  return n;
}

}  // namespace grammar_analysis
