#pragma once
// The skeleton of an offline single-car event: place the car, count down, drive until the mode ends the run,
// then two seconds of slow motion, the replay and the mode's score pane. Gymkhana and touge build on it.
#include "car/dynamics/drive_data.h"
#include "engine/scene/ref.h"
#include "events/race/race.h"

#include <limits>

namespace cs {

class DriftCarV4;

/// A mode derives from it and calls ProcessFinish when its run ends; the rest is common.
class BaseRace : public Race, public IDriverInputModifier {
 public:
  enum class State : std::int32_t { GetReady = 0, InTrack = 1, AfterTrack = 2, Waiting = 3 };
  static constexpr float kSlowMotion = 0.1f;      // simulation time scale after the finish
  static constexpr float kSlowMotionSeconds = 2;  // of engine time

  Ref<DriftCarV4> car;
  State state = State::GetReady;
  bool finished = false;
  /// End of the slow motion in engine time; the largest float while the run is on.
  float recordTimeBefore = std::numeric_limits<float>::max();
  bool toggledToPlayback = false;

  void DoInit() override;
  void Begin() override;
  bool IsPlaybackEnabledWhileRacing() const override { return false; }
  void DoLateUpdate(float dt) override;

  DriveData Modify(DriftCarV4& carV3, DriveData origin, float dt) override;
  virtual std::string GetCountDownTitle() { return GetRaceTypeString(); }
  virtual void BeginRace() {}
  virtual void CountDownFinal() {}
  virtual void DoGetReady(float /*dt*/) {}
  virtual void DoInTrack(float /*dt*/) {}
  virtual void DoWaiting(float /*dt*/) {}
  virtual void StartAfterTrack();
  virtual void DoAfterTrack(float dt);
  virtual void ShowScorePane() {}
  virtual void OnCloseScorePane();
  virtual void ProcessFinish();

  bool IsNeedRecord() const;

 protected:
  float EngineTime() const;

 private:
  void OnCountdown(int count);
};

}  // namespace cs
