#pragma once
// The chassis settings pane: ride height, camber and flange sliders that move the car on display at once and
// are kept, and saved, when the pane closes.
#include "data/car_define.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/ui/graphic.h"
#include "engine/ui/slider.h"

#include <memory>

namespace cs {

class CarData;
class PageGarage;
class UIMouseOrbit;

class UI_GarageConfig : public Component {
 public:
  static constexpr float CAR_HEIGHT_MIN = -1, CAR_HEIGHT_MAX = 1;
  static constexpr float FRONT_CAMBER_MIN = -5, REAR_CAMBER_MIN = -5;
  static constexpr float FRONT_CAMBER_MAX = 18, REAR_CAMBER_MAX = 18;
  static constexpr float FRONT_FLANGE_MAX = 0.1f, REAR_FLANGE_MAX = 0.1f;

  Ref<ui::Slider> sliderHeight, sliderBalance, sliderFCamber, sliderRCamber, sliderFFlance, sliderRFlance;
  /// The rear camber slider's caption, which says so when the rear axle is solid.
  Ref<ui::Text> rearCamberLabel;
  Ref<Node> heightRow;

  PageGarage* page = nullptr;
  UIMouseOrbit* orbit = nullptr;
  CarConfigData ccd;
  std::shared_ptr<CarData> carData;
  bool showing = false;

  void Init(PageGarage* owner, UIMouseOrbit* cameraOrbit);
  void Show();
  void Hide();
  void FillValues();

  void __Height(float v);
  void __Balance(float v);
  void __CamberF(float v);
  void __CamberR(float v);
  void __FlangeF(float v);
  void __FlangeR(float v);

 private:
  void Apply();
};

}  // namespace cs
