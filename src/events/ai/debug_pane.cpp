/*
 * Shows tuning information on UI texts: queued lines are joined into one string, and the car's
 * direction of travel is compared with the course direction at its place on the path. Adding a
 * line only marks the pane as changed, so the next update rebuilds the text once however many
 * lines arrived. The angle trace does nothing until it has been given a car.
 */
#include "events/ai/debug_pane.h"

#include "car/dynamics/drift_car_v4.h"
#include "core/math_utils.h"
#include "engine/base/log.h"
#include "engine/scene/node.h"
#include "engine/ui/graphic.h"
#include "events/race/race_manager.h"

#include <fmt/format.h>

namespace cs {

namespace {
constexpr float kWrongWay = 100;  // degrees off the course that count as an error
}  // namespace

void DebugPane::AppendLine(const std::string& line) {
  msgQueue.push_back(line);
  // Each call adds one line, so dropping the single oldest one is enough to hold the limit.
  if (msgQueue.size() > kMaxLines) msgQueue.pop_front();
  invalid = true;
}

void DebugPane::Log(const std::string& /*msg*/) {}

void DebugPane::Update() {
  if (!invalid) return;
  builder.clear();
  for (const std::string& line : msgQueue) {
    builder += line;
    builder += '\n';
  }
  if (ui::Text* shown = text.TryGet()) shown->SetText(builder);
  invalid = false;
}

void MoveAngleTrace::Init(RaceManager& rm, DriftCarV4& traced) {
  car = traced;
  if (auto path = rm.scorerPath()) {
    traversal.SetPath(path->points);
    traversal.SetNearestNodeCurrent(traced.GetNode().Position());
  }
  if (auto* own = GetNode().Get<ui::Text>()) text = *own;
}

void MoveAngleTrace::LateUpdate() {
  DriftCarV4* traced = car.TryGet();
  if (!traced) return;
  traversal.TickTraverse(traced->GetNode().Position(), nullptr);
  const PathPoint* node = traversal.GetCurrentNode();
  if (!node) return;
  const float a = MathUtils::VectorAngle2(node->moveDirection, traced->moveDirection);
  ui::Text* shown = text.TryGet();
  if (a > kWrongWay || a < -kWrongWay) {
    Log::Warning("error angle : {:.2f}", a);
    if (shown) shown->SetColour({1, 0, 0, 1});
  }
  if (shown) shown->SetText(fmt::format("Angle : {:.1f}", a));
}

void LookAtTest::Update() {
  Node& node = GetNode();
  const Vec3 toOrigin = -node.Position();
  // At the origin itself there is no direction to face, so the rotation stays as it was.
  if (glm::length(toOrigin) > 0) node.SetRotation(LookRotation(toOrigin, kUp));
}

}  // namespace cs
