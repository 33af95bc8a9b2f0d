/*
 * Keeps typed settings in a sorted in-memory map and moves them to and from one JSON object. Load
 * rebuilds the map from the file, the setters and deletions change only the map, and Save writes
 * the whole map back. The type held in each variant decides how a value is written, and the form
 * of the JSON number decides which type comes back. Changes last only if Save follows them.
 */
#include "engine/base/preferences.h"

#include "engine/base/files.h"
#include "engine/base/json_value.h"

#include <fmt/format.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

namespace cs {

PreferenceStore::PreferenceStore(std::string path) : path_(std::move(path)) {}

Status PreferenceStore::Load() {
  // Clearing comes before the first check that can fail, so values set but not yet saved are lost
  // even when the read then fails.
  values_.clear();
  if (!FileExists(path_)) return Status::Success();
  const std::optional<std::string> text = ReadAllText(path_);
  if (!text) return Status::Failure(fmt::format("{}: cannot be read", path_));
  JsonValue document;
  if (Status parsed = JsonValue::Parse(*text, document); !parsed) {
    return Status::Failure(fmt::format("{}: {}", path_, parsed.Message()));
  }
  if (!document.IsObject()) return Status::Failure(fmt::format("{}: expected an object of settings", path_));
  for (const auto& [key, value] : document.Members()) {
    if (value.IsString()) {
      values_[key] = value.AsString();
    } else if (value.IsInteger()) {
      const std::optional<std::int64_t> whole = value.AsInt64();
      // A whole number outside the 32-bit range, such as 3000000000, is skipped rather than
      // wrapped, so its key reads as absent. Booleans, nulls and nested values match no branch and
      // are skipped too; a later Save writes the file without them.
      if (whole && *whole >= std::numeric_limits<std::int32_t>::min() &&
          *whole <= std::numeric_limits<std::int32_t>::max()) {
        values_[key] = static_cast<std::int32_t>(*whole);
      }
    } else if (value.IsNumber()) {
      values_[key] = static_cast<float>(value.AsDouble());
    }
  }
  return Status::Success();
}

Status PreferenceStore::Save() const {
  nlohmann::ordered_json document = nlohmann::ordered_json::object();
  for (const auto& [key, value] : values_) {
    if (const auto* whole = std::get_if<std::int32_t>(&value)) {
      document[key] = *whole;
    } else if (const auto* real = std::get_if<float>(&value)) {
      // Shortest text of the float, kept a float in the file even when it is whole ("2.0").
      const std::string text = fmt::format("{}", *real);
      // Widening 0.1f directly would put 0.10000000149011612 in the file. Going through the text
      // "0.1" and parsing that as a double stores 0.1, which still narrows to the same float on
      // Load.
      double shortest = *real;
      std::from_chars(text.data(), text.data() + text.size(), shortest);
      // JSON has no infinity or NaN, so either one is stored as 0.0.
      document[key] = std::isfinite(shortest) ? nlohmann::ordered_json(shortest) : nlohmann::ordered_json(0.0);
    } else {
      document[key] = std::get<std::string>(value);
    }
  }
  // The replace handler turns invalid UTF-8 in a key or text into U+FFFD; the strict default would
  // throw out of a method that reports through Status.
  return WriteFileAtomic(path_, document.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
}

std::int32_t PreferenceStore::GetInt(std::string_view key, std::int32_t fallback) const {
  const auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  // The stored type must match exactly: a key set with SetFloat gives the fallback here, even when
  // its value is whole.
  const auto* value = std::get_if<std::int32_t>(&it->second);
  return value ? *value : fallback;
}

float PreferenceStore::GetFloat(std::string_view key, float fallback) const {
  const auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  const auto* value = std::get_if<float>(&it->second);
  return value ? *value : fallback;
}

std::string PreferenceStore::GetString(std::string_view key, std::string_view fallback) const {
  const auto it = values_.find(key);
  if (it == values_.end()) return std::string(fallback);
  const auto* value = std::get_if<std::string>(&it->second);
  return value ? *value : std::string(fallback);
}

void PreferenceStore::SetInt(std::string_view key, std::int32_t value) {
  values_.insert_or_assign(std::string(key), value);
}

void PreferenceStore::SetFloat(std::string_view key, float value) {
  values_.insert_or_assign(std::string(key), value);
}

void PreferenceStore::SetString(std::string_view key, std::string_view value) {
  values_.insert_or_assign(std::string(key), std::string(value));
}

bool PreferenceStore::HasKey(std::string_view key) const {
  return values_.find(key) != values_.end();
}

void PreferenceStore::DeleteKey(std::string_view key) {
  if (auto it = values_.find(key); it != values_.end()) values_.erase(it);
}

void PreferenceStore::DeleteAll() {
  values_.clear();
}

}  // namespace cs
