#pragma once
// Logs in to a registered account by user name or e-mail address, loads its progress, moves this device to
// it and restarts the menus; also sends the password recovery e-mail.
#include "backend/account_records.h"
#include "engine/scene/component.h"
#include "engine/scene/routine.h"
#include "engine/ui/input_field.h"
#include "engine/ui/selectable.h"

#include <memory>
#include <optional>
#include <string>

namespace cs {

class LoadServerPlayerData;
class PlayerData;
class UIPleaseWait;
struct BackendError;

class LoginAccountPane : public Component {
 public:
  static constexpr const char* PREFAB_PATH = "UI/Account/LoginAccountPane";
  static constexpr int kCanvasLowering = 100;
  static constexpr int kEmailLimit = 64;

  Ref<ui::InputField> inputUsername, inputPS;
  Ref<ui::Button> loginButton, forgotButton, facebookButton, googleButton, backButton;
  Ref<Node> canvas;
  Ref<UIPleaseWait> uiwait;

  static LoginAccountPane& Show();
  /// True when the entry logs in by user name: no at sign, or one only as its first character.
  static bool IsUserNameEntry(const std::string& entry);

  void __Login();
  void __Forgot();
  void __Back();

 protected:
  void OnCreate() override;

 private:
  /// The login in place before this pane's, put back when the player turns down an empty account.
  struct PreviousLogin {
    std::string session, serviceAccountId;
    std::optional<EntityKey> entityKey;
    std::optional<AccountInfo> accountInfo;
    bool linked = false;
  };

  void LoadProgress();
  void __LoadFileResult(std::shared_ptr<PlayerData> profile, int error, const std::optional<std::string>& message);
  void __LinkDevice();
  void RestorePreviousLogin();
  static Routine DoEnterGame();
  UIPleaseWait& Wait(const std::string& text);

  std::shared_ptr<LoadServerPlayerData> load_;
  std::optional<PreviousLogin> previous_;
};

}  // namespace cs
