#pragma once
// The live label of a wall zone: distance, angle and speed beside the car.
#include "engine/base/maths.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"

#include <array>
#include <string>

namespace cs {

class Node;
namespace ui {
class Text;
}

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
  /// The three rows as drawn, distance, angle and speed: a caption from the race terms and its value.
  std::array<Ref<ui::Text>, 3> captions;
  std::array<Ref<ui::Text>, 3> values;

  void Tick(float dt);
  /// Writes the figures and the screen point into the drawn rows.
  void Refresh();

 protected:
  void Update() override;

 private:
  float _fsize = 10;
};

/// The parts of the template "UI/WallZoneText": three rows of caption and value, gold on a dark plate.
void BuildWallZoneText(Node& root);

}  // namespace cs
