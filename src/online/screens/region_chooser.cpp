/*
 * Lets the player pick a hosting region by hand or have the lowest ping picked. Dots report toggle
 * changes to the chooser through a callback; the chooser holds one selected dot and passes its
 * region to the manager on OK. Update refreshes the pings at a frame interval and repeats the
 * automatic choice while that toggle is on. Selecting a dot from code also switches its toggle on,
 * so programmingSetDot is raised around such calls to keep __RegionClick from taking them for a
 * player's click.
 */
#include "online/screens/region_chooser.h"

#include "engine/base/clock.h"
#include "engine/scene/node.h"
#include "online/online_manager.h"
#include "online/udp_connector.h"
#include "ui/framework/script_localization.h"

namespace cs::Online {
namespace {

constexpr std::int64_t kProbeEveryFrames = 130;
constexpr Vec4 kWhite{1, 1, 1, 1};

}  // namespace

Vec4 PingColour(int ping) {
  const Color32 c = UdpConnector::GetPingColor(ping);
  // Byte channels become the 0 to 1 range of Vec4: 255 gives 1 and 51 gives 0.2.
  return {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f};
}

std::optional<Region> RegionDot::GetRegion() const {
  return RegionFromName(GetNode().Name());
}

std::string RegionDot::RegionName() const {
  return GetNode().Name();
}

void RegionDot::Init(std::function<void(RegionDot& dot, bool isOn)> callback) {
  if (!toggle.Live()) toggle = Ref<ui::Toggle>(GetNode().GetInChildren<ui::Toggle>());
  if (!text.Live()) text = Ref<ui::Text>(GetNode().GetInChildren<ui::Text>());
  callback_ = std::move(callback);
  // wired_ keeps a repeated Init from connecting twice. The handler reads callback_ when it fires,
  // so a callback given later still takes effect.
  if (toggle.Live() && !wired_) {
    wired_ = true;
    Ref<RegionDot> self(*this);
    toggle->onValueChanged.Connect(self, [this](bool isOn) {
      if (callback_) callback_(*this, isOn);
    });
  }
  // -1 means no measured ping yet: the dot shows dots, cannot be clicked and is passed over by
  // AutoChoose until SetPing brings a positive value.
  ping = -1;
  if (text.Live()) {
    text->SetText("...");
    text->SetColour(kWhite);
  }
  if (toggle.Live()) toggle->SetInteractable(false);
}

// A ping of 85 shows "85" in its band's colour and enables the toggle; 0 or -1 shows "..." in
// white and disables it.
void RegionDot::SetPing(int p) {
  ping = p;
  const Vec4 colour = p > 0 ? PingColour(p) : kWhite;
  if (text.Live()) {
    text->SetText(p > 0 ? std::to_string(p) : "...");
    text->SetColour(colour);
  }
  if (toggle.Live()) {
    ui::StateColours colours = toggle->Colours();
    colours.normal = colours.highlighted = colours.pressed = colour;
    toggle->SetColours(colours);
    toggle->SetInteractable(p > 0);
  }
}

void RegionChooser::OnCreate() {
  manager = &OnlineManager::Ins();
}

void RegionChooser::OnStart() {
  Prepare();
}

// The chooser may be opened before it ever ran a frame (it starts hidden), so the dots are gathered on the
// first of its start and its first showing.
void RegionChooser::Prepare() {
  if (prepared_) return;
  prepared_ = true;
  // Set before the handler is connected below, so this starting value does not run an automatic
  // choice.
  if (autoToggle.Live()) autoToggle->SetIsOn(true, false);
  Ref<RegionChooser> self(*this);
  if (okButton.Live()) okButton->onClick.Connect(self, [this] { __OK(); });
  if (backButton.Live()) backButton->onClick.Connect(self, [this] { __Back(); });
  if (autoToggle.Live()) {
    autoToggle->onValueChanged.Connect(self, [this](bool isOn) {
      __Auto(isOn);
      AutoToggleClicked();
    });
  }
  regions.clear();
  std::vector<RegionDot*> dots;
  GetNode().GetAllInChildren(dots);
  for (RegionDot* dot : dots) {
    const auto region = dot->GetRegion();
    // A dot whose name is no region, or whose region the manager does not have, is hidden and left
    // out of regions, so it takes no part in pings or choices. The manager must already be set by
    // OnCreate here.
    if (!region || !manager->ContainsRegion(*region)) {
      dot->GetNode().SetActive(false);
      continue;
    }
    regions.emplace_back(*dot);
    dot->Init([this](RegionDot& d, bool isOn) { __RegionClick(d, isOn); });
  }
}

void RegionChooser::ShowChooser(std::function<void()> callback) {
  chooseCallback = std::move(callback);
  GetNode().SetActive(true);
  Prepare();
  selection = {};
  if (selectionText.Live()) selectionText->SetText("");
  if (okButton.Live()) okButton->SetInteractable(false);
  programmingSetDot = true;
  // Reselects the region chosen earlier, which also enables OK again.
  if (manager->IsRegionChoosed()) {
    for (auto& dot : regions) {
      if (dot.Live() && dot->GetRegion() == manager->ChoosedRegion()) SetSelection(*dot);
    }
  }
  programmingSetDot = false;
}

void RegionChooser::SetSelection(RegionDot& dot) {
  selection = Ref<RegionDot>(dot);
  if (selectionText.Live()) {
    selectionText->SetText(ScriptLocalization::Online::Selected() + " : " + dot.RegionName());
    const auto region = dot.GetRegion();
    selectionText->SetColour(PingColour(region ? manager->GetPing(*region) : -1));
  }
  // When the dot was clicked its toggle is already on; when code chose it, this brings the toggle
  // into line.
  if (dot.toggle.Live()) dot.toggle->SetIsOn(true);
  if (okButton.Live()) okButton->SetInteractable(true);
}

void RegionChooser::__Auto(bool) {}

void RegionChooser::AutoToggleClicked() {
  if (autoToggle.Live() && autoToggle->IsOn()) AutoChoose();
}

void RegionChooser::AutoChoose() {
  // Dots without a positive ping are skipped, and the strict comparison keeps the earlier dot on a
  // tie: of 40, -1, 35, 35 the first 35 wins. With no usable ping the selection stays as it was.
  RegionDot* best = nullptr;
  for (auto& dot : regions) {
    if (!dot.Live() || dot->ping <= 0) continue;
    if (!best || dot->ping < best->ping) best = &*dot;
  }
  if (!best) return;
  programmingSetDot = true;
  SetSelection(*best);
  programmingSetDot = false;
}

void RegionChooser::__RegionClick(RegionDot& dot, bool isOn) {
  if (programmingSetDot || !isOn) return;
  // The automatic choice must go off, or the next RefreshPings would replace the player's pick.
  if (autoToggle.Live()) autoToggle->SetIsOn(false);
  SetSelection(dot);
}

void RegionChooser::__OK() {
  if (selection.Live()) {
    // Stored before the callback runs, so the callback can already read the new region from the
    // manager.
    if (const auto region = selection->GetRegion()) manager->SetChoosedRegion(*region);
    Hide();
  }
  if (chooseCallback) chooseCallback();
}

// Runs the same callback as OK but leaves the manager's region unchanged.
void RegionChooser::__Back() {
  Hide();
  if (chooseCallback) chooseCallback();
}

void RegionChooser::Hide() {
  GetNode().SetActive(false);
}

void RegionChooser::RefreshPings() {
  manager->Ping();
  for (auto& dot : regions) {
    if (!dot.Live()) continue;
    const auto region = dot->GetRegion();
    dot->SetPing(region ? manager->GetPing(*region) : -1);
  }
  // Done after the loop, so that the comparison uses the new pings of the whole list.
  if (autoToggle.Live() && autoToggle->IsOn()) AutoChoose();
}

void RegionChooser::Update() {
  // The interval counts frames, not time: at 60 frames a second 130 frames are about 2.2 s.
  if (Clock::Current().FrameCount() % kProbeEveryFrames == 0) RefreshPings();
}

}  // namespace cs::Online
