/*
 * Runs a gymkhana event from countdown to replay with a real car on flat ground. The fixture fills
 * the static race request, builds the manager and the scoring elements while the manager's node is
 * inactive, then activates it so that the race is created from finished links. Tests begin the
 * race through the manager, let the rig's time pass and read the race's clock, combo heat, score
 * and state. Since the car starts inside the stop box, a test that wants to keep driving empties
 * the stop list before go.
 */
#include "events/race/gymkhana_race.h"

#include "car/dynamics/handling_rig.h"
#include "car/presentation/pop_out_text.h"
#include "engine/physics/collider.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "events/course/stop_area.h"
#include "events/race/donut_circle.h"
#include "events/race/race_manager.h"
#include "ui/hud/hud_templates.h"

#include <gtest/gtest.h>

namespace cs {
namespace {

/// A gymkhana run on the handling rig's flat ground: a donut far off and a stop box round the car's start spot.
class GymkhanaRaceTest : public testing::Test {
 protected:
  void SetUp() override {
    RegisterHud(rig.resources);
    rig.resources.AddTemplate(PopOutText::kTemplate, [](Node& root) { root.Add<PopOutText>(); });
    // These flags and the request are static and outlive a test, so each one starts from known
    // values.
    RaceManager::Paused = false;
    RaceManager::PauseCountdowning = false;
    RaceManager::raceData = std::make_shared<RaceData>();
    RaceManager::raceData->type = RaceType::Gymkhana;
    RaceManager::raceData->track.id = 5;
    RaceManager::raceData->track.gymk.seconds = 120;
    // Puts the rig's own car on the start spot. The function captures the fixture, so TearDown has
    // to clear it before the fixture goes away.
    RaceManager::mainCarLocator = [this](Node& locator, float lift) {
      rig.car->GetNode().SetPosition(locator.Position() + Vec3(0, lift, 0));
      return rig.car;
    };
    Node& root = rig.world.SceneRoot();
    Node& managerNode = root.AddChild("RaceManager");
    managerNode.SetActive(false);
    manager = managerNode.Add<RaceManager>();
    manager->uiRoot = root.AddChild("Hud");
    manager->headCarLocator = root.AddChild("Head");
    Node& triggers = root.AddChild("ScoreTriggers");
    manager->scoreTriggers = triggers;
    Node& donut = triggers.AddChild("Donut");
    // About 85 m from the start, so the donut takes no part while the car stands in the stop box.
    donut.SetPosition({60, 0, 60});
    donut.Add<MeshRenderer>().materials = {Material::Create(nullptr)};
    donut.Add<TriggerMaterial>();
    donut.Add<DonutCircle>();
    Node& hidden = triggers.AddChild("Inactive donut");
    hidden.Add<DonutCircle>();
    hidden.SetActive(false);
    Node& stop = triggers.AddChild("Stop");
    stop.Add<Collider>(BoxShape{{1.6f, 1, 3.2f}}).SetTrigger(true);
    Node& plate = stop.AddChild("plate");
    plate.Add<MeshRenderer>().materials = {Material::Create(nullptr)};
    plate.Add<TriggerMaterial>();
    stop.Add<StopArea>();
    // Activation is what creates the race, so the links and elements above have to be in place by
    // now.
    managerNode.SetActive(true);
    race = managerNode.Get<GymkhanaRace>();
    ASSERT_TRUE(race);
    // One step lets the race initialise and collect its elements before a test looks at them.
    rig.Step();
  }
  void TearDown() override {
    RaceManager::mainCarLocator = nullptr;
    RaceManager::raceData.reset();
    // A finished run leaves slow motion switched on, which would otherwise carry over into the
    // next test.
    RaceManager::simulationTimeScale = 1;
  }
  void Go() {
    manager->Begin();
    // Go comes at 3 s, and the extra 0.05 s carries the run just past it.
    rig.Run(3.05f);
    ASSERT_EQ(race->state, BaseRace::State::InTrack);
  }
  test::HandlingRig rig;
  Ref<RaceManager> manager;
  Ref<GymkhanaRace> race;
};

TEST_F(GymkhanaRaceTest, TheRunFindsItsActiveElementsAndItsClockStartsAtGo) {
  EXPECT_EQ(race->donuts.size(), 1u) << "only active elements";
  EXPECT_EQ(race->stops.size(), 1u);
  ASSERT_TRUE(race->score);
  EXPECT_EQ(race->score->trackID, 5);
  race->stops.clear();  // the car starts in the box
  manager->Begin();
  EXPECT_FLOAT_EQ(race->timeLeft, 120);
  rig.Run(2.9f);
  EXPECT_FLOAT_EQ(race->timeLeft, 120) << "the countdown does not run the clock";
  // 2.9 + 1.1 = 4 s since the begin, of which one second lies after go: 120 - 1 = 119. The
  // tolerance covers the frame in which go falls.
  rig.Run(1.1f);
  EXPECT_NEAR(race->timeLeft, 119, 0.2f);
}

TEST_F(GymkhanaRaceTest, AComboLosesItsHeatIn18SecondsAndAComboOfOneNeverDoes) {
  race->stops.clear();
  Go();
  race->timeLeft = 1000;
  rig.Run(20);
  EXPECT_FLOAT_EQ(race->combo, 1);
  EXPECT_FLOAT_EQ(race->comboHeat, 5) << "a combo of 1 keeps its heat";
  // Two steps of 0.1 lift the combo from 1 to 1.2, and from here on the heat starts to fall.
  race->AddCombo();
  race->AddCombo();
  EXPECT_FLOAT_EQ(race->combo, 1.2f);
  // 17.8 s is just inside the 18 s that a full heat of 5 lasts; the next 0.4 s passes it and drops
  // the combo straight back to 1.
  rig.Run(17.8f);
  EXPECT_FLOAT_EQ(race->combo, 1.2f);
  rig.Run(0.4f);
  EXPECT_FLOAT_EQ(race->combo, 1) << "the heat ran out";
}

TEST_F(GymkhanaRaceTest, ParkingInTheBoxEndsTheRunWithItsPointsTimesTheCombo) {
  manager->Begin();
  // Raised before go, so the parking points are multiplied by 1.1. The countdown is far shorter
  // than the 18 s the heat lasts, so the combo is still there at go.
  race->AddCombo();
  rig.Run(2.9f);
  EXPECT_FALSE(race->finished) << "the countdown asks no box";
  rig.Run(0.2f);
  ASSERT_TRUE(race->finished) << "at go the car stands in the box";
  // The stop is worth 10 points before the combo: 10 × 1.1 = 11.
  EXPECT_NEAR(race->score->stop, 10 * 1.1f, 1e-4f);
  std::vector<PopOutText*> popped;
  manager->uiRoot->GetAllInChildren(popped);
  EXPECT_EQ(popped.size(), 1u) << "the parking points pop on the race screen";
  EXPECT_FLOAT_EQ(race->score->total, race->score->stop + race->score->donut + race->score->clipping);
  EXPECT_EQ(race->state, BaseRace::State::AfterTrack);
  rig.Run(2.1f);
  EXPECT_TRUE(race->toggledToPlayback) << "after two seconds of slow motion";
}

TEST_F(GymkhanaRaceTest, TimeRunningOutEndsTheRunAndNoBoxIsAskedThatFrame) {
  race->stops.clear();
  Go();
  // Shortens the clock so that it expires within the next 0.6 s. The time left is held at exactly
  // 0 and does not go negative.
  race->timeLeft = 0.5f;
  rig.Run(0.6f);
  ASSERT_TRUE(race->finished);
  EXPECT_FLOAT_EQ(race->timeLeft, 0);
  EXPECT_FLOAT_EQ(race->score->stop, 0);
}

}  // namespace
}  // namespace cs
