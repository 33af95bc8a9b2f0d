#pragma once
// The judge of a drift run: a solo run, or one run of a tandem battle with a leader and a chaser.
#include "engine/base/event.h"
#include "engine/scene/node.h"
#include "engine/scene/ref.h"
#include "events/course/big_fail.h"
#include "events/course/path_point.h"
#include "events/course/path_traversal.h"
#include "events/course/roadway.h"
#include "events/course/yellow_card.h"
#include "events/scoring/chaser_segments.h"
#include "events/scoring/drift_race_parameters.h"
#include "events/scoring/scored_car.h"
#include "events/scoring/zone_segments.h"

#include <memory>
#include <utility>
#include <vector>

namespace cs {

class ChaseLine;
class ClippingPoint;
class ClippingZone;
class TouchAndGo;
class FailCollider;
class RoadwayChecker;
class CourseFeedback;

/// The live total bars of a battle, as the scorer drives them; the race HUD's bars (made from
/// "UI/RacingTotalScore") implement it.
class IRacingTotalScore {
 public:
  virtual ~IRacingTotalScore() = default;
  virtual void SetShown(bool shown) = 0;
  virtual void Reset() = 0;
  virtual void setNames(const std::string& leader, const std::string& chaser) = 0;
  virtual void SetLeaderScore(float s) = 0;
  virtual void SetChaserScore(float s) = 0;
};

/// What the scorer reads of the track scene. The race controller fills it when the scene is made.
struct ScorerScene {
  DriftRaceParameters driftRaceParameters;
  PathTrainningData scorerPath;
  Ref<Node> scoreTriggers;  // parent of the track's score objects
  Node* uiRoot = nullptr;   // the race HUD root; none without a HUD
  std::shared_ptr<RoadwayData> roadwayData;
  bool roadwayReverse = false;
  Ref<Node> pathArrows;
  bool isBattle = false;  // the race request is a battle
  CourseFeedback* feedback = nullptr;
  SessionScoreItemFactory makeSessionItem;
  /// Makes the total bars under the HUD root; none without a HUD.
  std::function<std::shared_ptr<IRacingTotalScore>()> makeTotalScore;
  /// The card objects made from "YellowCard" for the leader and the chaser; may be none.
  Ref<Node> leaderCard;
  Ref<Node> chaserCard;
};

/// The rival's state that an online battle reads from the rival's newest battle frame.
struct RivalBattleState {
  bool finished = false;
  BigFailType bigFail = BigFailType::NotFail;
  bool yellowCard = false;
};

/// Judges one run a frame at a time in the owning race's late pass. The race makes it once per scene (`Init`),
/// starts each run with `Reset` and drives it until `OnFinished`. The scorer owns its zones, walks, fail
/// detectors, cards and score forms; a new set of forms, walks and detectors is made on every reset, so forms
/// handed out earlier stay valid. Cars are refreshed by the race before each frame.
class DriftRaceScorer {
 public:
  static constexpr float DACCEL_CHECK_GAP = 0.8f;  // s between brake checks
  static constexpr float DACCEL_SPD_GAP = 0.675f;  // speed ratio below which a braking counts

  DriftRaceScorer();
  ~DriftRaceScorer();
  DriftRaceScorer(const DriftRaceScorer&) = delete;
  DriftRaceScorer& operator=(const DriftRaceScorer&) = delete;

  void Init(const ScorerScene& scene, bool online);
  void Reset(std::shared_ptr<ScoredCar> lc, std::shared_ptr<ScoredCar> cc, bool heroLeader);
  /// A battle run: the hero and its rival as leader and chaser, by the hero's role.
  void ResetBattle(std::shared_ptr<ScoredCar> hero, std::shared_ptr<ScoredCar> rival, bool heroLeads) {
    if (heroLeads) {
      Reset(std::move(hero), std::move(rival), true);
    } else {
      Reset(std::move(rival), std::move(hero), false);
    }
  }
  void DoLateUpdate();
  void DoLateUpdateOnline(const RivalBattleState& rival);
  void RenderLeaderInstantScore(float s);
  void RenderChaserInstantScore(float s);
  void CountChaseFinalScore();

  bool IsCorrectDriftAngle(float angleDrift, const PathPoint& pp) const;
  bool AllowDaccel() const { return !currentPoint || currentPoint->canDaccel; }
  static bool IsTurnCurve(const PathPoint& p) { return IsTurnZone(p.zoneType); }
  static bool IsTransitionCurve(const PathPoint& p) { return IsTransitionZone(p.zoneType); }
  void OnStartPoint() { _started = true; }
  /// The walks' step callbacks: the previous point becomes the current one's predecessor.
  void NextPoint(const PathPoint* point);
  void BackNextPoint(const PathPoint* point);

  bool IsStarted() const { return _started; }
  bool IsFinished() const { return _finished; }
  bool IsBattle() const { return leader && chaser; }
  bool IsNeedCheckLeader() const { return !onlineMode || heroLeader; }
  bool IsNeedCheckChaser() const { return !onlineMode || !heroLeader; }

  /// Raised once per run, with the player's own car's fail type (NotFail for a regular finish). A listener may
  /// destroy the scorer.
  Event<BigFailType> OnFinished;

  std::shared_ptr<ScoredCar> leader;
  std::shared_ptr<ScoredCar> chaser;
  DriftRaceParameters drp;
  bool heroLeader = true;
  std::shared_ptr<IRacingTotalScore> tsui;
  std::unique_ptr<PathTraversal> traversal;
  const PathPoint* currentPoint = nullptr;
  const PathPoint* previousPoint = nullptr;
  std::unique_ptr<PathTraversal> backTravers;
  const PathPoint* backCurPoint = nullptr;
  const PathPoint* backPrvPoint = nullptr;
  std::unique_ptr<PathSegments> segments;
  std::vector<Ref<ClippingZone>> clippingZones;
  std::vector<Ref<ClippingPoint>> clippingPoints;
  std::vector<Ref<TouchAndGo>> touchAndGos;
  std::vector<Ref<FailCollider>> failColliders;
  std::unique_ptr<ChaserPathSegments> segmentsChaser;
  Ref<ChaseLine> chaseLine;
  Ref<RoadwayChecker> leaderRoadwayChecker;
  Ref<RoadwayChecker> chaserRoadwayChecker;
  std::unique_ptr<BigFail> leaderBigFail;
  std::unique_ptr<BigFail> chaserBigFail;
  YellowCard leaderYellow;
  YellowCard chaserYellow;
  std::shared_ptr<CircuitScoreForm> leadScore;
  std::shared_ptr<ChaseScoreForm> chasScore;
  float leaderFlippingTime = 0;
  float chaserFlippingTime = 0;
  bool _started = false;
  bool _finished = false;
  bool _chaserStarted = false;
  bool _chaserFinished = false;
  OutOfRoadCostParam outCosts;
  bool onlineMode = false;
  bool onlineRivalFinished = false;
  bool onlineRivalBigFailed = false;
  RivalBattleState rivalFrame;
  float daccelCheckTime = 0;
  float daccelCheckLastSpd = 0;
  bool leaderStartDriftTurn = false;
  float leaderStartDriftTurnTime = 0;
  bool chaserStartDriftTurn = false;
  float chaserStartDriftTurnTime = 0;
  bool leaderInStartDriftTurnCheckingZone = false;
  bool chaserInStartDriftTurnCheckingZone = false;
  float lastTimeBackStraighten = 0;
  float lastHitWallTime = 0;
  float backLastHitWallTime = 0;
  float backLastHitCarTime = 0;

 private:
  struct DriftStart;

  CourseFeedback& Feedback() const;
  SegmentScene ZoneScene() const;
  Ref<RoadwayChecker> SetUpRoadwayChecker(ScoredCar& car);
  void CollectScoreObjects();
  /// A card object from the "YellowCard" template, when the track scene offers neither card; none without it.
  Ref<Node> MakeCard() const;
  void LeaderCheck(float dt, bool started, bool finished);
  void LeaderTriggers(float dt);
  void StraightenRule(PathSegment& sg);
  void BrakeRule(PathSegment& sg, bool brake);
  void WallRule(PathSegment& sg);
  bool BigFailEndRule();
  void EndOfRun(bool bigFailFinish);
  void ChasePart(float dt);
  void ChaserCheck(float dt, bool started, bool finished);
  void ChaseScoring(float dt);
  void ChaserStraightenRule();
  void ChaserWallRule();
  void ChaserCarHitRule();
  void ChaserFaultRules();
  void ChaserSegmentExit(PathSegmentBase& seg);
  void FlipSynchronisation(PathSegment& ls, ChaserPathSegment& cs);
  void DriftStartSynchronisation();
  void GiveMimicking(const char* line);
  void FinalChaseScore();
  void OnlineCheck(float dt, bool leaderStarted, bool leaderFinished, bool chaserStarted, bool chaserFinished);
  void OnlineEndOfRun(BigFailType bigFailFinish);
  void RaiseFinished(BigFailType type);
  void TickWalks(bool& ls, bool& lf, bool& cs, bool& cf);
  void CheckRoads(float dt);

  ScorerScene scene_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  bool warnedNoChaseLine_ = false;
  bool warnedNoChecker_ = false;
};

}  // namespace cs
