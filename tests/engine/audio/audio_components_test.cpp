/*
 * Tests the sound components as parts of a scene: a node's position, movement, enabled state and
 * lifetime must show in what a listener on the camera hears. Each frame steps the world, lets the
 * audio system update and then mixes the same stretch of time into a buffer, so the tests judge
 * real samples by level per channel, pitch and strength of a tone.
 */
#include "engine/audio/audio_source.h"
#include "engine/audio/engine_sound_source.h"
#include "engine/audio/sound_test_kit.h"
#include "engine/scene/node.h"
#include "engine/scene/world.h"

#include <gtest/gtest.h>

namespace cs {
namespace {

using test::Rms;
using test::Tone;

class AudioComponents : public testing::Test {
 protected:
  AudioComponents() {
    Node& camera = world.SceneRoot().AddChild("Camera");
    camera.Add<AudioListener>();
    cameraNode = &camera;
  }

  /// Runs frames of 1/60 s, mixing each one, and returns the mix of the last `keep` of them.
  std::vector<float> Run(int frames, int keep = 12) {
    std::vector<float> kept;
    for (int i = 0; i < frames; ++i) {
      // The order matters: components move in the step, the audio system updates after it, and the
      // mix then hears this frame's state. With the default of 12, the result is the last 0.2 s,
      // which leaves out the start where changes are still settling.
      world.Step(World::kFixedStep);
      audio.Update();
      const auto mix = audio.MixSeconds(World::kFixedStep);
      if (i >= frames - keep) kept.insert(kept.end(), mix.begin(), mix.end());
    }
    return kept;
  }

  // Returns a source that is set up but silent; the caller starts it.
  AudioSource& Source(Vec3 at) {
    Node& node = world.SceneRoot().AddChild("Horn");
    node.SetPosition(at);
    auto& source = node.Add<AudioSource>();
    source.Sound().SetClip(Tone(440));
    source.Sound().SetLoop(true);
    source.Sound().SetSpatial(true);
    return source;
  }

  // Members are destroyed in reverse order, so the world and its sound components go before the
  // audio system they use. Keep audio declared first.
  AudioSystem audio{{.output = AudioOutput::Loopback, .sampleRate = test::kRate}};
  Resources resources;
  World world{resources};
  Node* cameraNode = nullptr;
};

TEST_F(AudioComponents, SourceIsHeardWhereItsNodeIsFromTheListenersCamera) {
  AudioSource& horn = Source({5, 0, 0});
  horn.Play();
  auto mix = Run(10);
  EXPECT_GT(Rms(mix, 1), 2 * Rms(mix, 0)) << "on the right";
  horn.GetNode().SetPosition({-5, 0, 0});
  mix = Run(10);
  EXPECT_GT(Rms(mix, 0), 2 * Rms(mix, 1)) << "moved to the left";
  cameraNode->SetEulerAngles({0, 180, 0});
  mix = Run(10);
  EXPECT_GT(Rms(mix, 1), 2 * Rms(mix, 0)) << "on the left of a camera turned round";
}

TEST_F(AudioComponents, SwitchingASourceOffStopsItAndOnPlaysItAgain) {
  AudioSource& horn = Source({0, 0, 3});
  horn.SetPlayOnEnable(true);
  horn.SetEnabled(false);
  // Switching off and on gives the source an enabling that comes after the flag was set.
  horn.SetEnabled(true);
  EXPECT_TRUE(horn.IsPlaying());
  horn.SetEnabled(false);
  EXPECT_FALSE(horn.IsPlaying());
  EXPECT_LT(Rms(Run(5), 0), 1e-4f);
  horn.SetEnabled(true);
  EXPECT_GT(Rms(Run(5), 0), 0.01f);
}

/// Moves its node at a steady velocity.
struct Mover : Component {
  Vec3 velocity{0};
  void Update() override { GetNode().SetPosition(GetNode().Position() + velocity * GetWorld().Time().delta); }
};

TEST_F(AudioComponents, MovingNodeIsHeardWithDoppler) {
  AudioSource& horn = Source({0, 0, 60});
  // The tone travels from 60 to 45 in half a second, so a smallest distance of 50 keeps its level
  // nearly steady while the pitch is measured.
  horn.Sound().SetDistances(50, 100);
  horn.GetNode().Add<Mover>().velocity = {0, 0, -30};
  horn.Play();
  const float approaching = test::Frequency(Run(30, 24));
  // About 482 Hz: the speed of sound divided by what is left of it after 30 towards the listener.
  EXPECT_NEAR(approaching, 440 * 343.3f / (343.3f - 30), 5);
  horn.GetNode().SetPosition({0, 0, 5000});  // put back far away: a jump, not a speed
  Run(1, 1);
  EXPECT_EQ(horn.Sound().Velocity(), Vec3(0)) << "a teleport is no velocity";
}

TEST_F(AudioComponents, EngineSoundFollowsItsCarAndSwitchesOff) {
  Node& car = world.SceneRoot().AddChild("Car");
  car.SetPosition({0, 0, 4});
  auto& engine = car.Add<EngineSoundSource>();
  // Both recordings have a tenth of their rpm as pitch, so at 2000 rpm the two layers meet at 200
  // Hz.
  engine.SetLayers({{Tone(100), 1000}, {Tone(400), 4000}});
  engine.SetDistances(5, 50);
  engine.SetRpm(2000);
  engine.SetGasPedal(true);
  const auto running = Run(20);
  EXPECT_GT(test::Strength(running, 200), 0.05f) << "pitch follows rpm";
  engine.SetRpm(0);
  EXPECT_LT(Rms(Run(20), 0), 1e-3f) << "silent at rpm 0";
  // Back to an audible rpm first, so the silence that follows can only come from disabling the
  // component.
  engine.SetRpm(2000);
  engine.SetEnabled(false);
  EXPECT_LT(Rms(Run(20), 0), 1e-4f);
  engine.SetEnabled(true);
  EXPECT_GT(Rms(Run(20), 0), 0.05f);
}

TEST_F(AudioComponents, LoadingASceneFiftyTimesLeavesTheSourceCountFlat) {
  resources.AddScene("Scenes/Map/Noisy", [](Node& root) {
    Node& car = root.AddChild("Car");
    car.Add<EngineSoundSource>().SetLayers({{Tone(100, 0.1f), 1000}, {Tone(300, 0.1f), 3000}});
    auto& squeal = car.Add<AudioSource>();
    squeal.Sound().SetClip(Tone(900, 0.1f));
    squeal.SetPlayOnEnable(true);
  });
  const int before = audio.SourceCount();
  int afterFirst = 0;
  for (int load = 0; load < 50; ++load) {
    world.LoadScene("Scenes/Map/Noisy");
    Run(4, 1);
    if (load == 0) afterFirst = audio.SourceCount();
  }
  // Two engine layers and the squeal make three sources. Checking this first shows that the scene
  // does create sources, so a flat count afterwards means the old ones were released.
  EXPECT_EQ(afterFirst, before + 3);
  EXPECT_EQ(audio.SourceCount(), afterFirst);
}

}  // namespace
}  // namespace cs
