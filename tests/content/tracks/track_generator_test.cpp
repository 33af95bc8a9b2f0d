/*
 * Checks track files from their JSON to the scene built of them: the laid-out course and its
 * marks, the refusal of broken files, and the finished venues with their ground, triggers, cameras
 * and race controller. Layout tests call LayOutTrack alone. Scene tests register the tracks,
 * instantiate a venue and step the world before they look at it, mostly by casting rays down at
 * the ground. Race data is reset first, so the controller logs an error that each scene test has
 * to expect. Venues share the origin, so one is destroyed before the next is made.
 */
#include "content/tracks/track_scene.h"

#include "car/camera/drift_camera.h"
#include "car/camera/secondary_camera.h"
#include "engine/base/files.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_system.h"
#include "engine/scene/node.h"
#include "engine/scene/resources.h"
#include "engine/scene/world.h"
#include "events/ai/ai_path_traversal.h"
#include "events/ai/path_arrows.h"
#include "events/course/chase_line.h"
#include "events/course/clipping.h"
#include "events/course/fail_collider.h"
#include "events/course/touch_and_go.h"
#include "events/race/game_intro.h"
#include "events/race/quality_hidden_manager.h"
#include "events/race/race_manager.h"
#include "support/log_guard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

namespace cs {
namespace {

// The trailing slash matters, as file names are appended directly. The names below complete the
// "Scenes/Map/" path, and their number is compared with the number of registered tracks, so a new
// track file needs an entry here as well.
const std::string kTracks = std::string(CS_SOURCE_DIR) + "/assets/tracks/";
const char* const kTrackNames[] = {"ClubCircuit",  "ClubCircuitReverse",  "Dockside",     "GymkhanaGround",
                                   "GymkhanaLot",  "HarbourWall",         "MidnightLoop", "MidnightWard",
                                   "MountainPass", "MountainPassDownhill"};

// Reads the file afresh on each call, so a caller may alter its copy without touching another
// test. The checks are EXPECT and not ASSERT because a fatal assertion can't be used in a function
// that returns a value.
TrackFile Venue() {
  TrackFile file;
  const auto text = ReadAllText(kTracks + "dockside.json");
  EXPECT_TRUE(text.has_value());
  EXPECT_TRUE(ReadTrackFile(*text, "tracks/dockside.json", file)) << "the venue reads";
  return file;
}

TEST(TrackLayout, TheVenueIsARingInTheOrderTheScorerReadsIt) {
  const TrackFile file = Venue();
  TrackLayout layout;
  std::string error;
  ASSERT_TRUE(LayOutTrack(file, "tracks/dockside.json", layout, error)) << error;
  const PathPoints& course = *layout.course;
  EXPECT_EQ(layout.zones.size(), 8u);
  // Measured from where the first zone begins to where the last one ends, so any gaps between
  // zones count too.
  EXPECT_GE(layout.zones.back().to - layout.zones.front().from, 300);
  EXPECT_LE(layout.zones.back().to - layout.zones.front().from, 450);

  int start = -1, finish = -1, firstZone = -1, lastZone = -1;
  for (int i = 0; i < static_cast<int>(course.size()); ++i) {
    const PathPoint& p = course[i];
    // The index wraps round, so the step from the last point back to the first is held to the same
    // 2 to 3 m. That is what proves the course a closed ring.
    const float step = glm::length(course[(i + 1) % course.size()].position - p.position);
    EXPECT_GT(step, 2);
    EXPECT_LT(step, 3);
    if (p.isStart) start = i;
    if (p.isFinish) finish = i;
    if (p.zoneIndex > 0) {
      if (firstZone < 0) firstZone = i;
      lastZone = i;
      // The finish is recorded just above, before this check, so a point that is both finish and
      // zone fails as well as a zone that comes later.
      EXPECT_EQ(finish, -1) << "nothing is marked beyond the finish";
    }
  }
  // Turns a position into an index on the course, so that places can be put in driving order by
  // comparing integers. On a tie the earlier point wins.
  auto nearest = [&](Vec3 spot) {
    int best = 0;
    for (int i = 0; i < static_cast<int>(course.size()); ++i) {
      if (glm::length(course[i].position - spot) < glm::length(course[best].position - spot)) best = i;
    }
    return best;
  };
  // Together these lines fix one order along the array: back car, head car, start, first zone,
  // last zone, finish.
  EXPECT_LT(nearest(layout.backCarLocator.position), nearest(layout.headCarLocator.position));
  EXPECT_LT(nearest(layout.headCarLocator.position), start) << "the start fires only when stepped onto";
  EXPECT_LT(start, firstZone);
  EXPECT_LT(lastZone, finish);
  // Counts the points behind the finish: with 200 points and the finish at index 195, 199 - 195
  // leaves 4, which just passes.
  EXPECT_GE(static_cast<int>(course.size()) - 1 - finish, 4) << "run-out points after the finish";

  // Laying out the same file twice must give the same points, compared exactly and without a
  // tolerance.
  TrackLayout again;
  ASSERT_TRUE(LayOutTrack(file, "tracks/dockside.json", again, error));
  EXPECT_EQ(again.course->size(), course.size());
  EXPECT_EQ(again.course->back().position, course.back().position) << "deterministic";
}

TEST(TrackLayout, TheCourseCarriesTheMarksTheAiDrivesBy) {
  const TrackFile file = Venue();
  TrackLayout layout;
  std::string error;
  ASSERT_TRUE(LayOutTrack(file, "tracks/dockside.json", layout, error)) << error;
  // Turns metres along the course into an index by taking the points as 2.5 m apart and rounding
  // down: 40 m gives 16, and 87 m gives 34.8, so 34. The distances below belong to this venue's
  // segments and go wrong if its first straight changes length.
  auto at = [&](float distance) { return (*layout.course)[static_cast<std::size_t>(distance / 2.5f)]; };
  const PathPoint straight = at(40);  // mid first straight
  EXPECT_FALSE(straight.driftSession);
  EXPECT_TRUE(straight.gripSession);
  EXPECT_EQ(straight.zoneType, ZoneType::Acceleration);
  const PathPoint lead = at(99 - 12);  // just before the first bend, a right-hander
  EXPECT_TRUE(lead.driftSession);
  EXPECT_TRUE(lead.canDaccel);
  EXPECT_EQ(lead.initDriftZone, TurnType::Right);
  const PathPoint bend = at(99 + 60);
  EXPECT_EQ(bend.zoneType, ZoneType::RightTurn);
  // The first bend has a radius of 40 m, so the limit comes to 42 + 32 = 74 km/h.
  EXPECT_NEAR(bend.limitSpeed, 42 + 0.8f * 40, 1e-3f) << "drift arcs: 42 + 0.8 R km/h";
  // 96.5 m falls on index 38, shortly before the bend begins at 99 m, so the limit must already be
  // down there and not only on the arc.
  EXPECT_LT(at(99 - 2.5f).limitSpeed, 100) << "limits come down ahead of the bend";
}

TEST(TrackLayout, TheGeneratorRefusesATrackThatBreaksARule) {
  // Each row pairs words from the expected message with a change that breaks the venue. A change
  // has to trip its own rule before any other, since the message is searched for that row's words.
  const struct {
    const char* rule;
    std::function<void(TrackFile&)> breakIt;
  } table[] = {
      {"it must close", [](TrackFile& f) { f.segments.back().length += 5; }},
      {"turns 270.0° in all",
       [](TrackFile& f) {
         // The angle is made tiny and not zero, because an arc of no angle is refused by a rule of
         // its own before the sum of the turns would matter.
         f.segments[11].angle = 0.0001f, f.segments.pop_back(), f.segments.pop_back(), f.segments.pop_back();
       }},
      {"the other way from its arc", [](TrackFile& f) { f.segments[1].zone = "LeftTurn"; }},
      {"must lie between a right turn and a left turn", [](TrackFile& f) { f.segments[4].zone = "LeftTransition"; }},
      {"turn angle 1 must be negative", [](TrackFile& f) { f.scoring.turnAngles[1] = 45; }},
      {"4 turns need 4 turn scores", [](TrackFile& f) { f.scoring.turnScores.pop_back(); }},
      {"need as many fluency scores", [](TrackFile& f) { f.scoring.fluencyScores.push_back(5); }},
      {"bends tighter than 15 m", [](TrackFile& f) { f.segments[3].radius = 12; }},
      {"zone 1 begins before the start", [](TrackFile& f) { f.segments[0].zone = "", f.runUp = 110; }},
      {"names an unknown zone \"Drift\"", [](TrackFile& f) { f.segments[8].zone = "Drift"; }},
      {"course points must be 2 to 3 m apart", [](TrackFile& f) { f.spacing = 5; }},
      {"segment 3 has a width of its own", [](TrackFile& f) { f.segments[3].width = f.width + 2; }},
      {"the centre line has no segments", [](TrackFile& f) { f.segments.clear(); }},
      {"segment 9 is an arc of no angle", [](TrackFile& f) { f.segments[9].angle = 0; }},
      {"segment 8 has no length", [](TrackFile& f) { f.segments[8].length = 0; }},
      {"segment 8: a turn zone needs an arc", [](TrackFile& f) { f.segments[8].zone = "RightTurn"; }},
      {"segment 9: an acceleration zone needs a straight", [](TrackFile& f) { f.segments[9].zone = "Acceleration"; }},
      {"segment 10 is too short for its zone", [](TrackFile& f) { f.segments[10].zone = "Acceleration"; }},
      {"the run-up is too short for both start spots", [](TrackFile& f) { f.runUp = 5; }},
      {"a scored track needs at least one zone",
       [](TrackFile& f) {
         // Only the zone names go. The line itself stays as it was, so the missing zones are the
         // sole reason to refuse it.
         for (TrackSegment& segment : f.segments) segment.zone.clear();
       }},
  };
  for (const auto& row : table) {
    // A fresh venue for each row, so that the changes don't pile up.
    TrackFile file = Venue();
    row.breakIt(file);
    TrackLayout layout;
    std::string error;
    EXPECT_FALSE(LayOutTrack(file, "tracks/bad.json", layout, error)) << row.rule;
    EXPECT_NE(error.find("tracks/bad.json: "), std::string::npos) << error;
    EXPECT_NE(error.find(row.rule), std::string::npos) << "expected \"" << row.rule << "\", got " << error;
    // A refused track must leave no half-built course, yet the course pointer itself has to be set
    // even then, as it is dereferenced here.
    EXPECT_TRUE(layout.course->empty());
  }
}

TEST(TrackRegistration, ARefusedOrUnreadableFileIsLoggedWithItsNameAndReasonAndTheRestStillRegister) {
  const std::filesystem::path folder = std::filesystem::path(testing::TempDir()) / "refused_tracks";
  // Clears whatever an interrupted earlier run left behind, since any extra track file in the
  // folder could change the ids returned.
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  std::filesystem::copy_file(kTracks + "dockside.json", folder / "dockside.json");
  {
    // The venue with its first bend made too tight, and a file cut off halfway.
    std::string venue = *ReadAllText(kTracks + "dockside.json");
    // This must match the file's text to the letter, spaces included. If the venue is reformatted
    // the search fails, and the assertion below stops the test before replace is called with an
    // invalid position.
    const std::string bend = "{\"radius\": 40, \"angle\": 180";
    ASSERT_NE(venue.find(bend), std::string::npos);
    venue.replace(venue.find(bend), bend.size(), "{\"radius\": 12, \"angle\": 180");
    // The unnamed stream is closed at the end of the statement, so the whole text is on disk
    // before the folder is read.
    std::ofstream(folder / "tight.json") << venue;
    std::ofstream(folder / "torn.json") << venue.substr(0, venue.size() / 2);
  }
  Resources resources;
  std::vector<int> ids;
  {
    // The guards live in a block of their own, so they cover the registration and nothing after
    // it. For the torn file only the name is expected, which leaves the wording of the parse error
    // free.
    test::ExpectedError tight("tracks/tight.json: segment 1 bends tighter than 15 m");
    test::ExpectedError torn("tracks/torn.json: ");
    ids = RegisterTracks(resources, folder.string());
  }
  // 1 is Dockside's id, the same as in the full list the fixture expects. The two refused files
  // add neither an id nor a placeholder.
  EXPECT_EQ(ids, std::vector<int>{1}) << "only the sound file registers";
  EXPECT_NE(resources.FindScene("Scenes/Map/Dockside"), nullptr);
  std::filesystem::remove_all(folder);
}

// Gives each test a fresh world with Dockside already instantiated and stepped once. Tests that
// count frames have to include that first step, and tests that replace the scene must set the
// scene pointer anew; the track pointer still refers to the first one.
class TrackSceneTest : public testing::Test {
 protected:
  void SetUp() override {
    // Every track of the game, in file-name order.
    ASSERT_EQ(RegisterTracks(resources, kTracks), (std::vector<int>{2, 3, 1, 8, 5, 9, 21, 7, 4, 6}));
    // Outside a race the scene's controller has no request and sets nothing up.
    RaceManager::raceData.reset();
    test::ExpectedError noRequest("No race data!");
    scene = &world.Instantiate(*resources.FindScene("Scenes/Map/Dockside"), nullptr, "Dockside");
    world.Step(World::kFixedStep);
    track = scene->Get<GeneratedTrack>();
  }
  // The order of these members matters: the world is built on the resources and the physics on the
  // world, and they are destroyed in reverse.
  Resources resources;
  World world{resources};
  PhysicsSystem physics{world};
  Node* scene = nullptr;
  GeneratedTrack* track = nullptr;
};

TEST_F(TrackSceneTest, HeadlessItHasGroundPathsLocatorsAndEveryScoreObject) {
  ASSERT_NE(track, nullptr);
  EXPECT_EQ(scene->Find("Ground")->Layer(), PhysicsLayers::Index("Ground"));
  EXPECT_NE(scene->Find("headCarLocator"), nullptr);
  EXPECT_NE(scene->Find("backCarLocator"), nullptr);
  EXPECT_EQ(scene->Find("trackCameras")->ChildCount(), 5u) << "the start camera and one a turn";
  EXPECT_NE(scene->Find("spots/pit"), nullptr);
  EXPECT_NE(resources.Load<PathTrainningData>("PathTrainning/Dockside"), nullptr);

  Node& triggers = *scene->Find("scoreTriggers");
  std::vector<ChaseLine*> chase;
  triggers.GetAllInChildren(chase);
  EXPECT_EQ(chase.size(), 1u);
  std::vector<ClippingZone*> rows;
  triggers.GetAllInChildren(rows);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0]->boxes.size(), 10u);
  std::vector<TouchAndGo*> walls;
  triggers.GetAllInChildren(walls);
  ASSERT_EQ(walls.size(), 1u);
  EXPECT_GT(walls[0]->touchPlanes.size(), 4u);

  // Every clipping box stands on the road, within reach of a car on the line, beside its zone and short of the
  // zone's end, where boxes stop scoring.
  const PathPoints& course = *resources.Load<PathTrainningData>("PathTrainning/Dockside")->points;
  // The loop runs on without a break, so this ends up as the last point of the row's zone. It
  // stays -1 if no point carries that zone.
  int zoneEnd = -1;
  for (int i = 0; i < static_cast<int>(course.size()); ++i)
    if (course[i].zoneIndex == rows[0]->zoneIndex) zoneEnd = i;
  ASSERT_GE(zoneEnd, 0);
  for (const auto& box : rows[0]->boxes) {
    // The ray starts 1 m above the box and reaches 1 m below it, so a box that floats or is buried
    // deeper than that finds no ground.
    const auto hit =
        physics.Physics().Raycast(box->originPos + Vec3(0, 1, 0), {0, -1, 0}, 2, PhysicsLayers::Mask({"Ground"}));
    EXPECT_TRUE(hit.has_value());
    int beside = 0;
    for (int i = 0; i < static_cast<int>(course.size()); ++i) {
      if (glm::distance(course[i].position, box->originPos) < glm::distance(course[beside].position, box->originPos))
        beside = i;
    }
    EXPECT_EQ(course[beside].zoneIndex, rows[0]->zoneIndex);
    float toEnd = 0;
    // Adds up the steps along the course, not the straight distance. Neighbouring points are less
    // than 3 m apart, so 4 m needs at least two steps, and a box beside or beyond the last point
    // gets 0 and fails.
    for (int i = beside; i < zoneEnd; ++i) toEnd += glm::distance(course[i].position, course[i + 1].position);
    EXPECT_GE(toEnd, 4) << "a box " << toEnd << " m from its zone's end";
  }
}

TEST_F(TrackSceneTest, ChevronsLieOnTheRoadAlongTheScoredCourseFromItsStartToItsFinish) {
  Node* arrows = scene->Find("pathArrows");
  ASSERT_NE(arrows, nullptr);
  const PathArrows* baked = arrows->Get<PathArrows>();
  ASSERT_TRUE(baked && baked->pmesh);
  // Four triangles of three indices make 12 entries an arrow, so this asks for more than 1200
  // entries.
  ASSERT_GT(baked->triangles.size(), 12u * 100) << "a hundred arrows at least, four triangles each";
  const PathPoints& course = *resources.Load<PathTrainningData>("PathTrainning/Dockside")->points;
  const auto nearest = [&](Vec3 p) {
    float best = std::numeric_limits<float>::max();
    for (const PathPoint& point : course) best = std::min(best, glm::distance(point.position, p));
    return best;
  };
  // An arrow owns six vertices in a row, the first of them its tip, so stepping by six visits the
  // tips and i / 6 is the arrow's number.
  for (std::size_t i = 0; i < baked->vertices.size(); i += 6) {
    const Vec3 tip = baked->vertices[i];
    EXPECT_LT(nearest(tip), 2.0f) << "arrow " << i / 6 << " strays from the line";
    const auto ground = physics.Physics().Raycast(tip + Vec3(0, 1, 0), {0, -1, 0}, 2, PhysicsLayers::Mask({"Ground"}));
    ASSERT_TRUE(ground.has_value());
    EXPECT_NEAR(ground->point.y, tip.y, 0.05f) << "arrow " << i / 6 << " floats or sinks";
  }
  const auto start = std::find_if(course.begin(), course.end(), [](const PathPoint& p) { return p.isStart; });
  const auto finish = std::find_if(course.begin(), course.end(), [](const PathPoint& p) { return p.isFinish; });
  EXPECT_LT(glm::distance(baked->vertices.front(), start->position), 3.0f) << "the first arrow is at the start";
  // The last vertex belongs to the last arrow but isn't its tip, which the 3 m allowance leaves
  // room for.
  EXPECT_LT(glm::distance(baked->vertices.back(), finish->position), 3.0f) << "the last one at the finish";
}

// Uses a world of its own and not the fixture, which would already have Dockside standing at the
// origin when the loop brings in each venue in turn.
TEST(TrackGround, TheRoadIsTarmacTheVergesGrassAndTheLandBeyondSand) {
  Resources resources;
  World world{resources};
  PhysicsSystem physics{world};
  ASSERT_EQ(RegisterTracks(resources, kTracks), (std::vector<int>{2, 3, 1, 8, 5, 9, 21, 7, 4, 6}));
  RaceManager::raceData.reset();
  const auto ground = PhysicsLayers::Mask({"Ground"});
  for (const char* name : kTrackNames) {
    test::ExpectedError noRequest("No race data!");
    Node& scene = world.Instantiate(*resources.FindScene(std::string("Scenes/Map/") + name), nullptr, name);
    world.Step(World::kFixedStep);
    const GeneratedTrack* track = scene.Get<GeneratedTrack>();
    ASSERT_TRUE(track && track->roadwayData) << name;
    // The friction under a point `out` metres beyond the road's edge (negative: on the road), either side.
    int verges = 0, grass = 0, beyond = 0, sand = 0;
    auto friction = [&](const RoadwayPoint& p, float side, float out) {
      // Measures from the centre line: on a road 10 m wide, an `out` of 3 lands 8 m from the
      // centre, and an `out` of -5 lands on the centre itself, whichever side is asked for.
      const Vec3 at = p.position + p.normal * side * (p.width / 2 + out);
      const auto hit = physics.Physics().Raycast(at + Vec3(0, 1, 0), {0, -1, 0}, 2, ground);
      // A miss gives -1, which equals none of the three frictions, so a hole in the ground counts
      // against every check.
      return hit ? hit->friction : -1.0f;
    };
    for (const RoadwayPoint& p : *track->roadwayData->points) {
      for (float side : {-1.0f, 1.0f}) {
        EXPECT_FLOAT_EQ(friction(p, side, -p.width / 2), 1) << name << ": the middle of the road";
        // The tarmac has to reach a little past the nominal edge, so that grip doesn't change
        // before the wheel is counted as off.
        EXPECT_FLOAT_EQ(friction(p, side, 0.3f), 1) << name << ": where a wheel counts as off the road";
        // Beside the road another stretch of it may pass, so the verges and the sand are counted.
        ++verges, grass += friction(p, side, 3) == 0.7f;
        ++beyond, sand += friction(p, side, 14) == 0.6f;
      }
    }
    // Each road point is sampled on both sides: 100 points give 200 samples, of which more than
    // 180 must be grass here and more than 140 sand below. Sand has the looser share, as 14 m out
    // is likelier to meet another stretch of road.
    EXPECT_GT(grass, verges * 9 / 10) << name << ": grass beside the road";
    EXPECT_GT(sand, beyond * 7 / 10) << name << ": sand beyond the verges";
    // The old venue has to be gone before the next one arrives, or a ray could hit the ground of
    // either.
    scene.Destroy();
    world.Step(World::kFixedStep);
  }
}

TEST_F(TrackSceneTest, NoFailVolumeHoldsTheRoadAndTheCourseNeverRunsBehindAWallZone) {
  std::vector<FailCollider*> volumes;
  scene->GetAllInChildren(volumes);
  EXPECT_GT(volumes.size(), 4u);
  std::vector<TouchPlane*> planes;
  scene->GetAllInChildren(planes);
  for (const PathPoint& p : *track->course->points) {
    // Points are tested half a metre up, roughly where a car's body would be and not at the road
    // surface.
    for (FailCollider* volume : volumes) EXPECT_FALSE(volume->CheckHit(p.position + Vec3(0, 0.5f, 0)));
    for (TouchPlane* plane : planes) {
      float dist = 0;
      Vec3 hit{0};
      if (plane->Check(p.position + Vec3(0, 0.5f, 0), dist, hit)) {
        // The distance is signed, and a value below zero means the point lies behind the plane. It
        // is read only when Check reports a hit, as it means nothing otherwise.
        EXPECT_GT(dist, 0) << "a course point behind a touch plane";
      }
    }
  }
}

TEST(TrackScenes, EveryTrackHasTwelveOnlinePlacesOnTheRoadAndNoFailVolumeOnItsCourse) {
  Resources resources;
  World world{resources};
  PhysicsSystem physics{world};
  ASSERT_EQ(RegisterTracks(resources, kTracks).size(), std::size(kTrackNames));
  RaceManager::raceData.reset();
  const auto ground = PhysicsLayers::Mask({"Ground"});
  for (const char* name : kTrackNames) {
    test::ExpectedError noRequest("No race data!");
    Node& scene = world.Instantiate(*resources.FindScene(std::string("Scenes/Map/") + name), nullptr, name);
    world.Step(World::kFixedStep);
    const GeneratedTrack* track = scene.Get<GeneratedTrack>();
    ASSERT_TRUE(track) << name;
    const RaceManager* rm = scene.GetInChildren<RaceManager>();
    ASSERT_TRUE(rm && rm->headCarLocator && rm->backCarLocator) << name;
    // The two cars start one behind the other, so a gap outside 6.5 to 7.5 m fails.
    EXPECT_NEAR(glm::distance(rm->headCarLocator->Position(), rm->backCarLocator->Position()), 7, 0.5f) << name;
    ASSERT_EQ(rm->onlineLocators.size(), 12u) << name;
    for (std::size_t i = 0; i < rm->onlineLocators.size(); ++i) {
      const Vec3 at = rm->onlineLocators[i]->Position();
      const auto hit = physics.Physics().Raycast(at + Vec3(0, 1, 0), {0, -1, 0}, 2, ground);
      ASSERT_TRUE(hit) << name << ": online place " << i << " stands over the ground";
      // Friction 1 is tarmac, which also runs slightly past the road's edge, so a place just over
      // the edge would still pass.
      EXPECT_FLOAT_EQ(hit->friction, 1) << name << ": online place " << i << " is on the road";
      // Comparing only with earlier places takes each pair once, 66 pairs for the twelve.
      for (std::size_t j = 0; j < i; ++j)
        EXPECT_GT(glm::distance(at, rm->onlineLocators[j]->Position()), 3.5f) << name << ": places " << i << ", " << j;
    }
    std::vector<FailCollider*> volumes;
    scene.GetAllInChildren(volumes);
    for (const PathPoint& p : *track->course->points) {
      for (FailCollider* volume : volumes)
        ASSERT_FALSE(volume->CheckHit(p.position + Vec3(0, 0.5f, 0))) << name << ": a fail volume on point " << p.index;
    }
    scene.Destroy();
    world.Step(World::kFixedStep);
  }
}

TEST_F(TrackSceneTest, LooseBodiesFeelNoGravityForEightFramesAndASceneLeftSoonerGivesItBack) {
  const Vec3 pull = PhysicsWorld::kDefaultGravity;
  // SetUp has already taken the first step. The loop checks and steps seven times more, which
  // makes eight steps by the time gravity is expected back.
  for (int frame = 1; frame < 8; ++frame) {
    EXPECT_EQ(physics.Physics().Gravity(), Vec3(0)) << "frame " << frame;
    world.Step(World::kFixedStep);
  }
  EXPECT_EQ(physics.Physics().Gravity(), pull) << "given back in the eighth frame";

  // No step comes between the old scene leaving and the new one arriving, so both are handled in
  // the same one. Gravity must still be off afterwards.
  scene->Destroy();
  {
    test::ExpectedError noRequest("No race data!");
    scene = &world.Instantiate(*resources.FindScene("Scenes/Map/Dockside"), nullptr, "Dockside");
    world.Step(World::kFixedStep);
  }
  EXPECT_EQ(physics.Physics().Gravity(), Vec3(0));
  // This scene has lived for a single frame, far short of eight, so the pull can only come back
  // through its removal.
  scene->Destroy();
  world.Step(World::kFixedStep);
  EXPECT_EQ(physics.Physics().Gravity(), pull);
}

TEST_F(TrackSceneTest, OneRaceControllerIsWiredToTheTrackAndItsIntro) {
  std::vector<RaceManager*> managers;
  scene->GetAllInChildren(managers);
  ASSERT_EQ(managers.size(), 1u);
  const RaceManager& rm = *managers[0];
  EXPECT_EQ(rm.CircuitName, "Dockside");
  EXPECT_NE(resources.Load<PathTrainningData>("PathTrainning/" + rm.CircuitName), nullptr);
  EXPECT_TRUE(rm.roadwayData && !rm.roadwayData->points->empty());
  EXPECT_TRUE(rm.scoreTriggers && rm.pathArrows && rm.startSign && rm.finishSign);
  EXPECT_TRUE(rm.qualityHidden && rm.uiRoot && rm.dashboard && rm.control && rm.skidmarks);
  ASSERT_TRUE(rm.driftCamera);
  EXPECT_FALSE(rm.driftCamera->CCTV_GROUP.empty());
  ASSERT_TRUE(rm.driftRaceParameters.turnAngles.has_value());
  EXPECT_EQ(rm.driftRaceParameters.turnAngles->size(), 4u);
  EXPECT_LT(rm.driftRaceParameters.turnAngles->at(1), 0) << "left turns ask for a negative angle";

  // Quality hiding: the very-low list repeats the low one.
  for (const Ref<Node>& hidden : rm.qualityHidden->lowHiddens) {
    const auto& veryLow = rm.qualityHidden->veryLowHiddens;
    EXPECT_NE(std::find(veryLow.begin(), veryLow.end(), hidden), veryLow.end());
  }

  // Every start spot has ground from 2 m above to 6 m below and none overhead, where the car drops from 50 m.
  std::vector<Ref<Node>> spots = {rm.headCarLocator, rm.backCarLocator};
  ASSERT_EQ(rm.multiLocators.size(), 5u);
  spots.insert(spots.end(), rm.multiLocators.begin(), rm.multiLocators.end());
  spots.insert(spots.end(), rm.onlineLocators.begin(), rm.onlineLocators.end());
  const auto ground = PhysicsLayers::Mask({"Ground"});
  for (const Ref<Node>& spot : spots) {
    ASSERT_TRUE(spot);
    const Vec3 p = spot->Position();
    EXPECT_TRUE(physics.Physics().Raycast(p + Vec3(0, 2, 0), {0, -1, 0}, 8, ground).has_value()) << spot->Name();
    // This ray stops 2.1 m above the spot, just short of where the first one begins. The road
    // under the spot is therefore never taken for a roof.
    EXPECT_FALSE(physics.Physics().Raycast(p + Vec3(0, 50, 0), {0, -1, 0}, 47.9f, ground).has_value())
        << spot->Name() << " has ground overhead";
  }
  for (std::size_t i = 1; i < rm.multiLocators.size(); ++i) {
    for (std::size_t j = 0; j < i; ++j) {
      EXPECT_GT(glm::distance(rm.multiLocators[i]->Position(), rm.multiLocators[j]->Position()), 4)
          << "free-run spots " << j << " and " << i << " overlap";
    }
  }
  // The practice cars start spread round the lap: Dockside has one long straight, and two cars put on it beside
  // the player's were caught or caught it within two minutes.
  const auto line = resources.Load<PathTrainningData>("PathTrainning/" + rm.CircuitName);
  ASSERT_TRUE(line);
  const AIPathTraversal ring(line->points);
  // halfMain is half the length of the ring, so twice that is the full lap.
  const float lap = 2 * ring.halfMain();
  for (std::size_t i = 1; i < rm.multiLocators.size(); ++i) {
    for (std::size_t j = 0; j < i; ++j) {
      const float a = ring.FindNearest(rm.multiLocators[i]->Position())->mainDist;
      const float b = ring.FindNearest(rm.multiLocators[j]->Position())->mainDist;
      // Two spots on a ring can be joined either way round, and the shorter way counts. On a 1000
      // m lap, spots at 950 m and 30 m differ by 920 m but lie only 80 m apart, which is under the
      // tenth of a lap required.
      const float along = std::min(std::fabs(a - b), lap - std::fabs(a - b));
      EXPECT_GT(along, lap / 10) << "free-run spots " << j << " and " << i << " of a " << lap << " m lap";
    }
  }

  std::vector<GameIntro*> intros;
  scene->GetAllInChildren(intros);
  ASSERT_EQ(intros.size(), 1u);
  const GameIntro& intro = *intros[0];
  // Compares addresses, so the intro must point at this very controller and not at an equal one.
  EXPECT_EQ(intro.rm.TryGet(), &rm);
  EXPECT_TRUE(intro.cameraStartPosition && intro.cameraMoveDirection);
  EXPECT_NE(intro.cameraStartPosition.TryGet(), intro.cameraMoveDirection.TryGet()) << "two markers of its own";
  EXPECT_TRUE(intro.modeText && intro.trackText && intro.tipText && intro.abortButton);
  EXPECT_GT(intro.life, 0);
}

}  // namespace
}  // namespace cs

namespace cs {
namespace {

TEST_F(TrackSceneTest, EveryTrackSideCameraStandsAboveTheGroundAndSeesItsTrigger) {
  for (const char* name : {"Dockside", "GymkhanaLot", "MountainPass"}) {
    // The fixture has already built Dockside, so the first pass uses that scene and only the later
    // ones swap it.
    if (std::string(name) != "Dockside") {
      // One venue at a time: they all lie about the origin.
      scene->Destroy();
      world.Step(World::kFixedStep);
      test::ExpectedError noRequest("No race data!");
      scene = &world.Instantiate(*resources.FindScene(std::string("Scenes/Map/") + name), nullptr, name);
      world.Step(World::kFixedStep);
    }
    Node* venue = scene;
    // Eye height is measured against the ground alone, so a wall top can't pass for ground. The
    // view is tested against both, as either would hide the car.
    const LayerMask ground = PhysicsLayers::Mask({"Ground"}), solid = PhysicsLayers::Mask({"Ground", "Wall"});
    std::vector<SecondaryCamera*> cameras;
    venue->Find("trackCameras")->GetAllInChildren(cameras);
    EXPECT_FALSE(cameras.empty()) << name;
    for (SecondaryCamera* camera : cameras) {
      const Vec3 eye = camera->GetNode().Position();
      // Starting 30 m above the eye finds ground over the camera as well as below it. A buried
      // camera then gets a negative height and fails, where a ray from the eye itself would miss
      // the ground above.
      const auto below = physics.Physics().Raycast(eye + Vec3(0, 30, 0), {0, -1, 0}, 60, ground);
      ASSERT_TRUE(below.has_value()) << name;
      EXPECT_NEAR(eye.y - below->point.y, 3.5f, 0.25f) << name << ": eye height over the ground under it";
      const Vec3 target = camera->TriggerPoint() + Vec3(0, 0.8f, 0);
      // The ray is exactly as long as the gap between eye and target, so things behind the car
      // don't count as blocking it. The target sits 0.8 m above the trigger point to stand for the
      // car and not the road, which would stop the ray.
      EXPECT_FALSE(physics.Physics().Raycast(eye, glm::normalize(target - eye), glm::distance(eye, target), solid))
          << name << ": the view to the car entering the turn is clear";
    }
  }
}

}  // namespace
}  // namespace cs
