#pragma once
// The gymkhana event: within the track's time limit the player scores at the donut circles, clipping gates and
// stop boxes under the scene's score triggers, with a combo multiplier shared by all of them.
#include "events/race/base_race.h"
#include "events/race/i_combo.h"
#include "events/scoring/score_forms.h"
#include "events/scoring/scored_car.h"

#include <memory>
#include <vector>

namespace cs {

class ClippingGymk;
class CourseFeedback;
class DonutCircle;
class DonutUI;
class GymkhanaUI;
class StopArea;

/// On the race manager's node for a Gymkhana request. The run ends when the time is up or the car parks in a box.
class GymkhanaRace : public BaseRace, public ICombo {
 public:
  static constexpr float ComboHeatMax = 18;  // s of heat each combo step gives
  static constexpr const char* kDonutUI = "UI/DonutUI";
  static constexpr const char* kGymkhanaUI = "UI/GymkhanaUI";

  Ref<Node> scoreTriggers;
  std::vector<Ref<DonutCircle>> donuts;
  std::vector<Ref<ClippingGymk>> clippings;
  std::vector<Ref<StopArea>> stops;
  Ref<DonutUI> donutUI;
  Ref<GymkhanaUI> gymui;
  std::unique_ptr<GymkhanaScoreForm> score;
  float timeLeft = 0;         // s
  float _actualDistance = 0;  // m since go
  float combo = 1;
  float comboHeat = 5;  // s before the combo drops back
  Vec3 lastPosition{0};

  GymkhanaRace();
  ~GymkhanaRace() override;

  void DoInit() override;
  void BeginRace() override;
  void CountDownFinal() override;
  void DoInTrack(float dt) override;
  void ShowScorePane() override;

  void AddCombo() override;
  void Interrupt() override;
  float GetCombo() const override { return combo; }

  /// Where the elements send their texts and sounds; the race scene's own unless a caller replaces it.
  CourseFeedback* feedback = nullptr;

 private:
  ScoredCar judged_;
  std::unique_ptr<CourseFeedback> ownFeedback_;
};

}  // namespace cs
