#pragma once
// Views of driving lines for their authors: a recorded line, a recorded line with its speeds and headings,
// and a course path with its drift sessions. Each hands its lines to a drawing aid; nothing shows in a race.
#include "engine/scene/component.h"
#include "events/ai/path_recorder.h"

#include <functional>
#include <memory>
#include <string>

namespace cs {

struct PathTrainningData;

/// What a view draws: line segments and spheres in world space.
struct PathSketch {
  std::function<void(Vec3 from, Vec3 to, Vec4 colour)> line;
  std::function<void(Vec3 centre, float radius, Vec4 colour, bool wire)> sphere;
};

/// Draws a line recorded to the data folder under `trackName`.
class RecordedPathDrawer final : public Component {
 public:
  std::string trackName;
  PathRecorder recoeder;
  bool loaded = false;

  void LoadPath();
  void Draw(const PathSketch& sketch) const;
};

/// Draws the asset "Records/" + `CircuitName`: a sphere per point in its speed's colour and its heading.
class ManualPathShower final : public Component {
 public:
  std::string CircuitName;
  std::shared_ptr<ManualPathRecorder> path;
  std::string loadedName;

  /// White below 60 km/h, then blue, cyan, green, yellow, magenta, and red from 150.
  static Vec4 GetColor(float kph);
  void Draw(const PathSketch& sketch);
};

/// Draws the course path "PathTrainning/" + `CircuitName`, its drift sessions and their sides.
class PathDebugShower final : public Component {
 public:
  std::string CircuitName;
  std::shared_ptr<PathTrainningData> path;
  std::string loadedName;

  void Draw(const PathSketch& sketch);
};

}  // namespace cs
