#pragma once
// Two ways to bring a logo to life: a glitch that twitches it and splits off two coloured copies now and then,
// and a slow turn about its own upright axis.
#include "engine/base/maths.h"
#include "engine/scene/component.h"

namespace cs {

/// On the logo's element; `OBJ1` and `OBJ2` are its two copies, siblings with the same anchoring, drawn
/// behind it. Offsets are measured in logo heights along the logo's own right and up axes.
class UI_LOGO_FLASH : public Component {
 public:
  static constexpr float kTwitchChance = 0.05f;  // per frame
  static constexpr float kTwitch = 0.05f;        // logo heights, largest twitch per axis
  static constexpr float kFlashChance = 0.1f;    // per frame, while not flashing
  static constexpr float kSettled = 0.005f;      // logo heights: a split this small has closed
  static constexpr float kSplitFriction = 10;    // 1/s

  Ref<Node> OBJ1, OBJ2;
  /// The logo's rest position (its anchored position on its first frame).
  Vec3 pos{0};
  /// The current split offset.
  Vec3 rand{0};
  bool flashing = false;
  /// Largest split offset per axis.
  float range = 0.1f;

 protected:
  void OnStart() override;
  void Update() override;

 private:
  /// a × right + b × up, in canvas units.
  Vec3 Offset(float a, float b) const;
  void PlaceAt(const Ref<Node>& copy, Vec3 at) const;
};

/// Turns its object about its own up axis, 10 degrees a second.
class UI_LOGO_SPIN : public Component {
 public:
  static constexpr float kDegreesPerSecond = 10;
  float t = 0;

 protected:
  void Update() override;
};

}  // namespace cs
