#pragma once
// What a race's judges (the drift scorer, the course elements, the gymkhana elements, the touge scorer) tell the
// player: the race's tips level, its interface sounds, its floating score texts and its score popups.
#include "events/course/course_feedback.h"

namespace cs {

class World;

/// Reads the race-wide tips level, plays the interface sounds by resource path and pops the race scene's picture
/// tips and starts the race's score popups.
class RaceFeedback : public CourseFeedback {
 public:
  explicit RaceFeedback(World& world) : world_(world) {}
  int RaceTips() const override;
  /// Through the race's main camera; none while a track-side camera has the view.
  std::optional<Vec3> WorldToScreen(Vec3 world) const override;
  bool HoodCamera() const override;
  /// A score text under the race UI root.
  void PopOutText(std::string_view text, Vec4 colour, Vec2 screen, float fontSize, float lifeTime) override;
  void PlaySound(std::string_view path, float volume, float pitch) override;
  void ShowTip(std::string_view tip, float seconds) override;
  /// The pixels of the canvas the race's popups are drawn on.
  Vec2 ScreenSize() const override;
  /// The four score popups of the race UI, when the race has them.
  void WallZoneScore(int angle, int speed, int distance, int score, int total, Vec2 screen) override;
  void ReverseEntryScore(int score, Vec2 screen) override;
  void PerfectTransitionScore(int score, Vec2 screen) override;
  void MimickingScore(int score, Vec2 screen) override;

  /// Plays an interface sound once, not placed in the world.
  static void PlayOnceUI(World& world, std::string_view path, float volume, float pitch);
  /// Pops the current race scene's picture tip of that name ("finish", "fail", "hitwall", …) for a while.
  static void PopTip(std::string_view tip, float seconds);

 private:
  World& world_;
};

}  // namespace cs
