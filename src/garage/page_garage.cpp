/*
 * Runs the garage scene: OnStart wires the car, orbit camera, panes and buttons together, and a
 * stack of pages then carries the player through it. The car selector is pushed first; tapping the
 * car pushes the modify page, whose section group enters the section of the chosen tab. The
 * exterior, interior and paint sections also push themselves as pages when a part is picked,
 * keeping it in `node`, which must be set before the push because Show reads it. Paid work charges
 * the player first, then changes the car, then saves.
 */
#include "garage/page_garage.h"

#include "garage/ads_manager.h"

#include "car/assembly/body_roll.h"
#include "car/assembly/car_objects.h"
#include "car/assembly/car_structure.h"
#include "car/assembly/interior_structure.h"
#include "car/assembly/main_car.h"
#include "car/assembly/wheel_structures.h"
#include "car/dynamics/drift_car_v4.h"
#include "car/presentation/drift_audio.h"
#include "car/presentation/harness.h"
#include "car/presentation/steer_wheel.h"
#include "core/reflection.h"
#include "core/updater.h"
#include "data/car_data.h"
#include "data/data_manager.h"
#include "data/player_data.h"
#include "data/setting_data.h"
#include "data/tx_database.h"
#include "engine/base/log.h"
#include "engine/input/input.h"
#include "engine/physics/physics_layers.h"
#include "engine/physics/physics_system.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/node.h"
#include "engine/scene/resources.h"
#include "engine/scene/world.h"
#include "engine/ui/element.h"
#include "engine/ui/sprite.h"
#include "engine/ui/ui_system.h"
#include "events/replay/car_playback.h"
#include "garage/ui_buy_button.h"
#include "garage/ui_garage_car_selector.h"
#include "garage/ui_garage_color_pane.h"
#include "garage/ui_garage_config.h"
#include "garage/ui_garage_engine.h"
#include "garage/ui_garage_item_pane.h"
#include "garage/ui_garage_point_looker.h"
#include "garage/ui_garage_section_tabs.h"
#include "garage/ui_infobar.h"
#include "ui/controls/ui_setting_pane.h"
#include "ui/framework/message_box.h"
#include "ui/framework/script_localization.h"
#include "ui/framework/ui_please_wait.h"
#include "ui/screens/page_loader.h"
#include "ui/screens/page_main.h"
#include "ui/screens/page_manager.h"

#include <set>

namespace cs {

void BGEventTrigger::OnPointerDown(ui::PointerEvent&) {
  // `page` stays null until PageGarage::OnCreate fills it in, so a press arriving earlier is
  // dropped.
  if (page) page->CanvasDown();
}
void BGEventTrigger::OnPointerUp(ui::PointerEvent& e) {
  if (page) page->CanvasUp(e.position);
}
void BGEventTrigger::OnDragBegin(ui::PointerEvent&) {
  if (page) page->CanvasDragBegin();
}

// ---- exterior section ----

SectionFacade::SectionFacade(PageGarage& p) : page(p), orbitData(p.originCamData) {
  // The handlers run on the section but are connected with a Ref to the page, which owns the
  // section through its ModifyPage. Both the capture of `this` and the Ref rely on that ownership.
  if (page.repairButton.Live()) page.repairButton->onClick.Connect(Ref<PageGarage>(page), [this] { __Repair(); });
  if (page.tapRepairButton.Live())
    page.tapRepairButton->onClick.Connect(Ref<PageGarage>(page), [this] { __TapRepair(); });
  if (page.tireButton.Live() && page.tireButton->button.Live()) {
    page.tireButton->button->onClick.Connect(Ref<PageGarage>(page), [this] { __Tire(); });
  }
}

// The looker is shared with the interior and paint sections, so its mode and click callback are
// set on each entry. The camera goes back to `orbitData`: the home view on the first visit,
// afterwards the view saved by Exit or Show.
void SectionFacade::Enter() {
  if (UI_GaragePointLooker* looker = page.looker()) {
    looker->lookerMode = LookerMode::Exterior;
    looker->Show();
    looker->OnPartClick = [this](UI_GarageCCNode& n) { OnPartClick(n); };
  }
  if (UIMouseOrbit* orbit = page.orbit()) orbit->LerpTo(orbitData, 0.6f);
  CheckRepair();
  CheckTire();
}

// Without player data or a current car both buttons are hidden, and the zero price is then not
// displayed. A price label is written just for a button that is being shown.
void SectionFacade::CheckRepair() {
  auto& pd = DataManager::Ins().playerData;
  auto car = pd ? pd->mainCar() : nullptr;
  auto fill = [](const Ref<ui::Button>& button, bool shown, Price price) {
    if (!button.Live()) return;
    button->GetNode().SetActive(shown);
    if (!shown) return;
    if (auto* label = button->GetNode().GetInChildren<UI_BuyButton>()) label->SetPrice(price);
  };
  fill(page.repairButton, car && car->IsNeedRepair(), car ? car->GetRepairPrice() : Price::Zero);
  fill(page.tapRepairButton, car && car->IsNeedTapRepair(), car ? car->GetTapRepairPrice() : Price::Zero);
}

// Unlike the repair buttons, this one appears whatever state the car is in; without a car it keeps
// the tire it displayed before.
void SectionFacade::CheckTire() {
  if (!page.tireButton.Live()) return;
  page.tireButton->GetNode().SetActive(true);
  auto& pd = DataManager::Ins().playerData;
  auto car = pd ? pd->mainCar() : nullptr;
  if (car) page.tireButton->SetTire(car->tire);
}

void SectionFacade::Exit() {
  // Saved before leaving so that the next Enter brings the player back to the angle they left, not
  // to the home view.
  if (UIMouseOrbit* orbit = page.orbit()) orbitData = orbit->data;
  if (UI_GaragePointLooker* looker = page.looker()) looker->Hide();
  page.HideTipBar();
  if (page.repairButton.Live()) page.repairButton->GetNode().SetActive(false);
  if (page.tapRepairButton.Live()) page.tapRepairButton->GetNode().SetActive(false);
  if (page.tireButton.Live()) page.tireButton->GetNode().SetActive(false);
}

void SectionFacade::OnPartClick(UI_GarageCCNode& n) {
  // A part of unknown type is refused before it reaches `node`, so the section is not pushed and
  // the item pane does not open for it.
  if (n.partType == PartType::Unknown) {
    Log::Error("Selection Uknown part type!");
    return;
  }
  ModifyFacadeNode(n);
}

void SectionFacade::ModifyFacadeNode(UI_GarageCCNode& n) {
  // Show chooses between the part list and the tire list by testing `node`, so it has to be in
  // place before the push.
  node = Ref<UI_GarageCCNode>(n);
  page.pageStack().AddPage(this);
}

void SectionFacade::__Tire() {
  // An empty `node` is the signal for tires. Without the reset, a part picked earlier would still
  // be live and Show would list that part instead.
  node.Reset();
  page.pageStack().AddPage(this);
}

void SectionFacade::Show() {
  // The view from before the pane takes over the camera is kept here, and Return moves back to it.
  if (UIMouseOrbit* orbit = page.orbit()) orbitData = orbit->data;
  if (!page.itemPane.Live()) return;
  if (node.Live()) {
    page.itemPane->Show(node.TryGet());
  } else {
    page.itemPane->ShowTire();
  }
}

void SectionFacade::Hide() {
  if (page.itemPane.Live()) page.itemPane->Hide();
}

// Undoes what opening the pane did: the looker comes back, the camera returns to the view kept by
// Show, and the item pane is closed as well as hidden. Hide alone just puts the pane out of sight
// and does not close it.
bool SectionFacade::Return() {
  if (UI_GaragePointLooker* looker = page.looker()) looker->Show();
  if (UIMouseOrbit* orbit = page.orbit()) orbit->LerpTo(orbitData, 0.5f);
  if (page.itemPane.Live()) {
    page.itemPane->Hide();
    page.itemPane->Close();
  }
  return true;
}

void SectionFacade::__Repair() {
  auto& pd = DataManager::Ins().playerData;
  auto car = pd ? pd->mainCar() : nullptr;
  if (!car) return;
  const Price price = car->GetRepairPrice();
  // The payment doubles as the funds check: when it fails nothing has been changed, and the car
  // stays unrepaired. The amounts are negated because this is a charge.
  if (!pd->ChangeCoinGold(-price.cash, -price.gold)) {
    MessageBox::ShowNotEnoughMoney(price);
    return;
  }
  car->Repair();
  // The car data and the car on display are separate: Repair changes the data, and the dents on
  // the visible structure have to be cleared as well.
  if (page.structure().Live()) page.structure()->ClearDeforms();
  DataManager::Ins().Save(true);
  // A full repair hides both buttons directly, with no new check through CheckRepair.
  if (page.repairButton.Live()) page.repairButton->GetNode().SetActive(false);
  if (page.tapRepairButton.Live()) page.tapRepairButton->GetNode().SetActive(false);
}

void SectionFacade::__TapRepair() {
  auto& pd = DataManager::Ins().playerData;
  auto car = pd ? pd->mainCar() : nullptr;
  if (!car) return;
  const Price price = car->GetTapRepairPrice();
  if (!pd->ChangeCoinGold(-price.cash, -price.gold)) {
    MessageBox::ShowNotEnoughMoney(price);
    return;
  }
  car->TapRepair();
  if (page.structure().Live()) page.structure()->TapRepair();
  DataManager::Ins().Save(true);
  if (page.tapRepairButton.Live()) page.tapRepairButton->GetNode().SetActive(false);
  // The lighter repair may leave the full repair still needed, so both buttons and their prices
  // are worked out again from the car's new state.
  CheckRepair();
}

// ---- interior section ----

SectionInterior::SectionInterior(PageGarage& p) : page(p) {
  if (page.leftRudderButton.Live())
    page.leftRudderButton->onClick.Connect(Ref<PageGarage>(page), [this] { __LeftRudder(); });
  if (page.rightRudderButton.Live())
    page.rightRudderButton->onClick.Connect(Ref<PageGarage>(page), [this] { __RightRudder(); });
  // The normal field of view and zoom limit are read once, here, for Exit to restore. This must
  // happen before the first Enter overwrites them; without a camera or orbit the header's defaults
  // of 60 and 6 stay.
  if (page.pageCamera.Live()) defaultFov = page.pageCamera->fieldOfView;
  if (UIMouseOrbit* orbit = page.orbit()) defaultZoomMax = orbit->zoomMaxLimit;
}

void SectionInterior::Enter() {
  if (UI_GaragePointLooker* looker = page.looker()) {
    looker->lookerMode = LookerMode::Interior;
    looker->Show();
    looker->OnInteriorClick = [this](UI_GarageCCNode& n) { OnInteriorClick(n); };
    // The camera is sent to the looker's interior point, not to a saved view. This section keeps
    // no orbit data, so a visit starts from the same place whenever that point exists.
    if (UIMouseOrbit* orbit = page.orbit(); orbit && looker->interiorDefault.Live()) {
      orbit->LerpTargetTo(*looker->interiorDefault, UIMouseOrbit::Method::Single, 1.0f);
    }
  }
  if (page.pageCamera.Live()) page.pageCamera->fieldOfView = 60;
  // The zoom limit belongs to the one orbit shared by the whole garage, so the tighter value set
  // here has to be undone in Exit.
  if (UIMouseOrbit* orbit = page.orbit()) orbit->zoomMaxLimit = 2;
  auto& pd = DataManager::Ins().playerData;
  auto car = pd ? pd->mainCar() : nullptr;
  const bool left = car && car->leftRudder;
  // The button offered is the one for the other side: a left-hand-drive car shows the right button
  // and the reverse. With no car, `left` is false and the left button shows.
  if (page.leftRudderButton.Live()) page.leftRudderButton->GetNode().SetActive(!left);
  if (page.rightRudderButton.Live()) page.rightRudderButton->GetNode().SetActive(left);
}

void SectionInterior::Exit() {
  if (page.leftRudderButton.Live()) page.leftRudderButton->GetNode().SetActive(false);
  if (page.rightRudderButton.Live()) page.rightRudderButton->GetNode().SetActive(false);
  if (UI_GaragePointLooker* looker = page.looker()) looker->Hide();
  page.HideTipBar();
  // Field of view and zoom limit go back to the values read in the constructor; otherwise the
  // cabin settings would carry over into the other sections.
  if (page.pageCamera.Live()) page.pageCamera->fieldOfView = defaultFov;
  if (UIMouseOrbit* orbit = page.orbit()) orbit->zoomMaxLimit = defaultZoomMax;
}

namespace {

/// Pays for and makes the steering-side change, after the player agrees.
void ConvertRudder(PageGarage& page, bool left) {
  auto& pd = DataManager::Ins().playerData;
  if (!pd) return;
  const Price price = SectionInterior::changeRudderPrice;
  // A first check, so that a player who can't pay isn't asked to confirm. Nothing is charged yet:
  // the money is taken in the dialog's callback.
  if (!pd->HasEnoughMoney(price)) {
    MessageBox::ShowNotEnoughGold();
    return;
  }
  const std::string pattern = left ? ScriptLocalization::Dialogs::Convert_to_left_hand_drive_with_n()
                                   : ScriptLocalization::Dialogs::Convert_to_right_hand_drive_with_n();
  std::string text = pattern;
  // Puts the price text in place of the three characters `{0}`. A translation without that mark is
  // shown as it stands, since replacing at npos would throw.
  if (const auto at = text.find("{0}"); at != std::string::npos) text.replace(at, 3, UI_BuyButton::PriceText(price));
  Ref<PageGarage> owner(page);
  MessageBox::ShowDialog(text, [owner, left, price] {
    // The answer comes later, when the page may be gone, so it is held by Ref and tested here. The
    // player and car are looked up afresh for the same reason.
    if (!owner.Live()) return;
    auto& player = DataManager::Ins().playerData;
    auto car = player ? player->mainCar() : nullptr;
    // The real charge. It can still fail if the balance has dropped since the first check, and
    // then the steering stays on its old side. It comes before the change to the car, so a failed
    // payment leaves nothing half done.
    if (!car || !player->ChangeCoinGold(-price)) return;
    car->leftRudder = left;
    if (owner->structure().Live() && owner->structure()->interior.Live())
      owner->structure()->interior->ReAdjustRudder();
    // Swaps the two buttons by the same rule as Enter. After a change to left-hand drive `left` is
    // true, so the left button hides and the right one appears.
    if (owner->leftRudderButton.Live()) owner->leftRudderButton->GetNode().SetActive(!left);
    if (owner->rightRudderButton.Live()) owner->rightRudderButton->GetNode().SetActive(left);
    DataManager::Ins().Save(true);
  });
}

}  // namespace

void SectionInterior::__LeftRudder() {
  ConvertRudder(page, true);
}

void SectionInterior::__RightRudder() {
  ConvertRudder(page, false);
}

void SectionInterior::OnInteriorClick(UI_GarageCCNode& n) {
  if (n.partType == PartType::Unknown) {
    Log::Error("Selection Uknown part type!");
    return;
  }
  ModifyInteriorNode(n);
}

void SectionInterior::ModifyInteriorNode(UI_GarageCCNode& n) {
  // Set before the push: Show opens the item pane just when `node` is live.
  node = Ref<UI_GarageCCNode>(n);
  page.pageStack().AddPage(this);
}

void SectionInterior::Show() {
  if (page.itemPane.Live() && node.Live()) page.itemPane->Show(node.TryGet());
  // Exit puts the normal field of view and zoom limit back, so the page sets the cabin values
  // again for itself and does not count on those from Enter.
  if (page.pageCamera.Live()) page.pageCamera->fieldOfView = 60;
  if (UIMouseOrbit* orbit = page.orbit()) orbit->zoomMaxLimit = 2;
}

void SectionInterior::Hide() {
  if (page.itemPane.Live()) page.itemPane->Hide();
}

bool SectionInterior::Return() {
  if (UI_GaragePointLooker* looker = page.looker()) {
    looker->Show();
    if (UIMouseOrbit* orbit = page.orbit(); orbit && looker->interiorDefault.Live()) {
      // Goes to the same interior point as Enter, with 0.5 in place of 1.0.
      orbit->LerpTargetTo(*looker->interiorDefault, UIMouseOrbit::Method::Single, 0.5f);
    }
  }
  if (page.itemPane.Live()) {
    page.itemPane->Hide();
    page.itemPane->Close();
  }
  return true;
}

// ---- paint section ----

SectionColor::SectionColor(PageGarage& p) : page(p), orbitData(p.originCamData) {
  // The three buttons lead to two kinds of page: the livery button pushes this section itself with
  // the colour pane, while the decal and window buttons push a livery editor.
  const Ref<PageGarage> owner(page);
  if (page.liveryButton.Live()) page.liveryButton->onClick.Connect(owner, [this] { __Livery(); });
  if (page.decalButton.Live()) page.decalButton->onClick.Connect(owner, [this] { __Decal(); });
  if (page.windowButton.Live()) page.windowButton->onClick.Connect(owner, [this] { __Window(); });
}

// The buttons show while the section is open with nothing pushed from it: Enter and Return turn
// them on, Show and Exit turn them off.
void SectionColor::ShowLiveryButtons(bool shown) {
  for (const auto& button : {page.liveryButton, page.decalButton, page.windowButton}) {
    if (button.Live()) button->GetNode().SetActive(shown);
  }
}

void SectionColor::Enter() {
  if (UI_GaragePointLooker* looker = page.looker()) {
    looker->lookerMode = LookerMode::Paint;
    looker->Show();
    looker->OnColorClick = [this](UI_GarageCCNode& n) { OnColorClick(n); };
  }
  if (UIMouseOrbit* orbit = page.orbit()) orbit->LerpTo(orbitData, 0.6f);
  ShowLiveryButtons(true);
}

void SectionColor::Exit() {
  if (UIMouseOrbit* orbit = page.orbit()) orbitData = orbit->data;
  if (UI_GaragePointLooker* looker = page.looker()) looker->Hide();
  page.HideTipBar();
  ShowLiveryButtons(false);
}

void SectionColor::OnColorClick(UI_GarageCCNode& n) {
  node = Ref<UI_GarageCCNode>(n);
  // `decalMode` keeps its value after a livery editor has been opened. Without this reset to 0,
  // Show would return early and the colour pane would not open.
  decalMode = 0;
  page.pageStack().AddPage(this);
}

void SectionColor::__Livery() {
  // With `node` empty and the mode at 0, Show opens the applique list in the colour pane.
  node.Reset();
  decalMode = 0;
  page.pageStack().AddPage(this);
}

void SectionColor::__Decal() {
  if (decalPane.Live()) return;  // the editor is open already
  node.Reset();
  // Must be set before the editor is created on the next statement, as that is where the mode is
  // read. 1 stands for the body, 2 for the windows.
  decalMode = 1;
  // The livery editor is a page of its own; it reads which livery to open from `decalMode`.
  page.pageStack().AddPage(Reflection::Reflect<IPage>("UI/DecalEditor", page.uihoder.TryGet()));
}

void SectionColor::__Window() {
  if (decalPane.Live()) return;
  node.Reset();
  decalMode = 2;
  page.pageStack().AddPage(Reflection::Reflect<IPage>("UI/DecalEditor", page.uihoder.TryGet()));
}

void SectionColor::Show() {
  if (UIMouseOrbit* orbit = page.orbit()) orbitData = orbit->data;
  ShowLiveryButtons(false);
  // In modes 1 and 2 the livery editor is a page of its own, so the colour pane stays hidden. The
  // view has been saved and the buttons hidden by this point in either case.
  if (decalMode != 0 || !page.colorPane.Live()) return;
  page.colorPane->GetNode().SetActive(true);
  if (node.Live()) {
    page.colorPane->Show(node.TryGet());
  } else {
    page.colorPane->ShowApplique();
  }
}

void SectionColor::Hide() {
  if (page.colorPane.Live()) page.colorPane->GetNode().SetActive(false);
}

bool SectionColor::Return() {
  if (UI_GaragePointLooker* looker = page.looker()) looker->Show();
  if (UIMouseOrbit* orbit = page.orbit()) orbit->LerpTo(orbitData, 0.5f);
  if (page.colorPane.Live()) {
    // The pane is closed while its node is still active, then switched off. Hide does the second
    // step alone, which leaves the pane's work open.
    page.colorPane->Close();
    page.colorPane->GetNode().SetActive(false);
  }
  ShowLiveryButtons(true);
  return true;
}

// ---- engine and chassis sections ----

void SectionEngine::Enter() {
  // This section and the chassis one are not pages: they open a pane on entry and hide it on exit,
  // and have no Show or Return of their own.
  if (page.enginePane.Live()) page.enginePane->ShowMenu();
}
void SectionEngine::Exit() {
  if (page.enginePane.Live()) page.enginePane->Hide();
}

void SectionConfig::Enter() {
  if (page.configPane.Live()) page.configPane->Show();
}
void SectionConfig::Exit() {
  if (page.configPane.Live()) page.configPane->Hide();
}

// ---- modify page ----

ModifyPage::ModifyPage(PageGarage& p) : page(p), facade(p), interior(p), color(p), engine(p), config(p) {
  // The order here is the section index, and `tabs` below must list its toggles in the same order:
  // tab 2 opens the paint section because both are third. The pointers lead to members of this
  // object, so it must not be moved once built.
  ISection* all[] = {&facade, &interior, &color, &engine, &config};
  sectionGroup.Init(all);
  const Ref<ui::Toggle> tabs[] = {p.facadeTab, p.interiorTab, p.colorTab, p.engineTab, p.configTab};
  for (int i = 0; i < 5; ++i) {
    if (!tabs[i].Live()) continue;
    tabs[i]->onValueChanged.Connect(Ref<PageGarage>(p), [this, i](bool on) {
      // A toggle also reports being switched off. Only the one coming on matters, because Goto
      // takes care of leaving the old section.
      if (on) __SectionChanged(i);
    });
  }
}

void ModifyPage::Show() {
  if (page.cleanButton.Live()) page.cleanButton->GetNode().SetActive(false);
  if (page.settingButton.Live()) page.settingButton->GetNode().SetActive(false);
  if (page.sectionPane.Live()) page.sectionPane->GetNode().SetActive(true);
  // The section is entered before its tab is switched on. Should the toggle then report the
  // change, __SectionChanged finds that index already current and does nothing, so the section
  // isn't entered twice.
  sectionGroup.Enter(index);
  const Ref<ui::Toggle> tabs[] = {page.facadeTab, page.interiorTab, page.colorTab, page.engineTab, page.configTab};
  if (index >= 0 && index < 5 && tabs[index].Live()) tabs[index]->SetIsOn(true);
  page.SetBrandBanner({}, 0);
}

void ModifyPage::Hide() {
  if (page.sectionPane.Live()) page.sectionPane->GetNode().SetActive(false);
  // Exit hands back the index of the section being left, and Show reopens that one. This is how
  // the player returns from a part pane to the tab they came from.
  index = sectionGroup.Exit();
}

bool ModifyPage::Return() {
  if (page.cleanButton.Live()) page.cleanButton->GetNode().SetActive(true);
  if (page.settingButton.Live()) page.settingButton->GetNode().SetActive(true);
  if (page.sectionPane.Live()) page.sectionPane->GetNode().SetActive(false);
  sectionGroup.Exit();
  // Leaving for good, unlike Hide, forgets the tab: the next visit starts at index 0, the exterior
  // section.
  index = 0;
  page.ReturnToOriginOrbit();
  return true;
}

void ModifyPage::__SectionChanged(int i) {
  // Keeps a report for the current tab from leaving and re-entering the same section, which would
  // restart its camera move.
  if (i == sectionGroup.index) return;
  sectionGroup.Goto(i);
}

// ---- rims on the wall ----

void RimSlots::SetRims(World& world, const std::vector<std::shared_ptr<RimData>>& rims) {
  // Holds the looks hung in this call. It both filters out duplicates and decides at the end which
  // older rims are taken down.
  std::set<std::string> placed;
  std::size_t next = 0;
  const TXDatabase* db = DataManager::Database();
  auto& resources = world.GetResources();
  const auto shared = db && !db->rimMaterial.empty()
                          ? resources.Load<Material>(ResourceUtils::TrimExtension(db->rimMaterial))
                          : nullptr;
  const auto shelf = db && !db->rimOnShelfMaterial.empty()
                         ? resources.Load<Material>(ResourceUtils::TrimExtension(db->rimOnShelfMaterial))
                         : nullptr;
  // Fills the hooks in inventory order, skipping null entries and looks already hung. With looks
  // A, null, A, B and three hooks, the first gets A, the second skips two entries and gets B, and
  // the third finds the list used up and ends the loop.
  for (const auto& slot : slots) {
    while (next < rims.size() && (!rims[next] || placed.contains(rims[next]->Hash()))) ++next;
    if (next >= rims.size()) break;
    const auto& rim = rims[next++];
    const std::string hash = rim->Hash();
    placed.insert(hash);
    if (!slot.Live()) continue;
    auto found = hangeRims.find(hash);
    // A rim built by an earlier call is moved to its new hook instead of being built again.
    // Position and rotation are reset because they are relative to the hook.
    if (found != hangeRims.end() && found->second.Live()) {
      found->second->SetParent(slot.TryGet(), false);
      found->second->SetLocalPosition(Vec3(0));
      found->second->SetLocalRotation(glm::identity<Quat>());
      continue;
    }
    RimStructure* made = car_objects::CreateRimObject(world, rim, nullptr, false);
    if (!made) continue;
    Node& node = made->GetNode();
    node.SetParent(slot.TryGet(), false);
    node.SetLocalPosition(Vec3(0));
    node.SetLocalRotation(glm::identity<Quat>());
    // The shelf material replaces the shared one by pointer comparison, so it reaches the slots
    // that hold the very object Load returned. If either material is unnamed or fails to load, the
    // rim keeps its own look.
    if (shared && shelf) {
      std::vector<MeshRenderer*> renderers;
      node.GetAllInChildren(renderers);
      for (MeshRenderer* renderer : renderers) {
        for (auto& material : renderer->materials) {
          if (material == shared) material = shelf;
        }
      }
    }
    hangeRims[hash] = Ref<Node>(node);
  }
  // Takes down rims that were not placed this time, whether they left the inventory or no hook was
  // left for them. The iterator comes from erase, since the erased one is no longer valid.
  for (auto it = hangeRims.begin(); it != hangeRims.end();) {
    if (placed.contains(it->first)) {
      ++it;
      continue;
    }
    if (it->second.Live()) it->second->Destroy();
    it = hangeRims.erase(it);
  }
  // A bare rail with empty pegs reads as something missing: the rack goes up with the first rim kept.
  if (!slots.empty() && slots.front().Live()) {
    if (Node* rack = slots.front()->Parent()) rack->SetActive(!placed.empty());
  }
}

// ---- the page ----

void PageGarage::OnCreate() {
  if (bgEventer.Live()) bgEventer->page = this;
  DataManager::Ins().QuickCheckStartLocal();
  Ref<PageGarage> self(*this);
  if (backButton.Live()) backButton->onClick.Connect(self, [this] { BackButtonClicked(); });
  if (cleanButton.Live()) cleanButton->onClick.Connect(self, [this] { ToggleClean(); });
  if (settingButton.Live()) settingButton->onClick.Connect(self, [this] { ShowSetting(); });
  if (IGarageAds* ads = IGarageAds::Installed(); ads && pageCamera.Live()) ads->AddLooper(*pageCamera);
}

void PageGarage::OnEnable() {
  if (IGarageAds* ads = IGarageAds::Installed()) ads->StartAutoRefresh();
}

void PageGarage::OnDisable() {
  if (IGarageAds* ads = IGarageAds::Installed()) ads->StopAutoRefresh();
}

void PageGarage::OnStart() {
  GetWorld().SetTimeScale(1);
  // The store's special offers run on their own clock: each visit brings them up to date.
  if (const auto& profile = DataManager::Ins().playerData; profile && profile->store) {
    profile->store->CheckSpecialOffers();
  }
  if (ScreenHooks::garageStarted) ScreenHooks::garageStarted();
  // The backdrop aims the camera its own way when it comes on; the garage's home view replaces it.
  if (pageCamera.Live()) pageCamera->GetNode().SetPosition(homeCameraPosition);
  if (carLocator.Live()) {
    MainCar::LocateMainCar(*carLocator, 0.6f);
    if (MainCar::mainCar.Live()) SetStructure(MainCar::mainCar);
  }
  // SetStructure normally finds the orbit; this covers a start where there was no car to show.
  // `originTaken_` makes sure the home view is recorded once.
  if (!orbit_.Live() && pageCamera.Live()) {
    if (auto* o = pageCamera->GetNode().Get<UIMouseOrbit>()) {
      orbit_ = Ref<UIMouseOrbit>(*o);
      // Without a car the camera still orbits the stand.
      if (!originTaken_) {
        o->Init(carLocator.Live() ? carLocator->Position() + Vec3(0, kOrbitCentreHeight, 0) : Vec3(0), this);
        originCamData = o->data;
        originTaken_ = true;
      }
    }
  }
  // The panes receive the orbit as a plain pointer, so they are set up after it has been found;
  // earlier they would be given null.
  if (carSelector.Live()) carSelector->Init(this);
  if (itemPane.Live()) {
    itemPane->Init(this, orbit());
    itemPane->Hide();
  }
  if (colorPane.Live()) {
    colorPane->Init(this, orbit());
    colorPane->GetNode().SetActive(false);
  }
  if (configPane.Live()) {
    configPane->Init(this, orbit());
    configPane->Hide();
  }
  if (enginePane.Live()) {
    enginePane->Init(this, orbit());
    enginePane->Hide();
  }
  // Built after the car and orbit are in place, because the section constructors copy the home
  // view, the camera's field of view and the zoom limit.
  modifyPage_ = std::make_unique<ModifyPage>(*this);
  // The selector becomes the first page of the stack. ClickedCar relies on this when it compares
  // the page count with 2.
  if (carSelector.Live()) pageStack_.AddPage(&carSelector.Get());
  if (repairButton.Live()) repairButton->GetNode().SetActive(false);
  if (tapRepairButton.Live()) tapRepairButton->GetNode().SetActive(false);
  if (tireButton.Live()) tireButton->GetNode().SetActive(false);
  if (UI_GaragePointLooker* l = looker()) l->Hide();
  if (cleanButton.Live()) cleanButton->GetNode().SetActive(true);
  if (settingButton.Live()) settingButton->GetNode().SetActive(true);
  if (sectionPane.Live()) sectionPane->GetNode().SetActive(false);
  // The hooks must be handed over before UpdateRimSlots runs below; with an empty list no rim
  // would be hung.
  rslots.slots = rimSlots;
  if (auto& pd = DataManager::Ins().playerData) {
    Ref<PageGarage> self(*this);
    // The player data is held by the data manager and not by this page, so the callback tests that
    // the page is still there.
    pd->rimInventoryChanged.Add(
        [self] {
          if (self.Live()) self->UpdateRimSlots();
        },
        self.Token());
  }
  UpdateRimSlots();
  HideTipBar();
  SetBrandBanner({}, 0);
  PageLoader::SetBlackMarginVisible(true);
  if (brandImage.Live()) brandOriginPos = ui::ElementOf(brandImage->GetNode()).AnchoredPosition();
}

// Null until a car with a looker has been set, so callers test the result.
UI_GaragePointLooker* PageGarage::looker() const {
  return looker_.TryGet();
}

void PageGarage::OnDestroy() {
  if (UI_GaragePointLooker* l = looker()) l->Destroy();
}

// Makes a car the one on show: replaces the looker and its buttons, centres the orbit on the car
// and puts the car into display state. A dead Ref clears the stored car and leaves looker and
// orbit as they were.
void PageGarage::SetStructure(Ref<CarStructure> car) {
  structure_ = car;
  if (!car.Live()) return;
  // Cars whose model names no looker of its own get the generated one.
  if (car->pointLooker.empty()) car->pointLooker = defaultPointLooker;
  // The old buttons go first, while the old looker can still be reached; after the Reset the page
  // has no handle on them.
  if (UI_GaragePointLooker* old = looker()) old->DestroyButtons();
  looker_.Reset();
  if (Node* made = car->GetCreateLooker()) {
    if (auto* l = made->Get<UI_GaragePointLooker>()) {
      looker_ = Ref<UI_GaragePointLooker>(*l);
      l->buttonTemplate = pointButtonTemplate;
      if (pageCamera.Live() && pointSelectorParent.Live()) l->Init(*pageCamera, *pointSelectorParent, *car);
    }
  }
  if (!orbit_.Live() && pageCamera.Live()) {
    if (auto* o = pageCamera->GetNode().Get<UIMouseOrbit>()) orbit_ = Ref<UIMouseOrbit>(*o);
  }
  if (UIMouseOrbit* o = orbit()) {
    // The orbit turns about the middle of the car, a little above its floor.
    const Vec3 centre = looker_.Live() && looker_->orbitCenter.Live()
                            ? looker_->orbitCenter->Position()
                            : car->GetNode().Position() + Vec3(0, kOrbitCentreHeight, 0);
    o->Init(centre, this);
    o->on = true;
    // The view of the first Init becomes the home view. Later cars recentre the orbit but return
    // to that same view, so changing cars does not shift it.
    if (!originTaken_) {
      originCamData = o->data;
      originTaken_ = true;
    } else {
      ReturnToOriginOrbit();
    }
  }
  // On show: the car stands still and silent, without its driver, with every dropped part back on.
  if (DriftCarV4* controller = car->car()) {
    controller->Reset();
    CarPlayback::ResetPlayback(*controller);
    controller->InitNoneDriverInput();
  }
  Node& root = car->GetNode();
  if (DriftAudio* audio = root.Get<DriftAudio>()) audio->SetEnabled(false);
  // The body roll may be missing, and the harness is reached through it, which is why a null
  // `roll` yields a null harness further down.
  BodyRoll* roll = car->bodyRoll();
  if (roll) roll->showCase = true;
  if (SteerWheel* wheel = root.Get<SteerWheel>(); wheel && wheel->driver.Live()) wheel->driver->SetActive(false);
  car->CollectDropedParts(true);
  if (Harness* harness = roll ? roll->harness() : nullptr) {
    harness->Loff();
    harness->Roff();
  }
}

void PageGarage::ReturnToOriginOrbit() {
  if (UIMouseOrbit* o = orbit()) o->LerpTo(originCamData, 0.00005f);
}

void PageGarage::SetBrandBanner(const std::string& brand, float offsetY) {
  if (!brandImage.Live()) return;
  // A brand without a banner picture hides the banner.
  std::shared_ptr<ui::Sprite> sprite;
  // A brand named `abc` looks for `Brand/abc_banner`. An empty name, or one that makes a path
  // IsSafePath refuses, loads nothing, and the banner is hidden.
  if (const std::string path = "Brand/" + brand + "_banner"; !brand.empty() && Resources::IsSafePath(path)) {
    sprite = GetWorld().GetResources().Load<ui::Sprite>(path);
  }
  if (sprite) {
    brandImage->SetSprite(*sprite);
    // The native size comes from the picture, so it is applied after the sprite has been set.
    brandImage->SetNativeSize();
  }
  brandImage->GetNode().SetActive(sprite != nullptr);
  ui::ElementOf(brandImage->GetNode()).SetAnchoredPosition(brandOriginPos + Vec2(0, offsetY));
}

void PageGarage::ShowTipBar(const std::string& msg) {
  if (!tipBar.Live()) return;
  // The bar stays up until HideTipBar is called; the exterior, interior and paint sections do that
  // on Exit, so a tip doesn't outlast its section.
  tipBar->SetActive(true);
  if (tipText.Live()) tipText->SetText(msg);
}

void PageGarage::HideTipBar() {
  if (tipBar.Live()) tipBar->SetActive(false);
}

void PageGarage::BackButtonClicked() {
  pageStack_.Return();
}

// Runs once from OnStart and again whenever the player data reports a change in the rims.
void PageGarage::UpdateRimSlots() {
  auto& pd = DataManager::Ins().playerData;
  if (pd) rslots.SetRims(GetWorld(), pd->GetInventoryRims());
}

void PageGarage::ToggleClean() {
  // Hides the interface as a whole for a clear look at the car. While it is hidden, CanvasUp
  // ignores taps but dragging still turns the camera.
  if (uihoder.Live()) uihoder->SetActive(!uihoder->Active());
}

void PageGarage::LateUpdate() {
  // Follows the setting each frame, so whoever changes the flag needs no link to this page.
  if (floorMirror.Live()) floorMirror->SetActive(!SettingData::tempDisabledFloorMirror);
}

void PageGarage::ShowSetting() {
  UISettingPane& pane = UISettingPane::Show(nullptr);
  Ref<UISettingPane> shown(pane);
  Ref<PageGarage> self(*this);
  pane.SetCloseCallback([shown, self] {
    // The pane and the page are tested separately, as either may be gone by the time the callback
    // runs. Closing the pane without a language change does nothing here.
    if (shown.Live() && shown->languageChanged() && self.Live()) self->ReloadPage();
  });
}

void PageGarage::ReloadPage() {
  // The garage is built in the language it opens in: load it again behind the wait screen.
  UIPleaseWait::ShowProcessing();
  // The load is put off so that the wait screen can appear first. The lambda captures nothing, so
  // it does not depend on the page still existing.
  Updater::Later([] { PageManager::LoadScene("Scenes/UI/Garage"); }, 6);
}

void PageGarage::CanvasDown() {
  dragStarted = false;
  // Real time is used, not scaled game time, so the length of a press is measured as the player
  // feels it.
  downTime = GetWorld().Time().realTime;
  if (UIMouseOrbit* o = orbit()) o->RollEnabled = true;
}

void PageGarage::CanvasDragBegin() {
  dragStarted = true;
  // Ends a camera move still in progress, which would otherwise pull against the player's drag.
  if (UIMouseOrbit* o = orbit()) o->FinishLerp();
}

void PageGarage::CanvasUp(Vec2 screenPoint) {
  // A tap is a press without a drag, released in under 1 s. Pressed at 12.0 and released at 12.4
  // it counts; released at 13.0 it does not, because the comparison is strict.
  const bool click = !dragStarted && GetWorld().Time().realTime - downTime < CLICK_THRESHOLD;
  // Done before the early returns below, so that rolling also ends after a drag or a long press.
  if (UIMouseOrbit* o = orbit()) o->RollEnabled = false;
  if (!click) return;
  if (uihoder.Live() && !uihoder->Active()) return;
  if (!pageCamera.Live()) return;
  auto* physics = PhysicsSystem::Of(GetWorld());
  if (!physics) return;
  auto* ui = ui::UiSystem::Of(GetWorld());
  if (!ui) return;
  const glm::ivec2 size = glm::ivec2(ui->ScreenSize());
  const auto [origin, direction] = pageCamera->ScreenPointToRay(screenPoint, size);
  // The ray tests just the car's collider layer, so other colliders standing in front of the car
  // do not block the tap.
  if (physics->Physics().Raycast(origin, direction, 1e6f, PhysicsLayers::Mask({"CarCollider"}))) ClickedCar();
}

void PageGarage::ClickedCar() {
  // A car being viewed in the shop cannot be modified, so the tap is ignored.
  if (carSelector.Live() && carSelector->shopCar()) return;
  // A count below 2 means nothing lies on top of the selector. Once the modify page is pushed the
  // count is 2, and further taps on the car do not push it again.
  if (pageStack_.Count() < 2 && modifyPage_) pageStack_.AddPage(modifyPage_.get());
}

}  // namespace cs
