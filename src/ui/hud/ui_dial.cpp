/*
 * Shows one car's engine and tire state on the dashboard. Init is tried at start and then on every
 * update until a car is bound. From then on Update reads the car directly, engine figures on every
 * second frame and tires on every third, and does nothing once the car is gone.
 */
#include "ui/hud/ui_dial.h"

#include "car/dynamics/drift_car_v4.h"
#include "data/car_data.h"
#include "data/engine_data.h"
#include "engine/scene/node.h"
#include "engine/scene/world.h"
#include "engine/ui/graphic.h"

#include <cmath>
#include <string>

namespace cs {
namespace {

constexpr Vec4 kTireEmpty{1, 0, 0, 1};
constexpr Vec4 kTireLow{1, 0.92156863f, 0.015686275f, 1};
constexpr Vec4 kTireGood{1, 1, 1, 1};

}  // namespace

void UIDial::Init() {
  // Without a live car `inited` stays false and Update tries again. The turbo check runs only
  // once, so `carData` must be set by the time the car is.
  if (inited || !car.Live()) return;
  const auto data = carData.lock();
  hasTurbo = data && data->engine && data->engine->HasTurbo();
  if (Node* pane = turboPane.TryGet()) pane->SetActive(hasTurbo);
  if (ui::Image* background = tireBG.TryGet()) background->SetColour({1, 1, 1, 1});
  inited = true;
}

const char* UIDial::GearLabel(int gear) {
  static const char* const kNumbers[] = {"1", "2", "3", "4", "5", "6", "7", "8", "9"};
  if (gear == 0) return "N";
  if (gear == -1) return "R";
  if (gear >= 1 && gear <= 9) return kNumbers[gear - 1];
  return "?";
}

Vec4 UIDial::TireColour(int health, double t) {
  if (health <= 0) {
    Vec4 colour = kTireEmpty;
    // The square keeps alpha within 0 … 1.
    colour.a = static_cast<float>(std::pow(std::sin(4 * t), 2));
    return colour;
  }
  if (health < kTireWarning) {
    Vec4 colour = kTireLow;
    // Two sines of different speed make the blink uneven. Health 14 blinks, 15 is plain white.
    colour.a = static_cast<float>(std::abs(std::sin(2 * t) * std::sin(3 * t)));
    return colour;
  }
  return kTireGood;
}

void UIDial::Update() {
  if (!inited) {
    Init();
    return;
  }
  DriftCarV4* shown = car.TryGet();
  if (!shown) return;
  const auto& time = GetWorld().Time();
  if (time.frame % 2 == 0) ShowEngine(*shown);
  if (time.frame % 3 == 0) ShowTire(*shown, time.time);
}

void UIDial::ShowEngine(DriftCarV4& shown) {
  const float speed = shown.speed;  // m/s, negative when reversing
  // 4500 rpm gives -108 degrees; there is no clamp, so more than 9000 rpm turns past the arc.
  const float needleAngle = -shown.engine.rpm / kRpmFullScale * kRpmArc;
  for (Ref<Node>* needle : {&rpmNeedle, &rpmNeedle2}) {
    if (Node* node = needle->TryGet()) node->SetLocalEulerAngles({0, 0, needleAngle});
  }
  if (hasTurbo) {
    if (Node* node = turboNeedle.TryGet()) node->SetLocalEulerAngles({0, 0, shown.engine.turbo * -kTurboArc});
  }
  if (ui::Text* text = gearNumberText.TryGet()) text->SetText(GearLabel(shown.engine.gear()));
  // The cast drops the fraction: 27.7 m/s is 99.72 km/h and shows 99. Reversing shows a minus
  // sign.
  if (ui::Text* text = kphText.TryGet()) text->SetText(std::to_string(static_cast<int>(speed * 3.6f)));
}

void UIDial::ShowTire(DriftCarV4& shown, double t) {
  if (ui::Image* fill = tireHp.TryGet()) fill->SetFillAmount(shown.tire.GetRatio());
  if (ui::Image* background = tireBG.TryGet()) background->SetColour(TireColour(shown.tire.GetHealth(), t));
}

}  // namespace cs
