#include "ui/screens/panel_tutorial.h"

#include "core/reflection.h"
#include "data/data_manager.h"
#include "engine/scene/node.h"
#include "ui/framework/script_localization.h"
#include "ui/screens/screen_terms.h"

#include <stdexcept>

namespace cs {

PanelTutorial& PanelTutorial::ShowTutorial(std::function<void()> closed) {
  auto* tutorial = Reflection::Reflect<PanelTutorial>(PREFAB_PATH);
  if (!tutorial) throw std::runtime_error(std::string("the template ") + PREFAB_PATH + " has no tutorial");
  tutorial->onClosed = std::move(closed);
  return *tutorial;
}

void PanelTutorial::OnCreate() {
  Ref<PanelTutorial> self(*this);
  if (NEXT.Live()) NEXT->onClick.Connect(self, [this] { Goto(index + 1); });
  if (PREV.Live()) PREV->onClick.Connect(self, [this] { Goto(index - 1); });
  if (backButton.Live()) backButton->onClick.Connect(self, [this] { __Close(); });
  Goto(0);
}

void PanelTutorial::Goto(int page) {
  const int count = static_cast<int>(pages.size());
  if (count == 0) return;
  index = std::clamp(page, 0, count - 1);
  for (int i = 0; i < count; ++i) pages[static_cast<std::size_t>(i)]->SetActive(i == index);
  if (index == count - 1) reachedLast = true;
  if (PREV.Live()) PREV->SetInteractable(index > 0);
  if (NEXT.Live()) NEXT->GetNode().SetActive(index < count - 1);
  if (backButton.Live()) backButton->GetNode().SetActive(reachedLast);
  if (pageNumber.Live()) {
    pageNumber->SetText(
        FormatTerm(ScriptLocalization::Get("Tutorial/Page count"), {std::to_string(index + 1), std::to_string(count)}));
  }
}

void PanelTutorial::__Close() {
  if (!reachedLast) return;
  if (auto& profile = DataManager::Ins().playerData) {
    profile->tutorialPlayed += 1;
    DataManager::Ins().Save(true);
  }
  auto closed = std::move(onClosed);
  onClosed = nullptr;
  GetNode().Destroy();
  if (closed) closed();
}

}  // namespace cs
