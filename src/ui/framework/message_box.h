#pragma once
// The modal message box and the one-line text prompt, each on a canvas of its own above the screens.
#include "core/price.h"
#include "engine/scene/component.h"
#include "engine/ui/graphic.h"
#include "engine/ui/input_field.h"
#include "engine/ui/selectable.h"

#include <functional>
#include <string>

namespace cs {

/// A text with OK and perhaps Cancel, running the handler of the button pressed once. Made from a template
/// by the static creators, it lives until a button closes it (or its scene goes).
class MessageBox : public Component {
 public:
  static constexpr const char* PREFAB_PATH = "UI/MessageBox";
  static constexpr const char* CANVAS_PATH = "UI/MessageBoxCanvas";

  Ref<ui::Text> text;
  Ref<ui::Button> okButton, cancelButton;
  /// The part that flips in and out; the node's own background stays put and keeps blocking.
  Ref<Node> box;
  std::function<void()> okHandler, cancelHandler;
  bool animated = false;
  Ref<Node> canvas;
  bool closed = false;

  static MessageBox& ShowDialog(const std::string& msg);
  static MessageBox& ShowDialog(const std::string& msg, std::function<void()> okHandler);
  static MessageBox& ShowDialog(const std::string& msg, std::function<void()> cancelHandler,
                                std::function<void()> okHandler);
  static MessageBox& ShowDialog(const char* path, const std::string& msg, std::function<void()> cancelHandler,
                                std::function<void()> okHandler);
  static MessageBox& ShowNotEnoughGold();
  static MessageBox& ShowNotEnoughCash();
  static MessageBox& ShowNotEnoughMoney(Price p);
  /// Opens the store window on a tab (0 gold, 1 cash); the store installs it.
  static std::function<void(int tab)> openStore;

  MessageBox& AnimateShow();
  MessageBox& MakeDontDestroy();
  MessageBox& SetOKButtonText(const std::string& t);
  MessageBox& SetCancelButtonText(const std::string& t);
  MessageBox& SetTextFontSize(float fz);
  void Destroy();
  void AnimateDestroy();

  void __OK();
  void __Cancel();

 protected:
  void OnCreate() override;

 private:
  static MessageBox& CreateBox(const char* path, const std::string& msg, int btnCount);
  void Close();
};

/// Asks for one line of text; OK hands the typed text to its handler.
class InputBox : public Component {
 public:
  static constexpr const char* PREFAB_PATH = "UI/InputBox";

  Ref<ui::Text> text;
  Ref<ui::InputField> inputer;
  Ref<ui::Button> okButton, cancelButton;
  Ref<Node> box;
  std::function<void(const std::string&)> okHandler;
  std::function<void()> cancelHandler;
  bool animated = false;
  Ref<Node> canvas;
  bool closed = false;

  static InputBox& ShowDialog(const std::string& msg, std::function<void(const std::string&)> okHandler,
                              const std::string& defalutValue);
  static InputBox& ShowDialog(const std::string& msg, std::function<void()> cancelHandler,
                              std::function<void(const std::string&)> okHandler, const std::string& defalutValue);

  InputBox& AnimateShow();
  void Destroy();
  void AnimateDestroy();
  void __OK();
  void __Cancel();

 protected:
  void OnCreate() override;

 private:
  static InputBox& CreateBox(const std::string& msg, int btnCount);
  void Close();
};

}  // namespace cs
