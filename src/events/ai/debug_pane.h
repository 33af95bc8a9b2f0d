#pragma once
// Developer aids for tuning the AI and the course paths: a text pane of the last log lines, a trace of the
// angle between the car's travel and the course, and an object that keeps facing the world's origin.
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "events/course/path_traversal.h"

#include <deque>
#include <string>

namespace cs {

class DriftCarV4;
class RaceManager;
namespace ui {
class Text;
}  // namespace ui

/// Shows the last 32 lines it was given.
class DebugPane final : public Component {
 public:
  static constexpr std::size_t kMaxLines = 32;

  void AppendLine(const std::string& line);
  /// Kept for callers of the log form; shows nothing.
  static void Log(const std::string& msg);

  Ref<ui::Text> text;
  std::string builder;
  std::deque<std::string> msgQueue;
  bool invalid = false;
  static inline Ref<DebugPane> _ins;

 protected:
  void Update() override;
};

/// Shows the signed angle from the course's direction to the car's travel; red once it went past 100°.
class MoveAngleTrace final : public Component {
 public:
  void Init(RaceManager& rm, DriftCarV4& car);

  Ref<DriftCarV4> car;
  PathTraversal traversal;
  Ref<ui::Text> text;

 protected:
  void LateUpdate() override;
};

/// Turns its object toward the world's origin every frame.
class LookAtTest final : public Component {
 protected:
  void Update() override;
};

}  // namespace cs
