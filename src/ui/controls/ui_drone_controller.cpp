/*
 * Flies the camera drone from touches on the screen. In each update the controller clears the
 * sticks and hands touches to the pedal that matches the current drone type; the pedal turns
 * finger offsets into values in the static DroneSticks, and its late update shows tilts and zoom
 * on the sliders. The controller also enters and leaves the camera's drone mode and can hide its
 * own buttons. Init has to come before Show, since it records the button colours that Show puts
 * back.
 */
#include "ui/controls/ui_drone_controller.h"

#include "car/camera/drift_camera.h"
#include "car/camera/drone_sticks.h"
#include "engine/input/input.h"
#include "engine/scene/node.h"
#include "engine/scene/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "events/race/race.h"
#include "events/race/race_manager.h"
#include "ui/controls/ui_playback_bar.h"
#include "ui/controls/ui_race_watcher.h"
#include "ui/framework/toggle_button.h"

#include <algorithm>

namespace cs {
namespace {

/// An element's rectangle on screen: lower-left corner and size; all zero without an element.
ui::Rect ScreenRect(const Ref<ui::Element>& element) {
  if (!element.Live()) return {};
  const auto corners = element->WorldCorners();
  Vec2 lo(corners[0]), hi(corners[0]);
  for (const Vec3& corner : corners) {
    lo = glm::min(lo, Vec2(corner));
    hi = glm::max(hi, Vec2(corner));
  }
  return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

ui::Rect ScreenRect(const Ref<ui::Slider>& slider) {
  if (!slider.Live()) return {};
  auto* element = slider->GetNode().Get<ui::Element>();
  return element ? ScreenRect(Ref<ui::Element>(*element)) : ui::Rect{};
}

// The left and lower edges count as inside, the right and upper ones do not. A rectangle of all
// zeros, as given for a missing element, therefore contains no point.
bool Inside(const ui::Rect& r, Vec2 p) {
  return r.x <= p.x && p.x < r.x + r.width && r.y <= p.y && p.y < r.y + r.height;
}

// Climbs to the root canvas and passes over nested ones. With no root canvas the width is 0, and
// DoTouchPoint then counts a touch at x 0 or more as on the right.
float ScreenWidth(const Node& node) {
  for (const Node* at = &node; at; at = at->Parent()) {
    if (auto* canvas = at->Get<ui::Canvas>(); canvas && canvas->IsRoot()) return canvas->UnitSize().x * canvas->Scale();
  }
  return 0;
}

}  // namespace

// Treats each axis on its own: removes the dead zone of radius * t and stretches the rest to reach
// 1 at the radius. With radius 100 and t 0.2, an offset of 15 gives 0, 60 gives (60 - 20) / 80 =
// 0.5, and -120 is clamped to -1. A radius of 0 gives 0 and avoids the division.
Vec2 UIDronePedal::GetPedalTouchValue(Vec2 p, Vec2 origin, float radius, float t) {
  const float dz = radius * t;
  Vec2 value{0, 0};
  for (int axis = 0; axis < 2; ++axis) {
    float d = p[axis] - origin[axis];
    d = d > dz ? d - dz : (d < -dz ? d + dz : 0.0f);
    value[axis] = radius - dz > 0 ? std::clamp(d / (radius - dz), -1.0f, 1.0f) : 0.0f;
  }
  return value;
}

// The same rule for a single axis, with the limits set by the caller; min must not exceed max, as
// std::clamp requires.
float UIDronePedal::CountRatio(float p, float o, float radius, float t, float min, float max) {
  const float dz = radius * t;
  float d = p - o;
  d = d > dz ? d - dz : (d < -dz ? d + dz : 0.0f);
  return radius - dz > 0 ? std::clamp(d / (radius - dz), min, max) : 0.0f;
}

// With autoOrigin a finger is bound by its fingerId at first contact and keeps its stick wherever
// it moves. Without it the stick is chosen anew at each call, from the half of the screen the
// finger is on.
void UIDronePedal::DoTouchPoint(const Touch& t) {
  const ui::Rect L = ScreenRect(leftPedal);
  const ui::Rect R = leftPedal.Live() ? ScreenRect(rightPedal) : ui::Rect{};
  const float radius = L.width * 0.5f;
  const ui::Rect leftSliderRect = ScreenRect(leftSlider);
  const bool hasBand = leftSlider.Live();
  const float band = leftSliderRect.height * kTiltBandHeights;
  const float g = hasBand ? leftSliderRect.width * 0.5f : radius;
  const ui::Rect Z = ScreenRect(zoomSlider);
  const Vec2 p = t.position;
  const bool inBand = hasBand && p.y < band;
  auto tilt = [&](float centre) { return CountRatio(p.x, centre, g, kTiltDeadZone, -1, 1); };
  const bool leftHalf = p.x < ScreenWidth(GetNode()) * 0.5f;

  if (autoOrigin) {
    switch (t.phase) {
      case TouchPhase::Began: {
        // The margin is a share of the width on all four sides, so a thin slider gets a tall
        // target: 200 by 20 with a reach of 0.25 becomes 300 by 120.
        const ui::Rect zone{Z.x - Z.width * kZoomReach, Z.y - Z.width * kZoomReach, Z.width * (1 + 2 * kZoomReach),
                            Z.height + 2 * Z.width * kZoomReach};
        if (Inside(L, p)) {
          // The origin is where the finger lands, so the stick starts from 0 and is read without a
          // dead zone later.
          LOP = p;
          LID = t.fingerId;
        } else if (Inside(R, p)) {
          ROP = p;
          RID = t.fingerId;
        } else if (zoomSlider.Live() && Inside(zone, p)) {
          ZID = t.fingerId;
        }
        break;
      }
      case TouchPhase::Ended:
      case TouchPhase::Canceled:
        // Only the binding is dropped. The stick falls back to 0 because DoInputing clears it
        // before the touches are read.
        if (LID == t.fingerId) {
          LID = -1;
        } else if (RID == t.fingerId) {
          RID = -1;
        } else if (ZID == t.fingerId) {
          ZID = -1;
        }
        break;
      case TouchPhase::Moved:
      case TouchPhase::Stationary:
        if (t.fingerId == LID) {
          const Vec2 v = GetPedalTouchValue(p, LOP, radius, 0);
          DroneSticks::throttle = v.y;
          DroneSticks::yaw = v.x;
        } else if (t.fingerId == RID) {
          const Vec2 v = GetPedalTouchValue(p, ROP, radius, 0);
          DroneSticks::pitch = v.y;
          DroneSticks::roll = -v.x;
        } else if (t.fingerId == ZID) {
          const float target = Z.width > 0 ? std::clamp((p.x - Z.x) / Z.width, -1.0f, 1.0f) : 0.0f;
          // Closes part of the gap per call: from 0 towards 1 with a factor of 0.25 it reaches
          // 0.25, then 0.4375. Capping the factor at 1 keeps a long frame from overshooting the
          // target.
          DroneSticks::zoom +=
              (target - DroneSticks::zoom) * std::clamp(kZoomFollow * GetWorld().Time().delta, 0.0f, 1.0f);
          DroneSticks::operatingZoom = true;
        } else if (inBand) {
          // Reached by fingers bound to nothing, so a stick finger that strays into the band does
          // not alter a tilt.
          if (leftHalf) {
            DroneSticks::leftTilt = tilt(L.x + radius);
          } else {
            DroneSticks::rightTilt = tilt(R.x + R.width / 2);
          }
        }
        break;
    }
    return;
  }

  LOP = {L.x + L.width / 2, L.y + L.height / 2};
  ROP = {R.x + R.width / 2, R.y + R.height / 2};
  if (!t.Live()) return;
  if (leftHalf) {
    if (inBand) {
      DroneSticks::leftTilt = tilt(LOP.x);
    } else {
      const Vec2 v = GetPedalTouchValue(p, LOP, radius, kFixedDeadZone);
      DroneSticks::throttle = v.y;
      DroneSticks::yaw = v.x;
    }
  } else if (inBand) {
    DroneSticks::rightTilt = tilt(ROP.x);
  } else {
    const Vec2 v = GetPedalTouchValue(p, ROP, radius, kFixedDeadZone);
    DroneSticks::pitch = v.y;
    DroneSticks::roll = -v.x;
  }
}

void UIDronePedal::LateUpdate() {
  if (leftSlider.Live()) leftSlider->SetValueWithoutNotify(DroneSticks::leftTilt);
  if (rightSlider.Live()) rightSlider->SetValueWithoutNotify(DroneSticks::rightTilt);
  if (zoomSlider.Live()) zoomSlider->SetValueWithoutNotify(DroneSticks::zoom);
}

Vec4 UIDroneController::ButtonColour(const Ref<ui::Button>& button) {
  if (!button.Live()) return Vec4{1};
  auto* image = button->GetNode().Get<ui::Image>();
  return image ? image->Colour() : Vec4{1};
}

void UIDroneController::SetButtonColour(const Ref<ui::Button>& button, Vec4 colour) {
  if (!button.Live()) return;
  if (auto* image = button->GetNode().Get<ui::Image>()) image->SetColour(colour);
}

// Reads the colours before Hide can make them transparent. The bar must be set beforehand, because
// without one the playback buttons are switched off here and nothing in this class turns them on
// again.
void UIDroneController::Init(Race& r) {
  manager = r.manager;
  exitColor = ButtonColour(exitButton);
  hideColor = ButtonColour(hideButton);
  playColor = ButtonColour(playBackward);
  if (hideButton.Live()) {
    if (auto* element = hideButton->GetNode().Get<ui::Element>()) hideButtonTrans = Ref<ui::Element>(*element);
  }
  GetNode().SetActive(false);
  if (tags.Live()) {
    Ref<UIDroneController> self(*this);
    tags->onSelection.Connect(self, [this](int i, ToggleButton*) {
      if (i >= 0) GotoTag(i);
    });
  }
  if (pedal2.Live()) pedal2->SetAutoOrigin(true);
  if (pedal3.Live()) pedal3->SetAutoOrigin(true);
  if (!bar.Live()) {
    for (const auto& button : {playBackward, playPaused, playForward}) {
      if (button.Live()) button->GetNode().SetActive(false);
    }
  }
}

void UIDroneController::OnStart() {
  Ref<UIDroneController> self(*this);
  auto bind = [&](const Ref<ui::Button>& button, std::function<void()> action) {
    if (button.Live()) button->onClick.Connect(self, std::move(action));
  };
  bind(exitButton, [this] { __Exit(); });
  bind(hideButton, [this] { __Hide(); });
  bind(playBackward, [this] {
    if (bar.Live()) bar->SetDefaultSpeed(-1);
  });
  bind(playPaused, [this] {
    if (bar.Live()) bar->SetDefaultSpeed(0);
  });
  bind(playForward, [this] {
    if (bar.Live()) bar->SetDefaultSpeed(1);
  });
}

void UIDroneController::Show() {
  if (DriftCamera* camera = DriftCamera::instance.TryGet()) {
    camera->DroneMode = true;
    camera->type = CAMERA_TYPE::CHASER;
    camera->SetCamera();
    camera->ResetDrone();
  }
  GetNode().SetActive(true);
  // A session left while hidden still has its container off and its buttons clear, so the visible
  // state is restored.
  UnHide();
  GotoTag(DroneSticks::droneType);
}

// Types 0, 1 and 2 show pedal2, pedal1 and pedal3, the same mapping as in PedalOf; change both
// together. Another index hides all three. The type is kept in DroneSticks, where Show picks it up
// again.
void UIDroneController::GotoTag(int i) {
  if (tags.Live()) tags->SetSelected(i, false);
  if (pedal1.Live()) pedal1->GetNode().SetActive(i == 1);
  if (pedal2.Live()) pedal2->GetNode().SetActive(i == 0);
  if (pedal3.Live()) pedal3->GetNode().SetActive(i == 2);
  DroneSticks::droneType = i;
}

void UIDroneController::UnHide() {
  if (pedalContainer.Live()) pedalContainer->SetActive(true);
  SetButtonColour(exitButton, exitColor);
  SetButtonColour(hideButton, hideColor);
  if (bar.Live()) {
    for (const auto& button : {playBackward, playPaused, playForward}) SetButtonColour(button, playColor);
  }
  if (hideButtonText.Live()) hideButtonText->SetActive(true);
}

// Buttons turn transparent instead of inactive, so the hide button's node stays on for the press
// that brings everything back.
void UIDroneController::Hide() {
  if (pedalContainer.Live()) pedalContainer->SetActive(false);
  const Vec4 clear{0, 0, 0, 0};
  SetButtonColour(exitButton, clear);
  SetButtonColour(hideButton, clear);
  if (bar.Live()) {
    for (const auto& button : {playBackward, playPaused, playForward}) SetButtonColour(button, clear);
  }
  if (hideButton.Live()) {
    for (Node& child : hideButton->GetNode().Children()) {
      hideButtonText = Ref<Node>(child);
      child.SetActive(false);
      break;
    }
  }
}

void UIDroneController::__Hide() {
  if (pedalContainer.Live() && pedalContainer->Active()) {
    Hide();
  } else {
    UnHide();
  }
}

void UIDroneController::__Exit() {
  if (DriftCamera* camera = DriftCamera::instance.TryGet()) {
    camera->DroneMode = false;
    camera->ResetDrone();
  }
  if (bar.Live()) bar->isHidden(false);
  if (watcherBar.Live()) watcherBar->isHidden(false);
  GetNode().SetActive(false);
  // With the node off, DoInputing is not there to clear the sticks, so they are zeroed here. This
  // is also the one place in the class that resets the tilts; zoom and drone type are left as they
  // are.
  DroneSticks::pitch = DroneSticks::roll = DroneSticks::throttle = DroneSticks::yaw = 0;
  DroneSticks::leftTilt = DroneSticks::rightTilt = 0;
}

UIDronePedal* UIDroneController::PedalOf(int droneType) const {
  switch (droneType) {
    case 0:
      return pedal2.TryGet();
    case 1:
      return pedal1.TryGet();
    case 2:
      return pedal3.TryGet();
    default:
      return nullptr;
  }
}

void UIDroneController::Update() {
  DoInputing();
}

void UIDroneController::DoInputing() {
  DroneSticks::operatingZoom = false;
  // A stick with no finger on it in this update must read 0, so all four start there. Tilts and
  // zoom are not reset and hold their value after the finger lifts.
  DroneSticks::pitch = DroneSticks::roll = DroneSticks::throttle = DroneSticks::yaw = 0;
  UIDronePedal* pedal = PedalOf(DroneSticks::droneType);
  for (const Touch& touch : Input::Current().State().Touches()) {
    const bool ignored = (hideButtonTrans.Live() && hideButtonTrans->ContainsScreenPoint(touch.position)) ||
                         (ignore1.Live() && ignore1->ContainsScreenPoint(touch.position)) ||
                         (ignore2.Live() && ignore2->ContainsScreenPoint(touch.position));
    if (ignored) {
      // A finger lifted over an ignored area still lets go of whatever it held.
      if (!touch.Live() && pedal) pedal->DoTouchPoint(touch);
      continue;
    }
    if (pedal) pedal->DoTouchPoint(touch);
  }
}

}  // namespace cs
