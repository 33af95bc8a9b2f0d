/*
 * Runs the billboards in the world: it switches each slot to the client chosen for the run, hides
 * a first-client surface until its placement is activated, and turns short touches into advert
 * clicks. The choice flows from AdsMix through the group to its slots, which activate one child or
 * neither. Taps flow from the touch state through a physics ray and an interface test to the first
 * client. The client choice, the child-directed flag and the consent status are read when they are
 * needed, so they must be settled before these components start.
 */
#include "backend/ads/billboards.h"

#include "backend/ads/ads_mix.h"
#include "data/data_services.h"
#include "engine/base/log.h"
#include "engine/input/input.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_system.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/world.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_system.h"
#include "livery/editor/ui_decal_pane.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cctype>
#include <string>

namespace cs {
namespace {

// Depth first; the starting node's own controller is not collected, and the search goes on below a
// controller it has found.
void FindControllers(Node& node, std::vector<AdsMixController*>& out) {
  for (Node& child : node.Children()) {
    if (auto* controller = child.Get<AdsMixController>()) out.push_back(controller);
    FindControllers(child, out);
  }
}

std::string Lower(std::string text) {
  // The unsigned char parameter matters: std::tolower has undefined behaviour for negative values,
  // which a plain char can hold for non-ASCII bytes.
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return text;
}

// Required, Unknown and a null client all count as no consent.
bool ConsentFlag() {
  IConsentClient* consent = AdsMix::Services().consent;
  if (!consent) return false;
  const ConsentStatus status = consent->GetConsentStatus();
  return status == ConsentStatus::Obtained || status == ConsentStatus::NotRequired;
}

}  // namespace

// ---- slots ----

void AdsMixGroup::OnCreate() {
  // The slots must already be below this node when it is created. The choice is read once here, so
  // a later change does not reach them through the group.
  std::vector<AdsMixController*> controllers;
  FindControllers(GetNode(), controllers);
  for (AdsMixController* controller : controllers) controller->SetChoose(AdsMix::firstClientEnable());
}

void AdsMixController::OnCreate() {
  if (firstClientPlacement.Live()) firstClientPlacement->allowVideo = allowVideo;
}

// A banner switched off remotely hides both children, whichever client was chosen. With
// bannerNumber 3 disabled neither shows; with bannerNumber 0 the switches are not asked and
// `first` alone decides.
void AdsMixController::SetChoose(bool first) {
  const bool shown = bannerNumber <= 0 || AdsMix::IsBannerEnabled(bannerNumber);
  if (firstClient.Live()) firstClient->SetActive(shown && first);
  if (secondClient.Live()) secondClient->SetActive(shown && !first);
}

void AdsMixController::AutoBind() {
  for (Node& child : GetNode().Children()) {
    // The match ignores case and accepts the text anywhere in the name, so "Board_FirstClient"
    // counts. If several other children exist, the last one becomes the second client's.
    if (Lower(child.Name()).find("firstclient") != std::string::npos) {
      firstClient = Ref<Node>(child);
      if (auto* placement = child.GetInChildren<FirstClientPlacement>()) {
        firstClientPlacement = Ref<FirstClientPlacement>(*placement);
      } else {
        Log::Warning("{}: the first client's child has no placement", GetNode().Name());
      }
    } else {
      secondClient = Ref<Node>(child);
    }
  }
}

// ---- surfaces ----

void FirstClientAdsValidation::SetShown(bool shown) {
  if (meshRenderer.Live()) meshRenderer->SetEnabled(shown);
  if (rawImage.Live()) rawImage->SetEnabled(shown);
}

void FirstClientAdsValidation::OnCreate() {
  // Hidden before the subscription is made, so a surface without a live placement simply stays
  // hidden.
  SetShown(false);
  if (!adPlacement.Live()) return;
  Ref<FirstClientAdsValidation> self(*this);
  // The handler holds a Ref and checks it rather than capturing `this`, because the event belongs
  // to the placement, which may outlive this component.
  activation_ = adPlacement->onActivated.Add(
      [self] {
        if (self.Live()) self->SetShown(true);
      },
      self.Token());
}

void FirstClientAdsValidation::OnDestroy() {
  activation_.Unsubscribe();
}

void EnableSecondClientInteraction::OnEnable() {
  if (!AdsMix::secondClientEnable()) return;
  if (ISecondBillboardClient* second = AdsMix::Services().second) second->GetSettings().interactionEnabled = true;
}

// Unlike OnEnable, this does not ask which client serves the run: clearing the switch is right in
// either case.
void EnableSecondClientInteraction::OnDisable() {
  if (ISecondBillboardClient* second = AdsMix::Services().second) second->GetSettings().interactionEnabled = false;
}

// ---- taps ----

int UiRaycaster::HitCount(Vec2 screenPoint) const {
  ui::UiSystem* ui = ui::UiSystem::Of(GetWorld());
  if (!ui) return 0;
  ui::Graphic* top = ui->HitTest(screenPoint);
  if (!top) return 0;
  // HitTest yields only the topmost graphic, so 2 means "something other than the surface" and is
  // not a true count.
  return surface.Live() && &top->GetNode() == surface.TryGet() ? 1 : 2;
}

void MyFirstClientClickable::OnStart() {
  if (!_adPlacement.Live()) {
    if (auto* placement = GetNode().GetInChildren<FirstClientPlacement>()) {
      _adPlacement = Ref<FirstClientPlacement>(*placement);
    }
  }
  // A collider that is already there is kept; the fallback is a box with half-extents of 0.5.
  if (!GetNode().Get<Collider>()) GetNode().Add<Collider>(BoxShape{Vec3(0.5f)});
}

bool MyFirstClientClickable::HitsCollider(Vec2 pointer) const {
  Camera* eye = Camera::Main(GetWorld());
  PhysicsSystem* physics = PhysicsSystem::Of(GetWorld());
  ui::UiSystem* ui = ui::UiSystem::Of(GetWorld());
  const auto* collider = GetNode().Get<Collider>();
  if (!eye || !physics || !ui || !collider) return false;
  const auto [origin, direction] = eye->ScreenPointToRay(pointer, glm::ivec2(ui->ScreenSize()));
  // The ray reaches 10,000 units. The hit must belong to this very collider, so a hit on another
  // object does not count as a press here.
  const auto hit = physics->Physics().Raycast(origin, direction, 1e4f);
  return hit && physics->ColliderOf(hit->body) == collider;
}

// Asked on press and again on release, so a pane that opens over the board in between stops the
// click.
bool MyFirstClientClickable::CanTap(Vec2 pointer) const {
  if (!AdsMix::inGarageClickable || !raycaster.Live() || !_adPlacement.Live() || !_adPlacement->active) return false;
  return raycaster->HitCount(pointer) == 1;
}

void MyFirstClientClickable::OnMouseDown(Vec2 pointer) {
  if (UI_DecalPane::isEditing || !CanTap(pointer)) return;
  _mouseDownPosition = pointer;
  _mouseDownTime = GetWorld().Time().time;
}

void MyFirstClientClickable::OnMouseUp(Vec2 pointer) {
  if (!CanTap(pointer) || _mouseDownTime < 0) return;
  const double held = GetWorld().Time().time - _mouseDownTime;
  const float moved = glm::length(pointer - _mouseDownPosition);
  _mouseDownTime = -1;
  // Both limits are strict. Pressed at (100, 100) and released 0.4 s later at (103, 103), the
  // touch moved about 4.2 px and clicks; released at (103, 104) it moved exactly 5 px and does
  // not.
  if (held < kClickSeconds && moved < kClickPixels) {
    if (IFirstBillboardClient* first = AdsMix::Services().first) first->Click(_adPlacement->id);
  }
}

void MyFirstClientClickable::Update() {
  const InputState& input = Input::Current().State();
  for (const Touch& touch : input.Touches()) {
    // Only finger 0 is followed, so a second finger can neither start nor end a tap. The release
    // is taken wherever the finger is, as long as the press began on the collider.
    if (touch.fingerId != 0) continue;
    if (touch.phase == TouchPhase::Began && HitsCollider(touch.position)) {
      pressed_ = true;
      OnMouseDown(touch.position);
    } else if ((touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled) && pressed_) {
      pressed_ = false;
      OnMouseUp(touch.position);
    }
  }
}

// ---- the first client's start ----

Routine TXFirstClientLoader::StartClient() {
  IFirstBillboardClient* first = AdsMix::Services().first;
  if (!first) co_return;
  FirstClientLaunch launch;
  if (auto* standIn = dynamic_cast<StandInFirstClient*>(first)) {
    launch.apiKey = standIn->apiKey;
    launch.sandbox = standIn->sandbox;
  }
  launch.user.gender = "male";
  launch.user.yearOfBirth = -1;
  // The clients are told the outcome of the location and consent checks.
  launch.user.childDirected = AdsMix::isCoppa;
  // Read at launch, so the consent flow has to be over before this routine runs.
  launch.user.consented = ConsentFlag();
  launch.user.sectionId = 0;
  launch.engineName = "Countersteer";
  launch.engineVersion = cs::Services().AppVersion();
  launch.graphicsDevice = "OpenGL ES 3.0";
  first->Start(launch);
  // Comes after Start and leaves refresh off until something turns it on again.
  first->SetAdRefresh(false);
  co_return;
}

}  // namespace cs
