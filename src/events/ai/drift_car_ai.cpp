/*
 * Drives a car by trying nine fixed combinations of steering and pedals, predicting the car along
 * the driving line with each and applying the best-scoring one. Restart creates the line
 * traversals; until then Tick returns at once. Tick rules out candidates, scores the rest in lanes
 * or one by one, and writes the winner to dv. A one-by-one look-ahead moves the car's own state
 * and traversal, which are restored after each candidate. LateUpdate follows the leader and rules
 * out candidates through filteredIndex, which the next decision reads and clears.
 */
#include "events/ai/drift_car_ai.h"

#include "car/dynamics/drift_car_v4.h"
#include "core/math_utils.h"
#include "core/race_flags.h"
#include "engine/base/log.h"
#include "engine/scene/node.h"
#include "events/ai/ai_angles.h"
#include "events/ai/car_movement_ai.h"
#include "events/course/path_point.h"

#include <fmt/format.h>
#include <algorithm>
#include <cmath>

namespace cs {

namespace {

constexpr float kHandBrakeSpeed = 15;         // m/s above which a drift session pulls the hand brake
constexpr float kSlowSpeed = 2;               // m/s below which only throttle candidates are tried
constexpr float kSlowReverseSpeed = 3;        // the same against the line
constexpr float kChaseRollSpeed = 1.388889f;  // m/s (5 km/h) a chaser may roll before the gap rules bite
constexpr float kChaseLookAhead = 0.8f;       // s ahead the gap is measured at
constexpr float kFirstLapBrakeStretch = 200;  // m of the first lap where braking costs

// Each entry is steer, throttle, brake, with -1 steering left. The position in this table is the
// candidate's index everywhere: in the colours, the titles, the score table, filteredIndex and the
// two lists below, so reordering it means changing them all.
constexpr std::array<AIDrive, DriftCarAI::kCandidates> kDrives{{
    {0, 1, 0},
    {0, 0, 0},
    {0, 0, 1},
    {-1, 0, 0},
    {-1, 0, 1},
    {-1, 1, 0},
    {1, 0, 0},
    {1, 1, 0},
    {1, 0, 1},
}};
constexpr std::array<Vec4, DriftCarAI::kCandidates> kColours{{
    {1, 1, 1, 1},
    {0.5f, 0.5f, 0.5f, 1},
    {0, 0, 0, 1},
    {0, 0.5f, 0, 0.5f},
    {0, 0.2f, 0, 0.2f},
    {0, 1, 0, 1},
    {0, 0, 0.5f, 0.5f},
    {0, 0, 1, 1},
    {0, 0, 0.2f, 0.2f},
}};
constexpr int kThrottleCandidates[] = {0, 5, 7};
// These touch neither pedal. With this list and the throttle list both ruled out, only the braking
// candidates 2, 4 and 8 remain.
constexpr int kCoastCandidates[] = {1, 3, 6};

float Power(float base, int exponent) {
  return std::pow(base, static_cast<float>(exponent));
}

}  // namespace

const std::array<const char*, DriftCarAI::kCandidates>& DriftCarAI::Titles() {
  static const std::array<const char*, kCandidates> titles{"T", "", "b", "L", "Lb", "Lt", "R", "Rt", "Rb"};
  return titles;
}

/// The look-aheads stepped side by side: a lane a candidate, four to a block.
struct DriftCarAI::SideBySide {
  // Rounded up, so nine candidates at four lanes a block need three blocks.
  static constexpr int kBlocks = (kCandidates + ai_lanes::kWidth - 1) / ai_lanes::kWidth;
  struct Lane {
    int candidate = 0;
    DriveData pdv;
    std::unique_ptr<AIPathTraversal> traversal;  // the car's place on the line as this candidate goes
    std::vector<PredictFrameData> samples;
    float startSegDist = 0;
  };
  std::array<Lane, kCandidates> lanes;
  std::array<CarMovementAI::AheadBlock, kBlocks> blocks;
  // Scores and end positions are indexed by candidate, while the lanes are filled in the order the
  // candidates are tried; a lane's candidate field links the two.
  std::array<float, kCandidates> scores{};
  std::array<Vec3, kCandidates> ends{};
  int alone = -1;  // the last candidate tried, looked ahead on its own after the others when it would fill a block
};

// Defined here, where SideBySide is a complete type, because the unique_ptr that owns it cannot
// destroy an incomplete one.
DriftCarAI::DriftCarAI() = default;
DriftCarAI::~DriftCarAI() = default;

void DriftCarAI::OnCreate() {
  dv = DriveData{};
  if (DriftCarV4* own = GetNode().Get<DriftCarV4>()) {
    car = *own;
    // The car moves by the AI model while this driver drives; the driver brings it.
    if (!own->ai_movement) {
      own->ai_movement = std::make_unique<CarMovementAI>();
      if (own->suspSim) own->ai_movement->Start(*own->suspSim);
    }
    // Null when the car already had another kind of model. The lanes are then refused and each
    // candidate is stepped through the car's own Simulate.
    aiMovement_ = dynamic_cast<CarMovementAI*>(own->ai_movement.get());
  } else {
    Log::Error("{}: an AI driver needs a car on its object", GetNode().Name());
  }
  predictDrives = kDrives;
  predictColors = kColours;
  for (int i = 0; i < kCandidates; ++i) scoreTable_.segs[i].title = Titles()[i];
  // At least one sample is kept, since the look-ahead duration is divided by this count. The
  // lanes' samples and the weights take the same length because one sample index is used for all
  // of them.
  frameSamples.assign(static_cast<std::size_t>(std::max(config.predictSamples, 1)), PredictFrameData{});
  side_ = std::make_unique<SideBySide>();
  for (SideBySide::Lane& lane : side_->lanes) lane.samples = frameSamples;
  weights_.assign(frameSamples.size(), SampleWeights{});
  aisinfo = AISimInfo{};
}

// Caches the powers for each sample, so scoring needs no pow call. They are recomputed when either
// damping differs from the pair they were built for, so a change in the config takes effect at the
// next scored sample. Sample 0 weighs 1 in every column; the powers of two then run 0.5, 0.25 and
// so on.
void DriftCarAI::RefreshWeights() {
  if (weightsFor_ == Vec2(config.pathDamping, config.speedDamping)) return;
  weightsFor_ = {config.pathDamping, config.speedDamping};
  for (std::size_t i = 0; i < weights_.size(); ++i) {
    const int n = static_cast<int>(i);
    weights_[i] = {Power(config.pathDamping, n),
                   Power(config.speedDamping, n),
                   Power(0.8f, n),
                   std::pow(2.0f, static_cast<float>(-n)),
                   Power(0.3f, n),
                   Power(0.1f, n)};
  }
}

// A line that is missing or too short returns before anything changes, so the previous traversals,
// laps and driving state stay. The chase and wait targets have to be set before this call: without
// a traversal for them, Chase and Wait return early.
void DriftCarAI::Restart(bool startDriving) {
  if (!circuit || !circuit->points || circuit->points->size() < 3) {
    Log::Error("{}: the AI driver has no driving line of three points or more; it does not drive", GetNode().Name());
    return;
  }
  travers = std::make_unique<AIPathTraversal>(circuit->points);
  traversHead = chaseTarget ? std::make_unique<AIPathTraversal>(circuit->points) : nullptr;
  traversBack = waitTarget ? std::make_unique<AIPathTraversal>(circuit->points) : nullptr;
  if (side_) {
    // Each lane gets its own copy, because its candidate moves along the line independently of the
    // others.
    for (SideBySide::Lane& lane : side_->lanes) lane.traversal = std::make_unique<AIPathTraversal>(*travers);
  }
  if (startDriving && car) {
    car->SetDriverInput(*this);
    driving_ = true;
  }
  lap = lapHead = lapBack = 0;
  SetEnabled(true);
  headStarted = false;
}

void DriftCarAI::PauseDriving(bool stop) {
  driving_ = false;
  dv.Reset(stop);
}

// Creates no traversals, so Tick still does nothing after this unless Restart has succeeded
// before.
void DriftCarAI::ResumeDriving() {
  driving_ = true;
  if (car) car->SetDriverInput(*this);
}

// Rules out the candidates that differ from the last applied drive, so what remains repeats its
// pedals or its steering. After "Lt", the pedal test leaves T, Lt and Rt, the steering test leaves
// L, Lb and Lt, and both together leave only Lt.
void DriftCarAI::FilterWhere(bool (*differs)(const AIDrive&, const AIDrive&)) {
  const AIDrive& last = lastDrive ? *lastDrive : predictDrives[lastDriveIndex];
  for (int i = 0; i < kCandidates; ++i) {
    if (differs(predictDrives[i], last)) filteredIndex.set(i);
  }
}

void DriftCarAI::Tick(float dt) {
  if (!driving_ || !travers) return;
  DriftCarV4* own = car.TryGet();
  if (!own) return;
  scoreTable_.ClearValues();
  currentSpeed = own->speed;
  currentAlreadyGrip = !own->toggleDrift;
  predictDuration = config.predictDuration;
  travers->TickTraverse(own->GetNode().Position(), false);
  // This snapshot is what the car returns to after each look-ahead, so it must be taken before the
  // first candidate is stepped.
  own->SnapState(backup);
  PathPoint* pp = travers->GetCurrent();
  if (!pp) return;
  currentActualPP = pp;
  if (travers->OnStart()) ++lap;
  own->movement->SetAiCheatFixDrifting(pp->driftSession);
  if (aiMovement_) aiMovement_->aiCheatFixDrip = pp->gripSession;

  // The look-ahead carries the traversal along with the predicted car, so its place on the line is
  // saved here next to the car's state.
  const int savedDirection = travers->direction;
  const float savedDistance = travers->mainDistance();
  const Vec3 savedPoint = travers->mainPoint();
  const Vec3 savedNormal = travers->mainNormal();
  movedDist += currentSpeed * dt;
  reverse = glm::dot(pp->moveDirection, own->moveDirection) < 0;

  // The limit is in km/h and the speed in m/s: a limit of 72 takes the throttle away above 20 m/s.
  // Zero or less means no limit.
  if (pp->limitSpeed > 0 && own->speed > pp->limitSpeed / 3.6f) {
    for (int i : kThrottleCandidates) filteredIndex.set(i);
  }
  tcd -= dt;
  scd -= dt;
  if (tcd > 0) {
    FilterWhere([](const AIDrive& a, const AIDrive& b) { return a.throttle != b.throttle || a.brake != b.brake; });
  } else {
    // When the cooldown has run out, this decision may change the pedals freely and a new cooldown
    // starts, whether or not they do change. Steering works the same way on its own timer.
    tcd = throttleCD;
  }
  if (scd > 0) {
    FilterWhere([](const AIDrive& a, const AIDrive& b) { return a.steer != b.steer; });
  } else {
    scd = steerCD;
  }

  // The last drive is the fallback: if every candidate is ruled out, or none scores above the
  // floor, it is applied again.
  int best = lastDriveIndex;
  float maxScore = floatMinScore;
  Vec3 fp{0};
  // Has to follow the filters and the reverse flag, as it reads both. When it returns false, every
  // candidate goes through PredictScore below.
  const bool sideBySide = PredictSideBySide(pp, savedDirection, savedDistance, savedPoint, savedNormal);
  auto scoreOf = [&](int i) {
    if (sideBySide && i != side_->alone) {
      fp = side_->ends[i];
      return side_->scores[i];
    }
    const float score = PredictScore(i, predictDrives[i], fp, maxScore);
    ResetStates(backup, pp, savedDirection, savedDistance, savedPoint, savedNormal);
    return score;
  };
  // The last drive is scored first. Later candidates must beat it strictly, so a tie keeps the
  // current drive, and its score is already there as the bar for cutting weak look-aheads short.
  if (!filteredIndex.test(lastDriveIndex)) {
    maxScore = scoreOf(lastDriveIndex);
    finalPos = fp;
    finalColor = predictColors[lastDriveIndex];
  }
  for (int i = 0; i < kCandidates; ++i) {
    if (i == lastDriveIndex || filteredIndex.test(i)) continue;
    const float score = scoreOf(i);
    if (score > maxScore) {
      best = i;
      maxScore = score;
      finalPos = fp;
      finalColor = predictColors[i];
    }
  }

  const AIDrive& ad = predictDrives[best];
  Steer(dv, ad, pp, dt);
  // The power ratio scales only the throttle that is applied; the look-aheads use the candidate's
  // own value.
  dv.throttle = ad.throttle * powerRatio;
  dv.brake = ad.brake;
  // In a drift session, a car that is not yet drifting and is at 15 m/s or below matches neither
  // branch, so the hand brake keeps its previous value.
  if (!pp->driftSession || own->toggleDrift || alwaysGrip) {
    dv.handBrake = 0;
  } else if (currentSpeed > kHandBrakeSpeed) {
    dv.handBrake = 1;
  }
  lastDrive = ad;
  lastDriveIndex = best;
  // Cleared only after the decision, because Chase adds to this set from LateUpdate between ticks.
  filteredIndex.reset();
}

// A look-ahead that was refused or cut short gets the floor score, which can never pass the strict
// comparison in Tick.
float DriftCarAI::PredictScore(int index, const AIDrive& data, Vec3& fp, float maxScore) {
  if (Predict(index, data, predictDuration, fp, maxScore)) return CountTotalScore(index);
  return floatMinScore;
}

void DriftCarAI::ResetStates(const PredictFrameData& data, PathPoint* pathPoint, int dir, float dist, Vec3 mp,
                             Vec3 mn) {
  if (aiMovement_) aiMovement_->EndLookAhead();
  car->ResetState(data);
  travers->SetStates(pathPoint, dir, dist, mp, mn);
}

// Steps the car until the duration is passed and scores evenly spaced samples on the way. Returns
// false, with fp at the starting position, when the candidate is not tried or is cut short. The
// car and the traversal are left where the prediction ended, so the caller must call ResetStates.
bool DriftCarAI::Predict(int /*pindex*/, const AIDrive& data, float duration, Vec3& fp, float maxScore) {
  DriftCarV4& own = *car;
  Node& node = own.GetNode();
  if (!own.toggleDrift) duration *= config.straightPredictDurationScale;
  const float tick = config.predictTick;
  const int n = static_cast<int>(frameSamples.size());
  const Vec3 p0 = node.Position();
  fp = p0;
  // Starts from the current drive, so steering and hand brake continue from their present values
  // while the pedals jump to the candidate's.
  DriveData pdv = dv;
  pdv.throttle = data.throttle;
  pdv.brake = data.brake;
  const float startMainDist = travers->mainDistance();
  // Only candidates with throttle and no brake pass here at low speed; the limit is higher while
  // moving against the line.
  if (own.speed < (reverse ? kSlowReverseSpeed : kSlowSpeed) && (data.brake > 0 || data.throttle == 0)) return false;

  // The car's pose stays off the scene while it is stepped, unless something moves the car besides its model.
  bool held =
      aiMovement_ && own.movement == aiMovement_ && own.extraVelocity == Vec3(0) && !own.layout.chassis.showCase;
  if (held) aiMovement_->BeginLookAhead();
  held = held && aiMovement_->KeepsPose();
  // On a kept pose the model is stepped as the car's Simulate steps it for a look-ahead, with what that reads of
  // the car taken once: none of it changes while the car is stepped ahead.
  const bool progressive = own.input && own.input->Progressively();
  const bool tireBroken = own.tire.tireBroken();
  const float frictionLeft = held ? own.suspSim->RearGroundFricL() : 0;
  // When the pose is not held, Simulate has already written these values to the car. Otherwise a
  // sample needs only the first group, and the rest is written once at the end.
  const float frictionRight = held ? own.suspSim->RearGroundFricR() : 0;
  // What the car's Simulate leaves in the car after a step, there when the scoring or the caller reads it.
  auto handOver = [&](bool last) {
    if (!held) return;
    own.dv = pdv;
    own.moveDirection = aiMovement_->velocity;
    own.speed = aiMovement_->speed;
    own.toggleDrift = aiMovement_->isDrifting();
    if (!last) return;
    own.gforce = aiMovement_->GetGForce() * 0.95f / 10.0f;
    own.rearGrounded = true;
  };
  int i = 0;
  float startSegDist = startMainDist;
  Vec3 p = p0;
  // A negative duration takes no step, and the starting state is then scored as the first sample.
  if (duration >= 0) {
    const float interval = duration / static_cast<float>(n);
    float lastSpeed = own.speed;
    float elapsed = 0;
    do {
      const PathPoint* current = travers->GetCurrent();
      const bool drifting = held ? aiMovement_->isDrifting() : own.toggleDrift;
      if (!current->driftSession || drifting || alwaysGrip) {
        pdv.handBrake = 0;
      } else if (currentSpeed > kHandBrakeSpeed) {
        pdv.handBrake = 1;
      }
      Steer(pdv, data, current, tick);
      aisinfo.groundNormal = travers->mainNormal();
      // Uses the same sum as the loop's exit test, so the model learns that a step is the last one
      // before it runs.
      if (aiMovement_) aiMovement_->lookAheadLastStep = elapsed + tick > duration;
      if (held) {
        aiMovement_->StepAhead(pdv, progressive, tireBroken, aisinfo.groundNormal, tick, frictionLeft, frictionRight);
        p = aiMovement_->BodyPosition();
      } else {
        own.Simulate(pdv, tick, &aisinfo);
        p = node.Position();
      }
      travers->TickTraverse(p, true);
      // With a duration of 1, a tick of 0.25 and two samples, steps run at elapsed 0, 0.25, 0.5,
      // 0.75 and 1, and the samples fall after those at 0.5 and 1. At most one sample is taken a
      // step.
      if (i < n && elapsed >= static_cast<float>(i + 1) * interval) {
        handOver(false);
        SnapPredictStates(frameSamples[i], startMainDist, startSegDist, i, *travers->GetCurrent());
        // Gives up once the estimate for this candidate falls below the best score so far. The
        // state is handed over first, as on a normal end.
        if (config.filterPredict && own.speed > 1 && PredictMaxSpeedScore(data, lastSpeed, i) < maxScore) {
          handOver(true);
          return false;
        }
        // The next sample's speed term counts only the distance gained from here.
        startSegDist = travers->mainDistance();
        lastSpeed = own.speed;
        ++i;
      }
      elapsed += tick;
    } while (!(elapsed > duration));
  }
  handOver(true);
  // Coarse ticks can end the loop a sample short. With a tick of 0.375 in the same example the
  // steps run at 0, 0.375 and 0.75, so the second sample is taken from the end state here.
  if (i < n) SnapPredictStates(frameSamples[i], startMainDist, startSegDist, i, *travers->GetCurrent());
  fp = p;
  return true;
}

// Scores the candidates together, each in its own lane with its own traversal. True means that
// scores and ends are filled for all that were not ruled out, except the one in alone, which the
// caller still has to run. False means that the caller runs them all. The config's early cut rules
// this path out, because it compares with the scores of candidates already finished.
bool DriftCarAI::PredictSideBySide(PathPoint* pp, int dir, float dist, Vec3 mp, Vec3 mn) {
  if (!lookAheadSideBySide || !side_ || !side_->lanes[0].traversal || config.filterPredict || !aiMovement_ ||
      frameSamples.empty()) {
    return false;
  }
  DriftCarV4& own = *car;
  if (own.movement != aiMovement_ || own.extraVelocity != Vec3(0) || own.layout.chassis.showCase) return false;
  float duration = predictDuration;
  if (!own.toggleDrift) duration *= config.straightPredictDurationScale;
  if (!(duration >= 0)) return false;
  CarMovementAI& model = *aiMovement_;
  model.BeginLookAhead();
  if (!model.StepsInLanes(own.input && own.input->Progressively(), own.tire.tireBroken())) {
    // Every exit after BeginLookAhead has to end it again; on the full path ResetStates does so.
    model.EndLookAhead();
    return false;
  }

  // The candidates in the order the decision tries them; a slow car leaves out all but the throttle's.
  SideBySide& sb = *side_;
  const Vec3 p0 = own.GetNode().Position();
  int count = 0;
  auto take = [&](int i) {
    if (filteredIndex.test(i)) return;
    // A candidate too slow to be tried keeps this floor score and the starting position, the same
    // result as Predict gives it.
    sb.scores[i] = floatMinScore;
    sb.ends[i] = p0;
    const AIDrive& data = predictDrives[i];
    if (own.speed < (reverse ? kSlowReverseSpeed : kSlowSpeed) && (data.brake > 0 || data.throttle == 0)) return;
    sb.lanes[count++].candidate = i;
  };
  take(lastDriveIndex);
  for (int i = 0; i < kCandidates; ++i) {
    if (i != lastDriveIndex) take(i);
  }
  sb.alone = -1;
  if (count == 0) {
    model.EndLookAhead();
    return true;
  }
  // A candidate that would be a block's one lane is cheaper looked ahead on its own. Being the last one tried, it
  // goes after the others and leaves behind what the last one does.
  if (count % ai_lanes::kWidth == 1) sb.alone = sb.lanes[--count].candidate;
  if (count == 0) {
    model.EndLookAhead();
    return false;
  }

  const int blocks = (count + ai_lanes::kWidth - 1) / ai_lanes::kWidth;
  for (int b = 0; b < blocks; ++b) {
    CarMovementAI::AheadBlock& block = sb.blocks[b];
    model.LoadLanes(block);
    // Lanes past the last candidate are stepped with their block but never receive inputs, so they
    // run on these: no controls and a normal pointing straight up.
    block.throttle = block.brake = block.handBrake = block.steer = block.nx = block.nz = ai_lanes::All(0);
    block.ny = ai_lanes::All(1);
  }
  const float startMainDist = travers->mainDistance();
  for (int l = 0; l < count; ++l) {
    SideBySide::Lane& lane = sb.lanes[l];
    const AIDrive& data = predictDrives[lane.candidate];
    lane.pdv = dv;
    lane.pdv.throttle = data.throttle;
    lane.pdv.brake = data.brake;
    lane.traversal->SetStates(pp, dir, dist, mp, mn);
    // SetStates is not passed this value, so it is copied separately.
    lane.traversal->transferDelta = travers->transferDelta;
    lane.startSegDist = startMainDist;
  }
  const float tick = config.predictTick;
  const float frictionLeft = own.suspSim->RearGroundFricL(), frictionRight = own.suspSim->RearGroundFricR();
  const int n = static_cast<int>(frameSamples.size());
  // ScoreSample reads the weights without checking them, so they must be current before the first
  // sample.
  RefreshWeights();
  auto sample = [&](SideBySide::Lane& lane, const CarMovementAI::AheadBlock& block, int k, int i) {
    PredictFrameData& f = lane.samples[static_cast<std::size_t>(i)];
    f.dv = lane.pdv;
    f.speed = block.speed[k];
    f.position = {block.px[k], block.py[k], block.pz[k]};
    ScoreSample(f, *lane.traversal, {block.fx[k], block.fy[k], block.fz[k]}, block.rearSlipRate[k] > 0,
                {block.vx[k], block.vy[k], block.vz[k]}, startMainDist, lane.startSegDist, i,
                *lane.traversal->GetCurrent());
  };

  const float interval = duration / static_cast<float>(n);
  float elapsed = 0;
  int i = 0;
  bool lastStep = false;
  do {
    lastStep = elapsed + tick > duration;
    for (int l = 0; l < count; ++l) {
      SideBySide::Lane& lane = sb.lanes[l];
      CarMovementAI::AheadBlock& block = sb.blocks[l / ai_lanes::kWidth];
      // Lane 5 is slot 1 of block 1.
      const int k = l % ai_lanes::kWidth;
      const PathPoint* current = lane.traversal->GetCurrent();
      if (!current->driftSession || block.rearSlipRate[k] > 0 || alwaysGrip) {
        lane.pdv.handBrake = 0;
      } else if (currentSpeed > kHandBrakeSpeed) {
        lane.pdv.handBrake = 1;
      }
      Steer(lane.pdv, predictDrives[lane.candidate], current, tick);
      block.throttle[k] = lane.pdv.throttle;
      block.brake[k] = lane.pdv.brake;
      block.handBrake[k] = lane.pdv.handBrake;
      block.steer[k] = lane.pdv.steer;
      const Vec3 normal = lane.traversal->mainNormal();
      block.nx[k] = normal.x;
      block.ny[k] = normal.y;
      block.nz[k] = normal.z;
    }
    // Only the last candidate's last step leaves its wheel lock behind.
    for (int b = 0; b < blocks; ++b) {
      // With six candidates this is lane 1 of the second block on the final step, and -1 for every
      // other block and step.
      const int lockLane = lastStep && b == blocks - 1 ? (count - 1) % ai_lanes::kWidth : -1;
      model.StepLanes(sb.blocks[b], tick, frictionLeft, frictionRight, lockLane);
    }
    // All lanes share the same clock, so they are sampled on the same steps and one sample counter
    // serves them all.
    const bool samples = i < n && elapsed >= static_cast<float>(i + 1) * interval;
    for (int l = 0; l < count; ++l) {
      SideBySide::Lane& lane = sb.lanes[l];
      const CarMovementAI::AheadBlock& block = sb.blocks[l / ai_lanes::kWidth];
      const int k = l % ai_lanes::kWidth;
      lane.traversal->TickTraverse({block.px[k], block.py[k], block.pz[k]}, true);
      if (samples) {
        sample(lane, block, k, i);
        lane.startSegDist = lane.traversal->mainDistance();
      }
    }
    if (samples) ++i;
    elapsed += tick;
  } while (!(elapsed > duration));
  for (int l = 0; l < count; ++l) {
    SideBySide::Lane& lane = sb.lanes[l];
    const CarMovementAI::AheadBlock& block = sb.blocks[l / ai_lanes::kWidth];
    const int k = l % ai_lanes::kWidth;
    if (i < n) sample(lane, block, k, i);
    sb.scores[lane.candidate] = TotalScore(lane.candidate, lane.samples);
    sb.ends[lane.candidate] = {block.px[k], block.py[k], block.pz[k]};
  }

  // Put back as after the last of the one-by-one look-aheads, with what that one leaves behind.
  ResetStates(backup, pp, dir, dist, mp, mn);
  const SideBySide::Lane& last = sb.lanes[count - 1];
  const CarMovementAI::AheadBlock& block = sb.blocks[(count - 1) / ai_lanes::kWidth];
  const int k = (count - 1) % ai_lanes::kWidth;
  model.IsRearOnground = model.IsFrontOnground = true;
  model.isFullLocked = block.fullLocked[k] != 0;
  model.yAcl = block.yAcl[k];
  model.lookAheadLastStep = lastStep;
  own.gforce = Vec2(block.GforceRight[k] * -0.3f, block.GforceForward[k] * -0.3f) * 0.95f / 10.0f;
  travers->mainExtra = last.traversal->mainExtra;
  travers->OnStart(false);
  // The sizes match because the lanes' samples were copied from this vector in OnCreate. If a
  // candidate is left to run alone, its look-ahead then starts from the restored state and
  // overwrites these samples.
  std::copy(last.samples.begin(), last.samples.end(), frameSamples.begin());
  return true;
}

// Fills a sample from wherever the pose currently lives: the model's kept pose, the model's body,
// or the scene node. It then scores the sample with the forward direction from that same source.
void DriftCarAI::SnapPredictStates(PredictFrameData& f, float startMainDist, float startSegDist, int i,
                                   const PathPoint& pp) {
  DriftCarV4& own = *car;
  Vec3 forward;
  if (aiMovement_ && own.movement == aiMovement_ && aiMovement_->KeepsPose()) {
    // What the scoring reads of a sample, off the kept pose.
    f.dv = own.dv;
    f.speed = own.speed;
    f.position = aiMovement_->BodyPosition();
    forward = aiMovement_->KeptForward();
  } else if (aiMovement_ && own.movement == aiMovement_) {
    own.SnapState(f);
    // The pose the model keeps while it is stepped, which is the node's when it keeps none.
    f.position = aiMovement_->BodyPosition();
    f.rotation = aiMovement_->BodyRotation();
    forward = f.rotation * kForward;
  } else {
    own.SnapState(f);
    forward = own.GetNode().TransformDirection(kForward);
  }
  RefreshWeights();
  ScoreSample(f, *travers, forward, own.toggleDrift, own.moveDirection, startMainDist, startSegDist, i, pp);
}

// Scores one sample in separate terms, negative for costs. It reads the car only through its
// arguments, so lanes and single look-aheads are judged by the same rules.
void DriftCarAI::ScoreSample(PredictFrameData& f, const AIPathTraversal& t, Vec3 forward, bool drifting,
                             Vec3 moveDirection, float startMainDist, float startSegDist, int i, const PathPoint& pp) {
  const float err = MathUtils::DistanceZX(f.position, t.mainPoint());
  // Depends on the car's actual place being in a drift session, not the predicted one.
  const bool fly = std::fabs(pp.flySlopTurn) > 1 && currentActualPP && currentActualPP->driftSession;

  float e = err;
  // Distance from the line costs more than proportionally. With nearPath at 2, an error of 4
  // becomes 4 + 2 * 2 = 8, then k is 2.75 and the result is 8 + 5 * 2.75 = 21.75. Both formulas
  // for k give 2 at 5, so the cost has no jump there.
  if (err > config.nearPath) e = err + (err - config.nearPath) * (err - config.nearPath);
  if (e > 3) {
    const float k = e > 5 ? (e - 5) * 0.25f + 2 : e - 3;
    e = e + (e - 3) * k;
  }
  const float progress = t.GetAheadDist(t.mainDistance(), startMainDist);
  // Spreads the error over the distance covered, so 21.75 after 10 m counts as 2.175. At 1 m or
  // less it is left alone, which also avoids dividing by zero.
  if (progress > 1) e = e / progress;
  const float stepProgress = t.GetAheadDist(t.mainDistance(), startSegDist);

  f.score_moveDir = 0;
  float x = 0;
  // Against the line's direction these terms are dropped, leaving progress as the main measure.
  if (reverse) {
    f.score_path = f.score_angle = f.score_extra = 0;
  } else {
    const SampleWeights& sw = weights_[static_cast<std::size_t>(i)];
    f.score_path = -config.pathWeight * e * sw.path;
    const float a = ai_angles::GroundAngle(pp.moveDirection, forward);
    const bool accelerating = pp.zoneType == ZoneType::Acceleration;
    float ap = 0;
    if (!drifting || accelerating) {
      // The first 4° are free: 24° off the course costs 6, or 24 in an acceleration zone.
      ap = fly ? 180 : std::max(std::fabs(a) - 4, 0.0f) * 0.3f * (accelerating ? 4.0f : 1.0f);
    } else {
      // A drift must point into the turn by more than 8° and less than 90° to cost nothing.
      if (i <= 2 && !pp.gripSession) {
        if (pp.turnAngle < 0) {
          if (a < -90) {
            ap = -(a + 90);
          } else if (a > -8) {
            ap = (a + 8) * 5;
          }
        } else {
          if (a > 90) {
            ap = a - 90;
          } else if (a < 8) {
            ap = (a - 8) * -5;
          }
        }
      }
      // Replaces the cost from the turn with twice the distance to the slope's angle: 20° against
      // a wanted 30° costs 20.
      if (fly) ap = std::fabs(a - pp.flySlopTurn) * 2;
      if (i >= 1) {
        f.score_moveDir = sw.moveDir * (std::fabs(ai_angles::GroundAngle(pp.moveDirection, moveDirection)) * -0.02f);
      }
    }
    const float w = sw.half;
    f.score_angle = w * (ap * -0.008f);
    if (pp.driftSession) {
      x = drifting ? sw.drift * 0.015f : 0;
    } else {
      x = pp.gripSession && currentAlreadyGrip && drifting ? sw.grip * -0.15f : 0;
    }
    // The lap count is 0 after Restart and rises when the start is reported, so this covers the
    // approach to the line as well as the first lap.
    if (lap <= 1 && t.mainDistance() < kFirstLapBrakeStretch && f.dv.brake > 0) x += w * -0.5f;
    f.score_extra = x;
  }
  f.score_speed = stepProgress * config.speedWeight * 0.1f * weights_[static_cast<std::size_t>(i)].speed;
  if (fly && f.dv.throttle > 0 && f.speed > 130) f.score_extra = x - 100;
}

float DriftCarAI::CountTotalScore(int index) {
  return TotalScore(index, frameSamples);
}

// Sums each term over the samples and stores it in the candidate's row of the score table. At low
// speed progress is weighted up: the factor is 1 from 30 m/s, about 1.5 at 20, 6 at 10 and 24 at
// 5. It depends on the car's speed at the decision, so it is the same for every candidate.
float DriftCarAI::TotalScore(int index, const std::vector<PredictFrameData>& samples) {
  float k = 1;
  if (currentSpeed < 30) {
    // The small addition keeps a standing car from dividing by zero.
    k = 30 / (currentSpeed + 0.0001f);
    if (currentSpeed < 15) k *= 2;
    if (currentSpeed < 8) k *= 2;
  }
  float P = 0, S = 0, A = 0, X = 0, M = 0;
  for (const PredictFrameData& f : samples) {
    P += f.score_path;
    S += f.score_speed;
    A += f.score_angle;
    X += f.score_extra;
    M += f.score_moveDir;
  }
  AIScoreSeg& seg = scoreTable_.segs[index];
  seg.score_path = P;
  seg.score_speed = k * S;
  seg.score_angle = A;
  seg.score_extra = X;
  seg.score_moveDir = M;
  return P + k * S + A + X + M;
}

// Estimates the score still within reach: the path and speed terms of the samples before this one,
// plus speed terms for this and later samples with the speed trend carried on. Going from 18 to 20
// m/s adds 2.2 a sample, giving 22.2 and then 24.4; slowing from 22 to 20 takes off 1.5 a sample.
// No path cost is assumed for the samples ahead.
float DriftCarAI::PredictMaxSpeedScore(const AIDrive& /*data*/, float lastSpeed, int index) const {
  float v = car->speed;
  const float d = v - lastSpeed;
  const float f = d < 0 ? 0.75f : 1.1f;
  float total = 0;
  for (int j = 0; j < index; ++j) total += frameSamples[j].score_path + frameSamples[j].score_speed;
  const int n = static_cast<int>(frameSamples.size());
  for (int j = index; j < n; ++j) {
    v += d * f;
    total += (predictDuration / static_cast<float>(config.predictSamples)) * v * config.speedWeight * 0.1f *
             weights_[static_cast<std::size_t>(j)].speed;
  }
  return total;
}

float DriftCarAI::CountStepSpeedScore(float segDist, int index) const {
  return config.speedWeight * segDist * 0.1f * Power(config.speedDamping, index);
}

// Components are expected from 0 to 1 and are cut to whole bytes, so 0.5 becomes 7F. Alpha is not
// written.
void DriftCarAI::LogColor(Vec4 cl, const std::string& message) {
  auto byte = [](float v) { return static_cast<unsigned>(static_cast<std::uint8_t>(v * 255)); };
  Log::Info("<color=#{:02X}{:02X}{:02X}>{}</color>", byte(cl.r), byte(cl.g), byte(cl.b), message);
}

void DriftCarAI::LateUpdate() {
  if (RaceFlags::Paused) return;
  if (driving_) {
    Chase();
    Wait();
  } else if (travers && car) {
    // Keeps its place on the line while a person drives, so that taking over starts from here.
    travers->TickTraverse(car->GetNode().Position(), false);
  }
}

// Keeps a chaser at a distance by ruling out throttle and coasting candidates for the next
// decision, and gives it a boost when it falls behind.
void DriftCarAI::Chase() {
  DriftCarV4* head = chaseTarget.TryGet();
  DriftCarV4* own = car.TryGet();
  if (!head || !own || !traversHead || !travers) return;
  const float dts = MathUtils::DtSmoothClamped();
  traversHead->TickTraverse(head->GetNode().Position(), false);
  if (traversHead->OnStart()) ++lapHead;
  if (!travers->GetCurrent()) return;
  // Stays set until Restart. Before it is set, a chaser rolling above 5 km/h may neither
  // accelerate nor coast.
  if (head->dv.throttle > 0) headStarted = true;
  // Back to normal every frame, so a boost ends as soon as the gap that earned it has closed.
  own->movement->SetAiCheatFactor(1);
  headMovedDist += dts * head->speed;
  // Compares where both cars will be in 0.8 s. With the leader 10 m in front at 20 m/s and this
  // car at 25, the gap counts as 116 - 110 = 6 m for a leader at 100 m.
  const float gap = travers->GetAheadDist(traversHead->mainDistance() + std::max(head->speed, 0.0f) * kChaseLookAhead,
                                          travers->mainDistance() + own->speed * kChaseLookAhead);
  const float closing = std::max(
      std::cos(own->angleDrift * MathUtils::kDegToRad) + std::cos(head->angleDrift * MathUtils::kDegToRad), 0.0f);
  const PathPoint* ahead = travers->GetCurrentPredict(own->speed * 0.4f);
  const float offset = ahead ? ahead->offsetChase : 0;
  const bool leaderAtStart = traversHead->mainDistance() < 5;
  // With both cars straight the cosines add up to 2, so throttle needs a gap over 5.8 m and
  // coasting one over 5.1 m, less the offset. With both cars at 90° the limits drop to 2.4 and 1.5
  // m. In between, the chaser may coast but not accelerate.
  const bool throttleAllowed = headStarted && (gap > 1.7f * closing + 2.4f - offset || leaderAtStart);
  const bool coastAllowed = headStarted && (gap > 1.8f * closing + 1.5f - offset || leaderAtStart);
  const PathPoint* current = travers->GetCurrent();
  if (current->limitSpeed > 0 && own->speed > current->limitSpeed / 3.6f) {
    own->movement->SetAiCheatFactor(1);
  } else if (gap > 10) {
    own->movement->SetAiCheatFactor(1.6f);
  } else if (gap > 5) {
    own->movement->SetAiCheatFactor(1.3f);
  }
  travers->SetNoneTranformData();
  // Below walking pace a slow car tries nothing but the throttle, so there the gap alone decides: a chaser that
  // has closed up on a leader standing at go, or one braked to a stop, holds its brake behind it instead of
  // creeping on into its bumper.
  const bool closedUp = !(gap > 1.7f * closing + 2.4f - offset);
  if (own->speed > kChaseRollSpeed ? !throttleAllowed : closedUp) {
    for (int i : kThrottleCandidates) filteredIndex.set(i);
  }
  // Below the rolling speed there is no need to rule out coasting, since the look-ahead refuses it
  // there anyway.
  if (own->speed > kChaseRollSpeed && !coastAllowed) {
    for (int i : kCoastCandidates) filteredIndex.set(i);
  }
}

// Follows the car behind only to count its laps; nothing here affects the choice of drive.
void DriftCarAI::Wait() {
  DriftCarV4* back = waitTarget.TryGet();
  if (!back || !traversBack) return;
  traversBack->TickTraverse(back->GetNode().Position(), false);
  if (traversBack->OnStart()) ++lapBack;
}

}  // namespace cs
