#pragma once
// The same account was played on another device: the player picks the cloud or the local progress.
#include "engine/scene/component.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"

#include <functional>
#include <memory>
#include <string>

namespace cs {

class PlayerData;
class ToggleButton;

class ConflixPDChooser : public Component {
 public:
  static constexpr const char* PREFAB_PATH = "UI/Account/ConflixPDChooser";

  Ref<ui::Text> remoteText, localText;
  Ref<ToggleButton> remoteToggle, localToggle;
  Ref<ui::Button> continueButton;
  std::function<void(std::shared_ptr<PlayerData>)> callback;
  std::shared_ptr<PlayerData> remote, local;

  static ConflixPDChooser& Show(std::shared_ptr<PlayerData> remote, std::shared_ptr<PlayerData> local,
                                std::function<void(std::shared_ptr<PlayerData>)> handler);
  /// "${cash} ^{gold} Cars {cars}/{slots} Played {time}".
  static std::string GetDataString(const PlayerData& pd);
  void __Continue();

 protected:
  void OnStart() override;

 private:
  void UpdateContinue();
};

}  // namespace cs
