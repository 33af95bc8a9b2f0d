/*
 * Plays generated tones through the audio system's loopback output and measures the samples that
 * come out, without a sound card. A source is set up and started, MixSeconds advances the sound by
 * a stretch of time and returns interleaved stereo, left first, and the tests compare levels,
 * peaks or pitch. Sound time passes only while mixing, so a change is often followed by a short
 * mix whose result is thrown away. Further tests cover the seamless loop helper and a system that
 * finds no device.
 */
#include "engine/audio/sound_source.h"

#include "engine/audio/audio_system.h"
#include "engine/audio/clip.h"
#include "engine/audio/sound_test_kit.h"
#include "engine/base/log.h"
#include "support/log_guard.h"

#include <gtest/gtest.h>

#include <random>

namespace cs {
namespace {

using test::Rms;
using test::Tone;

class Mixing : public testing::Test {
 protected:
  // A failed assertion in SetUp keeps the test body from running, so a missing mixer gives one
  // clear message and not a row of failed level checks.
  void SetUp() override { ASSERT_TRUE(audio.HasDevice() && audio.IsLoopback()) << "the loopback mixer is missing"; }

  /// A looping tone source already playing.
  std::unique_ptr<SoundSource> Playing(float hz, bool spatial, Vec3 position = Vec3(0)) {
    auto source = std::make_unique<SoundSource>(audio);
    source->SetClip(Tone(hz));
    source->SetLoop(true);
    source->SetSpatial(spatial);
    source->SetPosition(position);
    // Started last, so the first mixed sample already has the position and settings above. The
    // source stops being heard when the returned pointer is dropped, which keeps the cases of a
    // table apart.
    source->Play();
    return source;
  }

  AudioSystem audio{{.output = AudioOutput::Loopback, .sampleRate = test::kRate}};
};

TEST_F(Mixing, PositionalSoundIsLouderInTheChannelOfItsSide) {
  struct Case {
    const char* what;
    Vec3 source;
    float listenerYaw;  // degrees
    bool louderRight;
  } cases[] = {
      {"on the right", {5, 0, 0}, 0, true},
      {"on the left", {-5, 0, 0}, 0, false},
      {"ahead, listener turned left", {0, 0, 5}, -90, true},
      {"right, listener turned round", {5, 0, 0}, 180, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A negative yaw turns the listener left, which puts a sound straight ahead on the right; a
    // half turn swaps the sides.
    audio.SetListener({.forward = FromEuler({0, c.listenerYaw, 0}) * kForward});
    auto source = Playing(440, true, c.source);
    const auto mix = audio.MixSeconds(0.2f);
    const float left = Rms(mix, 0), right = Rms(mix, 1);
    // Tells a silent mix apart from one that is panned to the wrong side.
    ASSERT_GT(left + right, 0.01f);
    if (c.louderRight) {
      EXPECT_GT(right, 2 * left);
    } else {
      EXPECT_GT(left, 2 * right);
    }
  }
}

TEST_F(Mixing, TwoDimensionalSoundIsCentredWhereverItIs) {
  auto source = Playing(440, false, {50, 0, 0});
  const auto mix = audio.MixSeconds(0.2f);
  EXPECT_NEAR(Rms(mix, 0), Rms(mix, 1), 0.02f * Rms(mix, 0));
  EXPECT_GT(Rms(mix, 0), 0.1f);
}

TEST_F(Mixing, LoopingClipJoinsWithoutAClick) {
  // A short loop so the mix crosses its join many times; a sine of whole periods steps at most 2πf/rate × 0.5.
  auto source = std::make_unique<SoundSource>(audio);
  // 0.05 s of 480 Hz is 24 whole periods, so the clip's end fits its start, and 0.6 s of mixing
  // runs through it about twelve times.
  source->SetClip(Tone(480, 0.05f));
  source->SetLoop(true);
  source->Play();
  const auto mix = audio.MixSeconds(0.6f);
  const float naturalStep = 2 * std::numbers::pi_v<float> * 480 / test::kRate * 0.5f;
  float worstStep = 0;
  // Neighbours in one channel are two values apart; comparing adjacent values would measure left
  // against right.
  for (size_t i = 2; i < mix.size(); i += 2) worstStep = std::max(worstStep, std::abs(mix[i] - mix[i - 2]));
  EXPECT_GT(test::Peak(mix), 0.2f);
  EXPECT_LT(worstStep, 1.3f * naturalStep);
  EXPECT_TRUE(source->IsPlaying());
}

TEST(SeamlessLoop, NoiseEndsRunOnIntoTheirStart) {
  // A fixed seed repeats the same walk on every run.
  std::mt19937 random(7);
  std::normal_distribution<float> step(0, 0.01f);
  std::vector<float> walk(20000);
  float value = 0;
  for (float& sample : walk) sample = value = std::clamp(value + step(random), -1.0f, 1.0f);
  const float rawJump = std::abs(walk.back() - walk.front());
  const auto loop = SeamlessLoop(walk, 1, 2000);
  // The last argument is the number of samples given up for the join: 20000 go in and 18000 come
  // back.
  ASSERT_EQ(loop.size(), walk.size() - 2000);
  float worstInside = 0;
  for (size_t i = 1; i < loop.size(); ++i) worstInside = std::max(worstInside, std::abs(loop[i] - loop[i - 1]));
  // Confirms that the input really has a bad join. Without this the final check could pass on a
  // walk that happened to end near its start.
  EXPECT_GT(rawJump, 5 * worstInside) << "the walk should not meet itself by chance";
  EXPECT_LE(std::abs(loop.front() - loop.back()), worstInside);
}

TEST_F(Mixing, HearingDistancesFallAsMinOverDistanceAndStopAtMax) {
  struct Case {
    float distance, expectedGain;
  } cases[] = {{2, 1}, {10, 0.5f}, {20, 0.25f}, {40, 0.25f}};
  float nearLevel = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.distance);
    auto source = Playing(440, true, {0, 0, c.distance});
    source->SetDistances(5, 20);
    const auto mix = audio.MixSeconds(0.2f);
    const float level = Rms(mix, 0) + Rms(mix, 1);
    // The first case sets the reference for the others, so the table has to begin with a distance
    // inside the smallest one.
    if (nearLevel == 0) nearLevel = level;
    EXPECT_NEAR(level / nearLevel, c.expectedGain, 0.03f);
  }
}

TEST_F(Mixing, DopplerRaisesAnApproachingSoundByItsLevel) {
  struct Case {
    float dopplerLevel, expectedHz;
  } cases[] = {{0, 440}, {1, 440 * 343.3f / (343.3f - 30)}, {0.5f, 440 * 343.3f / (343.3f - 15)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dopplerLevel);
    auto source = Playing(440, true, {0, 0, 20});
    source->SetVelocity({0, 0, -30});  // towards the listener at the origin
    source->SetDopplerLevel(c.dopplerLevel);
    const auto mix = audio.MixSeconds(0.5f);
    EXPECT_NEAR(test::Frequency(mix), c.expectedHz, 4);
  }
}

TEST_F(Mixing, AValueSetBackAfterAnotherIsHeardAgain) {
  auto source = Playing(440, true, {5, 0, 0});
  const auto heard = [&] {
    audio.MixSeconds(0.05f);  // let the change settle
    return audio.MixSeconds(0.3f);
  };
  const auto first = heard();
  const float left = Rms(first, 0), right = Rms(first, 1);
  ASSERT_GT(right, 2 * left);

  source->SetPosition({-5, 0, 0});
  // Muted together with the other changes: what was set during the silence must be in force when
  // the volume returns.
  source->SetVolume(0);
  source->SetPitch(2);
  source->SetVelocity({0, 0, 50});
  EXPECT_LT(Rms(heard(), 1), 1e-4f);
  source->SetVolume(0.5f);
  const auto moved = heard();
  EXPECT_GT(Rms(moved, 0), 2 * Rms(moved, 1));
  // Pitch 2 makes 880 Hz. The velocity is at right angles to the line towards the listener, so it
  // adds next to no shift.
  EXPECT_GT(test::Frequency(moved), 700);

  // Each value again as it first was, some of them twice.
  for (int twice = 0; twice < 2; ++twice) {
    source->SetPosition({5, 0, 0});
    source->SetVolume(1);
    source->SetPitch(1);
    source->SetVelocity({0, 0, 0});
  }
  const auto back = heard();
  // The left channel is the quiet one here, so its tolerance is taken from the louder right
  // channel.
  EXPECT_NEAR(Rms(back, 0), left, 0.05f * right);
  EXPECT_NEAR(Rms(back, 1), right, 0.05f * right);
  EXPECT_NEAR(test::Frequency(std::span<const float>(back).subspan(1)), 440, 4);  // the right channel
}

TEST_F(Mixing, FiltersCutTheirSideOfTheSpectrum) {
  struct Case {
    float hz, lowPass, highPass;
    bool cut;
  } cases[] = {
      {10000, 1000, 0, true}, {100, 1000, 0, false},  {60, 0, 1000, true},
      {3000, 0, 1000, false}, {60, 8000, 1000, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.hz << " Hz, low-pass " << c.lowPass << ", high-pass " << c.highPass);
    auto plain = Playing(c.hz, false);
    // Measured on the same source before filtering, so the limits below are ratios and do not
    // depend on the tone's own level.
    const float open = Rms(audio.MixSeconds(0.2f), 0);
    plain->SetLowPass(c.lowPass);
    plain->SetHighPass(c.highPass);
    audio.MixSeconds(0.05f);  // let the filter settle
    const float filtered = Rms(audio.MixSeconds(0.2f), 0);
    if (c.cut) {
      EXPECT_LT(filtered, 0.4f * open);
    } else {
      EXPECT_GT(filtered, 0.8f * open);
    }
  }
}

TEST_F(Mixing, GroupAndMasterVolumesScaleTheirSources) {
  auto effect = Playing(440, false);
  auto music = Playing(440, false);
  music->SetGroup(SoundGroup::Music);
  const float both = Rms(audio.MixSeconds(0.2f), 0);
  audio.SetGroupVolume(SoundGroup::Music, 0);
  audio.MixSeconds(0.05f);
  // Both tones are equal and started together, so their waves add up to twice the level of one;
  // muting the music group leaves half.
  EXPECT_NEAR(Rms(audio.MixSeconds(0.2f), 0), both / 2, 0.05f * both);
  audio.SetMasterVolume(0);
  audio.MixSeconds(0.05f);
  EXPECT_LT(Rms(audio.MixSeconds(0.2f), 0), 1e-4f);
}

TEST_F(Mixing, ManyLoudSoundsNeverClip) {
  std::vector<std::unique_ptr<SoundSource>> crowd;
  for (int i = 0; i < 24; ++i) {
    crowd.push_back(Playing(110 + 37 * i, false));
    // Replaces the default tone with a louder one, and the new clip has to be started again. Added
    // up without a limiter, 24 such tones would go far beyond full scale.
    crowd.back()->SetClip(Tone(110 + 37 * i, 0.5f, 1.0f));
    crowd.back()->Play();
  }
  const auto mix = audio.MixSeconds(1.0f);
  EXPECT_GT(test::Peak(mix), 0.5f);
  EXPECT_LE(test::Peak(mix), 1.0f + 1e-6f) << "the master limiter holds the peaks at full scale";
}

TEST_F(Mixing, OneShotsOverlapOnOneSourceAndFreeTheirVoices) {
  SoundSource source(audio);
  auto blip = Tone(880, 0.1f);
  source.PlayOneShot(blip);
  source.PlayOneShot(blip, 0.5f);
  EXPECT_EQ(audio.BusyVoiceCount(), 2);
  EXPECT_GT(Rms(audio.MixSeconds(0.05f), 0), 0.1f);
  audio.MixSeconds(0.1f);
  // By now 0.15 s have been mixed and both 0.1 s blips are over; the update comes before the count
  // so that finished voices can be handed back.
  audio.Update();
  EXPECT_EQ(audio.BusyVoiceCount(), 0);
  EXPECT_LT(Rms(audio.MixSeconds(0.05f), 0), 1e-4f);
  for (int i = 0; i < 100; ++i) source.PlayOneShot(blip);
  EXPECT_LE(audio.BusyVoiceCount(), 32) << "the pool cuts the oldest voice rather than growing";
}

TEST_F(Mixing, EachFrameMixesItsTimeIntoTheCapture) {
  SoundSource source(audio);
  source.PlayOneShot(Tone(440, 0.25f));
  audio.StartCapture();
  constexpr int kFrames = 144;  // frames of 1/144 s: a third of a sample left over each time
  for (int frame = 0; frame < kFrames; ++frame) audio.Update(1.0f / kFrames);
  const auto capture = audio.TakeCapture();
  // One second of stereo. Dropping the leftover third of a sample in each frame would lose 48
  // samples per channel, 96 values in all, far outside the tolerance of 4.
  EXPECT_NEAR(static_cast<double>(capture.size()), 2.0 * test::kRate, 4);
  // The counts are interleaved values, so a fifth of the rate is the first 0.1 s, inside the tone,
  // and half the rate is the last 0.25 s, long after it ended.
  EXPECT_GT(Rms(std::span(capture).first(test::kRate / 5), 0), 0.1f);
  EXPECT_LT(Rms(std::span(capture).last(test::kRate / 2), 0), 1e-4f);
  EXPECT_EQ(audio.BusyVoiceCount(), 0) << "the one-shot ended in game time";
}

TEST_F(Mixing, ClipThatPlayedToItsEndReportsItsFullLength) {
  SoundSource song(audio);
  auto clip = Tone(220, 0.2f);
  song.SetClip(clip);
  song.Play();
  audio.MixSeconds(0.1f);
  EXPECT_NEAR(song.Time(), 0.1f, 0.01f);
  audio.MixSeconds(0.2f);
  EXPECT_FALSE(song.IsPlaying());
  // A clip that ran out stays at its full length and does not jump back to 0, so progress computed
  // as time over length ends at exactly 1. Only Stop rewinds it.
  EXPECT_FLOAT_EQ(song.Time() / clip->Length(), 1.0f);
  song.Stop();
  EXPECT_EQ(song.Time(), 0.0f);
}

TEST_F(Mixing, VolumesOutsideTheRangeAreClamped) {
  SoundSource source(audio);
  source.SetVolume(-0.3f);
  EXPECT_EQ(source.Volume(), 0.0f);
  source.SetVolume(4);
  EXPECT_EQ(source.Volume(), 1.0f);
  // A pitch of 0 would never advance the clip, so it is raised to something positive.
  source.SetPitch(0);
  EXPECT_GT(source.Pitch(), 0.0f);
}

TEST_F(Mixing, RunningOutOfDeviceVoicesLeavesTheRestSilentButUsable) {
  std::vector<std::unique_ptr<SoundSource>> many;
  // Up to 800 voices are asked for, more than the device grants. A source without a voice still
  // counts as a source and accepts calls, but reports that it is not playing.
  for (int i = 0; i < 400; ++i) {
    many.push_back(std::make_unique<SoundSource>(audio));
    many.back()->SetClip(Tone(440, 0.1f));
    many.back()->Play();
    many.back()->PlayOneShot(many.back()->GetClip());
  }
  EXPECT_EQ(audio.SourceCount(), 400);
  EXPECT_FALSE(many.back()->IsPlaying());
  audio.MixSeconds(0.05f);
  // Destroying the sources must return their voices, or the fresh one below could not start.
  many.clear();
  EXPECT_EQ(audio.SourceCount(), 0);
  auto fresh = Playing(440, false);
  EXPECT_TRUE(fresh->IsPlaying()) << "voices come back when sources go";
}

TEST(SilentAudio, NoDeviceRunsSilentWithOneWarningAndNoError) {
  int warnings = 0;
  // Takes the place of the usual log guard for this test, so that the one expected warning can be
  // counted.
  Log::SetObserver([&](LogLevel level, std::string_view line) {
    if (level == LogLevel::Warning) ++warnings;
    if (level == LogLevel::Error) ADD_FAILURE() << line;
  });
  {
    // Lives in its own block, so messages logged while it shuts down are counted too.
    AudioSystem audio({.output = AudioOutput::Device, .deviceName = "no such sound card"});
    EXPECT_FALSE(audio.HasDevice());
    SoundSource source(audio);
    source.SetClip(Tone(440));
    source.SetSpatial(true);
    source.SetLowPass(800);
    source.Play();
    source.PlayOneShot(source.GetClip());
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_EQ(source.Time(), 0.0f);
    audio.SetListener({.position = {1, 2, 3}});
    audio.SetGroupVolume(SoundGroup::Music, 0.5f);
    audio.Update();
    // The mix still has to be callable without a device; it yields silence.
    const auto mix = audio.MixSeconds(0.1f);
    EXPECT_EQ(test::Peak(mix), 0.0f);
    EXPECT_EQ(audio.SourceCount(), 1);
  }
  // Puts the guard back before the counter, which the observer holds by reference, goes out of
  // scope.
  test::InstallLogGuard();
  EXPECT_EQ(warnings, 1);
}

}  // namespace
}  // namespace cs
