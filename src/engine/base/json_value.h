#pragma once
// A parsed JSON document, for the few readers that need raw documents (asset files with free-form keys).
// Records with a field list are read straight into the record instead (engine/base/json.h).
#include "engine/base/status.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace cs {

/// One JSON value and, for arrays and objects, its children. Objects keep their members in file order.
/// Integers keep their exact 64-bit value; only numbers written with a fraction or exponent are doubles.
class JsonValue {
 public:
  enum class Type { Null, Bool, Int, UInt, Double, String, Array, Object };
  using Member = std::pair<std::string, JsonValue>;

  JsonValue() = default;

  /// Documents nested deeper than this are refused rather than risking the stack.
  static constexpr int kMaxDepth = 256;
  /// Parses a whole document; the error names the byte where it went wrong.
  static Status Parse(std::string_view text, JsonValue& out);

  static JsonValue Null() { return {}; }
  static JsonValue Bool(bool value);
  static JsonValue Int(std::int64_t value);
  static JsonValue UInt(std::uint64_t value);
  static JsonValue Double(double value);
  static JsonValue String(std::string value);
  static JsonValue Array(std::vector<JsonValue> items = {});
  static JsonValue Object(std::vector<Member> members = {});

  Type GetType() const { return type_; }
  bool IsNull() const { return type_ == Type::Null; }
  bool IsBool() const { return type_ == Type::Bool; }
  bool IsNumber() const { return type_ == Type::Int || type_ == Type::UInt || type_ == Type::Double; }
  bool IsInteger() const { return type_ == Type::Int || type_ == Type::UInt; }
  bool IsString() const { return type_ == Type::String; }
  bool IsArray() const { return type_ == Type::Array; }
  bool IsObject() const { return type_ == Type::Object; }
  /// "null", "a boolean", "a number", "a text", "an array" or "an object": for error messages.
  std::string_view TypeName() const;

  bool AsBool() const { return bool_; }
  /// Any number as a double (large integers lose precision here; use the exact getters for them).
  double AsDouble() const;
  /// The exact integer when this is an integer that fits.
  std::optional<std::int64_t> AsInt64() const;
  std::optional<std::uint64_t> AsUInt64() const;
  /// Empty unless this is a text.
  const std::string& AsString() const { return string_; }

  /// Elements of an array, empty otherwise.
  const std::vector<JsonValue>& Items() const { return items_; }
  /// Members of an object in file order, empty otherwise.
  const std::vector<Member>& Members() const { return members_; }
  /// The member named `key` (the last one, if the file repeats it), or null.
  const JsonValue* Find(std::string_view key) const;
  std::size_t Size() const { return type_ == Type::Object ? members_.size() : items_.size(); }

 private:
  friend class JsonBuilder;

  Type type_ = Type::Null;
  bool bool_ = false;
  std::int64_t int_ = 0;
  std::uint64_t uint_ = 0;
  double double_ = 0;
  std::string string_;
  std::vector<JsonValue> items_;
  std::vector<Member> members_;
};

}  // namespace cs
