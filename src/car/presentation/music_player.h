#pragma once
// The background music of menus, result panes and the garage: one source, a song list, the next song when one
// ends. One per run, kept across scenes; made from the template "Sound/MusicPlayer".
#include "engine/scene/component.h"
#include "engine/scene/ref.h"

#include <memory>
#include <vector>

namespace cs {

class AudioSource;
class Clip;
class World;

class MusicPlayer final : public Component {
 public:
  static constexpr const char* kTemplate = "Sound/MusicPlayer";

  std::vector<std::shared_ptr<const Clip>> songlist;  // from the template
  int currentSongIndex = 0;
  Ref<AudioSource> audioSource;  // from the template
  /// The game wants music now (a menu or result pane); survives muting.
  bool logicPlaying = false;

  /// The player, made on first use.
  static MusicPlayer& instance(World& world);
  static bool musicMute() { return mute_; }
  static void musicMute(World& world, bool value);
  /// Forgets the player (a new game world).
  static void Reset();

  void startPlaying();
  void stopPlaying();
  void nextSong();
  void MuteChanged();

 protected:
  void Update() override;

 private:
  void Shuffle();
  static inline Ref<MusicPlayer> _ins;
  static inline bool mute_ = false;
};

}  // namespace cs
