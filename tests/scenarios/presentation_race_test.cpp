// The player's car on Dockside as a player meets it: the view chosen with C is the one the next run starts in,
// the cockpit views hear the engine from inside the car, and a long throttle let go crackles and burns.
#include "car/assembly/body_roll.h"
#include "car/camera/drift_camera.h"
#include "car/dynamics/drift_car_v4.h"
#include "car/presentation/drift_audio.h"
#include "data/data_manager.h"
#include "data/track_define.h"
#include "data/tx_database.h"
#include "engine/audio/audio_source.h"
#include "engine/render/particle_emitter.h"
#include "engine/scene/node.h"
#include "events/race/game_intro.h"
#include "events/race/race_data.h"
#include "events/race/race_manager.h"
#include "support/game_harness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace cs {
namespace {

class RaceCar : public ::testing::Test {
 protected:
  void SetUp() override {
    game = std::make_unique<test::GameHarness>(test::HarnessOptions{.race = "FreeRun", .track = "1"});
    Begin();
  }

  /// Waits for the track's race manager, ends its intro and lets the start settle.
  void Begin() {
    ASSERT_TRUE(game->WaitFor([] { return RaceManager::instance.Live(); }, 600));
    game->Frames(1);
    RaceManager::instance->Intro->Begin();
    game->Seconds(3.3f);
    rig = DriftCamera::instance.TryGet();
    ASSERT_TRUE(rig && rig->TargetCar());
  }

  std::unique_ptr<test::GameHarness> game;
  DriftCamera* rig = nullptr;
};

/// The share of a stretch of the mix that is high: mean square of its first difference over its mean square.
float Brightness(const std::vector<float>& stereo) {
  double power = 0, edge = 0;
  for (std::size_t i = 2; i < stereo.size(); i += 2) {
    const double a = 0.5 * (stereo[i] + stereo[i + 1]), b = 0.5 * (stereo[i - 2] + stereo[i - 1]);
    power += a * a;
    edge += (a - b) * (a - b);
  }
  return power > 0 ? static_cast<float>(edge / power) : 0;
}

TEST_F(RaceCar, TheViewChosenWithCIsTheOneTheNextRunStartsIn) {
  ASSERT_EQ(rig->type, CAMERA_TYPE::FOLLOW_NEAR) << "a new profile starts in the near follow view";
  for (int press = 0; press < 3; ++press) {
    game->Tap(Key::C);
    game->Frames(2);
  }
  ASSERT_EQ(rig->type, CAMERA_TYPE::DRIVER2);

  // A solo run on the same track, as the menus would start it.
  const TrackDefine* track = DataManager::Database()->dBTracks.GetTrack(1);
  ASSERT_TRUE(track);
  auto request = std::make_shared<RaceData>();
  request->type = RaceType::Solo;
  request->track = *track;
  const Ref<RaceManager> previous = RaceManager::instance;
  RaceManager::LoadRace(request);
  ASSERT_TRUE(game->WaitFor([&] { return RaceManager::instance.Live() && !previous.Live(); }, 600));
  Begin();
  EXPECT_EQ(rig->type, CAMERA_TYPE::DRIVER2);
  EXPECT_TRUE(rig->TargetCar()->cameraInside) << "and it is a cockpit view again";
}

TEST_F(RaceCar, TheCockpitHearsTheEngineMuffled) {
  // Standing at idle, so that only the engine is heard and its revs stay put.
  game->Seconds(1);
  const float outside = Brightness(game->MixSound(0.5f));
  rig->type = CAMERA_TYPE::DRIVER;
  rig->SetCamera();
  game->Frames(30);
  const float inside = Brightness(game->MixSound(0.5f));
  EXPECT_TRUE(rig->TargetCar()->cameraInside);
  EXPECT_GT(outside, 0);
  EXPECT_LT(inside, 0.7f * outside) << "the cabin takes the edge off the engine";
}

TEST_F(RaceCar, ALongThrottleLetGoCracklesOnceATenthOfASecondLaterAndBurnsForAboutASecond) {
  DriftCarV4& car = *rig->TargetCar();
  auto* effects = car.GetNode().Get<BodyRoll>();
  auto* sound = car.GetNode().Get<DriftAudio>();
  ASSERT_TRUE(effects && sound);
  ASSERT_FALSE(effects->backfire.empty()) << "the fitted exhaust has flames";
  const ParticleEmitter& flame = *effects->backfire.front();
  // Count the crackles the chassis asks the car's sound for, passing each on.
  ASSERT_TRUE(BodyRoll::PlayExhaustFire) << "the car's sound plays the crackle";
  const auto play = BodyRoll::PlayExhaustFire;
  int crackles = 0;
  BodyRoll::PlayExhaustFire = [&](Node& exhaust, const std::string& clip, float volume) {
    ++crackles;
    play(exhaust, clip, volume);
  };
  game->Hold(Key::Up);
  game->Seconds(3);
  EXPECT_FALSE(flame.system->Emitting()) << "no fire while the throttle is held";
  game->Release(Key::Up);
  int firstFlame = -1, lastFlame = -1;
  for (int frame = 0; frame < 180; ++frame) {
    game->Frames(1);
    if (flame.system->Emitting()) {
      if (firstFlame < 0) firstFlame = frame;
      lastFlame = frame;
    }
  }
  BodyRoll::PlayExhaustFire = play;
  ASSERT_GE(firstFlame, 0) << "the exhaust burns";
  EXPECT_NEAR(firstFlame / 60.0f, 0.1f, 0.04f) << "a tenth of a second after letting go";
  const float burning = (lastFlame - firstFlame + 1) / 60.0f;
  EXPECT_GT(burning, 1.0f);
  EXPECT_LT(burning, 2.0f);
  EXPECT_EQ(crackles, 1);
  EXPECT_TRUE(sound->exhaustFireSource && &sound->exhaustFireSource->GetNode() == effects->exhaust.TryGet())
      << "the crackle sounds from the exhaust";
}

}  // namespace
}  // namespace cs
