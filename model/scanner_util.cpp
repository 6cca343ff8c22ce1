/*
 * Implements canonical tokens and the lexical-rule constructors. A canonical token is either a
 * bare kind or a kind with its scanned text. to_string, get_value and kind each branch on which of
 * the two it holds, and get_kind goes through kind. Each rule constructor pairs a kind and an
 * expression with an action that turns the matched text into a token. take_upto reads a fixed
 * number of token kinds off a sequence for lookahead.
 */
#include "model/scanner_util.hpp"

#include <vector>

namespace scanner_util {

std::string canonical_token::to_string() const {
  // A class token prints its kind and then its text in brackets, so kind num with text 42 prints
  // <num>[42].
  if (const auto* c = if_is<canonical_token_class>()) return c->kind.to_string() + "[" + c->text + "]";
  return as<canonical_token_>().kind.to_string();
}

lib::univ canonical_token::get_value() const {
  // The value is the scanned text as a string; a plain token has no text, so it raises.
  if (const auto* c = if_is<canonical_token_class>()) return lib::make_univ(c->text);
  basecap::raise("cannot get value of a token_kind anyway");
}

scanners::token_kind canonical_token::get_kind() const { return kind(); }

const scanners::token_kind& canonical_token::kind() const {
  if (const auto* c = if_is<canonical_token_class>()) return c->kind;
  return as<canonical_token_>().kind;
}

// This is a plain token, which is the only form that ends the input.
canonical_token canonical_token::end_of_file() { return canonical_token_{scanners::token_kind{"end_of_file"}}; }

canonical_token make_canonical_token(scanners::token_kind kind) { return canonical_token_{std::move(kind)}; }

canonical_token make_canonical_token(scanners::token_kind kind, std::string text) {
  return canonical_token_class{std::move(kind), std::move(text)};
}

canonical_token make_canonical_token_class(scanners::token_kind kind) {
  // The empty text is what marks a literal terminal.
  return canonical_token_class{std::move(kind), ""};
}

std::optional<scanners::token_kind> get_canonical_token_class(const canonical_token& t) {
  if (const auto* c = t.if_is<canonical_token_class>()) return c->kind;
  return std::nullopt;
}

namespace {

canonical_token kind_named_token(std::string matched) { return canonical_token_{scanners::token_kind{std::move(matched)}}; }

}  // namespace

canonical_rule rule_group(scanners::token_kind kind, scanner_generator::regular_expression re) {
  // The lambda captures a copy of kind, so moving kind into the rule on the next line leaves the
  // action's copy intact.
  auto action = lib::func<canonical_token(std::string)>::pure([kind](std::string&& matched) -> canonical_token {
    return canonical_token(canonical_token_class{kind, std::move(matched)});
  });
  return canonical_rule{std::move(kind), std::move(re), std::move(action)};
}

canonical_rule rule(scanners::token_kind kind, scanner_generator::regular_expression re) {
  // The action names the token's kind after the matched text: matching while gives the plain token
  // of kind while.
  return canonical_rule{std::move(kind), std::move(re), lib::func<canonical_token(std::string)>::pure(kind_named_token)};
}

canonical_rule skip(scanner_generator::regular_expression re) {
  return canonical_rule{scanners::skip(), std::move(re), lib::func<canonical_token(std::string)>::pure(kind_named_token)};
}

std::tuple<const scanners::token_ops*, scanner_generator::production<scanners::token_kind>> new_rule(
    scanners::token_kind kind, scanner_generator::regular_expression re) {
  // Here too the rule's own kind plays no part: the matched text becomes the kind.
  auto action = scanner_generator::lexical_action<scanners::token_kind>::pure(
      [](std::string matched) { return scanners::token_kind{std::move(matched)}; });
  return {&scanners::token_ops_of<scanners::token_kind>(),
          scanner_generator::production<scanners::token_kind>{std::move(kind), std::move(re), std::move(action)}};
}

std::tuple<scanners::word_kind, scanners::any_sequence> take_upto(std::int32_t k, const scanners::any_sequence& s) {
  // A negative k raises; k = 0 gives an empty word and s unchanged.
  if (k < 0) basecap::raise("invalid value K=" + std::to_string(k));
  std::vector<scanners::token_kind> word;
  scanners::any_sequence rest = s;
  // Each step reads one token. For a list of token_kind values holding a and its end of file, k =
  // 3 gives a, end_of_file, end_of_file, because the exhausted list keeps giving end of file.
  for (std::int32_t i = 0; i < k; ++i) {
    scanners::next_token n = scanners::get_token(rest);
    word.push_back(scanners::get_kind(n.token));
    rest = n.rest;
  }
  return {scanners::word_kind(std::move(word)), rest};
}

}  // namespace scanner_util
