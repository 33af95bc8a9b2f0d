#pragma once
// The region chooser of the online entry screen: one dot per hosting region with its probe ping, an
// automatic choice of the fastest region, and OK and Back.
#include "engine/scene/component.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "online/online_calls.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace cs::Online {

class OnlineManager;

/// The colour band of a ping, as a tint.
Vec4 PingColour(int ping);

/// A toggle placed in the scene for one region; its node's name is the region's name.
class RegionDot : public Component {
 public:
  Ref<ui::Toggle> toggle;
  Ref<ui::Text> text;
  int ping = -1;

  std::optional<Region> GetRegion() const;
  std::string RegionName() const;
  void Init(std::function<void(RegionDot& dot, bool isOn)> callback);
  void SetPing(int p);

 private:
  std::function<void(RegionDot&, bool)> callback_;
  bool wired_ = false;
};

class RegionChooser : public Component {
 public:
  Ref<ui::Button> okButton, backButton;
  Ref<ui::Toggle> autoToggle;
  Ref<ui::Text> selectionText;
  std::vector<Ref<RegionDot>> regions;
  std::function<void()> chooseCallback;
  OnlineManager* manager = nullptr;
  Ref<RegionDot> selection;
  bool programmingSetDot = false;

  void ShowChooser(std::function<void()> callback);
  void SetSelection(RegionDot& dot);
  void AutoChoose();
  void AutoToggleClicked();
  void __Auto(bool isOn);
  void __RegionClick(RegionDot& dot, bool isOn);
  void __OK();
  void __Back();
  /// Refreshes every dot's ping, and chooses again when automatic.
  void RefreshPings();

 protected:
  void OnCreate() override;
  void OnStart() override;
  void Update() override;

 private:
  void Prepare();
  void Hide();
  bool prepared_ = false;
};

}  // namespace cs::Online
