#pragma once
// How the course judges speak to the player: pop-up texts, sounds, picture tips.
#include "engine/base/maths.h"

#include <optional>
#include <string>
#include <string_view>

namespace cs {

/// Where the course judges send what the player sees and hears. The race scene gives one that pops texts under
/// the race UI root and plays the race's sounds; the default does nothing, for headless judging.
class CourseFeedback {
 public:
  virtual ~CourseFeedback() = default;

  /// The race-wide tips level: 0 shows everything, 1 hides the segment HUD, 2 hides score objects too.
  virtual int RaceTips() const { return 0; }
  /// The screen point of a world point (pixels from the bottom left, z negative behind the camera), none when
  /// there is no main camera.
  virtual std::optional<Vec3> WorldToScreen(Vec3 /*world*/) const { return std::nullopt; }
  virtual Vec2 ScreenSize() const { return {1280, 720}; }
  /// The left edge of the screen's safe area, pixels.
  virtual float SafeAreaLeft() const { return 0; }
  /// The race camera looks from the bonnet.
  virtual bool HoodCamera() const { return false; }
  /// A floating text at a screen point, fading over `lifeTime` seconds.
  virtual void PopOutText(std::string_view /*text*/, Vec4 /*colour*/, Vec2 /*screen*/, float /*fontSize*/,
                          float /*lifeTime*/) {}
  virtual void PlaySound(std::string_view /*path*/, float /*volume*/, float /*pitch*/) {}
  /// One of the race's picture tips ("hitwall", "straighten", "wrongway", "opposite") for a while.
  virtual void ShowTip(std::string_view /*tip*/, float /*seconds*/) {}
  /// The wall-zone score pop-up: angle, speed (km/h), distance (cm), score out of total.
  virtual void WallZoneScore(int /*angle*/, int /*speed*/, int /*distance*/, int /*score*/, int /*total*/,
                             Vec2 /*screen*/) {}
  /// The reverse-entry pop-up of a wall zone entered backwards.
  virtual void ReverseEntryScore(int /*score*/, Vec2 /*screen*/) {}
  /// The score pop-up of a perfect transition.
  virtual void PerfectTransitionScore(int /*score*/, Vec2 /*screen*/) {}
  /// The chase-sync pop-up of a flip made together with the leader.
  virtual void MimickingScore(int /*score*/, Vec2 /*screen*/) {}

  /// The shared one that does nothing.
  static CourseFeedback& Silent();
};

}  // namespace cs
