/*
 * Creates the tutorial from its template, steps through the pages in a ring and hands control back
 * through OnFinish when the panel closes. The close button starts hidden and is revealed on
 * reaching the last page from either direction. ShowPage turns currentIndex into the visible page
 * and its number.
 */
#include "ui/screens/panel_tutorial.h"

#include "core/reflection.h"
#include "data/data_manager.h"
#include "engine/scene/node.h"
#include "engine/ui/canvas.h"
#include "ui/framework/safe_area.h"
#include "ui/framework/script_localization.h"
#include "ui/screens/screen_terms.h"

#include <stdexcept>

namespace cs {

PanelTutorial& PanelTutorial::ShowTutorial(std::function<void()> callback) {
  auto* tutorial = Reflection::Reflect<PanelTutorial>(PREFAB_PATH);
  if (!tutorial) throw std::runtime_error(std::string("the template ") + PREFAB_PATH + " has no tutorial");
  UITools::AdjustCanvasScalerWithDifferentScreenRatio(tutorial->GetNode().Get<ui::Canvas>());
  tutorial->OnFinish = std::move(callback);
  return *tutorial;
}

void PanelTutorial::OnCreate() {
  Ref<PanelTutorial> self(*this);
  if (nextButton.Live()) nextButton->onClick.Connect(self, [this] { NEXT(); });
  if (prevButton.Live()) prevButton->onClick.Connect(self, [this] { PREV(); });
  if (backButton.Live()) backButton->onClick.Connect(self, [this] { __Back(); });
  ShowPage();
  if (backButton.Live()) backButton->GetNode().SetActive(false);
}

void PanelTutorial::OnStart() {
  ShowPage();
}

void PanelTutorial::NEXT() {
  const int count = static_cast<int>(tutorials.size());
  if (count == 0) return;
  currentIndex = currentIndex + 1 >= count ? 0 : currentIndex + 1;
  // Nothing hides the button again, so it stays after wrapping to the first page.
  if (currentIndex == count - 1 && backButton.Live()) backButton->GetNode().SetActive(true);
  ShowPage();
}

void PanelTutorial::PREV() {
  const int count = static_cast<int>(tutorials.size());
  if (count == 0) return;
  // Stepping back from the first page lands on the last, which also reveals the close button: with
  // five pages, index 0 goes to 4.
  currentIndex = currentIndex - 1 < 0 ? count - 1 : currentIndex - 1;
  if (currentIndex == count - 1 && backButton.Live()) backButton->GetNode().SetActive(true);
  ShowPage();
}

void PanelTutorial::ShowPage() {
  const int count = static_cast<int>(tutorials.size());
  for (int i = 0; i < count; ++i) tutorials[static_cast<std::size_t>(i)]->SetActive(i == currentIndex);
  if (pageNumber.Live()) {
    // The index counts from 0 and the label from 1.
    pageNumber->SetText(FormatTerm(ScriptLocalization::Get("Tutorial/Page count"),
                                   {std::to_string(currentIndex + 1), std::to_string(count)}));
  }
}

void PanelTutorial::__Back() {
  GetNode().Destroy();
  // Counted now; it reaches the save file with the profile's next save.
  if (auto& profile = DataManager::Ins().playerData) profile->tutorialPlayed += 1;
  // Moved out and cleared before the call, so the callback runs at most once and does not live in
  // a panel already marked for destruction.
  auto finish = std::move(OnFinish);
  OnFinish = nullptr;
  if (finish) finish();
}

}  // namespace cs
