#pragma once
// A small straight course with one zone of each kind, and a scripted car driven along it through the scorer.
#include "core/race_flags.h"
#include "engine/base/clock.h"
#include "engine/scene/resources.h"
#include "engine/scene/world.h"
#include "events/course/course_feedback.h"
#include "events/course/roadway_checker.h"
#include "events/scoring/drift_race_scorer.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace cs::test {

/// Notes the texts, sounds and tips the scorer gives the player.
struct FeedbackRecorder : CourseFeedback {
  std::vector<std::string> texts;
  std::vector<std::string> sounds;
  std::vector<std::string> tips;
  void PopOutText(std::string_view text, Vec4, Vec2, float, float) override { texts.emplace_back(text); }
  void PlaySound(std::string_view path, float, float) override { sounds.emplace_back(path); }
  void ShowTip(std::string_view tip, float) override { tips.emplace_back(tip); }
  std::vector<std::pair<std::string, int>> popups;
  void PerfectTransitionScore(int score, Vec2) override { popups.emplace_back("perfectTransition", score); }
  void MimickingScore(int score, Vec2) override { popups.emplace_back("mimicking", score); }
};

/// What a scripted car does at a point of the course: its drift angle and whether it counts as drifting.
struct Pose {
  float angleDrift = 0;
  bool drifting = false;
};

/// Course points every 2 m along +z. Start at 10 m; acceleration zone 1 (20–58 m), right turn 2 (60–98 m),
/// left transition 3 (102–140 m), left turn 4 (144–182 m); finish at 190 m; run-out to 238 m.
class ScoringCourse {
 public:
  static constexpr float kSpacing = 2;         // m
  static constexpr float kSpeed = 22.222222f;  // m/s, 80 km/h
  static constexpr float kDt = 1.0f / 60;
  static constexpr float kTransitionSwingStart = 110;  // m
  static constexpr float kTransitionSwingEnd = 118;    // m

  ScoringCourse();
  ~ScoringCourse();

  /// A clean drift through every zone, with one flick in the transition.
  static Pose CleanPose(float z);
  /// Makes a scorer over the course with the track's turn scores.
  DriftRaceScorer& MakeScorer(bool battle = false);
  std::shared_ptr<ScoredCar> MakeCar(const std::string& name, float z);
  /// Moves the car to `z` in the frame, with the pose given there, then runs one late pass.
  void Frame(ScoredCar& car, float z, const std::function<Pose(float)>& pose, ScoredCar* chaser = nullptr,
             float chaserZ = 0);
  /// Drives the solo car from where it stands to `toZ` at 80 km/h.
  void Drive(ScoredCar& car, float toZ, const std::function<Pose(float)>& pose = CleanPose);

  Resources resources;
  World world{resources};
  FeedbackRecorder feedback;
  ScorerScene scene;
  std::unique_ptr<DriftRaceScorer> scorer;
  std::vector<std::shared_ptr<ScoredCar>> cars;
  std::shared_ptr<RoadwayData> road = std::make_shared<RoadwayData>();
  std::unique_ptr<Clock> previousClock;
};

}  // namespace cs::test
