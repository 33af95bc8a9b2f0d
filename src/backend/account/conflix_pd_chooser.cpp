/*
 * Shows two copies of a profile side by side and passes the picked one to a callback. Show creates
 * the pane and stores both profiles with the handler. Toggle changes then run through
 * UpdateContinue, and __Continue closes the pane before it reports the choice.
 */
#include "backend/account/conflix_pd_chooser.h"

#include "core/math_utils.h"
#include "core/reflection.h"
#include "data/player_data.h"
#include "engine/base/format.h"
#include "engine/scene/node.h"
#include "ui/framework/script_localization.h"
#include "ui/framework/toggle_button.h"

#include <stdexcept>

namespace cs {

ConflixPDChooser& ConflixPDChooser::Show(std::shared_ptr<PlayerData> remoteData, std::shared_ptr<PlayerData> localData,
                                         std::function<void(std::shared_ptr<PlayerData>)> handler) {
  // The chooser's template carries its own canvas.
  auto* chooser = Reflection::Reflect<ConflixPDChooser>(PREFAB_PATH);
  // Show returns a reference, so a missing chooser cannot be reported as null; the handler is not
  // called in this case.
  if (!chooser) throw std::runtime_error(std::string("the template ") + PREFAB_PATH + " has no chooser");
  chooser->remote = std::move(remoteData);
  chooser->local = std::move(localData);
  chooser->callback = std::move(handler);
  // The parameters were moved from above, so the text is built from the members. A null profile
  // leaves its label unchanged.
  if (chooser->remoteText.Live() && chooser->remote)
    chooser->remoteText->SetText(ScriptLocalization::Remote() + " - " + GetDataString(*chooser->remote));
  if (chooser->localText.Live() && chooser->local)
    chooser->localText->SetText(ScriptLocalization::Local() + "  - " + GetDataString(*chooser->local));
  return *chooser;
}

std::string ConflixPDChooser::GetDataString(const PlayerData& pd) {
  // The $ and ^ are literal: 500 coins, 20 gems and 3 cars in 5 slots start the line as "$500 ^20
  // Cars 3/5".
  return Format("${0} ^{1} Cars {2}/{3} Played {4}", pd.coins, pd.gems, pd.CarCount(), pd.carport,
                MathUtils::GetTimeString(pd.totalPlayedTime));
}

void ConflixPDChooser::OnStart() {
  Ref<ConflixPDChooser> self(*this);
  for (const auto& toggle : {remoteToggle, localToggle})
    if (toggle.Live()) toggle->onValueChanged.Connect(self, [this](bool) { UpdateContinue(); });
  if (continueButton.Live()) {
    continueButton->onClick.Connect(self, [this] { __Continue(); });
    continueButton->SetInteractable(false);
  }
  // Covers a toggle that is already selected at the start, which may bring no change event.
  UpdateContinue();
}

void ConflixPDChooser::UpdateContinue() {
  // Continue works only while one of the two is chosen, so a press always hands a profile on.
  const bool chosen =
      (remoteToggle.Live() && remoteToggle->Selected()) || (localToggle.Live() && localToggle->Selected());
  if (continueButton.Live()) continueButton->SetInteractable(chosen);
}

void ConflixPDChooser::__Continue() {
  std::shared_ptr<PlayerData> chosen;
  if (remoteToggle.Live() && remoteToggle->Selected()) {
    chosen = remote;
  } else if (localToggle.Live() && localToggle->Selected()) {
    chosen = local;
  }
  // Nothing selected, or a null profile behind the selected toggle, keeps the pane open and the
  // callback unspent.
  if (!chosen) return;
  // The callback moves to a local so that it no longer depends on this component once the node is
  // destroyed. Clearing the member means a second press finds nothing to call.
  auto done = std::move(callback);
  callback = nullptr;
  GetNode().Destroy();
  if (done) done(chosen);
}

}  // namespace cs
