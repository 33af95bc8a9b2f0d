#include "garage/register_garage.h"

#include "engine/scene/resources.h"
#include "garage/garage_icons.h"
#include "garage/layouts/garage_layouts.h"
#include "garage/layouts/item_pane_layout.h"
#include "garage/layouts/store_layout.h"
#include "garage/ui_garage_point_looker.h"
#include "garage/ui_mouse_orbit.h"
#include "garage/ui_rename_car.h"
#include "garage/ui_store.h"
#include "ui/framework/message_box.h"
#include "ui/screens/page_main.h"

namespace cs {

void RegisterGarage(Resources& resources) {
  resources.AddScene("Scenes/UI/Garage", BuildGarageScene);
  resources.AddTemplate(kPartItemTemplate, BuildPartItem);
  resources.AddTemplate(kPartItemSpliterTemplate, BuildPartItemSpliter);
  resources.AddTemplate(kPartItemCornerTemplate, BuildPartItemCornerText);
  // A saloon of about 4.5 × 1.7 × 1.3 m on a 2.5 m wheelbase and a 1.45 m track.
  resources.AddTemplate("Garage/PointLooker", [](Node& root) {
    BuildPointLooker(root, {1.7f, 1.3f, 4.5f}, 2.5f, 1.45f);
  });
  garage_icons::Register(resources);
  resources.AddTemplate(UIStore::PREFAB_PATH, BuildStore);
  resources.AddTemplate(UIStaticAdsCanvas::PREFAB_PATH, BuildStaticAds);
  resources.AddTemplate(UIRenameCar::PREFAB_PATH, BuildRenameCar);
  // Every not-enough-money box offers the store on the tab that says how to earn what is short.
  MessageBox::openStore = [](int tab) { UIStore::ShowStore().GotoTag(tab); };
  // The main screen's camera orbits the car as the garage's does.
  ScreenHooks::attachMenuOrbit = [](Node& camera) {
    UIMouseOrbit& added = camera.Add<UIMouseOrbit>();
    const Ref<UIMouseOrbit> orbit(added);
    MenuOrbit controls;
    controls.aim = [orbit](Vec3 target) {
      if (!orbit.Live() || !orbit->Enabled()) return;
      orbit->Init(target);
      orbit->RollEnabled = true;
      orbit->ZoomEnabled = true;
    };
    controls.setOn = [orbit](bool on) {
      if (orbit.Live()) orbit->on = on;
    };
    controls.setPanOffset = [orbit](float degrees) {
      if (orbit.Live()) orbit->panOffset = degrees;
    };
    return controls;
  };
}

}  // namespace cs
