/*
 * Demangles type names with the Itanium C++ ABI runtime and falls back to the mangled text on
 * failure; the result is malloc'ed, so free must release it.
 */
#include "engine/scene/type_name.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace cs {

std::string TypeName(const std::type_info& type) {
  return TypeName(type.name());
}

std::string TypeName(const char* mangledName) {
  int status = 0;
  std::unique_ptr<char, decltype(&std::free)> readable(abi::__cxa_demangle(mangledName, nullptr, nullptr, &status),
                                                       &std::free);
  return status == 0 && readable ? std::string(readable.get()) : std::string(mangledName);
}

}  // namespace cs
