#pragma once
// Translations updated without a new release: the table last downloaded is read at start-up, and after the
// login a newer one announced in the title data is downloaded and kept on the device.
#include "engine/net/net_request.h"

#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace cs {

class LocalizationUpdater {
 public:
  static constexpr const char* kContentKey = "Loc.txt";
  static constexpr const char* kVersionKey = "LocalizationV";

  /// The version of the translations in use.
  static int version;
  /// The persistent data folder followed by "/Loc.txt".
  static std::string LocalPath();
  /// Where the remote ad settings go once the title data is read; the ads install it.
  static std::function<void(const std::map<std::string, std::string>&)> applyAdSettings;

  static void LoadLocal();
  /// Refreshes the title data and downloads a newer table; `callback` runs exactly once, whatever happens.
  static void CheckUpdate(std::function<void()> callback);
  /// Reads a table: a version line, then the translation table. Imports it when it is newer than `version`.
  static void Parse(std::string_view text);

 private:
  static void DownloadUpdate(const std::function<void()>& callback);
  static void __LoadedFromCDN(const std::string& bytes, const std::function<void()>& callback);
};

}  // namespace cs
