#pragma once
// Holds the race HUD's three touch schemes, shows the one the settings name and makes it the player car's
// driver; off the phone platforms the car drives from the keyboard and the schemes stay hidden.
#include "engine/scene/component.h"

#include <vector>

namespace cs {

class DriftCarV4;
class IDriverInputUI;
class UIDial;
class UIGForceDial;
class UIInputBehavior;
class IDriverInput;

class UIInputManager final : public Component {
 public:
  static constexpr const char* PREFAB_PATH = "UI/TouchControls";

  Ref<Node> dashboard;
  Ref<Node> control;
  Ref<UIDial> uIDial;
  Ref<UIGForceDial> gfDial;
  /// Tilt, arrows, wheel: the values 0, 1 and 2 of the control setting.
  std::vector<Ref<UIInputBehavior>> inputers;
  Ref<DriftCarV4> car;
  int index = 0;
  std::vector<IDriverInputUI*> ips;
  bool isMobile = false;
  IDriverInputUI* currentInputer = nullptr;
  bool inited = false;

  void Init();
  void ApplyInputer();
  void SetInputer(IDriverInputUI* ip);
  /// Cycles to the next scheme (the setting keeps its value).
  void ChangeInputer();

 protected:
  void OnStart() override;
  void OnDestroy() override;

 private:
  IDriverInputUI* ControlAt(int i) const;
  /// The scheme whose control `ip` is, as the car's driver.
  UIInputBehavior* SchemeOf(IDriverInputUI* ip) const;

  /// The scheme last made the car's driver; compared, never followed, once the schemes are gone.
  const void* driving_ = nullptr;
};

}  // namespace cs
