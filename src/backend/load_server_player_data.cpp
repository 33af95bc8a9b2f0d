/*
 * Loads a player profile from the backend in three steps: Start asks for the file list, OnList
 * picks a file through Choose, and Download fetches and parses it. Success and failure alike end
 * in Report, which passes the profile, the kind of error and a text to the callback given to
 * Start. The replies capture shared_from_this, so the object must be owned by a shared_ptr.
 * TryNextBackup only moves the object on to another backup; Start has to be called again, with a
 * callback, to load it.
 */
#include "backend/load_server_player_data.h"

#include "backend/backend_service.h"
#include "backend/pf_account.h"
#include "data/data_manager.h"
#include "engine/base/json.h"
#include "engine/base/json_value.h"
#include "engine/base/log.h"
#include "engine/net/http_client.h"

#include <algorithm>
#include <iterator>

namespace cs {
namespace {

constexpr int kBackupCount = 3;

bool IsProgressFile(const std::string& name) {
  return name == PFAccount::FileName || name == PFAccount::FileName_Backup7day ||
         name == PFAccount::FileName_Backup1day || name == PFAccount::FileName_Backup1hour;
}

}  // namespace

std::shared_ptr<LoadServerPlayerData> LoadServerPlayerData::Create(bool backup, int index) {
  auto load = std::make_shared<LoadServerPlayerData>();
  load->useBackup = backup;
  load->fileIndex = index;
  return load;
}

std::shared_ptr<LoadServerPlayerData> LoadServerPlayerData::Start(Callback done) {
  callback = std::move(done);
  Log::Info("start load pd.");
  auto self = shared_from_this();
  BackendService* service = PFAccount::Service();
  if (!service) {
    // Without a service the callback runs before Start returns, so the caller must be ready for it
    // by then.
    Report(nullptr, ErrorType::IO_Error, std::string("no backend service"));
    return self;
  }
  service->ListFiles([self](const std::optional<BackendError>& error, const JsonValue& data) {
    if (error) {
      Log::Warning("Get files error : {}", error->FullText());
      self->Report(nullptr, ErrorType::IO_Error, error->FullText());
      return;
    }
    std::vector<FileMeta> files;
    // A reply without a "files" array leaves the list empty and ends as No_Data, not as an error.
    // An entry that cannot be read is skipped.
    if (const JsonValue* list = data.Find("files"); list && list->IsArray())
      for (const JsonValue& item : list->Items()) {
        FileMeta meta;
        if (FromJson(item, meta)) files.push_back(std::move(meta));
      }
    self->OnList(files);
  });
  return self;
}

bool LoadServerPlayerData::TryNextBackup(int index) {
  useBackup = true;
  // Index -1 moves to 0 and 1 to 2, both true; 2 moves to 3 and gives false. The fields change
  // even when the result is false.
  fileIndex = index + 1;
  return fileIndex < kBackupCount;
}

// The result points into `files`, so it must not be used after that vector is gone or changed.
const FileMeta* LoadServerPlayerData::Choose(const std::vector<FileMeta>& files, bool backup, int index) {
  // Other entity files (the livery image) are never progress, so neither the fallback nor the backups take them.
  if (!backup) {
    for (const FileMeta& file : files)
      if (file.name == PFAccount::FileName) return &file;
    // Without the main file the newest progress file stands in. Entries whose time is 0 or less
    // are passed over, and of two with the same time the earlier in the listing wins.
    const FileMeta* latest = nullptr;
    for (const FileMeta& file : files)
      if (IsProgressFile(file.name) && file.modified > 0 && (!latest || file.modified > latest->modified))
        latest = &file;
    return latest;
  }
  std::vector<const FileMeta*> ordered;
  for (const FileMeta& file : files) {
    if (file.name == PFAccount::FileName || !IsProgressFile(file.name)) continue;
    // Newest first; one with the same time as a placed file goes after it.
    auto at = std::find_if(ordered.begin(), ordered.end(),
                           [&](const FileMeta* placed) { return placed->modified < file.modified; });
    // Inserting before the first older file keeps the list sorted at each step: times 5, 9, 7 end
    // up as 9, 7, 5.
    ordered.insert(at, &file);
  }
  if (ordered.empty()) return nullptr;
  // The index is clamped to the backups that exist: with two of them, -1 picks the first and 2
  // picks the second again. max comes before the cast, since a negative number would turn into a
  // huge unsigned one.
  const std::size_t pick = std::min<std::size_t>(static_cast<std::size_t>(std::max(index, 0)), ordered.size() - 1);
  return ordered[pick];
}

void LoadServerPlayerData::OnList(const std::vector<FileMeta>& files) {
  const bool hourly = std::any_of(files.begin(), files.end(),
                                  [](const FileMeta& f) { return f.name == PFAccount::FileName_Backup1hour; });
  if (hourly)
    if (BackendService* service = PFAccount::Service())
      service->DeleteFiles({PFAccount::FileName_Backup1hour},
                           [](const std::optional<BackendError>& error, const JsonValue&) {
                             if (error) Log::Error("Delete backup1hour error : {}", error->FullText());
                           });
  const FileMeta* file = Choose(files, useBackup, fileIndex);
  if (!file) {
    Report(nullptr, ErrorType::No_Data, std::nullopt);
    return;
  }
  if (useBackup) Log::Warning("Load backup {}", file->name);
  Download(*file);
}

void LoadServerPlayerData::Download(const FileMeta& file) {
  BackendService* service = PFAccount::Service();
  if (!service) {
    Report(nullptr, ErrorType::IO_Error, std::string("no backend service"));
    return;
  }
  auto self = shared_from_this();
  // Held in a member, because dropping the request would cancel the download.
  get_ = service->Http().Get(file.url, [self](HttpResponse& response) {
    if (!response.Ok()) {
      const std::string line = "Load " + response.error;
      Log::Warning("{}", line);
      self->Report(nullptr, ErrorType::IO_Error, line);
      return;
    }
    std::string error;
    auto profile = DataManager::Ins().ParseData(response.body, error);
    if (profile) {
      self->Report(std::move(profile), ErrorType::Success, std::nullopt);
    } else {
      // The bytes arrived but did not parse. A separate kind lets the caller tell damaged progress
      // from a failed transfer.
      self->Report(nullptr, ErrorType::File_Broken, error);
    }
  });
}

void LoadServerPlayerData::Report(std::shared_ptr<PlayerData> profile, ErrorType error,
                                  const std::optional<std::string>& message) {
  // The callback is taken out and cleared before it is called, so it runs at most once for each
  // Start. It may also call Start again with a new callback, which nothing here would then
  // overwrite.
  auto done = std::move(callback);
  callback = nullptr;
  if (done) done(std::move(profile), error, message);
}

}  // namespace cs
