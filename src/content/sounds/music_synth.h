#pragma once
// The menu songs: drums, bass and chords, synthesised. Stereo, interleaved.
#include <vector>

namespace cs::sounds {

struct SongStyle {
  float bpm = 110;
  int chords[4] = {0, 5, 3, 4};  // scale degrees of the four bars that repeat
  int rootMidi = 45;             // the key's root, as a MIDI note
  bool minor = true;
  unsigned seed = 1;
};

std::vector<float> MakeSong(const SongStyle& style);

}  // namespace cs::sounds
