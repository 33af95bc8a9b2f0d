/*
 * Moves the car on display as chassis sliders change, working on a copy of its settings until the
 * pane closes. Showing the pane fills that copy, ccd, and the sliders from the car's data; each
 * bound slider handler then writes one field of ccd and applies the whole copy to the car. Hiding
 * stores ccd in the car's data and saves, so Init has to come first and every edit falls between
 * Show and Hide.
 */
#include "garage/ui_garage_config.h"

#include "car/assembly/body_roll.h"
#include "car/assembly/car_structure.h"
#include "data/car_data.h"
#include "data/data_manager.h"
#include "engine/scene/node.h"
#include "garage/page_garage.h"
#include "garage/ui_garage_point_looker.h"
#include "garage/ui_mouse_orbit.h"
#include "ui/framework/script_localization.h"

namespace cs {

void UI_GarageConfig::Init(PageGarage* owner, UIMouseOrbit* cameraOrbit) {
  page = owner;
  orbit = cameraOrbit;
  if (sliderHeight.Live()) sliderHeight->SetRange(CAR_HEIGHT_MIN, CAR_HEIGHT_MAX);
  if (sliderFCamber.Live()) sliderFCamber->SetRange(FRONT_CAMBER_MIN, FRONT_CAMBER_MAX);
  if (sliderRCamber.Live()) sliderRCamber->SetRange(REAR_CAMBER_MIN, REAR_CAMBER_MAX);
  // The flange sliders keep their own lower end and take just the upper one from the constants.
  if (sliderFFlance.Live()) sliderFFlance->SetRange(sliderFFlance->Min(), FRONT_FLANGE_MAX);
  if (sliderRFlance.Live()) sliderRFlance->SetRange(sliderRFlance->Min(), REAR_FLANGE_MAX);
  Ref<UI_GarageConfig> self(*this);
  auto bind = [&](const Ref<ui::Slider>& slider, void (UI_GarageConfig::*handler)(float)) {
    if (slider.Live()) slider->onValueChanged.Connect(self, [this, handler](float v) { (this->*handler)(v); });
  };
  // Handlers are connected after the ranges are set, so clamping during setup cannot reach Apply
  // through them.
  bind(sliderHeight, &UI_GarageConfig::__Height);
  bind(sliderFCamber, &UI_GarageConfig::__CamberF);
  bind(sliderRCamber, &UI_GarageConfig::__CamberR);
  bind(sliderFFlance, &UI_GarageConfig::__FlangeF);
  bind(sliderRFlance, &UI_GarageConfig::__FlangeR);
}

void UI_GarageConfig::Show() {
  GetNode().SetActive(true);
  if (orbit && page && page->looker() && page->looker()->configNode.Live()) {
    orbit->LerpTargetTo(*page->looker()->configNode, UIMouseOrbit::Method::Single, 1.0f);
  }
  FillValues();
  showing = true;
}

void UI_GarageConfig::Hide() {
  // Without the showing check, a second Hide would write an old ccd over newer settings. carData
  // is null when Show found no car, and then nothing is stored.
  if (showing && carData) {
    carData->config = std::make_shared<CarConfigData>(ccd);
    DataManager::Ins().Save(true);
  }
  GetNode().SetActive(false);
  showing = false;
}

void UI_GarageConfig::FillValues() {
  CarStructure* car = page ? page->structure().TryGet() : nullptr;
  carData = car ? car->data() : nullptr;
  if (!carData) return;
  ccd = carData->config ? *carData->config : CarConfigData{};
  // SetValue notifies the handlers, which write into ccd, so the sliders are filled from this
  // separate copy.
  const CarConfigData values = ccd;
  // Each slider's range is set before its value: an earlier car's narrower range must not clamp this one's.
  const bool adjustable = car->CanAdjustSuspensionHeight();
  if (heightRow.Live()) heightRow->SetActive(adjustable);
  if (sliderHeight.Live()) {
    const Vec2 range = adjustable ? car->GetSuspensionHeightRange() : Vec2(CAR_HEIGHT_MIN, CAR_HEIGHT_MAX);
    sliderHeight->SetRange(range.x, range.y);
    sliderHeight->SetValue(values.height);
  }
  if (sliderFCamber.Live()) sliderFCamber->SetValue(values.camberF);
  if (sliderRCamber.Live()) sliderRCamber->SetValue(values.camberR);
  if (sliderFFlance.Live()) sliderFFlance->SetValue(values.flangeF);
  if (sliderRFlance.Live()) sliderRFlance->SetValue(values.flangeR);
  const BodyRoll* roll = car->bodyRoll();
  const bool solid = roll && roll->rearSolidAxle;
  if (sliderRCamber.Live()) sliderRCamber->SetInteractable(!solid);
  if (rearCamberLabel.Live()) {
    rearCamberLabel->SetText(solid ? ScriptLocalization::Garage::Rear_Solid_Axle()
                                   : ScriptLocalization::Garage::Rear_Camber());
  }
}

void UI_GarageConfig::Apply() {
  CarStructure* car = page ? page->structure().TryGet() : nullptr;
  // ccd belongs to the car it was read from; if another car is on display by now, it is left
  // alone.
  if (car && carData && car->data() == carData) car->ApplyConfig(ccd);
}

void UI_GarageConfig::__Height(float v) {
  ccd.height = v;
  Apply();
}
void UI_GarageConfig::__Balance(float v) {
  ccd.balance = v;
  Apply();
}
void UI_GarageConfig::__CamberF(float v) {
  ccd.camberF = v;
  Apply();
}
void UI_GarageConfig::__CamberR(float v) {
  ccd.camberR = v;
  Apply();
}
void UI_GarageConfig::__FlangeF(float v) {
  ccd.flangeF = v;
  Apply();
}
void UI_GarageConfig::__FlangeR(float v) {
  ccd.flangeR = v;
  Apply();
}

}  // namespace cs
