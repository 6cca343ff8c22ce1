// Type descriptors: the identity of a value's type (defining module, name, type arguments),
// interned so that two descriptors of one type are one object.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace lib {

struct TypeDesc {
  enum class Kind : std::uint8_t { plain, tuple, func, pred };

  Kind kind;
  // The defining module, nested modules joined by ":"; empty for the built-in types.
  std::string module;
  // The type constructor: the declared name, "{}" for tuples, "func" and "pred".
  std::string name;
  // Type arguments; a function type has its argument types followed by its result type.
  std::vector<const TypeDesc*> args;
  // Tells apart C++ representations that share one name (a set and a list of one element
  // type); never printed.
  std::uint8_t rep;

  // The name used in every text that names a type: "int", "list:list(string)",
  // "func(character) = int", "{int, string}", "parsers:lr1Parser:lr1Parser(int)".
  std::string full_name() const;
  // The constructor without module, with "/" and the arity when there are type arguments.
  std::string functor() const;
  int arity() const { return static_cast<int>(args.size()); }
};

const TypeDesc* intern_type(TypeDesc::Kind kind, std::string module, std::string name,
                            std::vector<const TypeDesc*> args = {}, std::uint8_t rep = 0);

// The order of types: module name, type name (both by bytes), number of type arguments, then
// the arguments in turn. The built-in types have the empty module, so they come first.
int compare_types(const TypeDesc* a, const TypeDesc* b);

}  // namespace lib
