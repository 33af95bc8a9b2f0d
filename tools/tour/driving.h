#pragma once
// Driving the real game for pictures: cameras rested while nothing is pictured, the score texts that popped, and
// two key drivers for open ground (to a point, and round a donut).
#include "engine/base/maths.h"
#include "engine/scene/ref.h"

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace cs {
class Camera;
class DriftCarV4;
class PopOutText;
class World;
namespace test {
class GameHarness;
}
}  // namespace cs

namespace cs::tour {

/// The scene's cameras draw nothing while a stretch is driven that is not pictured; the HUD is still drawn.
class RestingCameras {
 public:
  explicit RestingCameras(World& world);
  ~RestingCameras();
  RestingCameras(const RestingCameras&) = delete;
  RestingCameras& operator=(const RestingCameras&) = delete;

 private:
  std::vector<Ref<Camera>> resting_;
};

/// The score texts that popped under the race UI, each once, in the order they came.
class PoppedTexts {
 public:
  /// True when a new text came this frame.
  bool Look(World& world);
  int Count(const std::string& text) const;
  std::string Joined() const;
  std::vector<std::string> texts;

 private:
  std::set<const PopOutText*> showing_;
};

/// Steers the car at `target` with the arrow keys, at most `cruise` m/s and slowing as it nears; with `cruise` 0 it
/// stops on the target, else it arrives at speed. True when it got there within `maxFrames`.
bool DriveTo(test::GameHarness& game, DriftCarV4& car, Vec3 target, float cruise, int maxFrames);

/// Holds the car in a drift round `centre`, nose in, on a ring of `radius`, with the keys. The hand brake and the
/// inside key start the slide; then it compares the bend the car's travel makes with the bend that reaches the ring
/// a little way round, and tightens (more angle, less speed) or opens (less angle, more speed) the slide to match.
/// Steps until `done` or `maxFrames`.
bool Donut(test::GameHarness& game, DriftCarV4& car, Vec3 centre, float radius, const std::function<bool()>& done,
           int maxFrames);

}  // namespace cs::tour
