#pragma once
// Records to JSON and back, through their field lists (engine/base/fields.h).
//
//   std::string text = ToJson(profile);
//   if (Status read = FromJson(text, profile); !read) Log::Error("tx.json: {}", read.Message());
//
// Writing: fields in declared order; absent optionals and null shared records are null; 64-bit integers are
// exact; floats are written in their shortest form that reads back to the same value; non-finite numbers are
// null. Byte vectors are arrays of numbers. Text that is not valid UTF-8 is written with U+FFFD in its place.
// Reading fills the existing object: missing keys keep their values, unknown keys are ignored, null makes an
// optional absent, arrays resize vectors (fixed arrays fill up to their length), and objects replace maps.
// A type mismatch stops the read with an error naming the key path, such as "cars[2].rims.front: expected a
// number, found a text"; fields read before it keep their new values.
#include "engine/base/fields.h"
#include "engine/base/json_value.h"
#include "engine/base/status.h"

#include <string>
#include <string_view>

namespace cs {

enum class JsonStyle {
  Indented,  // two spaces per level, for files people read
  Compact,   // no white space, for the wire and for hashing
};

/// The non-template core: writes or reads one value seen through a visit function.
class JsonField {
 public:
  virtual void Visit(FieldVisitor& visitor) = 0;

 protected:
  ~JsonField() = default;
};

std::string WriteJson(JsonField& value, JsonStyle style);
Status ReadJson(std::string_view text, JsonField& value);
Status ReadJson(const JsonValue& document, JsonField& value);

namespace json_detail {

template <class T>
class FieldOf final : public JsonField {
 public:
  explicit FieldOf(T& value) : value_(value) {}
  void Visit(FieldVisitor& visitor) override { visitor({}, value_); }

 private:
  T& value_;
};

}  // namespace json_detail

/// Any visitable value: a record, a vector, a map, an optional or a plain number or text.
template <class T>
std::string ToJson(const T& value, JsonStyle style = JsonStyle::Indented) {
  // Writing only reads the fields, but field lists take their record by reference.
  json_detail::FieldOf<T> field(const_cast<T&>(value));
  return WriteJson(field, style);
}

template <class T>
Status FromJson(std::string_view text, T& value) {
  json_detail::FieldOf<T> field(value);
  return ReadJson(text, field);
}

template <class T>
Status FromJson(const JsonValue& document, T& value) {
  json_detail::FieldOf<T> field(value);
  return ReadJson(document, field);
}

}  // namespace cs
