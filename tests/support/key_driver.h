#pragma once
// Drives the player's car along the course path with the keys a person has: Up, Down, Left, Right and Space.
// It steers toward a look-ahead point on the path and keeps to a speed the bends allow; in the drift zones it
// starts a drift with a hand-brake flick and then holds the line: it compares the bend the car's travel needs to
// reach the line a second ahead with the bend it makes, and taps into the corner for more angle or lets go and
// keeps the throttle for less. Through a transition it holds the next side's key until the slide has swung over.
// Every choice follows from the car's state, not from a clock, so a run does not hinge on when it began. Its
// decisions reach the keys after a reaction delay, as a person's would. Chasing in a battle it can follow the
// leader in tandem, keeping to its pace and swinging over in the transitions when the leader does.
#include "engine/platform/platform_events.h"
#include "events/course/path_point.h"

#include <array>
#include <deque>
#include <functional>

namespace cs {
class DriftCarV4;
}

namespace cs::test {

class GameHarness;

class KeyDriver {
 public:
  /// `points` is the course ring; `reactionSeconds` delays every decision by that much game time.
  KeyDriver(GameHarness& game, DriftCarV4& car, const PathPoints& points, float reactionSeconds = 0.2f);
  ~KeyDriver();
  KeyDriver(const KeyDriver&) = delete;
  KeyDriver& operator=(const KeyDriver&) = delete;

  /// Decides this frame's keys, applies the decision made a reaction delay ago, and runs one frame.
  void Step();
  /// Steps until `done` holds, at most `maxFrames`; true when it came to hold. The keys stay as they are.
  bool DriveUntil(const std::function<bool()>& done, int maxFrames);
  /// Lets every key go at once.
  void ReleaseAll();
  /// From now on drives this many metres to the right of the course line (negative: to its left), as a player
  /// aiming at the boxes on the inside of a bend or at a wall on its outside would.
  void SetLineOffset(float metres) { lineOffset_ = metres; }
  /// From now on follows `leader` in tandem, as a chaser out to stay close would: in the drift zones the
  /// throttle keeps to the gap instead of the bend's drift speed, lifting when closer than `gapMetres`; and a
  /// transition's slide swings over when the leader's does. Null drives the course alone again.
  void Follow(const DriftCarV4* leader, float gapMetres) {
    leader_ = leader;
    followGap_ = gapMetres;
    leaderLocated_ = false;
  }

  /// The path point nearest the car, as last found.
  const PathPoint& Nearest() const { return points_[nearest_]; }

  /// Drives straight at `leader` as a player out to bump it would: the throttle held while it is far, eased off
  /// whenever the car closes on it faster than `closingKmh`, so that it arrives at the bumper in a nudge.
  /// Decisions act after the reaction delay, as in Step.
  void StepAt(const DriftCarV4& leader, float closingKmh);

 private:
  static constexpr std::array<Key, 5> kKeys{Key::Up, Key::Down, Key::Left, Key::Right, Key::Space};
  using Keys = std::array<bool, kKeys.size()>;

  Keys Decide();
  Keys DecideAt(const DriftCarV4& leader, float closingKmh);
  void Act(const Keys& keys);
  /// Point `i` of the line driven: the course point moved sideways by the line offset.
  Vec3 LinePosition(int i) const;
  void Apply(const Keys& keys);
  /// The path point nearest `at`, searched from `from` (the whole ring when not `located` yet).
  int FindNearest(Vec3 at, int from, bool located) const;
  /// m on the ground to the car followed.
  float LeaderGap() const;

  GameHarness& game_;
  DriftCarV4& car_;
  const PathPoints& points_;
  std::deque<Keys> pending_;
  float fps_ = 60;  // frames a second the game runs at
  int delayFrames_ = 0;
  int flickFrames_ = 1;     // frames of a hand-brake flick
  int leastKeyFrames_ = 1;  // frames a key is kept as decided at least
  Keys held_{};
  int nearest_ = 0;
  bool located_ = false;
  float lastDrift_ = 0;                 // the drift angle one frame ago
  float lastHeading_ = 0;               // the look-ahead point's bearing one frame ago
  int steerFrame_ = 0;                  // counts frames, for the trace
  int flick_ = 0;                       // frames left of a hand-brake flick
  Keys decided_{};                      // the keys last decided (they act a reaction delay later)
  int keyFrames_ = 0;                   // frames the steering keys have been decided as they are
  Vec3 lastMove_{0, 0, 1};              // the car's travel direction one frame ago
  float travelBend_ = 0;                // the bend of the car's travel, 1/m, positive right, smoothed
  float lineOffset_ = 0;                // m right of the course line that the driver keeps to
  float lastGap_ = -1;                  // m to the car driven at, one frame ago
  const DriftCarV4* leader_ = nullptr;  // the car followed in tandem, if any
  float followGap_ = 0;                 // m to keep behind it
  int leaderNearest_ = 0;               // the path point nearest it, as last found
  bool leaderLocated_ = false;
};

}  // namespace cs::test
