#pragma once
// Raised when a text that should hold a number or a code does not.
#include <stdexcept>
#include <string>

namespace cs {

class FormatError : public std::runtime_error {
 public:
  explicit FormatError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace cs
