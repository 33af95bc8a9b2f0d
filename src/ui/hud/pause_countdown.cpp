#include "ui/hud/pause_countdown.h"

#include "engine/scene/node.h"
#include "engine/scene/resources.h"
#include "engine/scene/world.h"
#include "engine/ui/graphic.h"

namespace cs {

void PauseCountdown::StartCountdown(const std::string& title, float step) {
  step_ = step;
  elapsed_ = 0;
  count_ = 0;
  running_ = true;
  if (ui::Text* text = titleText.TryGet()) text->SetText(title);
}

void PauseCountdown::Update() {
  if (!running_) return;
  // Engine time: neither the race's slow motion nor its pause slows the count.
  elapsed_ += GetWorld().Time().delta;
  while (running_ && elapsed_ >= step_ * static_cast<float>(count_ + 1)) {
    ++count_;
    onCountdown.Invoke(count_);
    if (count_ >= kLastCount) {
      running_ = false;
      GetNode().Destroy();
    }
  }
}

void RegisterHud(Resources& resources) {
  resources.AddTemplate(PauseCountdown::kTemplate, [](Node& root) {
    auto& countdown = root.Add<PauseCountdown>();
    countdown.titleText = root.AddChild("Title").Add<ui::Text>();
  });
}

}  // namespace cs
