/*
 * Drives a simulated car with its synthesised sounds, mixes the result into a buffer and measures
 * that buffer instead of listening to it. The rig advances the car and the mixer by the same step
 * and notes rpm and sliding each time, so a position in the log can be turned into a position in
 * the audio. The tests then compare power at chosen frequencies with what the car was doing. Two
 * further tests follow the life of the skid sound and the reuse of pooled one-shots.
 */
#include "car/dynamics/handling_rig.h"
#include "car/presentation/drift_audio.h"
#include "content/sounds/engine_synth.h"
#include "content/sounds/register_sounds.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/clip.h"
#include "engine/audio/engine_sound_source.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

namespace cs {
namespace {

using test::DriveScript;
using test::HandlingRig;

// Used both to open the audio system and to turn hertz into radians per sample; the two must agree
// or the measured frequencies shift.
constexpr int kRate = 44100;

/// Power of the left channel at one frequency over a stretch of frames.
double PowerAt(const std::vector<float>& stereo, double hz, std::size_t from, std::size_t frames) {
  const double w = 2 * std::numbers::pi * hz / kRate;
  double re = 0, im = 0;
  for (std::size_t i = 0; i < frames; ++i) {
    const double s = stereo[2 * (from + i)];
    re += s * std::cos(w * static_cast<double>(i));
    im -= s * std::sin(w * static_cast<double>(i));
  }
  // Dividing by the square of the length makes windows of different length comparable: a sine of
  // amplitude A gives about A * A / 4.
  return (re * re + im * im) / static_cast<double>(frames * frames);
}

double BandPower(const std::vector<float>& stereo, double low, double high, std::size_t from, std::size_t frames) {
  double total = 0;
  // Samples the band every 10 Hz with both ends included, so 820 to 960 takes 15 readings.
  for (double hz = low; hz <= high; hz += 10) total += PowerAt(stereo, hz, from, frames);
  return total;
}

/// A car with its synthesised sounds, heard from a camera 6 m behind, mixed into a buffer frame by frame.
struct SoundRig {
  SoundRig() {
    RegisterSounds(rig.resources);
    Resources& res = rig.resources;
    Node& car = rig.car->GetNode();
    Node& engine = rig.world.Instantiate(
        [&res](Node& root) {
          std::vector<EngineLayer> layers;
          for (const bool onLoad : {true, false}) {
            for (int i = 0; i < static_cast<int>(std::size(kEngineLayerRpm)); ++i) {
              const std::string path =
                  std::string("Sound/Engine/Outside/") + (onLoad ? "On/" : "Off/") + std::to_string(i);
              // The layer takes the rpm the loop was really made at, not the table's value,
              // because the synthesiser may shift it slightly.
              layers.push_back(
                  {res.Load<Clip>(path), sounds::MakeEngineLoop(kEngineLayerRpm[i], onLoad, false).rpm, onLoad});
            }
          }
          root.Add<EngineSoundSource>().SetLayers(std::move(layers));
        },
        &car, "Engine");
    audio = &car.Add<DriftAudio>();
    audio->engineSound = engine.Get<EngineSoundSource>();
    audio->skid2AudioClip = res.Load<Clip>("Sound/Tyre/Skid");
    audio->skidAudioClip = audio->skid2AudioClip;
    audio->grassAudioClip = res.Load<Clip>("Sound/Tyre/Grass");
    audio->windClip = res.Load<Clip>("Sound/Car/Wind");
    audio->turboClip = res.Load<Clip>("Sound/Car/Turbo");
    audio->turboBlowClip = res.Load<Clip>("Sound/Car/TurboBlow");
    Node& ear = car.AddChild("Ear");
    ear.SetLocalPosition({0, 1.5f, -6});
    ear.Add<AudioListener>();
  }
  // The audio keeps a pool shared between instances, so it is reset here to keep one test's
  // sources out of the next.
  ~SoundRig() { DriftAudio::ResetShared(); }

  /// Runs and mixes; notes the rpm and whether the car slid in every frame.
  void Run(float seconds) {
    for (int i = 0, n = static_cast<int>(std::lround(seconds * 60)); i < n; ++i) {
      rig.Step();
      // Mixing exactly one step of sound per step of driving keeps the three logs aligned.
      const auto frame = system.MixSeconds(HandlingRig::kStep);
      mixed.insert(mixed.end(), frame.begin(), frame.end());
      rpm.push_back(rig.car->engine.rpm);
      sliding.push_back(rig.car->toggleDrift);
    }
  }
  // Halved for the two channels, then divided by the steps logged, so Run must come first. A step
  // of a sixtieth of a second gives 735 frames.
  std::size_t FramesPerStep() const { return mixed.size() / 2 / rpm.size(); }

  // Declared before the rig, so the audio system exists before the car's sounds and outlives them.
  AudioSystem system{AudioSettings{AudioOutput::Loopback, "", kRate}};
  HandlingRig rig;
  DriftAudio* audio = nullptr;
  std::vector<float> mixed;  // stereo
  std::vector<float> rpm;
  std::vector<bool> sliding;
};

TEST(DriftSound, AMixedDriveFollowsTheRevsSquealsOnlyWhileSlidingAndNeverClips) {
  SoundRig s;
  if (!s.system.HasDevice()) GTEST_SKIP() << "no loopback device";
  s.rig.Launch(25, DriveScript{.throttle = {{0, 1e9f}}, .handBrake = {{3, 3.3f}}, .right = {{3, 3.7f}}});
  s.Run(6);
  const std::size_t step = s.FramesPerStep();
  ASSERT_GT(step, 0u);

  // Pitch: in windows of 0.2 s the firing rate of the car's rpm stands out above its neighbours off the harmonics.
  int windows = 0, following = 0;
  // Skips the first 30 steps, then takes windows of 12 and reads the rpm in the middle of each, as
  // it changes while the window lasts.
  for (std::size_t at = 30; at + 12 < s.rpm.size(); at += 12) {
    const double firing = sounds::FiringRate(s.rpm[at + 6]);
    if (firing < 20) continue;
    const double on = PowerAt(s.mixed, firing, at * step, 12 * step);
    const double off = std::max(PowerAt(s.mixed, firing * 0.75, at * step, 12 * step),
                                PowerAt(s.mixed, firing * 1.25, at * step, 12 * step));
    ++windows;
    if (on > 3 * off) ++following;
  }
  EXPECT_GE(following, windows * 8 / 10) << following << " of " << windows;

  // Squeal: its band is far louder in the frames the car slides than in those it grips.
  double slideBand = 0, gripBand = 0;
  int slideWindows = 0, gripWindows = 0;
  for (std::size_t at = 30; at + 6 < s.rpm.size(); at += 6) {
    bool allSliding = true, noneSliding = true;
    // Looks back 40 steps before the window as well, so the squeal has had time to build up or die
    // away. The window at step 60 needs one state from 20 to 65; mixed windows count for neither
    // side.
    for (std::size_t i = at >= 40 ? at - 40 : 0; i < at + 6; ++i) {
      allSliding = allSliding && s.sliding[i];
      noneSliding = noneSliding && !s.sliding[i];
    }
    const double band = BandPower(s.mixed, 820, 960, at * step, 6 * step);
    if (allSliding) slideBand += band, ++slideWindows;
    if (noneSliding) gripBand += band, ++gripWindows;
  }
  ASSERT_GT(slideWindows, 3);
  ASSERT_GT(gripWindows, 3);
  // Compares averages per window, because sliding and gripping do not last equally long.
  EXPECT_GT(slideBand / slideWindows, 4 * gripBand / gripWindows);

  float peak = 0;
  for (float v : s.mixed) peak = std::max(peak, std::abs(v));
  EXPECT_LT(peak, 1.0f);
  EXPECT_GT(peak, 0.02f) << "something was heard";
}

TEST(DriftSound, AfterASkidTheSquealHoldsThenFadesAndStops) {
  SoundRig s;
  s.rig.Launch(70, DriveScript{.throttle = {{0.3f, 1.5f}}, .handBrake = {{0, 0.3f}}, .right = {{0, 0.7f}}});
  s.Run(1);
  ASSERT_TRUE(s.audio->currentSkidSound);
  EXPECT_GT(s.audio->currentSkidSound->Sound().Volume(), 0.3f);
  // Ends the slide by hand and relaunches slower with an empty script, so nothing starts a new
  // skid during the 3 s allowed for hold and fade.
  s.rig.car->toggleDrift = false;
  s.rig.Launch(20, DriveScript{});
  s.Run(3);
  EXPECT_FALSE(s.audio->currentSkidSound);
}

TEST(DriftSound, APooledOneShotIsReusedOnceFinished) {
  SoundRig s;
  World& world = s.rig.world;
  std::vector<AudioSource*> sources;
  for (int i = 0; i < 20; ++i) {
    DriftAudio::PlayOnceAtPoint2(world, "Sound/ExhaustFires/ExhaustFire2", Vec3(0), 1);
  }
  // With a device nothing is mixed between the calls, so all 20 shots are still pending and each
  // needs its own source. Without one a single source serves them all.
  EXPECT_EQ(DriftAudio::noDopplerPool.size(), s.system.HasDevice() ? 20u : 1u);
  // Mixing a second lets the shots play out, and the step lets the world catch up before the pool
  // is tried again.
  s.system.MixSeconds(1);
  s.rig.Step();
  const std::size_t pooled = DriftAudio::noDopplerPool.size();
  DriftAudio::PlayOnceAtPoint2(world, "Sound/ExhaustFires/ExhaustFire2", Vec3(0), 1);
  EXPECT_EQ(DriftAudio::noDopplerPool.size(), pooled);
}

}  // namespace
}  // namespace cs
