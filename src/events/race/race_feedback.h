#pragma once
// What a race scene's own judges (gymkhana elements, the touge scorer) tell the player: the race's tips level and
// its interface sounds.
#include "events/course/course_feedback.h"

namespace cs {

class World;

/// Reads the race-wide tips level and plays the interface sounds by resource path; texts and picture tips are
/// left to the score popups of the race HUD.
class RaceFeedback : public CourseFeedback {
 public:
  explicit RaceFeedback(World& world) : world_(world) {}
  int RaceTips() const override;
  void PlaySound(std::string_view path, float volume, float pitch) override;

  /// Plays an interface sound once, not placed in the world.
  static void PlayOnceUI(World& world, std::string_view path, float volume, float pitch);

 private:
  World& world_;
};

}  // namespace cs
