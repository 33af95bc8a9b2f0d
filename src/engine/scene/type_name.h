#pragma once
// Readable C++ type names for error lines.
#include <string>
#include <typeinfo>

namespace cs {

/// "cs::Button" rather than the compiler's mangled name.
std::string TypeName(const std::type_info& type);
std::string TypeName(const char* mangledName);

}  // namespace cs
