/*
 * Implements the non-template parts of the base library's error handling and logging. It raises
 * text as a message error and reads the text back from a thrown value. It wraps a standard
 * exception as a message error and builds the lookup and duplicate-key texts.
 */
#include "base/basecap.hpp"

#include "base/heap.hpp"

namespace basecap {

void log_printHelper(const std::string& text) { lib::write_out(text + "\n"); }

void raise(const std::string& message) { lib::throw_value(message_error{message}); }

std::optional<std::string> message_of(const lib::univ& thrown) {
  if (const auto* e = thrown.get<message_error>()) return e->message;
  return std::nullopt;
}

lib::univ standard_error(const std::exception& e) {
  // The exception's text is reachable only through the exception object, so collections stay off
  // until it is copied.
  lib::no_collection hold;
  return lib::make_univ(message_error{"internal error: " + std::string(e.what())});
}

std::string lookup_error_text(const std::string& message, const lib::TypeDesc* key_type,
                              const std::string& key_functor, const lib::TypeDesc* value_type) {
  return message + "\n\tKey Type: " + key_type->full_name() + "\n\tKey Functor: " + key_functor +
         "\n\tValue Type: " + value_type->full_name();
}

std::string duplicate_key_text(const std::string& key, const std::string& later, const std::string& earlier,
                               const std::string& name) {
  // The padding after "and" lines both values up under each other, at column 13.
  return "duplicate key " + key + "\n with values " + later + "\n and         " + earlier + ".\n " + name;
}

}  // namespace basecap

namespace lib {

void raise_message(const std::string& text) { basecap::raise(text); }

}  // namespace lib
