#pragma once
// The scored course cut into zones, and the walk of one car through them.
#include "engine/scene/ref.h"
#include "events/course/path_point.h"
#include "events/scoring/score_forms.h"
#include "events/scoring/session_score_view.h"
#include "events/scoring/turn_scoring.h"

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace cs {

class ClippingZone;
class ClippingPoint;
class TouchAndGo;
class CourseFeedback;
class PathSegmentFlow;
class ChaserPathSegments;
struct ScoredCar;

/// What a zone needs of the race scene when a run starts.
struct SegmentScene {
  int raceTips = 0;                    // the race-wide tips level: 0 shows the zone HUD items
  bool isBattle = false;               // the race request is a battle
  SessionScoreItemFactory makeItem;    // may be empty: no HUD
  CourseFeedback* feedback = nullptr;  // tips, sounds, popups; none is silent
};

/// One zone of a run: whether the car has reached and left it, its average speed, its scorers. Leader and chaser
/// zones derive from it; the flow that walks them owns them.
class PathSegmentBase {
 public:
  virtual ~PathSegmentBase() = default;

  virtual void Reset(PathSegmentFlow& flow, const SegmentScene& scene);
  virtual void InitScoreItem(ISessionScoreItem& /*item*/) {}
  virtual void SetFailed(SegmentFailType failType) { sft = failType; }
  virtual void SetAngleScore(float /*ascore*/) {}
  virtual void SetCompletePerfectTransition(float /*sc*/) {}
  virtual void DoPassingCheck(float /*dt*/, const ScoredCar& /*car*/, const PathPoint* /*cp*/, bool /*hero*/) {}

  /// One frame of this zone; returns `past`.
  bool Check(float dt, const ScoredCar& car, const PathPoint* cp, bool hero);
  void OnEnter(bool hero);
  void OnExit(bool hero);
  /// Measures the average speed over the passing frames; `dt` is the frame's step.
  void CheckSpeed(Vec3 pos, float dt);
  void HidePrevSessionItemUI();
  void CreateSessionScoreItemUI(const SegmentScene& scene);
  bool IsCorrectDriftAngle(float angleDrift) const;

  bool IsTurnZone() const { return cs::IsTurnZone(zoneType); }
  bool IsTransitionZone() const { return cs::IsTransitionZone(zoneType); }
  bool IsFailed() const { return sft != SegmentFailType::NotFail; }
  CourseFeedback& Feedback() const;

  PathSegmentFlow* flow = nullptr;
  const PathPoint* beginPoint = nullptr;
  const PathPoint* endPoint = nullptr;
  std::int32_t zoneIndex = 0;
  std::int32_t zoneCount = 0;
  ZoneType zoneType = ZoneType::None;
  std::unique_ptr<TurnSegment> turnSegment;
  std::unique_ptr<PerfectTransition> transition;
  bool past = false;
  bool passing = false;
  std::shared_ptr<ISessionScoreItem> itemUI;
  SegmentFailType sft = SegmentFailType::NotFail;
  float _actualDistance = 0;    // m
  float _actualTime = 0;        // s of passing frames after the first
  float _actualTimeStart = -1;  // game time of the first passing frame
  float _avgSpeed = 0;          // km/h
  Vec3 lastPosition{0};

 protected:
  CourseFeedback* feedback_ = nullptr;
};

/// One zone of the leader's run, with the track's score objects of its zone index.
class PathSegment final : public PathSegmentBase {
 public:
  /// Cuts the course into zones, from the start mark to the finish mark, in array order.
  static std::unique_ptr<class PathSegments> Parse(const std::shared_ptr<PathPoints>& points,
                                                   std::span<const Ref<ClippingZone>> czs,
                                                   std::span<const Ref<ClippingPoint>> cps,
                                                   std::span<const Ref<TouchAndGo>> tgs);

  void Reset(PathSegmentFlow& flow, const SegmentScene& scene) override;
  void InitScoreItem(ISessionScoreItem& item) override;
  void SetFailed(SegmentFailType failType) override;
  void SetAngleScore(float ascore) override { score->angle = ascore; }
  void SetCompletePerfectTransition(float sc) override { score->perfectTransition = sc; }
  void DoPassingCheck(float dt, const ScoredCar& car, const PathPoint* cp, bool hero) override;

  std::vector<Ref<ClippingZone>> clippingZones;
  std::vector<Ref<ClippingPoint>> clippingPoints;
  std::vector<Ref<TouchAndGo>> touchAndGos;
  std::shared_ptr<SegmentScoreForm> score = std::make_shared<SegmentScoreForm>();
  FluencyAnalyser fluencier;

 private:
  bool isBattle_ = false;
};

/// Walks one car through a list of zones, telling its owner when the car enters and leaves each.
class PathSegmentFlow {
 public:
  using Callback = std::function<void(PathSegmentBase&)>;

  PathSegmentFlow() = default;
  explicit PathSegmentFlow(std::vector<std::unique_ptr<PathSegmentBase>> zones) : segments(std::move(zones)) {}
  virtual ~PathSegmentFlow() = default;

  void Reset(const SegmentScene& scene);
  PathSegmentBase* GetCurSegment() const;
  PathSegmentBase* GetPrevSegment(const PathSegmentBase& seg) const;
  /// One frame of the walk.
  void Check(float dt, const ScoredCar& car, const PathPoint* cp, bool hero);
  int Count() const { return static_cast<int>(segments.size()); }

  Callback OnEnter;
  Callback OnExit;
  std::vector<std::unique_ptr<PathSegmentBase>> segments;
  int index = 0;
  bool entered = false;
};

/// The leader's zones.
class PathSegments final : public PathSegmentFlow {
 public:
  PathSegments(std::vector<std::unique_ptr<PathSegmentBase>> zones, std::shared_ptr<PathPoints> points);

  /// Gives turns, transitions and fluency their full scores. A missing turn score or angle logs an error and uses
  /// 10 points and 90 degrees.
  void SetScoreBase(const std::optional<std::vector<float>>& turnScores,
                    const std::optional<std::vector<float>>& turnAngles,
                    const std::optional<std::vector<float>>& fluencyScores, float perfectTransitionScore);
  std::unique_ptr<ChaserPathSegments> CreateChaseSegments() const;
  void AddNonePastSegmentScores(CircuitScoreForm& fs) const;
  int TransitionCount() const;
  PathSegment* GetCurrentSegment() const;
  PathSegment& Segment(int i) const { return static_cast<PathSegment&>(*segments[i]); }

  std::vector<TurnSegment*> turnSegments;

 private:
  std::shared_ptr<PathPoints> points_;  // the zones' points live here
};

}  // namespace cs
