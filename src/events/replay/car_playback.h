#pragma once
// What a replay does to a car: its recorder (DriftCarV4::playback), showing a recorded frame, and its skid
// marks while a replay drives it.
namespace cs {

class DriftCarV4;
class Playback;

class CarPlayback {
 public:
  /// A new recorder bound to the car and its damage parts.
  static Playback& CreatePlayback(DriftCarV4& c);
  /// Rebinds the recorder (made when missing) to the car's current parts and clears it.
  static void ResetPlayback(DriftCarV4& c);
  /// The car's recorder, made when missing.
  static Playback& Of(DriftCarV4& c);
  /// Shows `pb` at p, reached with step dt (negative backwards); hides the car where it has no frame.
  static void Replay(DriftCarV4& c, Playback& pb, float p, float dt);
  static void Replay(DriftCarV4& c, float p, float dt);
  static void ClearSkidmarks(DriftCarV4& c);
  /// Lets the wheels of a replayed car mark only ground not yet played forwards since the last reset.
  static void InstallSkidmarkRule();
};

}  // namespace cs
