#pragma once
// Small persistent settings by key: whole numbers, floats and texts, kept in one JSON file.
#include "engine/base/status.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace cs {

/// A key-value store saved atomically as a JSON object at the path its owner gives. Reading a key as another
/// type than it was stored with gives the default. Nothing reaches the disk until Save.
class PreferenceStore {
 public:
  explicit PreferenceStore(std::string path);

  /// Reads the file, replacing what the store holds. A missing file is an empty store; an unreadable or
  /// damaged one leaves the store empty and says why.
  Status Load();
  Status Save() const;

  std::int32_t GetInt(std::string_view key, std::int32_t fallback = 0) const;
  float GetFloat(std::string_view key, float fallback = 0) const;
  std::string GetString(std::string_view key, std::string_view fallback = {}) const;
  void SetInt(std::string_view key, std::int32_t value);
  void SetFloat(std::string_view key, float value);
  void SetString(std::string_view key, std::string_view value);

  bool HasKey(std::string_view key) const;
  void DeleteKey(std::string_view key);
  void DeleteAll();

  const std::string& Path() const { return path_; }

 private:
  using Value = std::variant<std::int32_t, float, std::string>;

  std::string path_;
  std::map<std::string, Value, std::less<>> values_;
};

}  // namespace cs
