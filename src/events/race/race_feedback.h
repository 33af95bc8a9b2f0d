#pragma once
// What a race scene's own judges (gymkhana elements, the touge scorer) tell the player: the race's tips level and
// its interface sounds.
#include "events/course/course_feedback.h"

namespace cs {

class World;

/// Reads the race-wide tips level, plays the interface sounds by resource path and pops the race scene's picture
/// tips; floating texts are left to the score popups of the race HUD.
class RaceFeedback : public CourseFeedback {
 public:
  explicit RaceFeedback(World& world) : world_(world) {}
  int RaceTips() const override;
  void PlaySound(std::string_view path, float volume, float pitch) override;
  void ShowTip(std::string_view tip, float seconds) override;

  /// Plays an interface sound once, not placed in the world.
  static void PlayOnceUI(World& world, std::string_view path, float volume, float pitch);
  /// Pops the current race scene's picture tip of that name ("finish", "fail", "hitwall", …) for a while.
  static void PopTip(std::string_view tip, float seconds);

 private:
  World& world_;
};

}  // namespace cs
