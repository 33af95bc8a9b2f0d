#pragma once
// The result of a leader run as one row per zone with the final score, and the zone breakdown a row opens.
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/scene/template.h"
#include "engine/ui/pointer.h"
#include "events/scoring/score_records.h"

#include <limits>
#include <vector>

namespace cs {

class SessionIcon;
namespace ui {
class Text;
class Element;
}  // namespace ui

/// The reveal clock of the result panes: steps of `timeStep` seconds, the first 0.8 s after the pane is filled.
struct RevealClock {
  static constexpr float kStart = -0.3f;  // s
  static constexpr float kStep = 0.5f;    // s

  /// Adds `dt`; true when a step is due (the caller then runs step `showStep` and counts it).
  static bool Due(float& timeElapsed, float timeStep, float dt) {
    timeElapsed += dt;
    if (timeElapsed <= timeStep) return false;
    timeElapsed -= timeStep;
    return true;
  }
  static constexpr float kNever = std::numeric_limits<float>::max();
};

/// One zone's row: its icon and total; a press opens the breakdown when details are enabled.
class SegmentScoreItem final : public Component, public ui::PointerHandler {
 public:
  static constexpr float kPopupSeconds = 0.25f;

  Ref<SessionIcon> icon;
  Ref<ui::Text> segmentLabel;
  Ref<ui::Text> scoreValue;
  SegmentScore score;
  bool detailEnabled = false;

  void SetData(const SegmentScore& sc, bool details);
  /// Opens the breakdown popup over the whole pane; none while details are off.
  void OpenDetail();

  std::uint32_t HandledPointerEvents() const override;
  void OnPointerClick(ui::PointerEvent& event) override;
};

/// Made by a leader run's result pane over its row template: fills the rows, the total and the failure.
class CircuitScorePane final : public Component {
 public:
  static constexpr float kSplitShift = -60, kSecondColumnShift = 100;  // canvas units
  static constexpr float kSmallRows = 0.88f;

  Ref<SegmentScoreItem> item;
  /// How further rows are made: a fresh copy of the template row.
  Template<SegmentScoreItem> itemTemplate;
  Ref<ui::Text> total;
  Ref<ui::Text> fail;
  float gap = 8;
  std::vector<Ref<SegmentScoreItem>> items;
  Ref<Node> rewardPanel;
  float timeElapsed = RevealClock::kStart;
  float timeStep = RevealClock::kStep;
  int showStep = 0;

  bool allshown() const { return allshown_; }
  void SetItemGap(float g) { gap = g; }
  void SetData(const CircuitScore& sc, int reward);
  void ClickBG();
  /// One frame of the reveal; public for tests.
  void Tick(float dt);

 protected:
  void OnCreate() override;
  void Update() override;

 private:
  void Place(int i, int n, SegmentScoreItem& row, Vec2 base);
  void ShowRows(bool shown);
  bool allshown_ = false;
};

/// The breakdown of one zone, opened over the pane by a row and closed by a tap.
class SegmentScorePane final : public Component, public ui::PointerHandler {
 public:
  static constexpr const char* kTemplate = "UI/SegmentScorePane";
  static constexpr float kCloseSeconds = 0.2f;

  Ref<ui::Text> title, totalScore;
  Ref<ui::Element> fail;
  Ref<ui::Text> failReason, angleLabel, clippingZoneLabel, clippingPointLabel, touchAndGoLabel, angle, clippingZone,
      clippingPoint, touchAndGo, fluencyLabel, fluency, speed, deceleration, outOfRoad;

  void SetData(const SegmentScore& f);
  static void SetTextPlus(ui::Text& txt, float v, bool fail);
  static void SetTextMinus(ui::Text& txt, float v, bool fail);
  static void SetNotAvailable(ui::Text& lText, ui::Text& vText);

  std::uint32_t HandledPointerEvents() const override;
  void OnPointerClick(ui::PointerEvent& event) override;

 private:
  bool closing_ = false;
};

}  // namespace cs
