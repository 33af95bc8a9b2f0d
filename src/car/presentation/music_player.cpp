/*
 * Keeps one music player for the run and moves on through its list as clips finish. The wish for
 * music and the mute flag are held apart: muting stops the source but leaves the wish standing, so
 * unmuting plays again only if music is still wanted.
 */
#include "car/presentation/music_player.h"

#include "engine/audio/audio_source.h"
#include "engine/audio/clip.h"
#include "engine/base/clock.h"
#include "engine/scene/node.h"
#include "engine/scene/resources.h"
#include "engine/scene/world.h"

namespace cs {

MusicPlayer& MusicPlayer::instance(World& world) {
  if (!_ins) {
    // A world without the template (a bare test scene) gets a silent player.
    Node& made = world.GetResources().FindTemplate(kTemplate) ? world.Instantiate(kTemplate)
                                                              : world.SceneRoot().AddChild("MusicPlayer");
    world.KeepAcrossLoads(made);
    MusicPlayer* player = made.Get<MusicPlayer>();
    if (!player) player = &made.Add<MusicPlayer>();
    player->Shuffle();
    _ins = *player;
  }
  return *_ins;
}

void MusicPlayer::musicMute(World& world, bool value) {
  if (value == mute_) return;
  mute_ = value;
  instance(world).MuteChanged();
}

// Only lets go of the reference; the player's node is not destroyed here.
void MusicPlayer::Reset() {
  _ins.Reset();
  mute_ = false;
}

void MusicPlayer::Shuffle() {
  if (songlist.empty()) return;
  // Picks a starting place and leaves the list's order alone. startPlaying advances before it
  // plays, so with three songs and a pick of 2, song 0 is heard first.
  currentSongIndex = Clock::Current().Rng().Range(0, static_cast<int>(songlist.size()));
  if (audioSource) audioSource->Sound().SetClip(songlist[currentSongIndex]);
}

void MusicPlayer::nextSong() {
  if (songlist.empty()) return;
  ++currentSongIndex;
  if (currentSongIndex >= static_cast<int>(songlist.size())) currentSongIndex = 0;
  if (audioSource) audioSource->Sound().SetClip(songlist[currentSongIndex]);
}

void MusicPlayer::startPlaying() {
  logicPlaying = true;
  // The wish is already recorded, so MuteChanged can start the current clip later.
  if (mute_) return;
  nextSong();
  if (audioSource) audioSource->Play();
}

void MusicPlayer::stopPlaying() {
  logicPlaying = false;
  if (audioSource) audioSource->Stop();
}

void MusicPlayer::MuteChanged() {
  if (!logicPlaying || !audioSource) return;
  if (mute_) {
    audioSource->Stop();
  } else {
    audioSource->Play();
  }
}

void MusicPlayer::Update() {
  if (mute_ || !audioSource) return;
  const auto& clip = audioSource->Sound().GetClip();
  // A zero length would otherwise be divided by below.
  if (!clip || clip->Length() <= 0) return;
  if (audioSource->Sound().Time() / clip->Length() >= 1) {
    nextSong();
    audioSource->Play();
  }
}

}  // namespace cs
