#pragma once
// The paint pane: preset or freely picked colours for the body, engine hose and roll cage, the body's paint
// material, and appliques scaled and shifted over a white body. Previews show on the car at once; the car's
// stored paint changes only when the player applies and pays.
#include "core/price.h"
#include "data/catalogue.h"
#include "data/color_data.h"
#include "data/part_type.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/ui/graphic.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/selectable.h"

#include <memory>
#include <string>

namespace cs {

class CarStructure;
class ColorPicker;
class EngineCoverHidder;
class PageGarage;
class RectSlider;
class ToggleButton;
class UIMouseOrbit;
class UIStepper;
class UI_GarageCCNode;
class UI_PartItem;
class UI_PartItemList;

class UI_GarageColorPane : public Component {
 public:
  Ref<ui::Button> applyButton;
  Ref<UI_PartItemList> itemList;
  Ref<ui::ScrollView> scrollView;
  Ref<ui::Text> descriptText, partText;
  Ref<RectSlider> scaleSlider, offsetSlider;
  Ref<ColorPicker> colorPicker;
  Ref<UIStepper> matStepper;
  Ref<ToggleButton> palletButton;

  PageGarage* page = nullptr;
  UIMouseOrbit* orbit = nullptr;
  Ref<UI_GarageCCNode> node;
  Ref<UI_PartItem> item;
  InstallMethod imd = InstallMethod::Single;
  std::shared_ptr<ColorData> previewColor = std::make_shared<ColorData>();
  std::shared_ptr<AppliqueData> previewAppli;
  std::shared_ptr<EngineCoverHidder> hidder;
  bool appliqueMode = false;
  bool palletMode = false;

  void Init(PageGarage* owner, UIMouseOrbit* cameraOrbit);
  void Show(UI_GarageCCNode* at);
  void ShowApplique();
  void Close();
  void SetInstallMethod(InstallMethod method);
  void __Single(bool on);
  void __Pair(bool on);
  void __Suit(bool on);
  Vec4 GetCurrentColor() const;
  int GetCurrentMatType() const;
  bool IsBodyColor() const;
  bool IsHoseColor() const;
  void UpdateOperateButtons();
  void UpdateDestription(const std::string& text);
  CarStructure* structure() const;
  Price GetBuyPrice() const;

  void __ItemClicked(UI_PartItem* cell);
  void PreviewWithInstallMethod();
  void __PalletSelection(bool on);
  void __ColorChanged(Vec4 colour);
  void __MatTypeChanged();
  void __ScaleChanged(Vec2 v);
  void __OffsetChanged(Vec2 v);
  void __Apply();

 private:
  PaintPosition Spot() const;
  void ShowApplyButton(bool shown);
  void ShowSliders(bool shown);
  void ShowPicker(bool shown);
  void ApplyPreview();
  void DoPaintApplique();
  void DoPaintColor();
};

}  // namespace cs
