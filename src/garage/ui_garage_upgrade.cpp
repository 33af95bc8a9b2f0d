/*
 * Runs the upgrade panes for the engine and its intake kit. A pane hands the page to its sections
 * and opens the one picked in the toggle group. A section shows its level knobs, the effect of the
 * next level and the price; its button leads to __Upgrade, which takes the price and then lets
 * DoUpgrade raise the level, refresh the figures and save. Levels are stored in the car's engine
 * data or its intake kit, while figures and prices come from level tables. Init must precede
 * Enter, as a section finds the car through its page.
 */
#include "garage/ui_garage_upgrade.h"

#include "car/assembly/car_structure.h"
#include "car/assembly/engine_structure.h"
#include "data/car_data.h"
#include "data/data_manager.h"
#include "data/engine_data.h"
#include "data/player_data.h"
#include "data/tx_database.h"
#include "engine/base/log.h"
#include "engine/scene/node.h"
#include "engine/scene/world.h"
#include "engine/ui/element.h"
#include "garage/page_garage.h"
#include "garage/ui_buy_button.h"
#include "garage/ui_garage_engine.h"
#include "garage/ui_garage_point_looker.h"
#include "garage/ui_mouse_orbit.h"
#include "ui/framework/message_box.h"
#include "ui/framework/script_localization.h"
#include "ui/framework/toggle_button.h"

#include <fmt/format.h>

#include <algorithm>

namespace cs {

namespace {

constexpr const char* kGreen = "<color=#9AFE2E>";
constexpr const char* kRed = "<color=#ff0000ff>";
constexpr const char* kWhite = "<color=#ffffffff>";
constexpr const char* kLevelColour = "<color=#FACC2E>";

/// Figures in the general number format: the shortest text that reads back as the same number.
std::string G(float value) {
  return fmt::format("{}", value);
}

/// -1 worse, 0 equal, 1 better.
int Compare(float a, float b, bool reverse) {
  // reverse is for figures where less is better, such as weight: going from 10 to 6 gives 1 with
  // it and -1 without.
  if (a == b) return 0;
  const bool better = reverse ? b < a : b > a;
  return better ? 1 : -1;
}

// getColor only opens a tag, which the last "</color>" closes; the arrow between them brings a
// complete tag of its own. From 10.5 to 12.5 both the new figure and the arrow are green.
std::string HpLine(float cur, float next) {
  return ScriptLocalization::HP() + " +" + G(cur) + ">" + UpgradeSection::getColor(cur, next) + "+" + G(next) +
         UpgradeSection::getUpOrDown(cur, next) + "</color>\n";
}

// Compares in reverse, so a lighter next level shows green. Unlike HpLine it ends without a line
// break, so a caller that adds more text has to supply one.
std::string WeightLine(float cur, float next) {
  return ScriptLocalization::Weight() + " " + UpgradeSection::getSignString(cur) + ">" +
         UpgradeSection::getColor(cur, next, true) + UpgradeSection::getSignString(next) +
         UpgradeSection::getUpOrDown(cur, next, true) + "</color>";
}

}  // namespace

// ---- knobs ----

void UpgradeNobs::OnCreate() {
  // Knobs laid out before the first activation are already in the list.
  if (!list.empty()) return;
  // Takes over knobs already placed as children. The template nob is left out, since
  // OnCountChanged destroys surplus entries of this list and hides the template separately.
  for (Node& child : GetNode().Children()) {
    auto* image = child.Get<ui::Image>();
    if (!image || (nob.Live() && image == nob.TryGet())) continue;
    list.emplace_back(*image);
  }
  OnCountChanged(nobCount);
}

ui::Image& UpgradeNobs::MakeNob() {
  Node& node = GetNode().AddChild("Nob");
  auto& image = node.Add<ui::Image>();
  if (const ui::Image* model = nob.TryGet()) {
    ui::ElementOf(node).SetSizeDelta(ui::ElementOf(model->GetNode()).SizeDelta());
    image.SetSprite(model->GetSprite());
    image.SetType(model->Type());
    image.SetColour(model->Colour());
    image.SetSlant(model->Slant());
  }
  // Knobs only display a level, so they must not catch the pointer from what lies behind them.
  image.SetTakesPointer(false);
  return image;
}

// Brings the row to exactly c knobs, never fewer than zero, and lays it out again from scratch, so
// it can be called at any time with any count.
void UpgradeNobs::OnCountChanged(int c) {
  c = std::max(c, 0);
  if (nob.Live()) nob->GetNode().SetActive(false);
  // Dead entries go first; otherwise they would count towards the size and the row would come out
  // short.
  std::erase_if(list, [](const Ref<ui::Image>& image) { return !image.Live(); });
  while (static_cast<int>(list.size()) > c) {
    list.back()->GetNode().Destroy();
    list.pop_back();
  }
  while (static_cast<int>(list.size()) < c) list.emplace_back(MakeNob());
  const float w = nob.Live() ? ui::ElementOf(nob->GetNode()).SizeDelta().x : 0.0f;
  // The row is centred on its parent and x is the left edge of each knob, matching the pivot set
  // below. Four knobs 20 wide with a gap of 5 take 95, so they start at -47.5, -22.5, 2.5 and
  // 27.5.
  float total = w * c;
  if (c > 1) total += gap * (c - 1);
  float x = -total / 2;
  for (auto& image : list) {
    Node& node = image->GetNode();
    node.SetActive(true);
    auto& element = ui::ElementOf(node);
    element.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    element.SetPivot({0, 0.5f});
    element.SetAnchoredPosition({x, 0});
    x += w + gap;
  }
}

void UpgradeNobs::SetNobCount(int count, int activeCount) {
  nobCount = count;
  OnCountChanged(count);
  // An active count above the total simply fills the row. With 5 knobs and 2 active, indices 0 and
  // 1 are filled.
  const int filled = std::min(activeCount, count);
  for (int i = 0; i < static_cast<int>(list.size()); ++i) {
    if (!list[i].Live()) continue;
    list[i]->SetFillCentre(i < filled);
    // AnimateActive may have been cut off halfway and left a knob shrunk, so the size is restored
    // here.
    list[i]->GetNode().SetLocalScale({1, 1, 1});
  }
}

// Shrinks the knob of the level just reached, fills it while it is too small to see, then lets it
// grow back. The count starts at one, so level 3 animates index 2; a level with no knob does
// nothing.
void UpgradeNobs::AnimateActive(int activeCount) {
  const int i = activeCount - 1;
  if (i < 0 || i >= static_cast<int>(list.size()) || !list[i].Live()) return;
  Ref<ui::Image> knob = list[i];
  Node& node = knob->GetNode();
  TweenRunner& tweens = node.GetWorld().Tweens();
  Scale(tweens, node, {0, 0, 0}, 0.25f).OnComplete([knob, &tweens] {
    // The row may be rebuilt during the quarter second before this runs, so the callback holds a
    // Ref and checks it again.
    if (!knob.Live()) return;
    knob->SetFillCentre(true);
    Scale(tweens, knob->GetNode(), {1, 1, 1}, 0.3f).SetEase(Ease::BackOut);
  });
}

// ---- sections ----

void UpgradeSection::OnCreate() {
  Ref<UpgradeSection> self(*this);
  if (upgradeButton.Live()) upgradeButton->onClick.Connect(self, [this] { __Upgrade(); });
}

void UpgradeSection::Init(PageGarage* owner) {
  page = owner;
}

// Looks the engine up anew on each call, so a section follows whichever car the page holds. The
// result is null without a page, a car or car data, and callers have to allow for that.
EngineData* UpgradeSection::data() const {
  CarStructure* car = page ? page->structure().TryGet() : nullptr;
  if (!car || !car->data()) return nullptr;
  return car->data()->engine.get();
}

void UpgradeSection::Enter() {
  Node& node = GetNode();
  // The rest rotation is taken on the first entry only. Later the node might be caught in the
  // middle of a turn, and that tilt would become the new rest pose.
  if (!restTaken_) {
    restRotation_ = node.LocalRotation();
    restTaken_ = true;
  }
  // Ends a turn still running from an earlier entry, so that two don't drive the node at once, and
  // puts the node back in its rest pose before the next one begins.
  turn_.Stop();
  node.SetLocalRotation(restRotation_);
  node.SetActive(true);
  turn_ = RotateFrom(node.GetWorld().Tweens(), node, {-90, 90, 0}, 0.8f).SetEase(Ease::BackOut);
  DoEnter();
}

void UpgradeSection::Exit() {
  GetNode().SetActive(false);
}

void UpgradeSection::__Upgrade() {
  auto pd = DataManager::Ins().playerData;
  if (!pd) return;
  const Price price = GetUpgradePrice();
  // Payment comes first, and DoUpgrade runs only if it went through. When it is refused, a price
  // without gold can only be short of cash; a price with gold brings up the gold message.
  if (pd->ChangeCoinGold(-price)) {
    DoUpgrade();
  } else if (price.gold == 0) {
    MessageBox::ShowNotEnoughCash();
  } else {
    MessageBox::ShowNotEnoughGold();
  }
}

// Gives a finished piece of text with its own closing tag, or nothing when the figures are equal.
std::string UpgradeSection::getUpOrDown(float a, float b, bool reverse) {
  switch (Compare(a, b, reverse)) {
    case 1:
      return std::string(kGreen) + "▲</color>";
    case -1:
      return std::string(kRed) + "▼</color>";
    default:
      return {};
  }
}

// Gives only an opening tag, and the caller must add "</color>". Equal figures get white and not
// an empty string, so that closing tag has a partner in every case.
std::string UpgradeSection::getColor(float a, float b, bool reverse) {
  switch (Compare(a, b, reverse)) {
    case 1:
      return kGreen;
    case -1:
      return kRed;
    default:
      return kWhite;
  }
}

// A negative number brings its own minus sign, so only positive ones need a plus: 2.5 gives
// "+2.5kg" and -1.5 gives "-1.5kg".
std::string UpgradeSection::getSignString(float a) {
  if (a == 0) return "+0kg";
  if (a > 0) return "+" + G(a) + "kg";
  return G(a) + "kg";
}

// Meant for a level below the top, as it names the following one too: level 2 reads "Lv.2>Lv.3".
std::string UpgradeSection::LevelLine(int level) {
  return fmt::format("{}Lv.{}>Lv.{}</color>\n", kLevelColour, level, level + 1);
}

void UpgradeSection::ShowUpgrade(bool more, Price price, const std::string& text) {
  if (upgradeButton.Live()) {
    // The button is offered only while a level is left to buy, since __Upgrade takes the price
    // before any level is compared. The effect text below is set either way.
    upgradeButton->GetNode().SetActive(more);
    if (more) {
      if (auto* label = upgradeButton->GetNode().GetInChildren<UI_BuyButton>()) label->SetPrice(price);
    }
  }
  if (effectText.Live()) effectText->SetText(text);
}

void UpgradeSection::RefreshEngineInfo() {
  CarStructure* car = page ? page->structure().TryGet() : nullptr;
  if (car && car->data() && page->engineInfo.Live()) page->engineInfo->SetData(*car->data());
}

// ---- the engine's own tables ----

const EngineDefine* UI_GarageEngineLevelSection::define() const {
  const EngineData* engine = data();
  return engine ? engine->def() : nullptr;
}

Price UI_GarageEngineLevelSection::GetUpgradePrice() {
  // level() is the level already owned, so what is shown and charged is the record after it.
  return LevelPrice(level() + 1);
}

void UI_GarageEngineLevelSection::DoEnter() {
  if (progress.Live()) progress->SetNobCount(maxLevel(), level());
  UpdateInfo();
}

void UI_GarageEngineLevelSection::DoUpgrade() {
  if (level() < maxLevel()) {
    // The level has to change first, because the knob, the engine info and the save all use the
    // new value. Going from 2 to 3 calls AnimateActive(3), which fills the third knob.
    SetLevel(level() + 1);
    if (progress.Live()) progress->AnimateActive(level());
    RefreshEngineInfo();
    DataManager::Ins().Save(true);
  }
  UpdateInfo();
}

void UI_GarageEngineLevelSection::UpdateInfo() {
  const bool more = level() < maxLevel();
  // At the top level there is no next record to price, so zero is passed and the lookup is
  // skipped.
  ShowUpgrade(more, more ? GetUpgradePrice() : Price::Zero, InfoText());
}

namespace {

// The pointer to member lets the four engine sections share this code, each naming its own level
// field. No engine reads as level 0, and Raise below then does nothing.
int Level(const EngineData* engine, std::int32_t EngineData::*field) {
  return engine ? engine->*field : 0;
}

void Raise(EngineData* engine, std::int32_t EngineData::*field, int value) {
  if (engine) engine->*field = value;
}

}  // namespace

int UI_GarageEngineMainUpgrade::level() const {
  return Level(data(), &EngineData::engineLevel);
}
int UI_GarageEngineMainUpgrade::maxLevel() const {
  // Without a definition the top level is 0, so no further level is offered. The other engine
  // sections follow the same rule.
  return define() ? define()->MaxEngineLevel() : 0;
}
void UI_GarageEngineMainUpgrade::SetLevel(int value) {
  Raise(data(), &EngineData::engineLevel, value);
}
Price UI_GarageEngineMainUpgrade::LevelPrice(int l) const {
  if (!define()) return Price::Zero;
  const EngineLevel record = define()->GetEngineLevel(l);
  return Price(record.cash(), record.gems);
}
std::string UI_GarageEngineMainUpgrade::InfoText() const {
  const EngineDefine* def = define();
  if (!def) return {};
  const int l = level();
  const EngineLevel cur = def->GetEngineLevel(l);
  // At the top only the current figures are listed, as there is no following record to compare
  // with. The sections below split their text the same way.
  if (l >= maxLevel()) {
    return std::string(kLevelColour) + ScriptLocalization::Garage::Max_Level() + " (0~" + G(cur.torqueLimit) +
           ScriptLocalization::HP() + ")</color>\n" + ScriptLocalization::HP_Limit() + " +" + G(cur.torqueLimit) +
           "\n" + ScriptLocalization::HP() + " +" + G(cur.torqueAdd) + "\n" + ScriptLocalization::Weight() + " " +
           getSignString(cur.massAdd) + "\n";
  }
  const EngineLevel next = def->GetEngineLevel(l + 1);
  return LevelLine(l) + ScriptLocalization::HP_Limit() + " " + G(cur.torqueLimit) + ">" +
         getColor(cur.torqueLimit, next.torqueLimit) + " " + G(next.torqueLimit) +
         getUpOrDown(cur.torqueLimit, next.torqueLimit) + "</color>\n" + HpLine(cur.torqueAdd, next.torqueAdd) +
         WeightLine(cur.massAdd, next.massAdd);
}

int UI_GarageEngineCamshaftsUpgrade::level() const {
  return Level(data(), &EngineData::camshaftsLevel);
}
int UI_GarageEngineCamshaftsUpgrade::maxLevel() const {
  return define() ? define()->MaxCamshaftsLevel() : 0;
}
void UI_GarageEngineCamshaftsUpgrade::SetLevel(int value) {
  Raise(data(), &EngineData::camshaftsLevel, value);
}
Price UI_GarageEngineCamshaftsUpgrade::LevelPrice(int l) const {
  if (!define()) return Price::Zero;
  const CamshaftsLevel record = define()->GetCamshaftsLevel(l);
  return Price(record.cash(), record.gems);
}
std::string UI_GarageEngineCamshaftsUpgrade::InfoText() const {
  const EngineDefine* def = define();
  if (!def) return {};
  const int l = level();
  const CamshaftsLevel cur = def->GetCamshaftsLevel(l);
  if (l >= maxLevel()) {
    return std::string(kLevelColour) + ScriptLocalization::Garage::Max_Level() + "</color>\n" +
           ScriptLocalization::HP() + " +" + G(cur.torqueAdd) + "\n" + ScriptLocalization::Weight() + " " +
           getSignString(cur.massAdd) + "\n";
  }
  const CamshaftsLevel next = def->GetCamshaftsLevel(l + 1);
  // Adds the line break that WeightLine leaves off.
  return LevelLine(l) + HpLine(cur.torqueAdd, next.torqueAdd) + WeightLine(cur.massAdd, next.massAdd) + "\n";
}

int UI_GarageEngineTransmissionUpgrade::level() const {
  return Level(data(), &EngineData::transmissionLevel);
}
int UI_GarageEngineTransmissionUpgrade::maxLevel() const {
  return define() ? define()->MaxTransmissionLevel() : 0;
}
void UI_GarageEngineTransmissionUpgrade::SetLevel(int value) {
  Raise(data(), &EngineData::transmissionLevel, value);
}
Price UI_GarageEngineTransmissionUpgrade::LevelPrice(int l) const {
  if (!define()) return Price::Zero;
  const TransmissionLevel record = define()->GetTransmissionLevel(l);
  return Price(record.cash(), record.gems);
}
std::string UI_GarageEngineTransmissionUpgrade::InfoText() const {
  const EngineDefine* def = define();
  if (!def) return {};
  const int l = level();
  const TransmissionLevel cur = def->GetTransmissionLevel(l);
  const std::string efficiency = ScriptLocalization::Garage::Efficiency();
  if (l >= maxLevel()) {
    return std::string(kLevelColour) + ScriptLocalization::Garage::Max_Level() + "</color>\n" + efficiency + " " +
           G(cur.efficiency) + "%\n" + ScriptLocalization::HP() + " +" + G(cur.torqueAdd) + "\n" +
           ScriptLocalization::Weight() + " " + getSignString(cur.massAdd) + "\n";
  }
  const TransmissionLevel next = def->GetTransmissionLevel(l + 1);
  // The efficiency is printed as stored with a percent sign after it, so the table must hold 85.5
  // for 85.5%, not 0.855.
  return LevelLine(l) + efficiency + " " + G(cur.efficiency) + "%>" + getColor(cur.efficiency, next.efficiency) + " " +
         G(next.efficiency) + "%" + getUpOrDown(cur.efficiency, next.efficiency) + "</color>\n" +
         HpLine(cur.torqueAdd, next.torqueAdd) + WeightLine(cur.massAdd, next.massAdd);
}

int UI_GarageEngineECUUpgrade::level() const {
  return Level(data(), &EngineData::ecuLevel);
}
int UI_GarageEngineECUUpgrade::maxLevel() const {
  return define() ? define()->MaxECULevel() : 0;
}
void UI_GarageEngineECUUpgrade::SetLevel(int value) {
  Raise(data(), &EngineData::ecuLevel, value);
}
Price UI_GarageEngineECUUpgrade::LevelPrice(int l) const {
  if (!define()) return Price::Zero;
  const ECULevel record = define()->GetECULevel(l);
  return Price(record.cash(), record.gems);
}
// ECU levels are described by power and engine speed only, so there is no weight line here.
std::string UI_GarageEngineECUUpgrade::InfoText() const {
  const EngineDefine* def = define();
  if (!def) return {};
  const int l = level();
  const ECULevel cur = def->GetECULevel(l);
  const std::string rpm = ScriptLocalization::Garage::Max_RPM();
  if (l >= maxLevel()) {
    return std::string(kLevelColour) + ScriptLocalization::Garage::Max_Level() + "</color>\n" +
           ScriptLocalization::HP() + " +" + G(cur.torqueAdd) + "\n" + rpm + " +" + G(cur.rpmAdd) + "\n";
  }
  const ECULevel next = def->GetECULevel(l + 1);
  return LevelLine(l) + HpLine(cur.torqueAdd, next.torqueAdd) + rpm + " +" + G(cur.rpmAdd) + ">" +
         getColor(cur.rpmAdd, next.rpmAdd) + "+" + G(next.rpmAdd) + getUpOrDown(cur.rpmAdd, next.rpmAdd) + "</color>\n";
}

// ---- the intake kit's tables ----

IntakeKitData* KitUpgradeBase::kit() const {
  EngineData* engine = data();
  return engine ? engine->intakeKit.get() : nullptr;
}

// The level tables belong to the database and are shared by all kits; they don't come from the
// fitted kit's definition.
const IntakeLevels* KitUpgradeBase::tables() const {
  auto& db = DataManager::Ins().database;
  return db ? &db->dbEngines.intakeLevels : nullptr;
}

// A missing kit or definition counts as not turbo.
bool KitUpgradeBase::KitIsTurbo() const {
  const IntakeKitData* k = kit();
  const IntakeKitDefine* def = k ? k->def() : nullptr;
  return def && def->turbo;
}

Price KitUpgradeBase::GetUpgradePrice() {
  const IntakePartLevel record = GetLevelData(level() + 1);
  return Price(record.cash(), record.gems);
}

void KitUpgradeBase::DoEnter() {
  if (IsAvaliable()) {
    if (progress.Live()) {
      // The row is switched on again because the other branch hides it, and the same section may
      // be entered later with a kit that does support the part.
      progress->GetNode().SetActive(true);
      progress->SetNobCount(maxLevel(), level());
    }
    UpdateInfo();
  } else {
    if (progress.Live()) progress->GetNode().SetActive(false);
    if (effectText.Live()) effectText->SetText(ScriptLocalization::Not_Available());
    if (upgradeButton.Live()) upgradeButton->GetNode().SetActive(false);
  }
}

void KitUpgradeBase::DoUpgrade() {
  if (level() < maxLevel()) {
    SetLevel(level() + 1);
    if (progress.Live()) progress->AnimateActive(level());
    RefreshEngineInfo();
    CarStructure* car = page ? page->structure().TryGet() : nullptr;
    // SetLevel changed only the stored data, so the kit is also handed to the assembled engine of
    // the car on show.
    if (car && car->engine() && kit()) car->engine()->Install(*kit());
    DataManager::Ins().Save(true);
  }
  UpdateInfo();
}

void KitUpgradeBase::UpdateInfo() {
  const bool more = level() < maxLevel();
  ShowUpgrade(more, more ? GetUpgradePrice() : Price::Zero, InfoText());
}

std::string KitUpgradeBase::InfoText() {
  const int l = level();
  const IntakePartLevel cur = GetLevelData(l);
  const std::string hp = ScriptLocalization::HP();
  if (l >= maxLevel()) {
    return std::string(kLevelColour) + ScriptLocalization::Garage::Max_Level() + "</color>\n" + hp + " +" +
           G(cur.torqueAdd) + "\n" + hp + " +" + G(cur.torquePercent) + "%\n" + ScriptLocalization::Weight() + " " +
           getSignString(cur.massAdd) + "\n";
  }
  const IntakePartLevel next = GetLevelData(l + 1);
  // A kit part gives both a flat gain and a percentage, hence two lines under the same HP label.
  return LevelLine(l) + HpLine(cur.torqueAdd, next.torqueAdd) + hp + " +" + G(cur.torquePercent) + "%>" +
         getColor(cur.torquePercent, next.torquePercent) + "+" + G(next.torquePercent) + "%" +
         getUpOrDown(cur.torquePercent, next.torquePercent) + "</color>\n" + WeightLine(cur.massAdd, next.massAdd);
}

// The four kit sections differ only in which level field and which table they use. Without a kit
// the level reads 0 and SetLevel does nothing; without tables the top level is 0, so no upgrade is
// offered.
int UI_GarageHS::level() {
  return kit() ? kit()->HSLevel : 0;
}
int UI_GarageHS::maxLevel() {
  return tables() ? tables()->MaxHSLevel() : 0;
}
IntakePartLevel UI_GarageHS::GetLevelData(int l) {
  // An empty record stands in when there are no tables, so the price and text code can run without
  // checking for them.
  return tables() ? tables()->GetHSLevel(l) : IntakePartLevel{};
}
void UI_GarageHS::SetLevel(int l) {
  if (kit()) kit()->HSLevel = l;
}

int UI_GarageTurbo::level() {
  return kit() ? kit()->TurboLevel : 0;
}
int UI_GarageTurbo::maxLevel() {
  return tables() ? tables()->MaxTurboLevel() : 0;
}
IntakePartLevel UI_GarageTurbo::GetLevelData(int l) {
  return tables() ? tables()->GetTurboLevel(l) : IntakePartLevel{};
}
void UI_GarageTurbo::SetLevel(int l) {
  if (kit()) kit()->TurboLevel = l;
}

int UI_GarageIC::level() {
  return kit() ? kit()->ICLevel : 0;
}
int UI_GarageIC::maxLevel() {
  return tables() ? tables()->MaxICLevel() : 0;
}
IntakePartLevel UI_GarageIC::GetLevelData(int l) {
  return tables() ? tables()->GetICLevel(l) : IntakePartLevel{};
}
void UI_GarageIC::SetLevel(int l) {
  if (kit()) kit()->ICLevel = l;
}

int UI_GarageAF::level() {
  return kit() ? kit()->AFLevel : 0;
}
int UI_GarageAF::maxLevel() {
  return tables() ? tables()->MaxAFLevel() : 0;
}
IntakePartLevel UI_GarageAF::GetLevelData(int l) {
  return tables() ? tables()->GetAFLevel(l) : IntakePartLevel{};
}
void UI_GarageAF::SetLevel(int l) {
  if (kit()) kit()->AFLevel = l;
}

// ---- the panes ----

void UpgradePane::Init(PageGarage* owner) {
  page = owner;
  orbit = owner ? owner->orbit() : nullptr;
  const std::vector<UpgradeSection*> sections = Sections();
  std::vector<ISection*> group;
  for (UpgradeSection* section : sections) {
    if (section) section->Init(owner);
    // A missing section is still added, as null, so that positions in the group keep matching the
    // toggle buttons.
    group.push_back(section);
  }
  sectionGroup.Init(group);
  Ref<UpgradePane> self(*this);
  if (buttonGroup.Live()) {
    buttonGroup->onSelection.Connect(self, [this](int i, ToggleButton*) { __SectionChanged(i); });
  }
}

void UpgradePane::__SectionChanged(int i) {
  // An index out of range or without a section leaves the open one as it is.
  if (i < 0 || i >= static_cast<int>(sectionGroup.sections.size()) || !sectionGroup.sections[i]) return;
  sectionGroup.Goto(i);
}

void UpgradePane::Show() {
  if (hood) hood->StartHidding();
  if (orbit && page && page->looker() && page->looker()->engineUpgradeNode.Live()) {
    orbit->LerpTargetTo(*page->looker()->engineUpgradeNode, UIMouseOrbit::Method::Single, 1.0f);
  }
  GetNode().SetActive(true);
  // index is the section that was open at the last Hide, or the first one after Return.
  __SectionChanged(index);
  if (buttonGroup.Live()) buttonGroup->SetSelected(index, false);
  if (page && page->engineInfo.Live()) {
    page->engineInfo->GetNode().SetActive(true);
    CarStructure* car = page->structure().TryGet();
    if (car && car->data()) page->engineInfo->SetData(*car->data());
  }
}

void UpgradePane::Hide() {
  GetNode().SetActive(false);
  const int open = sectionGroup.Exit();
  // A negative result means no section was open, and the remembered one is then kept.
  if (open >= 0) index = open;
}

bool UpgradePane::Return() {
  GetNode().SetActive(false);
  sectionGroup.Exit();
  // Unlike Hide, this forgets the open section, so the next Show starts at the first.
  index = 0;
  return true;
}

// The order must match the toggle buttons, because the index of the pressed button picks the entry
// here.
std::vector<UpgradeSection*> UI_GarageEngineUpgrade::Sections() const {
  return {main.TryGet(), camshafts.TryGet(), transmission.TryGet(), ECU.TryGet()};
}

// The same rule holds here: hose is 0, turbo 1, intercooler 2 and airfilter 3.
std::vector<UpgradeSection*> UI_GarageKitUpgrade::Sections() const {
  return {hose.TryGet(), turbo.TryGet(), intercooler.TryGet(), airfilter.TryGet()};
}

}  // namespace cs
