#pragma once
// Tells the player that a newer version of the game exists and opens its store page.
#include "engine/scene/component.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"

#include <string>

namespace cs {

class AskUpdatePane : public Component {
 public:
  static constexpr const char* PREFAB_PATH = "UI/Account/AskUpdatePane";
  static constexpr int kCanvasLowering = 110;

  Ref<ui::Text> versionText;
  Ref<ui::Button> googleButton, appleButton, apkButton, closeButton;
  Ref<Node> canvas;
  std::string newVersion;
  /// The check runs once per run.
  static bool updateChecked;

  /// On phones, once per run: shows the prompt when the title data names a newer version than this one.
  static void CheckUpdate();
  /// The newest version the title data names for this platform; empty without title data.
  static std::string NewestVersion();
  static AskUpdatePane& Show(const std::string& newVersion);

  void __Google();
  void __Apple();
  void __Apk();
  void __Close();

 protected:
  void OnCreate() override;
  void OnStart() override;
};

}  // namespace cs
