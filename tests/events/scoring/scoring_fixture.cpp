/*
 * Builds a straight course along z for the scoring tests, with a path of marked points, a road, a
 * fixed clock and cars that are placed rather than simulated. `MakeScorer` has to run before
 * `Frame` or `Drive`, and the test itself calls `Reset` on the scorer once its cars exist. Each
 * frame advances the clock, places the cars and then lets the scorer judge them. The constructor
 * changes the shared clock and race flags; the destructor puts the earlier clock back and clears
 * the flags.
 */
#include "scoring_fixture.h"

namespace cs::test {

namespace {

constexpr int kPointCount = 120;

struct ZoneMark {
  int first, last, index;
  ZoneType type;
};

// Both ends are inclusive. Points 50 and 71 belong to no zone, and the finish at 95 lies past the
// last one.
constexpr ZoneMark kZones[] = {
    {10, 29, 1, ZoneType::Acceleration},
    {30, 49, 2, ZoneType::RightTurn},
    {51, 70, 3, ZoneType::LeftTransition},
    {72, 91, 4, ZoneType::LeftTurn},
};

}  // namespace

ScoringCourse::ScoringCourse() : previousClock(Clock::Install(std::make_unique<FixedClock>())) {
  auto points = std::make_shared<PathPoints>(kPointCount);
  for (int i = 0; i < kPointCount; ++i) (*points)[i].position = {0, 0, i * kSpacing};
  (*points)[5].isStart = true;
  (*points)[95].isFinish = true;
  for (const auto& zone : kZones)
    for (int i = zone.first; i <= zone.last; ++i) {
      (*points)[i].zoneType = zone.type;
      (*points)[i].zoneIndex = zone.index;
    }
  scene.scorerPath.points = points;
  scene.scoreTriggers = world.SceneRoot().AddChild("scoreTriggers");
  scene.feedback = &feedback;
  scene.driftRaceParameters.turnScores = std::vector<float>{20, 20};
  scene.driftRaceParameters.turnAngles = std::vector<float>{40, -40};
  scene.driftRaceParameters.fluencyScores = std::vector<float>{10, 10, 10};
  road->points = std::make_shared<RoadwayPoints>(60);
  // 60 points 5 m apart reach z = 295.
  for (int i = 0; i < 60; ++i) (*road->points)[i].position = {0, 0, i * 5.0f};
  scene.roadwayData = road;
  RaceFlags::Paused = false;
  RaceFlags::raceTips = 0;
}

ScoringCourse::~ScoringCourse() {
  RaceFlags::Paused = false;
  RaceFlags::raceTips = 0;
  Clock::Install(std::move(previousClock));
}

Pose ScoringCourse::CleanPose(float z) {
  // Angles change only between zones, so that a steady drift inside a turn reads as smooth.
  if (z < 50) return {0, false};
  if (z < kTransitionSwingStart) return {30, true};
  if (z < kTransitionSwingEnd) {
    // The angle runs evenly from 30 to -30, passing 0 halfway with the drifting flag still on.
    const float t = (z - kTransitionSwingStart) / (kTransitionSwingEnd - kTransitionSwingStart);
    return {30 - 60 * t, true};
  }
  if (z < 142.5f) return {-30, true};
  return {-40, true};
}

DriftRaceScorer& ScoringCourse::MakeScorer(bool battle) {
  scene.isBattle = battle;
  // Destroys any earlier scorer, so a reference returned before must not be used afterwards.
  scorer = std::make_unique<DriftRaceScorer>();
  scorer->Init(scene, false);
  return *scorer;
}

std::shared_ptr<ScoredCar> ScoringCourse::MakeCar(const std::string& name, float z) {
  auto car = std::make_shared<ScoredCar>();
  car->racerName = name;
  car->judged.position = {0, 0, z};
  car->judged.speed = kSpeed;
  car->judged.wheelSkids.assign(4, Vec3(0, 0, z));
  car->roadwayChecker = world.SceneRoot().AddChild(name).Add<RoadwayChecker>();
  cars.push_back(car);
  return car;
}

namespace {

void Place(ScoredCar& car, float z, const Pose& pose) {
  // Taken before `angleDrift` is overwritten, or the change would come out as 0.
  car.deltaAngleDrift = pose.angleDrift - car.judged.angleDrift;
  car.judged.position = {0, 0, z};
  for (auto& wheel : car.judged.wheelSkids) wheel = {0, 0, z};
  car.judged.angleDrift = pose.angleDrift;
  car.judged.toggleDrift = pose.drifting;
}

}  // namespace

void ScoringCourse::Frame(ScoredCar& car, float z, const std::function<Pose(float)>& pose, ScoredCar* chaser,
                          float chaserZ) {
  Clock::Current().BeginFrame();
  Place(car, z, pose(z));
  if (chaser) Place(*chaser, chaserZ, pose(chaserZ));
  scorer->DoLateUpdate();
}

void ScoringCourse::Drive(ScoredCar& car, float toZ, const std::function<Pose(float)>& pose) {
  // Starts at the car's present place, so one call can carry on from another; the last frame may
  // pass `toZ` by up to one step.
  for (float z = car.judged.position.z; z < toZ && !scorer->IsFinished();) {
    z += kSpeed * kDt;
    Frame(car, z, pose);
  }
}

}  // namespace cs::test
