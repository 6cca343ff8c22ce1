/*
 * Builds type descriptors and keeps each in a run-long table keyed by kind, module, name, argument
 * descriptors and representation, so building the same type twice yields the same pointer. The
 * descriptors can render their full names and functors, and compare_types orders them
 * structurally. Because argument descriptors come from this same table, a pointer stands for a
 * whole type, which lets the key hold pointers and lets compare_types shortcut on pointer
 * equality.
 */
#include "base/type_desc.hpp"

#include <map>
#include <tuple>

namespace lib {

namespace {

std::string join_names(const std::vector<const TypeDesc*>& ts, std::size_t from, std::size_t to) {
  std::string out;
  for (std::size_t i = from; i < to; ++i) {
    if (i > from) out += ", ";
    out += ts[i]->full_name();
  }
  return out;
}

using Key = std::tuple<TypeDesc::Kind, std::string, std::string, std::vector<const TypeDesc*>, std::uint8_t>;

}  // namespace

// Tuples print as "{A, B}". A function type keeps its result as the last argument: with arguments
// [A, B, R] it prints "func(A, B) = R", and with only [R] it prints "((func) = R)". Predicate and
// plain types fall through to "module:name(args)", or to the bare name when the module is empty.
std::string TypeDesc::full_name() const {
  switch (kind) {
    case Kind::tuple:
      return "{" + join_names(args, 0, args.size()) + "}";
    case Kind::func:
      if (args.size() == 1) return "((func) = " + args[0]->full_name() + ")";
      return "func(" + join_names(args, 0, args.size() - 1) + ") = " + args.back()->full_name();
    case Kind::pred:
    case Kind::plain:
      break;
  }
  std::string out = module.empty() ? name : module + ":" + name;
  if (!args.empty()) out += "(" + join_names(args, 0, args.size()) + ")";
  return out;
}

std::string TypeDesc::functor() const {
  return args.empty() ? name : name + "/" + std::to_string(args.size());
}

// Two requests with equal kind, module, name, argument pointers and representation find the same
// entry. The key is built before the strings are moved into the descriptor, so it still holds its
// own copies. Neither the table nor the descriptors are ever deleted.
const TypeDesc* intern_type(TypeDesc::Kind kind, std::string module, std::string name,
                            std::vector<const TypeDesc*> args, std::uint8_t rep) {
  // Function-local so that it exists before any static initialiser asks for a type.
  static auto* table = new std::map<Key, const TypeDesc*>();
  Key key{kind, module, name, args, rep};
  auto it = table->find(key);
  if (it != table->end()) return it->second;
  auto* t = new TypeDesc{kind, std::move(module), std::move(name), std::move(args), rep};
  table->emplace(std::move(key), t);
  return t;
}

// Kind is not compared, and representation is compared only after module, name and arguments, so a
// list, set and stack of the same element type sort next to one another.
int compare_types(const TypeDesc* a, const TypeDesc* b) {
  if (a == b) return 0;
  if (int r = a->module.compare(b->module)) return r < 0 ? -1 : 1;
  if (int r = a->name.compare(b->name)) return r < 0 ? -1 : 1;
  if (a->args.size() != b->args.size()) return a->args.size() < b->args.size() ? -1 : 1;
  for (std::size_t i = 0; i < a->args.size(); ++i)
    if (int r = compare_types(a->args[i], b->args[i])) return r;
  if (a->rep != b->rep) return a->rep < b->rep ? -1 : 1;
  return 0;
}

}  // namespace lib
