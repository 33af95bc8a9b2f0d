#pragma once
// Downloads the progress from the account's entity files, or one of its backups, and reads it.
#include "backend/account_records.h"
#include "engine/net/net_request.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace cs {

class PlayerData;

class LoadServerPlayerData : public std::enable_shared_from_this<LoadServerPlayerData> {
 public:
  enum class ErrorType { Success = 0, No_Data = 1, IO_Error = 2, File_Broken = 3 };
  using Callback = std::function<void(std::shared_ptr<PlayerData> profile, ErrorType error,
                                      const std::optional<std::string>& message)>;

  bool useBackup = false;
  /// -1 in normal mode; 0, 1, 2 for the backups, newest first.
  int fileIndex = -1;
  Callback callback;

  static std::shared_ptr<LoadServerPlayerData> Create(bool useBackup = false, int fileIndex = -1);
  /// Asks for the file list; the answer arrives in later frames.
  std::shared_ptr<LoadServerPlayerData> Start(Callback done);
  /// Backup mode with the next index; whether that index is below 3.
  bool TryNextBackup(int index);

  /// The file a load picks from a listing; null when there is none. Only the progress and its backups count.
  static const FileMeta* Choose(const std::vector<FileMeta>& files, bool useBackup, int fileIndex);

 private:
  void OnList(const std::vector<FileMeta>& files);
  void Download(const FileMeta& file);
  void Report(std::shared_ptr<PlayerData> profile, ErrorType error, const std::optional<std::string>& message);

  NetRequest get_;
};

}  // namespace cs
