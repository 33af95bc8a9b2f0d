/*
 * Keeps a name tag over a car by projecting a point above the car through the current camera and
 * writing it as the tag's canvas position. The holder makes tags as children of its own node,
 * hands each one its car and camera rig, and finds it again by the car's handle. From then on a
 * tag works alone: in each late update it decides whether to show, then moves itself.
 */
#include "ui/hud/player_title.h"

#include "car/camera/drift_camera.h"
#include "car/dynamics/drift_car_v4.h"
#include "data/setting_data.h"
#include "engine/base/log.h"
#include "engine/render/camera.h"
#include "engine/scene/node.h"
#include "engine/scene/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/element.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_system.h"

#include <glm/geometric.hpp>

namespace cs {

void PlayerTitle::SetPlayer(DriftCarV4& c, DriftCamera* dc, bool isHero) {
  car = c;
  driftCamera = dc;
  hero = isHero;
  if (ui::Text* t = text.TryGet()) t->SetText(c.racerName);
}

// Setting 0 allows both the hero's tag and the others, 1 drops the hero's, and 2 or more hides
// them all.
bool PlayerTitle::Wanted(int raceTips) const {
  const DriftCarV4* c = car.TryGet();
  if (!c || raceTips > 1 || c->IsOffline) return false;
  if (raceTips == 1 && hero) return false;
  return c->Actived();
}

void PlayerTitle::LateUpdate() {
  ui::Text* t = text.TryGet();
  if (!t) return;
  // Hide the text, not the tag: a hidden tag would get no late pass to show itself again.
  if (!Wanted(SettingData::Instance().raceTips)) {
    t->SetEnabled(false);
    return;
  }
  const DriftCamera* rig = driftCamera.TryGet();
  const Node* view = rig ? rig->currentCamera() : nullptr;
  const Camera* lens = view ? view->Get<Camera>() : nullptr;
  const ui::UiSystem* ui = ui::UiSystem::Of(GetWorld());
  // Without a camera or UI system the tag keeps its last state and place for this frame.
  if (!lens || !ui) return;
  // The car needs no check here, since Wanted() is false without one.
  const Vec3 anchor = car->GetNode().Position() + Vec3(0, kAnchorHeight, 0);
  const Vec3 toAnchor = anchor - view->Position();
  // A point behind the camera can still project onto the screen, so the anchor must lie on the
  // view's forward side.
  t->SetEnabled(glm::dot(toAnchor, view->TransformDirection(Vec3(0, 0, 1))) > 0);
  const Vec2 screen = ui->ScreenSize();
  const Vec3 point = lens->WorldToScreen(anchor, {static_cast<int>(screen.x), static_cast<int>(screen.y)});
  // The tag is anchored to the holder's lower left, which fills the screen: pixels become canvas units.
  float pixelsPerUnit = 1;
  for (Node* up = GetNode().Parent(); up; up = up->Parent()) {
    if (const ui::Canvas* canvas = up->Get<ui::Canvas>()) {
      if (canvas->Scale() > 0) pixelsPerUnit = canvas->Scale();
      break;
    }
  }
  // A point at (400, 285) on a canvas of scale 2 is lifted to y = 300 and lands at (200, 150).
  ui::ElementOf(GetNode()).SetAnchoredPosition(Vec2(point.x, point.y + kScreenLift) / pixelsPerUnit);
}

PlayerTitle* PlayerTitleCanvas::AddTitle(DriftCarV4& car, DriftCamera* driftCamera, bool hero) {
  // One tag per car: a second add replaces the first.
  DisposeTitle(car);
  PlayerTitle* tag = GetWorld().Instantiate(PlayerTitle::kTemplate, &GetNode()).Get<PlayerTitle>();
  if (!tag) {
    Log::Error("{} has no name tag", PlayerTitle::kTemplate);
    return nullptr;
  }
  tag->SetPlayer(car, driftCamera, hero);
  map[Ref<DriftCarV4>(car).Key()] = *tag;
  return tag;
}

void PlayerTitleCanvas::DisposeTitle(DriftCarV4& car) {
  const auto found = map.find(Ref<DriftCarV4>(car).Key());
  if (found == map.end()) return;
  // The tag may already be gone; its entry is erased either way.
  if (PlayerTitle* tag = found->second.TryGet()) tag->GetNode().Destroy();
  map.erase(found);
}

}  // namespace cs
