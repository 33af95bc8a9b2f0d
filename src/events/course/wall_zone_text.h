#pragma once
// The live label of a wall zone: distance, angle and speed beside the car.
#include "engine/base/maths.h"
#include "engine/scene/component.h"

#include <string>

namespace cs {

/// The label a touch-and-go shows while the car is close to its wall, made from "UI/WallZoneText" under the race
/// UI root. Once told to fade it waits `duration` seconds, then shrinks away and hides itself.
class WallZoneText : public Component {
 public:
  // Captions, from the race terms.
  std::string Dst = "Race/Dst";
  std::string Angle = "Race/Angle";
  std::string Spd = "Race/Spd";
  std::string distanceText;
  std::string angleText;
  std::string speedText;
  float duration = 0.5f;  // s until the shrink-out starts
  float originFontSize = 10;
  float originScale = 1;
  float speed = 0;
  float scale = 0;
  float acl = 0;

  void Reset();
  void FadeOut() { duration = 0; }
  float fontSize() const { return _fsize; }
  void fontSize(float size);
  /// The label's screen point, pixels from the bottom left.
  Vec2 screenPosition{0};

  void Tick(float dt);

 protected:
  void Update() override;

 private:
  float _fsize = 10;
};

}  // namespace cs
