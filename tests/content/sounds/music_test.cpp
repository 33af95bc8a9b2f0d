/*
 * Renders songs straight from the synth and measures their peak and their power in three bands,
 * then runs the music player against a loopback audio device. Nothing waits in real time: the test
 * mixes the audio itself and steps the world by hand. The player is reached through static calls,
 * so it is reset before use and again at the end.
 */
#include "car/presentation/music_player.h"
#include "content/sounds/engine_synth.h"
#include "content/sounds/music_synth.h"
#include "content/sounds/register_sounds.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/clip.h"
#include "engine/scene/resources.h"
#include "engine/scene/world.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace cs {
namespace {

/// Mean power of the left channel in a band, over the whole song.
double Band(const std::vector<float>& stereo, double low, double high) {
  // Correlates the samples with a cosine and a sine at nine evenly spaced frequencies and adds up
  // the power: 40 to 120 Hz is probed at 40, 50 and so on up to 120. Each band takes nine probes
  // whatever its width, so the sums can be compared.
  double total = 0;
  const std::size_t frames = stereo.size() / 2;
  for (double hz = low; hz <= high; hz += (high - low) / 8) {
    const double w = 2 * std::numbers::pi * hz / sounds::kSampleRate;
    double re = 0, im = 0;
    for (std::size_t i = 0; i < frames; i += 1) {
      re += stereo[2 * i] * std::cos(w * static_cast<double>(i));
      im -= stereo[2 * i] * std::sin(w * static_cast<double>(i));
    }
    total += (re * re + im * im) / static_cast<double>(frames);
  }
  return total;
}

TEST(Music, EachSongHasDrumsBassAndChordsWithinHeadroom) {
  const auto song = sounds::MakeSong({.bpm = 112});
  const auto other = sounds::MakeSong({.bpm = 94, .chords = {0, 3, 4, 0}, .rootMidi = 43, .minor = false});
  EXPECT_NE(song.size(), other.size());
  for (const auto* s : {&song, &other}) {
    float peak = 0;
    for (float v : *s) peak = std::max(peak, std::abs(v));
    EXPECT_LE(peak, 0.71f);
  }
  // Kicks and bass down low, the chords in the middle, hats up high: every band carries the song.
  const double low = Band(song, 40, 120), mid = Band(song, 300, 900), high = Band(song, 5000, 9000);
  EXPECT_GT(mid, low * 0.005);
  EXPECT_GT(high, low * 0.00004);
  EXPECT_GT(low, mid * 0.05);
}

TEST(Music, TheNextSongStartsWhenOneEndsAndStopsForARace) {
  AudioSystem system(AudioSettings{AudioOutput::Loopback, "", 22050});
  if (!system.HasDevice()) GTEST_SKIP() << "no loopback device";
  Resources resources;
  RegisterSounds(resources);
  World world(resources);
  MusicPlayer::Reset();
  MusicPlayer& player = MusicPlayer::instance(world);
  ASSERT_EQ(player.songlist.size(), 2u);
  player.startPlaying();
  const int first = player.currentSongIndex;
  const float length = player.songlist[first]->Length();
  // Mixing half a second more than the clip's length carries the song past its end. With two
  // songs, 1 - first is the other one, whichever came first.
  system.MixSeconds(length + 0.5f);
  world.Step(1.0f / 60);
  EXPECT_EQ(player.currentSongIndex, 1 - first);
  EXPECT_TRUE(player.audioSource->IsPlaying());
  player.stopPlaying();
  EXPECT_FALSE(player.audioSource->IsPlaying());
  // The mute comes before the start here, so startPlaying must stay silent, and lifting the mute
  // must bring the music in without a second start.
  MusicPlayer::musicMute(world, true);
  player.startPlaying();
  EXPECT_FALSE(player.audioSource->IsPlaying());
  MusicPlayer::musicMute(world, false);
  EXPECT_TRUE(player.audioSource->IsPlaying());
  MusicPlayer::Reset();
}

}  // namespace
}  // namespace cs
