/*
 * Keeps the game's texts current. LoadLocal reads a saved file, while CheckUpdate compares a
 * version number from the backend's title data with `version` and downloads the text when it is
 * higher. Both ways lead to Parse, which imports the CSV only if its first line holds a version
 * above `version`. LoadLocal sets `version` back to the built-in number, so it belongs before
 * CheckUpdate. Downloaded text is saved where LoadLocal finds it, and failures are logged while
 * the callback still runs.
 */
#include "backend/localization_updater.h"

#include "backend/backend_service.h"
#include "backend/pf_account.h"
#include "data/data_manager.h"
#include "engine/base/files.h"
#include "engine/base/json_value.h"
#include "engine/base/log.h"
#include "engine/i18n/localization.h"
#include "engine/net/http_client.h"

#include <charconv>
#include <memory>
#include <optional>
#include <stdexcept>

namespace cs {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

/// A whole decimal integer, read the same in every locale; nothing when the text is not one.
std::optional<int> ParseInt(std::string_view text) {
  while (!text.empty() && (text.back() == '\r' || text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars skips no white space, which is why the ends were trimmed: "12\r" from a file with
  // Windows line ends reads as 12. It also stops quietly at the first other character, so the end
  // is checked and "12a" gives nothing instead of 12.
  if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

// The download in flight; dropping it would cancel it.
NetRequest& Download() {
  static NetRequest request;
  return request;
}

}  // namespace

int LocalizationUpdater::version = 0;
std::function<void(const std::map<std::string, std::string>&)> LocalizationUpdater::applyAdSettings;

std::string LocalizationUpdater::LocalPath() {
  return PersistentDataPath() + "/Loc.txt";
}

void LocalizationUpdater::Parse(std::string_view text) {
  // Left in place, the mark would stand before the version digits and the line would read as
  // version 0.
  if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark) text.remove_prefix(kByteOrderMark.size());
  int fileVersion = 0;
  std::string_view rest = text;
  // A text that starts with K is taken to have no version line. Its version stays 0, so the test
  // below turns it away unless `version` is negative.
  if (!text.empty() && text.front() == 'K') {
    Log::Error("Forgot to add version line in Localization.txt.");
  } else {
    const std::size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    // For "12\nabc" the break is at index 2, so the line is "12" and the CSV starts at index 3. A
    // text with no break is all version line and leaves an empty CSV.
    rest = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    fileVersion = ParseInt(line).value_or(0);
    Log::Info("Localization.txt version : {}, current : {}", fileVersion, version);
  }
  // An equal version is skipped too: at 12, a file marked 12 is ignored and one marked 13 is
  // imported.
  if (version >= fileVersion) return;
  version = fileVersion;
  i18n::Localization& source = i18n::Localization::Instance();
  // LoadLocal and __LoadedFromCDN both catch this and log it.
  if (const auto error = source.ImportCsv(rest, kContentKey)) throw std::runtime_error(*error);
  Log::Info("Parsed new csv : {}", version);
}

void LocalizationUpdater::LoadLocal() {
  const TXDatabase* database = DataManager::Database();
  // The built-in version is the baseline, so a saved file that is no newer than the built-in texts
  // is ignored.
  version = database ? database->buildinLocalizationVersion : 0;
  const std::string path = LocalPath();
  if (!FileExists(path)) {
    Log::Warning("Can not find file : {}", path);
    return;
  }
  try {
    const auto bytes = ReadAllBytes(path);
    if (!bytes) throw std::runtime_error(path + " could not be read");
    Parse(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
  } catch (const std::exception& e) {
    Log::Error("Load local localization : {}", e.what());
  }
}

void LocalizationUpdater::CheckUpdate(std::function<void()> callback) {
  if (!PFAccount::IsAuthenticated()) {
    if (callback) callback();
    return;
  }
  PFAccount::UpdateTitleData([callback = std::move(callback)] {
    // Missing title data counts as no update, and the caller goes on.
    if (!PFAccount::TitleData) {
      if (callback) callback();
      return;
    }
    const auto& data = *PFAccount::TitleData;
    if (const auto found = data.find(kVersionKey); found != data.end()) {
      const std::optional<int> remote = ParseInt(found->second);
      if (!remote) {
        // Not a number: taken as not newer, so start-up goes on.
        Log::Warning("LocalizationV is not an integer : {}", found->second);
      } else if (*remote > version) {
        Log::Info("Try to download v{} Loc.", *remote);
        // From here the download calls the callback, on success and on failure, so this branch
        // must not call it as well.
        DownloadUpdate(callback);
        return;
      }
    }
    if (applyAdSettings) applyAdSettings(data);
    if (callback) callback();
  });
}

void LocalizationUpdater::DownloadUpdate(const std::function<void()>& callback) {
  BackendService* service = PFAccount::Service();
  if (!service) {
    if (callback) callback();
    return;
  }
  service->GetContentUrl(kContentKey, [callback](const std::optional<BackendError>& error, const JsonValue& data) {
    if (error) {
      Log::Error("{}", error->message);
      if (callback) callback();
      return;
    }
    const JsonValue* url = data.Find("url");
    // Asked for again, because the service may have gone while the reply was on its way.
    BackendService* again = PFAccount::Service();
    if (!url || !url->IsString() || !again) {
      Log::Error("The content reply holds no URL");
      if (callback) callback();
      return;
    }
    Download() = again->Http().Get(url->AsString(), [callback](HttpResponse& response) {
      if (!response.Ok()) {
        Log::Warning("Load {}", response.error);
        if (callback) callback();
        return;
      }
      __LoadedFromCDN(std::string(response.Text()), callback);
    });
  });
}

void LocalizationUpdater::__LoadedFromCDN(const std::string& bytes, const std::function<void()>& callback) {
  try {
    // Parsing comes before writing, so text that fails to import does not replace the saved file.
    // Text that is merely not newer raises nothing and is still written.
    Parse(bytes);
    // Saved as received, version line included, because LoadLocal passes the file through Parse
    // again.
    const std::span<const std::uint8_t> view(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    if (Status written = WriteFileAtomic(LocalPath(), view); !written) throw std::runtime_error(written.Message());
  } catch (const std::exception& e) {
    Log::Error("Parse cloud text : {}", e.what());
  }
  // Stands outside the try, so it runs after a failure as well, and an exception thrown by the
  // callback is not logged as a parse error.
  if (callback) callback();
}

}  // namespace cs
