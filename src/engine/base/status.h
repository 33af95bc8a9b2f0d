#pragma once
// Success, or a message that names the thing that failed and, where it can, the way out.
#include <string>
#include <utility>

namespace cs {

/// What the engine's loaders and writers return instead of throwing.
class [[nodiscard]] Status {
 public:
  static Status Success() { return Status(); }
  static Status Failure(std::string message) { return Status(std::move(message)); }

  bool Ok() const { return !failed_; }
  explicit operator bool() const { return Ok(); }
  /// Empty on success.
  const std::string& Message() const { return message_; }

 private:
  Status() = default;
  explicit Status(std::string message) : message_(std::move(message)), failed_(true) {}

  std::string message_;
  bool failed_ = false;
};

}  // namespace cs
