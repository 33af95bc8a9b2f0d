#pragma once
// The count shown before a run starts and before a paused race resumes.
#include "engine/base/event.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"

#include <string>

namespace cs {

class Resources;
namespace ui {
class Text;
}

/// Made from its template by the race; raises onCountdown with 1, 2, 3 (the go) and 4 after one step each of
/// engine frame time, then leaves the screen.
class PauseCountdown final : public Component {
 public:
  static constexpr const char* kTemplate = "UI/PauseCountdown";
  static constexpr int kLastCount = 4;

  Event<int> onCountdown;
  Ref<ui::Text> titleText;

  void StartCountdown(const std::string& title, float step);
  int Count() const { return count_; }

 protected:
  void Update() override;

 private:
  float step_ = 1;
  float elapsed_ = 0;
  int count_ = 0;
  bool running_ = false;
};

/// Registers the race HUD's templates.
void RegisterHud(Resources& resources);

}  // namespace cs
