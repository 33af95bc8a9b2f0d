#pragma once
#include <string>
#include "engine/base/json_value.h"

namespace cs {

// Compact JSON text of a value, for the service's replies.
std::string WriteJsonValue(const JsonValue& value);

// The text of a member, or empty when it is absent or not text.
std::string TextOf(const JsonValue& object, std::string_view key);

}  // namespace cs
