#pragma once
// The dashboard dial of the race HUD: tachometer, turbo gauge, gear, km/h and tire wear of one car.
#include "engine/base/maths.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"

#include <memory>

namespace cs {

class CarData;
class DriftCarV4;
namespace ui {
class Image;
class Text;
}  // namespace ui

/// Polls the car it is bound to; the race binds the player's car when it becomes active.
class UIDial final : public Component {
 public:
  /// The dials of a track scene's HUD, with the g-force dial beside this one.
  static constexpr const char* kTemplate = "UI/RaceHUD";
  static constexpr float kRpmFullScale = 9000;  // rpm at the end of the tachometer's arc
  static constexpr float kRpmArc = 216;         // degrees, clockwise
  static constexpr float kTurboArc = 90;        // degrees per unit of boost, clockwise
  static constexpr int kTireWarning = 15;       // health below which the tire gauge blinks

  Ref<DriftCarV4> car;
  /// The saved car behind `car`, for its engine kit; set with the car until the built car carries it.
  std::weak_ptr<CarData> carData;
  Ref<ui::Text> gearNumberText, kphText;
  Ref<Node> rpmNeedle, rpmNeedle2;
  Ref<Node> turboPane;
  Ref<Node> turboNeedle;
  Ref<ui::Image> tireHp, tireBG;
  bool hasTurbo = false;
  bool inited = false;

  void Init();

  /// "N", "R" or the gear number.
  static const char* GearLabel(int gear);
  /// The tire background's colour for a health at game time `t` seconds.
  static Vec4 TireColour(int health, double t);

 protected:
  void OnStart() override { Init(); }
  void Update() override;

 private:
  void ShowEngine(DriftCarV4& shown);
  void ShowTire(DriftCarV4& shown, double t);
};

}  // namespace cs
