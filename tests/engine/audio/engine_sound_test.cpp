#include "engine/audio/engine_sound.h"

#include "engine/audio/audio_system.h"
#include "engine/audio/sound_test_kit.h"

#include <gtest/gtest.h>

namespace cs {
namespace {

using test::Strength;
using test::Tone;

// Each recording is a plain tone at a tenth of its rpm, so the pitch heard tells which layers play and how fast.
class EnginePlayer : public testing::Test {
 protected:
  void SetUp() override { audio.SetListener({.position = {0, 0, -1}}); }

  /// Runs the engine for a moment and mixes what follows.
  std::vector<float> Hear(EngineSound& engine, float rpm, bool gas = true) {
    engine.SetRpm(rpm);
    engine.SetGasPedal(gas);
    for (int frame = 0; frame < 30; ++frame) {
      engine.Update(1 / 60.0f);
      audio.MixSeconds(1 / 60.0f);
    }
    return audio.MixSeconds(0.25f);
  }

  AudioSystem audio{{.output = AudioOutput::Loopback, .sampleRate = test::kRate}};
};

TEST_F(EnginePlayer, LayerMixFollowsRpm) {
  EngineSound engine(audio, {{Tone(100), 1000}, {Tone(400), 4000}});
  struct Case {
    float rpm, gainLow, gainHigh, heardHz, limit;
  } cases[] = {
      {1000, 1, 0, 100, 0},            // the low recording alone, at its own pitch
      {500, 0.5f, 0, 50, 0},           // below the lowest it fades towards silence and drops in pitch
      {2500, 0.707f, 0.707f, 250, 0},  // halfway: an equal-power share, both re-pitched to the same note
      {4000, 0, 1, 400, 0},            // the high recording alone
      {6000, 0, 1, 400, 4000},         // the rpm limit caps what is heard
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rpm);
    engine.SetRpmLimit(c.limit);
    const auto mix = Hear(engine, c.rpm);
    EXPECT_NEAR(engine.LayerGain(0), c.gainLow, 0.01f);
    EXPECT_NEAR(engine.LayerGain(1), c.gainHigh, 0.01f);
    const float heard = Strength(mix, c.heardHz);
    EXPECT_GT(heard, 0.05f);
    for (float other : {0.5f, 1.5f, 2.0f}) EXPECT_LT(Strength(mix, c.heardHz * other), 0.1f * heard) << other;
  }
}

TEST_F(EnginePlayer, GasPedalFadesBetweenOnAndOffLoadRecordings) {
  EngineSound engine(audio, {{Tone(100), 1000, true}, {Tone(150), 1000, false}});
  const auto onGas = Hear(engine, 1000, true);
  EXPECT_GT(Strength(onGas, 100), 10 * Strength(onGas, 150));
  const auto offGas = Hear(engine, 1000, false);
  EXPECT_GT(Strength(offGas, 150), 10 * Strength(offGas, 100));
}

TEST_F(EnginePlayer, SilentAtStandstillWhenSwitchedOffAndAtZeroVolume) {
  EngineSound engine(audio, {{Tone(100), 1000}, {Tone(400), 4000}});
  EXPECT_LT(test::Rms(Hear(engine, 0), 0), 1e-4f);
  EXPECT_GT(test::Rms(Hear(engine, 3000), 0), 0.05f);
  engine.SetVolume(-1);
  EXPECT_LT(test::Rms(Hear(engine, 3000), 0), 1e-4f);
  engine.SetVolume(1);
  engine.SetOn(false);
  EXPECT_LT(test::Rms(Hear(engine, 3000), 0), 1e-4f);
  engine.SetOn(true);
  EXPECT_GT(test::Rms(Hear(engine, 3000), 0), 0.05f);
}

TEST_F(EnginePlayer, HearingDistancesApplyToEveryLayer) {
  EngineSound engine(audio, {{Tone(100), 1000}, {Tone(400), 4000}});
  engine.SetDistances(5, 50);
  engine.SetPosition({0, 0, 4});
  const float near = test::Rms(Hear(engine, 2500), 0);
  engine.SetPosition({0, 0, 19});  // four times the smallest distance away
  const float far = test::Rms(Hear(engine, 2500), 0);
  EXPECT_NEAR(far / near, 0.25f, 0.03f);
}

}  // namespace
}  // namespace cs
