#pragma once
// The garage: the player's car on display under an orbit camera, the stack of garage pages, and the
// modify page whose five sections lead to the part, paint, engine and chassis panes.
#include "core/price.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/ui/graphic.h"
#include "engine/ui/pointer.h"
#include "engine/ui/selectable.h"
#include "garage/ui_mouse_orbit.h"
#include "ui/framework/page_stack.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace cs {

class Camera;
class CarStructure;
class RimData;
class PageGarage;
class UIInfobar;
class UI_BuyButton;
class UI_GarageCarSelector;
class UI_GarageColorPane;
class UI_GarageConfig;
class UI_GarageEngine;
class UIEngineInfo;
class UI_GarageCCNode;
class UI_GarageItemPane;
class UI_GaragePointLooker;
class UI_GarageTireButton;
class UI_GarageSectionTabs;
class UI_DecalPane;

/// The full-screen backdrop behind the garage's interface: hands its pointer events to the page.
class BGEventTrigger : public Component, public ui::PointerHandler {
 public:
  PageGarage* page = nullptr;
  std::uint32_t HandledPointerEvents() const override { return ui::kPointerDown | ui::kPointerUp | ui::kDragBegin; }
  void OnPointerDown(ui::PointerEvent& e) override;
  void OnPointerUp(ui::PointerEvent& e) override;
  void OnDragBegin(ui::PointerEvent& e) override;
};

class SectionFacade final : public ISection, public IPage {
 public:
  explicit SectionFacade(PageGarage& p);
  void Enter() override;
  void Exit() override;
  void Show() override;
  void Hide() override;
  bool Return() override;
  void CheckRepair();
  void CheckTire();
  void OnPartClick(UI_GarageCCNode& node);
  void ModifyFacadeNode(UI_GarageCCNode& node);
  void __Repair();
  void __TapRepair();
  void __Tire();

  PageGarage& page;
  Ref<UI_GarageCCNode> node;
  UIMouseOrbit::OrbitData orbitData;
};

class SectionInterior final : public ISection, public IPage {
 public:
  explicit SectionInterior(PageGarage& p);
  void Enter() override;
  void Exit() override;
  void Show() override;
  void Hide() override;
  bool Return() override;
  void OnInteriorClick(UI_GarageCCNode& node);
  void ModifyInteriorNode(UI_GarageCCNode& node);
  void __LeftRudder();
  void __RightRudder();
  static constexpr Price changeRudderPrice{0, 10};

  PageGarage& page;
  Ref<UI_GarageCCNode> node;
  float defaultFov = 60;
  float defaultZoomMax = 6;
};

class SectionColor final : public ISection, public IPage {
 public:
  explicit SectionColor(PageGarage& p);
  void Enter() override;
  void Exit() override;
  void Show() override;
  void Hide() override;
  bool Return() override;
  void OnColorClick(UI_GarageCCNode& n);
  void __Livery();
  void __Decal();
  void __Window();

  PageGarage& page;
  Ref<UI_GarageCCNode> node;
  UIMouseOrbit::OrbitData orbitData;
  /// 0 paint or applique, 1 body livery, 2 window livery.
  int decalMode = 0;
  /// The livery editor while it is open (it tells the garage when it opens).
  Ref<UI_DecalPane> decalPane;

 private:
  void ShowLiveryButtons(bool shown);
};

/// The engine and chassis sections open panes that manage their own pages.
class SectionEngine final : public ISection {
 public:
  explicit SectionEngine(PageGarage& p) : page(p) {}
  void Enter() override;
  void Exit() override;
  PageGarage& page;
};

class SectionConfig final : public ISection {
 public:
  explicit SectionConfig(PageGarage& p) : page(p) {}
  void Enter() override;
  void Exit() override;
  PageGarage& page;
};

class ModifyPage final : public IPage {
 public:
  explicit ModifyPage(PageGarage& p);
  void Show() override;
  void Hide() override;
  bool Return() override;
  void __SectionChanged(int i);

  PageGarage& page;
  SectionFacade facade;
  SectionInterior interior;
  SectionColor color;
  SectionEngine engine;
  SectionConfig config;
  SectionGroup sectionGroup;
  int index = 0;
};

/// The rims of the inventory hanging on the workshop's wall hooks, one per look.
class RimSlots {
 public:
  std::vector<Ref<Node>> slots;
  std::map<std::string, Ref<Node>> hangeRims;

  void SetRims(World& world, const std::vector<std::shared_ptr<RimData>>& rims);
};

class PageGarage : public Component, public MouseOrbitFilter {
 public:
  static constexpr float CLICK_THRESHOLD = 1.0f;  // s
  /// The orbit turns about this point above the car's stand: low, so the car sits above the selector.
  static constexpr float kOrbitCentreHeight = 0.25f;  // m

  Ref<BGEventTrigger> bgEventer;
  Ref<Node> uihoder;
  Ref<ui::Button> cleanButton, backButton, settingButton;
  Ref<Camera> pageCamera;
  Ref<Node> carLocator;
  Ref<UI_GarageSectionTabs> sectionPane;
  Ref<ui::Toggle> facadeTab, interiorTab, colorTab, engineTab, configTab;
  Ref<UI_GarageCarSelector> carSelector;
  Ref<UIInfobar> coingoldInfo;
  Ref<Node> tipBar;
  Ref<ui::Text> tipText;
  Ref<ui::Button> repairButton, tapRepairButton;
  Ref<ui::Button> leftRudderButton, rightRudderButton;
  /// The paint section's applique, body livery and window livery buttons.
  Ref<ui::Button> liveryButton, decalButton, windowButton;
  Ref<UI_GarageTireButton> tireButton;
  Ref<UI_GarageItemPane> itemPane;
  Ref<UI_GarageConfig> configPane;
  Ref<UI_GarageColorPane> colorPane;
  /// The livery editor while it is open.
  Ref<UI_DecalPane> decalPane;
  Ref<UI_GarageEngine> enginePane;
  Ref<UIEngineInfo> engineInfo;
  /// Parent of the buttons that follow the car's part positions on screen.
  Ref<Node> pointSelectorParent;
  /// Makes one of those buttons.
  std::function<ui::Button&(Node& parent)> pointButtonTemplate;
  /// The looker of cars whose model names none.
  std::string defaultPointLooker = "Garage/PointLooker";
  Ref<ui::Image> brandImage;
  std::vector<Ref<Node>> rimSlots;
  RimSlots rslots;
  /// The floor's reflection, hidden while the livery editor is open.
  Ref<Node> floorMirror;
  /// Where the camera stands in the home view, looking at the car; the orbit starts from it.
  Vec3 homeCameraPosition{-3.7f, 2.3f, 4.2f};

  PageStack& pageStack() { return pageStack_; }
  UIMouseOrbit* orbit() const { return orbit_.Live() ? &orbit_.Get() : nullptr; }
  UI_GaragePointLooker* looker() const;
  const Ref<CarStructure>& structure() const { return structure_; }
  void SetStructure(Ref<CarStructure> car);
  UIMouseOrbit::OrbitData originCamData;
  Vec2 brandOriginPos{0};
  bool dragStarted = false;
  double downTime = 0;

  void ReturnToOriginOrbit();
  void SetBrandBanner(const std::string& brand, float offsetY);
  void ShowTipBar(const std::string& msg);
  void HideTipBar();
  void BackButtonClicked();
  void ToggleClean();
  /// The settings pane; a changed language reloads the garage in it.
  void ShowSetting();
  void ReloadPage();
  void UpdateRimSlots();
  bool IncludePointer(int) override { return true; }

  void CanvasDown();
  void CanvasUp(Vec2 screenPoint);
  void CanvasDragBegin();
  void ClickedCar();
  ModifyPage* modifyPage() const { return modifyPage_.get(); }

 protected:
  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnStart() override;
  void LateUpdate() override;
  void OnDestroy() override;

 private:
  PageStack pageStack_;
  Ref<UIMouseOrbit> orbit_;
  Ref<CarStructure> structure_;
  Ref<UI_GaragePointLooker> looker_;
  std::unique_ptr<ModifyPage> modifyPage_;
  bool originTaken_ = false;
};

}  // namespace cs
