#pragma once
// The two live score bars of a battle run: the leader's and the chaser's, each a live fill over a draining peak.
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "events/scoring/drift_race_scorer.h"

#include <memory>
#include <string>

namespace cs {

namespace ui {
class Image;
class Text;
}  // namespace ui

/// Made hidden from "UI/RacingTotalScore" under the race HUD root by the scorer; shown for battle runs.
class RacingTotalScore final : public Component {
 public:
  static constexpr const char* kTemplate = "UI/RacingTotalScore";
  static constexpr float kFullBar = 145;  // points that fill a bar

  Ref<ui::Image> chaserRED, leaderRED, chaserYellow, leaderYellow;
  Ref<ui::Text> leaderName, chaserName;

  void Reset();
  void setNames(const std::string& a, const std::string& b);
  void SetLeaderScore(float sc);
  void SetChaserScore(float sc);
  /// One frame: each peak drains toward its live fill.
  void Tick(float dt);

 protected:
  void Update() override;
};

/// The scorer's handle on the bars.
class RacingTotalScoreView final : public IRacingTotalScore {
 public:
  explicit RacingTotalScoreView(RacingTotalScore& bars) : bars_(bars) {}
  void SetShown(bool shown) override;
  void Reset() override;
  void setNames(const std::string& leader, const std::string& chaser) override;
  void SetLeaderScore(float s) override;
  void SetChaserScore(float s) override;

 private:
  Ref<RacingTotalScore> bars_;
};

/// Makes the bars under `uiRoot`.
std::function<std::shared_ptr<IRacingTotalScore>()> MakeRacingTotalScore(Node& uiRoot);

}  // namespace cs
