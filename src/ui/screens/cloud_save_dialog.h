#pragma once
// Asks the player to confirm that one profile, cloud or local, overwrites the other, with a line on each.
#include "engine/scene/component.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"

#include <functional>
#include <string>

namespace cs {

class PlayerData;

class CloudSaveDialog : public Component {
 public:
  static constexpr const char* PREFAB_PATH = "UI/CloudSaveDialog";

  Ref<ui::Text> titleText, cloudText, localText, overText;
  Ref<ui::Button> okButton, cancelButton;
  std::function<void(bool)> callback;

  static CloudSaveDialog& Show(const std::string& title, const PlayerData& cpd, const PlayerData& lpd, bool upload,
                               std::function<void(bool)> done);
  void Init(const std::string& title, const PlayerData& cpd, const PlayerData& lpd, bool upload,
            std::function<void(bool)> done);
  static std::string GetDataString(const PlayerData& pd);
  static std::string GetTimeString(float s);
  void __Ok() { Answer(true); }
  void __Cancel() { Answer(false); }

 protected:
  void OnStart() override;

 private:
  void Answer(bool ok);
};

}  // namespace cs
