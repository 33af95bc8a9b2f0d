#pragma once
// The wait overlay: a pulsing text over the whole screen while a job runs. It closes itself after a time-out
// or repeated taps unless told to stay.
#include "engine/scene/component.h"
#include "engine/ui/graphic.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

namespace cs {

class UIPleaseWait : public Component {
 public:
  static constexpr const char* PREFAB_PATH = "UI/UIPleaseWait";

  Ref<ui::Text> text;
  std::function<void()> onClosed;
  /// Background taps still ignored before a tap closes the overlay.
  int clickToForceClose = 5;
  /// Seconds of game time left before the overlay closes by itself.
  float timeOutClose = 12;
  bool disposed = false;
  Ref<SceneObject> context;
  /// The overlay shown for each owner, keyed by the owner's handle (never by a reusable address).
  static std::map<std::uint64_t, Ref<UIPleaseWait>> map;

  /// No title: "Please wait ...".
  static UIPleaseWait& Show(const std::optional<std::string>& title = std::nullopt);
  static UIPleaseWait& Show(Ref<SceneObject> owner, const std::string& msg);
  static void Dispose(Ref<SceneObject> owner);
  static UIPleaseWait& ShowProcessing();

  UIPleaseWait& MakeConsist();
  UIPleaseWait& MakeClickToClose();
  UIPleaseWait& ChangeText(const std::string& t);
  UIPleaseWait& SetTextFontSize(float fz);
  UIPleaseWait& ChangeBGColor(Vec4 color);
  void ClickBG();
  void Close();

 protected:
  void Update() override;
  void OnDestroy() override;
};

}  // namespace cs
