#pragma once
// Registers a user name, e-mail address and password on the current guest account, so that it can be logged
// in to from another device.
#include "engine/scene/component.h"
#include "engine/ui/input_field.h"
#include "engine/ui/selectable.h"

#include <functional>
#include <string>

namespace cs {

class UIPleaseWait;
struct BackendError;

class LinkAccountPane : public Component {
 public:
  static constexpr const char* PREFAB_PATH = "UI/Account/LinkAccountPane";
  static constexpr int kCanvasLowering = 100;
  static constexpr int kEmailTaken = 1006;

  Ref<ui::InputField> inputUsername, inputEmail, inputPS, inputPsRe;
  Ref<ui::Button> signUpButton, cancelButton, facebookButton, googleButton;
  /// True after a registration, false on cancel.
  std::function<void(bool)> callback;
  Ref<Node> canvas;
  Ref<UIPleaseWait> uiwait;
  std::string signupEmail;

  static LinkAccountPane& ShowLinkPane(std::function<void(bool)> callback);
  /// The gate before online play: enters at once for a linked account, else asks to register first.
  static void CheckLinkAndEnter(const std::function<void()>& enterAction, const std::function<void()>& cancelledAction);

  /// The first failing rule's term key, or empty when the entries may be sent.
  static std::string CheckData(const std::string& userName, const std::string& email, const std::string& password,
                               const std::string& passwordAgain);
  bool CheckDataOK();
  static bool IsValidEmail(const std::string& email);

  void __SignUp();
  void __Cancel();

 protected:
  void OnCreate() override;

 private:
  void __RegisterResult(const std::string& userName);
  void __RegisterError(const BackendError& error);
  void Close(bool registered);
};

}  // namespace cs
