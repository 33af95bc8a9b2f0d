#pragma once
// Two small race tips, for templates that want them: a start-passage title that pops up and a warm-tire timer
// that blinks, and their holder.
#include "engine/scene/component.h"
#include "engine/scene/ref.h"

#include <string>

namespace cs {

namespace ui {
class Image;
class Text;
}  // namespace ui

class StartPassageTip final : public Component {
 public:
  Ref<ui::Text> titleText;
  float speed = 0, scale = 0, acl = 0;

  void SetCounting(const std::string& text);
  void SetGo(const std::string& text);
  /// Hides the tip after 3 s of game time.
  void LaterDisable();
  void Tick(float dt);

 protected:
  void Update() override;
};

class WarmTireTip final : public Component {
 public:
  Ref<ui::Text> titleText;
  Ref<ui::Image> durationImage;

  void RestartCounting() {}
  void UpdateCounting(float t, float ratio);
};

class BattleTip final : public Component {
 public:
  Ref<WarmTireTip> warmTireTip;
  Ref<StartPassageTip> startPassageTip;
};

}  // namespace cs
