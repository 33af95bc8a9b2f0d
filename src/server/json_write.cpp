/*
 * Turns a JSON value into text by walking it recursively and appending to a single output string,
 * and offers a forgiving lookup for text members.
 */
#include "server/json_write.h"

#include <cmath>
#include <cstdio>

namespace cs {
namespace {

void Quote(const std::string& text, std::string& out) {
  out += '"';
  // The bytes are taken as unsigned so that those of UTF-8 sequences, 0x80 and up, do not look
  // like negative control characters; they pass through unchanged.
  for (unsigned char c : text) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (c < 0x20) {
          char buffer[8];
          std::snprintf(buffer, sizeof buffer, "\\u%04x", c);
          out += buffer;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  out += '"';
}

// Recursion goes as deep as the value is nested.
void Write(const JsonValue& value, std::string& out) {
  switch (value.GetType()) {
    case JsonValue::Type::Null:
      out += "null";
      break;
    case JsonValue::Type::Bool:
      out += value.AsBool() ? "true" : "false";
      break;
    case JsonValue::Type::Int:
      out += std::to_string(*value.AsInt64());
      break;
    case JsonValue::Type::UInt:
      out += std::to_string(*value.AsUInt64());
      break;
    case JsonValue::Type::Double: {
      double number = value.AsDouble();
      // JSON has no notation for infinity or NaN.
      if (!std::isfinite(number)) {
        out += "null";
        break;
      }
      char buffer[32];
      // Seventeen significant digits are enough to read the same double back, so 0.1 is written as
      // 0.10000000000000001. A whole number such as 2.0 comes out as 2.
      std::snprintf(buffer, sizeof buffer, "%.17g", number);
      out += buffer;
      break;
    }
    case JsonValue::Type::String:
      Quote(value.AsString(), out);
      break;
    case JsonValue::Type::Array: {
      out += '[';
      bool first = true;
      for (const JsonValue& item : value.Items()) {
        if (!first) out += ',';
        first = false;
        Write(item, out);
      }
      out += ']';
      break;
    }
    case JsonValue::Type::Object: {
      out += '{';
      bool first = true;
      for (const auto& [key, member] : value.Members()) {
        if (!first) out += ',';
        first = false;
        Quote(key, out);
        out += ':';
        Write(member, out);
      }
      out += '}';
      break;
    }
  }
}

}  // namespace

std::string WriteJsonValue(const JsonValue& value) {
  std::string out;
  Write(value, out);
  return out;
}

std::string TextOf(const JsonValue& object, std::string_view key) {
  // A value that is not an object is treated like one without the member.
  const JsonValue* member = object.IsObject() ? object.Find(key) : nullptr;
  return member && member->IsString() ? member->AsString() : std::string();
}

}  // namespace cs
