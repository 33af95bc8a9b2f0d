/*
 * Turns stored driving lines into calls on the PathSketch the caller passes in. The recorded-file
 * view draws only what LoadPath has read, while the two asset views load on demand inside Draw and
 * reload when CircuitName changes. Either callback of a sketch may be unset, so each is tested
 * before use, as calling an empty std::function throws.
 */
#include "events/ai/path_showers.h"

#include "engine/base/log.h"
#include "engine/scene/node.h"
#include "engine/scene/resources.h"
#include "engine/scene/world.h"
#include "events/course/path_point.h"

namespace cs {

namespace {
constexpr float kHeadingLength = 3;  // m
constexpr Vec4 kDriftColour{1, 0.1f, 0.5f, 1};
constexpr Vec4 kGripColour{0.1f, 0.5f, 1, 1};
}  // namespace

void RecordedPathDrawer::LoadPath() {
  const Status read = recoeder.LoadFromFile(trackName);
  loaded = static_cast<bool>(read);
  if (!loaded) Log::Info("{}", read.Message());
}

void RecordedPathDrawer::Draw(const PathSketch& sketch) const {
  if (!loaded || !sketch.line) return;
  for (std::size_t i = 1; i < recoeder.points.size(); ++i) {
    sketch.line(recoeder.points[i - 1], recoeder.points[i], {0, 0, 0, 1});
  }
}

// Each limit belongs to the colour above it: 60 is already blue and 149.9 still magenta.
Vec4 ManualPathShower::GetColor(float kph) {
  if (kph < 60) return {1, 1, 1, 1};
  if (kph < 80) return {0, 0, 1, 1};
  if (kph < 100) return {0, 1, 1, 1};
  if (kph < 120) return {0, 1, 0, 1};
  if (kph < 140) return {1, 0.92156863f, 0.015686275f, 1};
  if (kph < 150) return {1, 0, 1, 1};
  return {1, 0, 0, 1};
}

void ManualPathShower::Draw(const PathSketch& sketch) {
  // A changed or cleared name drops the old line first. A load that gives nothing leaves `path`
  // null, so the next Draw asks again.
  if (CircuitName != loadedName) path.reset();
  if (!path && !CircuitName.empty()) {
    path = GetWorld().GetResources().Load<ManualPathRecorder>("Records/" + CircuitName);
    loadedName = CircuitName;
  }
  if (!path) return;
  for (std::size_t i = 0; i < path->points.size(); ++i) {
    const Vec3 p = path->points[i];
    // The three lists may differ in length: a point without a speed is drawn as 0 km/h, and one
    // without a heading gets no line.
    const float kph = i < path->speeds.size() ? path->speeds[i] : 0;
    if (sketch.sphere) sketch.sphere(p, 0.2f, GetColor(kph), false);
    if (sketch.line && i < path->headings.size()) sketch.line(p, p + path->headings[i] * kHeadingLength, GetColor(kph));
  }
}

void PathDebugShower::Draw(const PathSketch& sketch) {
  if (CircuitName != loadedName) path.reset();
  if (!path && !CircuitName.empty()) {
    path = GetWorld().GetResources().Load<PathTrainningData>("PathTrainning/" + CircuitName);
    loadedName = CircuitName;
    // Linking is done once after a load, not on each Draw, and only for the two or more points
    // that drawing also requires.
    if (path && path->points && path->points->size() >= 2) PathPoint::LinkPoints(*path->points);
  }
  if (!path || !path->points || path->points->size() < 2) return;
  const PathPoints& points = *path->points;
  for (std::size_t i = 0; i < points.size(); ++i) {
    const PathPoint& p = points[i];
    // The first point is joined to the last, which closes the loop. Each line takes its colour
    // from the point it starts at.
    const PathPoint& before = points[i == 0 ? points.size() - 1 : i - 1];
    if (sketch.line) sketch.line(before.position, p.position, before.driftSession ? kDriftColour : kGripColour);
    if (sketch.sphere) sketch.sphere(p.position, 0.3f, {1, 1, 1, 1}, true);
    if (p.driftSession && sketch.line) {
      const Vec3 start = p.position + Vec3(0, 1, 0);
      // Turned 90 degrees about the up axis to the side given by the sign of turnAngle, zero
      // counting as positive, and raised 1 m above the line.
      const Vec3 side = AngleAxis(p.turnAngle >= 0 ? 90.0f : -90.0f, kUp) * p.moveDirection;
      sketch.line(start, start + side, kDriftColour);
    }
  }
}

}  // namespace cs
