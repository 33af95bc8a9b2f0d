#pragma once
// The touge time attack's HUD bar (driven time, penalty seconds, the next star goal) and its result pane.
#include "engine/base/maths.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "events/race/touge_race.h"
#include "events/scoring/score_forms.h"
#include "ui/hud/circuit_score_pane.h"
#include "ui/hud/result_reveal.h"

#include <functional>
#include <string>
#include <vector>

namespace cs {

class RaceManager;
struct TougeReward;
namespace ui {
class Image;
class Text;
}  // namespace ui

/// On the touge scene's HUD; the scorer resets it for every run and feeds it every frame. The bar, not the
/// scorer, commits penalty seconds to the score when a penalty ends.
class TimeAttackUIBar final : public Component {
 public:
  static constexpr float kTimeGap = 12;    // canvas units between the label and the time
  static constexpr int kRefreshEvery = 6;  // frames

  Ref<ui::Image> timeImage;
  Ref<ui::Text> timeText, punishText, goalText;
  std::vector<Vec4> goalColors;
  int goalIndex = 0;
  const TougeReward* tougeReward = nullptr;
  float lastPunish = 0;  // s

  void Init(const TougeReward& tr);
  std::string GetGoalString(int index) const;
  void UpdateTime(TougeScoreForm& score, float tempPunish, bool forceUpdate);
  /// With an explicit frame number; public for tests.
  void UpdateTime(TougeScoreForm& score, float tempPunish, bool forceUpdate, std::uint64_t frame);

 private:
  void ShowGoal(int index);
};

/// The time, speeds, best record and star tier of a touge run.
class TimeAttackScorePane final : public ResultReveal {
 public:
  void SetData(const TougeScoreForm& sc, int rewardIndex, int reward);
};

/// The touge result pane on its own dialog layer; pays and stores the record when filled.
class TougeScorePane final : public ResultPane {
 public:
  static constexpr const char* kTemplate = "UI/TougeScorePane";

  Ref<TimeAttackScorePane> scorePane;

  static TougeScorePane* Create(World& world);
  void SetData(RaceManager* rm, const TougeScoreForm& score, const std::string& trackName,
               std::function<void()> closeHandler, std::function<void()> restartHandler);
};

}  // namespace cs
