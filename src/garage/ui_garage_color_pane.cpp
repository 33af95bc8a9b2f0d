/*
 * Previews paint and appliques on the garage car and stores them once paid for. Show opens the
 * pane for one paint spot and ShowApplique for appliques, with appliqueMode telling the two apart.
 * List clicks, the colour picker, the material stepper and the sliders edit previewColor or
 * previewAppli and put them on the car, while the car's stored data stays as it was. __Apply
 * charges the price from GetBuyPrice and copies the preview into the car data, and Close puts the
 * stored look back on the car. Show has to come before any picker or stepper use, because it
 * creates previewColor.
 */
#include "garage/ui_garage_color_pane.h"

#include "car/assembly/car_structure.h"
#include "data/car_data.h"
#include "data/data_manager.h"
#include "data/player_data.h"
#include "data/tx_database.h"
#include "engine/base/log.h"
#include "engine/scene/node.h"
#include "garage/color_picker.h"
#include "garage/page_garage.h"
#include "garage/ui_buy_button.h"
#include "garage/ui_garage_engine.h"
#include "garage/ui_garage_point_looker.h"
#include "garage/ui_part_item.h"
#include "garage/ui_part_item_list.h"
#include "ui/framework/message_box.h"
#include "ui/framework/rect_slider.h"
#include "ui/framework/toggle_button.h"
#include "ui/framework/ui_stepper.h"

#include <algorithm>
#include <cmath>

namespace cs {
namespace {

// Maps bytes from 0..255 to 0..1, so 51 becomes 0.2.
Vec4 Unit(Color32 c) {
  return Vec4(c.r, c.g, c.b, c.a) / 255.0f;
}

std::uint8_t Byte(float v) {
  // Clamping first keeps the cast within a byte, and rounding instead of cutting off lets a colour
  // pass through Unit and back unchanged.
  return static_cast<std::uint8_t>(std::nearbyint(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

constexpr Color32 kWhite{255, 255, 255, 255};

}  // namespace

void UI_GarageColorPane::Init(PageGarage* owner, UIMouseOrbit* cameraOrbit) {
  page = owner;
  orbit = cameraOrbit;
  Ref<UI_GarageColorPane> self(*this);
  if (itemList.Live()) itemList->OnItemClicked = [this](UI_PartItem* cell) { __ItemClicked(cell); };
  if (applyButton.Live()) applyButton->onClick.Connect(self, [this] { __Apply(); });
  if (scaleSlider.Live()) scaleSlider->onValueChanged.Connect(self, [this](Vec2 v) { __ScaleChanged(v); });
  if (offsetSlider.Live()) offsetSlider->onValueChanged.Connect(self, [this](Vec2 v) { __OffsetChanged(v); });
  if (colorPicker.Live()) colorPicker->OnColorChanged = [this](Vec4 c) { __ColorChanged(c); };
  if (palletButton.Live()) palletButton->onValueChanged.Connect(self, [this](bool on) { __PalletSelection(on); });
  if (matStepper.Live()) {
    matStepper->SetNames({"Normal", "Matte", "Glass", "Exotic"});
    // The range matches the four names above, and the index is written straight to matType, so the
    // order of the names must follow the material types.
    matStepper->SetMinMax(0, 3, 0, false);
    matStepper->OnValueChanged.Connect(self, [this] { __MatTypeChanged(); });
  }
  ShowApplyButton(false);
  ShowSliders(false);
}

CarStructure* UI_GarageColorPane::structure() const {
  return page && page->structure().Live() ? page->structure().TryGet() : nullptr;
}

// NA when no node is set; the switches below then take their default branch.
PaintPosition UI_GarageColorPane::Spot() const {
  return node.Live() ? node->paintPosition : PaintPosition::NA;
}

bool UI_GarageColorPane::IsBodyColor() const {
  return Spot() == PaintPosition::BODY;
}

bool UI_GarageColorPane::IsHoseColor() const {
  return Spot() == PaintPosition::Engine_Hose;
}

// The price is worked out at the moment the button is shown. Code that changes the item, mode or
// material must therefore call this afterwards, or the label keeps the old price.
void UI_GarageColorPane::ShowApplyButton(bool shown) {
  if (!applyButton.Live()) return;
  applyButton->GetNode().SetActive(shown);
  if (!shown) return;
  if (auto* label = applyButton->GetNode().GetInChildren<UI_BuyButton>()) label->SetPrice(GetBuyPrice());
}

void UI_GarageColorPane::ShowSliders(bool shown) {
  for (const auto& slider : {scaleSlider, offsetSlider}) {
    // The pad and its caption together.
    if (!slider.Live()) continue;
    Node* box = slider->GetNode().Parent();
    (box ? *box : slider->GetNode()).SetActive(shown);
  }
}

void UI_GarageColorPane::ShowPicker(bool shown) {
  if (colorPicker.Live()) colorPicker->GetNode().SetActive(shown);
}

void UI_GarageColorPane::Show(UI_GarageCCNode* at) {
  node = at ? Ref<UI_GarageCCNode>(*at) : Ref<UI_GarageCCNode>();
  appliqueMode = false;
  CarStructure* car = structure();
  // A clone of the stored paint, or default colours without a car, so edits here do not reach the
  // saved data.
  previewColor =
      std::make_shared<ColorData>(car && car->data() && car->data()->color ? car->data()->color->Clone() : ColorData{});
  hidder = std::make_shared<EngineCoverHidder>(car);
  if (palletButton.Live()) {
    palletButton->GetNode().SetActive(true);
    palletButton->SetSelected(false, false);
  }
  ShowPicker(false);
  if (matStepper.Live()) matStepper->GetNode().SetActive(false);
  if (partText.Live()) partText->SetText(node.Live() ? node->GetPartPositionName() : std::string());
  const TXDatabase* db = DataManager::Database();
  switch (Spot()) {
    // The roll cage and hose list simple colours, while the body lists full ones that also carry a
    // material. GetBuyPrice relies on the same split when it reads the clicked cell.
    case PaintPosition::Roll_Cage:
      SetInstallMethod(InstallMethod::Single);
      hidder->StopHidding();
      if (itemList.Live() && db) itemList->SetColors(db->GetSimpleColorDefines());
      break;
    case PaintPosition::Engine_Hose:
      SetInstallMethod(InstallMethod::Single);
      // The hose is the one spot that starts the hidder; the other spots stop it, and so does
      // Close.
      hidder->StartHidding();
      if (itemList.Live() && db) itemList->SetColors(db->GetSimpleColorDefines());
      break;
    case PaintPosition::BODY:
      SetInstallMethod(InstallMethod::Single);
      hidder->StopHidding();
      if (itemList.Live() && db) itemList->SetColors(db->GetColorDefines());
      break;
    default:
      SetInstallMethod(InstallMethod::Suit);
      // An unknown spot is only logged, and the item list keeps what it had.
      Log::Error("Unknow color position : {}", NameOf(Spot()));
      break;
  }
  ShowApplyButton(false);
  ShowSliders(false);
  UpdateDestription({});
}

void UI_GarageColorPane::ShowApplique() {
  appliqueMode = true;
  CarStructure* car = structure();
  hidder = std::make_shared<EngineCoverHidder>(car);
  if (palletButton.Live()) {
    palletButton->SetSelected(false, false);
    palletButton->GetNode().SetActive(false);
  }
  ShowPicker(false);
  if (matStepper.Live()) matStepper->GetNode().SetActive(false);
  if (partText.Live()) partText->SetText("涂装");
  UpdateDestription({});
  hidder->StopHidding();
  const TXDatabase* db = DataManager::Database();
  if (itemList.Live() && db) {
    // Appliques are looked up by the car's model name, which is empty when there is no car.
    itemList->SetAppliques(db->GetAppliqueDefines(car && car->data() ? car->data()->modelName : std::string()));
  }
  ShowApplyButton(false);
  ShowSliders(false);
}

// Putting the stored colour and applique back removes a preview that was not paid for. After a
// purchase the stored data already equals the preview, so the car keeps its new look.
void UI_GarageColorPane::Close() {
  if (hidder) hidder->StopHidding();
  if (CarStructure* car = structure(); car && car->data()) {
    car->ApplyColor(car->data()->color);
    car->ApplyApplique(car->data()->appliqueData);
  }
  if (itemList.Live()) itemList->ClearItems();
}

void UI_GarageColorPane::SetInstallMethod(InstallMethod method) {
  imd = method;
  // The cast needs InstallMethod and UIMouseOrbit::Method to keep the same numeric values. Without
  // a node the method is still stored, but the camera is left alone.
  if (orbit && node.Live()) orbit->LerpTargetTo(*node, static_cast<UIMouseOrbit::Method>(method), 1.5f);
}

void UI_GarageColorPane::__Single(bool on) {
  // Only the toggle being switched on acts; the one being switched off must not move the camera or
  // preview again.
  if (!on) return;
  SetInstallMethod(InstallMethod::Single);
  PreviewWithInstallMethod();
}

void UI_GarageColorPane::__Pair(bool on) {
  if (!on) return;
  SetInstallMethod(InstallMethod::Pair);
  PreviewWithInstallMethod();
}

void UI_GarageColorPane::__Suit(bool on) {
  if (!on) return;
  SetInstallMethod(InstallMethod::Suit);
  PreviewWithInstallMethod();
}

// Reads the preview and not the stored paint, so the picker opens on the colour now seen on the
// car. Needs previewColor to be set.
Vec4 UI_GarageColorPane::GetCurrentColor() const {
  switch (Spot()) {
    case PaintPosition::Roll_Cage:
      return Unit(previewColor->rollGage);
    case PaintPosition::Engine_Hose:
      return Unit(previewColor->hose);
    default:
      return Unit(previewColor->body);
  }
}

int UI_GarageColorPane::GetCurrentMatType() const {
  return IsBodyColor() ? previewColor->matType : 0;
}

void UI_GarageColorPane::UpdateOperateButtons() {
  ShowApplyButton(item.Live());
}

void UI_GarageColorPane::UpdateDestription(const std::string& text) {
  if (descriptText.Live()) descriptText->SetText(text);
}

void UI_GarageColorPane::__ItemClicked(UI_PartItem* cell) {
  item = cell ? Ref<UI_PartItem>(*cell) : Ref<UI_PartItem>();
  // Choosing a list item ends custom colouring, so the price comes from the item again.
  palletMode = false;
  if (!appliqueMode) {
    if (palletButton.Live()) palletButton->SetSelected(false, false);
    ShowPicker(false);
  }
  PreviewWithInstallMethod();
  if (cell && page) page->SetBrandBanner(cell->Brand, 0);
}

void UI_GarageColorPane::ApplyPreview() {
  if (CarStructure* car = structure()) car->ApplyColor(previewColor);
}

// Starts again from the car's stored paint on each call, so trying one item after another does not
// mix their colours. With no item chosen it leaves the apply button hidden and the car untouched.
void UI_GarageColorPane::PreviewWithInstallMethod() {
  ShowApplyButton(false);
  UI_PartItem* cell = item.TryGet();
  if (!cell) return;
  ShowApplyButton(true);
  CarStructure* car = structure();
  previewColor =
      std::make_shared<ColorData>(car && car->data() && car->data()->color ? car->data()->color->Clone() : ColorData{});
  if (appliqueMode) {
    // A cell without an applique means taking the present one off: the price is zero, and applying
    // it stores null.
    if (!cell->appliqueDefine) {
      ShowSliders(false);
      previewAppli.reset();
      if (car) {
        car->ApplyColor(previewColor);
        car->ApplyApplique(nullptr);
      }
    } else {
      ShowSliders(true);
      // The sliders are reset before the new preview is made, so a change they report while
      // resetting cannot overwrite the tiling and offset the new applique starts with.
      if (scaleSlider.Live()) scaleSlider->Reset();
      if (offsetSlider.Live()) offsetSlider->Reset();
      previewAppli = std::make_shared<AppliqueData>(AppliqueData::CreateData(*cell->appliqueDefine));
      // Appliques are shown over a white body. DoPaintApplique stores this colour as well, so
      // buying an applique also replaces the body paint.
      previewColor->body = kWhite;
      if (car) {
        car->ApplyColor(previewColor);
        car->ApplyApplique(previewAppli);
      }
    }
  } else {
    ShowSliders(false);
    switch (Spot()) {
      case PaintPosition::Roll_Cage:
        if (cell->simpleColorDefine) previewColor->rollGage = cell->simpleColorDefine->color;
        break;
      case PaintPosition::Engine_Hose:
        if (cell->simpleColorDefine) previewColor->hose = cell->simpleColorDefine->color;
        break;
      case PaintPosition::BODY:
        if (cell->colorDefine) {
          previewColor->body = cell->colorDefine->color;
          previewColor->matType = cell->colorDefine->type;
          // Type and path describe the same material and are set together, here and in
          // __MatTypeChanged.
          previewColor->matPath = cell->colorDefine->matPath();
        }
        break;
      default:
        break;
    }
    ApplyPreview();
  }
  UpdateDestription({});
}

void UI_GarageColorPane::__PalletSelection(bool on) {
  ShowPicker(on);
  if (on && colorPicker.Live()) {
    // Opening the picker only loads the current colour into it; palletMode, and with it the custom
    // price, starts at the first actual change.
    const Vec4 current = GetCurrentColor();
    colorPicker->SetOldColor(current);
    colorPicker->SetColor(current, false, true, true, true);
  }
  if (matStepper.Live()) {
    matStepper->GetNode().SetActive(IsBodyColor());
    if (IsBodyColor()) matStepper->SetValue(GetCurrentMatType(), false);
  }
}

void UI_GarageColorPane::__ColorChanged(Vec4 colour) {
  const Color32 bytes{Byte(colour.r), Byte(colour.g), Byte(colour.b), Byte(colour.a)};
  switch (Spot()) {
    case PaintPosition::BODY:
      previewColor->body = bytes;
      break;
    case PaintPosition::Engine_Hose:
      previewColor->hose = bytes;
      break;
    default:
      previewColor->rollGage = bytes;
      break;
  }
  ApplyPreview();
  // Set before the button is shown, because its label asks GetBuyPrice, which tests this flag.
  palletMode = true;
  ShowApplyButton(true);
}

void UI_GarageColorPane::__MatTypeChanged() {
  if (!IsBodyColor() || !matStepper.Live()) return;
  previewColor->matType = matStepper->index;
  previewColor->matPath = ColorDefine::GetMatPath(matStepper->index);
  ApplyPreview();
  palletMode = true;
  // Shown again to refresh the label, as the price depends on the material: moving from type 0 to
  // type 2 raises it from 5 to 10 gold.
  ShowApplyButton(true);
}

void UI_GarageColorPane::__ScaleChanged(Vec2 v) {
  // Slider events can arrive with no applique chosen, and there is then nothing to scale.
  if (!appliqueMode || !previewAppli) return;
  previewAppli->tiling = v;
  if (CarStructure* car = structure()) car->ApplyApplique(previewAppli);
}

void UI_GarageColorPane::__OffsetChanged(Vec2 v) {
  if (!appliqueMode || !previewAppli) return;
  previewAppli->offset = v;
  if (CarStructure* car = structure()) car->ApplyApplique(previewAppli);
}

// Looks at the mode first, then at a custom colour, then at the clicked item. A custom body colour
// is priced by the material in the preview, even one the car already had: changing just the colour
// on a type 3 body costs 200 gold. A custom hose or roll cage colour costs 2.
Price UI_GarageColorPane::GetBuyPrice() const {
  if (appliqueMode) {
    const UI_PartItem* cell = item.TryGet();
    if (!cell || !cell->appliqueDefine) return Price::Zero;
    return cell->appliqueDefine->GetBuyPrice();
  }
  if (palletMode) {
    if (!IsBodyColor()) return {0, 2};
    switch (previewColor->matType) {
      case 1:
        return {0, 8};
      case 2:
        return {0, 10};
      case 3:
        return {0, 200};
      default:
        return {0, 5};
    }
  }
  const UI_PartItem* cell = item.TryGet();
  if (!cell) return Price::Zero;
  if (IsBodyColor()) return cell->colorDefine ? cell->colorDefine->GetBuyPrice() : Price::Zero;
  return cell->simpleColorDefine ? cell->simpleColorDefine->GetBuyPrice() : Price::Zero;
}

void UI_GarageColorPane::__Apply() {
  auto& pd = DataManager::Ins().playerData;
  if (!pd) return;
  const Price price = GetBuyPrice();
  // Payment comes first; when it is refused, nothing is stored and the preview stays on the car.
  if (!pd->ChangeCoinGold(-price)) {
    MessageBox::ShowNotEnoughMoney(price);
    return;
  }
  if (appliqueMode) {
    DoPaintApplique();
  } else {
    DoPaintColor();
  }
}

void UI_GarageColorPane::DoPaintApplique() {
  CarStructure* car = structure();
  if (car && car->data()) {
    // A clone, because the picker edits previewColor in place and would otherwise change the saved
    // paint after the purchase.
    car->data()->color = std::make_shared<ColorData>(previewColor->Clone());
    // A copy: the sliders stay live after apply and must not change the stored applique.
    car->data()->appliqueData = previewAppli ? std::make_shared<AppliqueData>(*previewAppli) : nullptr;
    car->data()->PlusLiverySyn();
  }
  ShowApplyButton(false);
  DataManager::Ins().Save(true);
}

// Stores the colour and leaves the car's applique as it is. The car needs no repainting, since it
// already shows the preview.
void UI_GarageColorPane::DoPaintColor() {
  CarStructure* car = structure();
  if (car && car->data()) {
    car->data()->color = std::make_shared<ColorData>(previewColor->Clone());
    car->data()->PlusLiverySyn();
  }
  ShowApplyButton(false);
  DataManager::Ins().Save(true);
}

}  // namespace cs
