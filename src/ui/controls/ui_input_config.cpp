/*
 * Runs the three layout editors, which share one cycle. Show instantiates the prefab and passes
 * the stored layout to Init, which keeps the designed layout in defaultData and then applies the
 * stored one. __Reset only puts defaultData back on the controls. __Back reads the controls into a
 * new data object, stores it in the settings and destroys the editor, so changes stay on the
 * controls until then.
 */
#include "ui/controls/ui_input_config.h"

#include "data/setting_data.h"
#include "engine/scene/node.h"
#include "engine/scene/world.h"
#include "ui/controls/ui_input_behavior.h"

namespace cs {
namespace {

ConfigRect RectOf(const Ref<ui::Element>& area) {
  return area.Live() ? UIInputBehavior::GetConfigRect(*area) : ConfigRect{};
}

void Place(const Ref<ui::Element>& area, const ConfigRect& r) {
  if (area.Live()) UIInputBehavior::SetConfigRect(*area, r);
}

// Gives null when the made node has no such editor; Show then skips Init and returns null too.
template <class Editor>
Editor* Open(Node& parent, const char* path) {
  Node& made = parent.GetWorld().Instantiate(path, &parent);
  return made.Get<Editor>();
}

}  // namespace

void UIInputConfigBase::BindButtons() {
  // The handlers are virtual, so this one binding reaches the __Back and __Reset of whichever
  // editor calls it.
  Ref<UIInputConfigBase> self(*this);
  if (backButton.Live()) backButton->onClick.Connect(self, [this] { __Back(); });
  if (resetButton.Live()) resetButton->onClick.Connect(self, [this] { __Reset(); });
}

UIInputGravityConfig* UIInputGravityConfig::Show(Node& parent) {
  auto* editor = Open<UIInputGravityConfig>(parent, PREFAB_PATH);
  if (editor) editor->Init(SettingData::Instance().inputGravityData);
  return editor;
}

void UIInputGravityConfig::Init(const std::shared_ptr<InputGravityData>& data) {
  // Must come before ApplyData: in the other order a reset would bring back the stored layout
  // instead of the designed one.
  defaultData = GenerateData();
  if (data && data->valid) ApplyData(*data);
  BindButtons();
}

std::shared_ptr<InputGravityData> UIInputGravityConfig::GenerateData() const {
  auto d = std::make_shared<InputGravityData>();
  d->valid = true;
  d->throttleRect = RectOf(throttle);
  d->brakeRect = RectOf(brake);
  d->handbrakeRect = RectOf(handbrake);
  d->reverseCam = RectOf(reverseCam);
  d->sensitive = Sensitive();
  // Without a slider the range is 75, the same default that UIGravityInput starts with.
  d->rotatory = rotatorySlider.Live() ? rotatorySlider->Value() : 75.0f;
  return d;
}

void UIInputGravityConfig::ApplyData(const InputGravityData& d) {
  // SetConfigRect skips a rectangle of zero or negative width, so such an area stays where it is
  // while the others move.
  Place(brake, d.brakeRect);
  Place(handbrake, d.handbrakeRect);
  Place(throttle, d.throttleRect);
  Place(reverseCam, d.reverseCam);
  SetSensitive(d.sensitive);
  if (rotatorySlider.Live()) rotatorySlider->SetValue(d.rotatory);
}

void UIInputGravityConfig::__Back() {
  // The controls are the source of the data, so they are read before the node is destroyed. A
  // UIGravityInput that holds the previous object keeps it until its next LoadConfig.
  SettingData::Instance().inputGravityData = GenerateData();
  GetNode().Destroy();
}

void UIInputGravityConfig::__Reset() {
  if (defaultData) ApplyData(*defaultData);
}

UIInputSteerWheelConfig* UIInputSteerWheelConfig::Show(Node& parent) {
  auto* editor = Open<UIInputSteerWheelConfig>(parent, PREFAB_PATH);
  if (editor) editor->Init(SettingData::Instance().inputSteerWheelData);
  return editor;
}

void UIInputSteerWheelConfig::Init(const std::shared_ptr<InputSteerWheelData>& data) {
  // The toggle's designed state is kept along with the areas, so a reset restores the wheel's mode
  // as well.
  defaultData = GenerateData();
  if (data && data->valid) ApplyData(*data);
  BindButtons();
}

std::shared_ptr<InputSteerWheelData> UIInputSteerWheelConfig::GenerateData() const {
  auto d = std::make_shared<InputSteerWheelData>();
  d->valid = true;
  d->throttleRect = RectOf(throttle);
  d->brakeRect = RectOf(brake);
  d->handbrakeRect = RectOf(handbrake);
  d->wheelRect = RectOf(wheel);
  d->reverseCam = RectOf(reverseCam);
  d->sensitive = Sensitive();
  // A missing toggle counts as a fixed stick.
  d->fixedStick = fixedStrickToggle.Live() ? fixedStrickToggle->IsOn() : true;
  return d;
}

void UIInputSteerWheelConfig::ApplyData(const InputSteerWheelData& d) {
  Place(brake, d.brakeRect);
  Place(handbrake, d.handbrakeRect);
  Place(throttle, d.throttleRect);
  Place(wheel, d.wheelRect);
  Place(reverseCam, d.reverseCam);
  SetSensitive(d.sensitive);
  if (fixedStrickToggle.Live()) fixedStrickToggle->SetIsOn(d.fixedStick);
}

void UIInputSteerWheelConfig::__Back() {
  // Replaces the wheel's layout alone; the tilt and arrow layouts are separate settings and keep
  // their values.
  SettingData::Instance().inputSteerWheelData = GenerateData();
  GetNode().Destroy();
}

void UIInputSteerWheelConfig::__Reset() {
  if (defaultData) ApplyData(*defaultData);
}

UIInputVirtualArrowConfig* UIInputVirtualArrowConfig::Show(Node& parent) {
  auto* editor = Open<UIInputVirtualArrowConfig>(parent, PREFAB_PATH);
  if (editor) editor->Init(SettingData::Instance().inputVirtualArrowData);
  return editor;
}

void UIInputVirtualArrowConfig::Init(const std::shared_ptr<InputVirtualArrowData>& data) {
  defaultData = GenerateData();
  // With no stored layout, or one not marked valid, the editor opens on the design.
  if (data && data->valid) ApplyData(*data);
  BindButtons();
}

std::shared_ptr<InputVirtualArrowData> UIInputVirtualArrowConfig::GenerateData() const {
  auto d = std::make_shared<InputVirtualArrowData>();
  d->valid = true;
  d->throttleRect = RectOf(throttle);
  d->brakeRect = RectOf(brake);
  d->handbrakeRect = RectOf(handbrake);
  // Each arrow has its own rectangle, so the two can differ in size and need not mirror each
  // other.
  d->leftRect = RectOf(left);
  d->rightRect = RectOf(right);
  d->reverseCam = RectOf(reverseCam);
  d->sensitive = Sensitive();
  return d;
}

void UIInputVirtualArrowConfig::ApplyData(const InputVirtualArrowData& d) {
  Place(brake, d.brakeRect);
  Place(handbrake, d.handbrakeRect);
  Place(throttle, d.throttleRect);
  Place(left, d.leftRect);
  Place(right, d.rightRect);
  Place(reverseCam, d.reverseCam);
  SetSensitive(d.sensitive);
}

void UIInputVirtualArrowConfig::__Back() {
  SettingData::Instance().inputVirtualArrowData = GenerateData();
  GetNode().Destroy();
}

void UIInputVirtualArrowConfig::__Reset() {
  // defaultData is applied, not handed over, so later edits leave it intact and reset can be used
  // repeatedly.
  if (defaultData) ApplyData(*defaultData);
}

void ShowInputConfig(Node& parent) {
  // Any value other than 1 or 2 opens the tilt editor. A setting of 7 does so too, in line with
  // UIInputManager, which falls back to scheme 0.
  switch (SettingData::Instance().control) {
    case 1:
      UIInputVirtualArrowConfig::Show(parent);
      break;
    case 2:
      UIInputSteerWheelConfig::Show(parent);
      break;
    default:
      UIInputGravityConfig::Show(parent);
      break;
  }
}

}  // namespace cs
