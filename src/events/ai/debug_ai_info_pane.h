#pragma once
// The AI information pane: for a car its AI drives, the score terms and total of each of the nine candidates
// of the last decision as a coloured grid, the spread of each term, the chosen row and the drift angle.
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "events/ai/ai_score_table.h"

#include <array>
#include <string>

namespace cs {

class DriftCarAI;
class DriftCarV4;
class Node;
class Resources;
namespace ui {
class Image;
class Text;
}  // namespace ui

/// One cell of the grid: a coloured background and its number.
class DebugeAI_VT final : public Component {
 public:
  /// Background `color`, text `v` with two decimals.
  void SetValue(Vec4 color, float v);

  Ref<ui::Image> image;
  Ref<ui::Text> text;

 protected:
  void OnCreate() override;
};

/// One row: a candidate's title and its six cells.
class DebugAI_Seg final : public Component {
 public:
  void SetValues(const AIScoreSeg& s, bool best);

  Ref<ui::Text> title;
  Ref<Node> highlight;  // shown on the best row only
  Ref<DebugeAI_VT> vtPath, vtSpeed, vtAngle, vtExtra, vtTotal, vtMoveDir;

 protected:
  void OnStart() override;
};

/// On the template "UI/AI_Info_Pane"; the free run with an AI-driven car points it at the driver and the car.
class DebugAI_InfoPane final : public Component {
 public:
  static constexpr const char* kTemplate = "UI/AI_Info_Pane";

  Ref<DriftCarAI> ai;
  Ref<DriftCarV4> car;
  std::array<Ref<DebugAI_Seg>, AIScoreTable::kCount> segments;
  Ref<DebugAI_Seg> range;
  Ref<ui::Text> driftText;
  AIScoreSeg maxSeg, minSeg, ranSeg;
  bool titleSet = false;

 protected:
  void LateUpdate() override;
};

/// Builds the pane's grid under `root`.
void BuildAIInfoPane(Node& root);

}  // namespace cs
