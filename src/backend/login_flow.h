#pragma once
// One login sequence: logs in by the device's identity, creates an account when needed, lets a new device
// start a game or log in elsewhere, reconciles the cloud and local progress, and then enters the game.
#include "engine/scene/component.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace cs {

class JsonValue;
class LoadServerPlayerData;
class PlayerData;
class UIPleaseWait;
struct BackendError;

class LoginFlow : public std::enable_shared_from_this<LoginFlow> {
 public:
  static constexpr int kAccountNotFound = 1001;
  static constexpr int kAccountBanned = 1002;
  static constexpr int kServiceUnavailable = 1123;
  static constexpr int kAccountDeleted = 1322;
  static constexpr int kRetryFrames = 120;
  static constexpr int kDeletedRetryFrames = 300;
  static constexpr int kMaxRetries = 4;
  static constexpr float kLinkPromptSeconds = 1800;

  bool justCreateAccount = false;
  bool justCreateNewGame = false;
  Ref<UIPleaseWait> uiwait;
  std::function<void(bool)> handleEnterGame;
  bool dataReloaded = false;
  std::shared_ptr<LoadServerPlayerData> loadServerPlayerData;
  int retryTimes = 0;

  /// Flows are shared: backend answers and countdowns hold on to theirs until they have run.
  static std::shared_ptr<LoginFlow> Create() { return std::make_shared<LoginFlow>(); }
  void StartFlow(std::function<void(bool dataReloaded)> callback);

  // The steps, each reached from a backend answer, a button or a countdown.
  void Login(bool createAccount);
  void __LoginResult(const JsonValue& data);
  void __LoginError(const BackendError& error);
  void __Retry();
  void __CreateNewGame();
  void ShowRetryOrPlayoffline();
  void __Loaded(const std::shared_ptr<PlayerData>& profile, int errorType, const std::optional<std::string>& message);
  /// True when the chooser was opened (the flow goes on when the player picks).
  bool CompareServerLocalDatas(const std::shared_ptr<PlayerData>& remote);
  void __PDChosed(std::shared_ptr<PlayerData> chosen);
  void CheckLinkAndEnter();
  void EnterGame();
  void EncodeLocalAndUpload();

 private:
  UIPleaseWait& ShowWait(const std::string& text);
  void CloseWait();
  void TakeRemote(std::shared_ptr<PlayerData> remote, const char* line);
  void StartLoad(bool backup, int index);
  /// Whether the cloud progress was read and reconciled in this login.
  bool reconciled_ = false;
};

}  // namespace cs
