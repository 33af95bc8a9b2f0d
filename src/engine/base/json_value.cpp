/*
 * Turns JSON text into a JsonValue tree and reads typed values back out of it. Parse runs the
 * nlohmann event parser, which calls JsonBuilder once per token; the builder hangs each value on
 * the innermost open container, found through a stack of pointers into the tree. The caller's
 * value is replaced only after the whole text has parsed. The getters go by the type tag that the
 * factories set.
 */
#include "engine/base/json_value.h"

#include <fmt/format.h>

#include <limits>
#include <nlohmann/json.hpp>

namespace cs {

/// Builds a JsonValue tree from the parser's events, refusing documents nested too deeply.
class JsonBuilder {
 public:
  using json = nlohmann::json;

  explicit JsonBuilder(JsonValue& root) : root_(root) {}

  // The parser calls these handlers in document order and stops at the first one that returns
  // false.
  bool null() { return Add(JsonValue()); }
  bool boolean(bool value) { return Add(JsonValue::Bool(value)); }
  bool number_integer(json::number_integer_t value) { return Add(JsonValue::Int(value)); }
  // The parser reports integers without a minus sign as unsigned, so 5 arrives here and -5 in
  // number_integer.
  bool number_unsigned(json::number_unsigned_t value) { return Add(JsonValue::UInt(value)); }
  bool number_float(json::number_float_t value, const json::string_t&) { return Add(JsonValue::Double(value)); }
  bool string(json::string_t& value) { return Add(JsonValue::String(std::move(value))); }
  bool binary(json::binary_t&) { return Fail(0, "binary values are not JSON"); }
  bool start_object(std::size_t) { return Open(JsonValue::Object()); }
  // One pending name is enough: the next value or opening container takes it before another key
  // can arrive.
  bool key(json::string_t& name) {
    key_ = std::move(name);
    return true;
  }
  bool end_object() { return Close(); }
  bool start_array(std::size_t) { return Open(JsonValue::Array()); }
  bool end_array() { return Close(); }
  bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& error) {
    std::string what = error.what();
    // The library's text starts with its own error code in brackets; the position is what helps a reader.
    if (auto at = what.find("] "); at != std::string::npos) what = what.substr(at + 2);
    return Fail(position, what);
  }

  const std::string& Error() const { return error_; }

 private:
  // Stores the value and returns its address, which Open needs; the unnamed bool only tells the
  // overloads apart. Growing a vector moves its elements, yet the pointers in stack_ stay valid:
  // each open container is the last child of its parent, and a parent gains no further child until
  // that one closes.
  JsonValue* Add(JsonValue value, bool) {
    if (stack_.empty()) {
      root_ = std::move(value);
      return &root_;
    }
    JsonValue& parent = *stack_.back();
    if (parent.type_ == JsonValue::Type::Array) {
      parent.items_.push_back(std::move(value));
      return &parent.items_.back();
    }
    // Repeated keys are all kept, in file order; Find decides which one counts.
    parent.members_.emplace_back(std::move(key_), std::move(value));
    return &parent.members_.back().second;
  }
  bool Add(JsonValue value) {
    Add(std::move(value), true);
    return true;
  }
  bool Open(JsonValue container) {
    // With 256 containers open, the 257th is refused before it is stored.
    if (static_cast<int>(stack_.size()) >= JsonValue::kMaxDepth) {
      return Fail(0, fmt::format("nested deeper than {} levels", JsonValue::kMaxDepth));
    }
    stack_.push_back(Add(std::move(container), true));
    return true;
  }
  bool Close() {
    stack_.pop_back();
    return true;
  }
  // Keeps the first message and returns false to stop the parser. Position 0 means no byte is
  // known, so the message leaves it out.
  bool Fail(std::size_t position, std::string message) {
    if (error_.empty()) {
      error_ = position > 0 ? fmt::format("JSON error at byte {}: {}", position, message) : "JSON error: " + message;
    }
    return false;
  }

  JsonValue& root_;
  std::vector<JsonValue*> stack_;
  std::string key_;
  std::string error_;
};

Status JsonValue::Parse(std::string_view text, JsonValue& out) {
  // Building in a local leaves `out` untouched when parsing fails halfway.
  JsonValue root;
  JsonBuilder builder(root);
  const bool parsed = nlohmann::json::sax_parse(text.begin(), text.end(), &builder);
  if (!parsed) return Status::Failure(builder.Error().empty() ? "JSON error" : builder.Error());
  out = std::move(root);
  return Status::Success();
}

// Each factory sets the tag and its one matching field. The others keep their defaults, which is
// why AsBool on a number gives false and Items on a text is empty.
JsonValue JsonValue::Bool(bool value) {
  JsonValue v;
  v.type_ = Type::Bool;
  v.bool_ = value;
  return v;
}

JsonValue JsonValue::Int(std::int64_t value) {
  JsonValue v;
  v.type_ = Type::Int;
  v.int_ = value;
  return v;
}

JsonValue JsonValue::UInt(std::uint64_t value) {
  JsonValue v;
  v.type_ = Type::UInt;
  v.uint_ = value;
  return v;
}

JsonValue JsonValue::Double(double value) {
  JsonValue v;
  v.type_ = Type::Double;
  v.double_ = value;
  return v;
}

JsonValue JsonValue::String(std::string value) {
  JsonValue v;
  v.type_ = Type::String;
  v.string_ = std::move(value);
  return v;
}

JsonValue JsonValue::Array(std::vector<JsonValue> items) {
  JsonValue v;
  v.type_ = Type::Array;
  v.items_ = std::move(items);
  return v;
}

JsonValue JsonValue::Object(std::vector<Member> members) {
  JsonValue v;
  v.type_ = Type::Object;
  v.members_ = std::move(members);
  return v;
}

std::string_view JsonValue::TypeName() const {
  switch (type_) {
    case Type::Null:
      return "null";
    case Type::Bool:
      return "a boolean";
    case Type::Int:
    case Type::UInt:
    case Type::Double:
      return "a number";
    case Type::String:
      return "a text";
    case Type::Array:
      return "an array";
    case Type::Object:
      return "an object";
  }
  return "null";
}

// Gives 0 for anything but a number. Above 2^53 neighbouring integers merge: 9007199254740993
// becomes 9007199254740992.
double JsonValue::AsDouble() const {
  switch (type_) {
    case Type::Int:
      return static_cast<double>(int_);
    case Type::UInt:
      return static_cast<double>(uint_);
    case Type::Double:
      return double_;
    default:
      return 0;
  }
}

// Refuses unsigned values above 9223372036854775807, and doubles even when they are whole, such as
// 3.0.
std::optional<std::int64_t> JsonValue::AsInt64() const {
  if (type_ == Type::Int) return int_;
  if (type_ == Type::UInt && uint_ <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
    return static_cast<std::int64_t>(uint_);
  }
  return std::nullopt;
}

std::optional<std::uint64_t> JsonValue::AsUInt64() const {
  if (type_ == Type::UInt) return uint_;
  if (type_ == Type::Int && int_ >= 0) return static_cast<std::uint64_t>(int_);
  return std::nullopt;
}

// Searches backwards so that the last duplicate wins: {"a":1,"a":2} gives 2. The pointer refers
// into this object's own members and lasts only as long as they do.
const JsonValue* JsonValue::Find(std::string_view key) const {
  for (auto it = members_.rbegin(); it != members_.rend(); ++it) {
    if (it->first == key) return &it->second;
  }
  return nullptr;
}

}  // namespace cs
