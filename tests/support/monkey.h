#pragma once
// Plays the running game the way no player would: random taps, drags, wheel turns, keys held and tapped, and
// typed text of every kind, from a seed. Half of the taps go to a widget that can take one, so that the play
// wanders through the screens instead of tapping empty backgrounds. It watches for a screen that cannot be left:
// a scene the play stays in for too long, after which it presses Back and taps whatever it can for a while; a
// scene it still cannot leave is reported.
#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace cs {
class Node;
}

namespace cs::test {

class GameHarness;

/// What the game reports at error level, as it should, when it plays without any backend service (a tap on an
/// online feature, say): not faults of the random play.
inline const std::vector<std::string>& OfflineErrors() {
  static const std::vector<std::string> fragments{"no backend service"};
  return fragments;
}

/// What the game reports at error level, as it should, against its backend service: a device's first login finds
/// no account; a driver's name typed too short or too long is refused as the account's display name.
inline const std::vector<std::string>& OnlineErrors() {
  static const std::vector<std::string> fragments{"no account for this device", "the display name needs"};
  return fragments;
}

struct MonkeyOptions {
  std::uint32_t seed = 1;
  /// Frames in one scene before the play tries hard to leave it.
  int longStay = 12000;
  /// Frames it then has to get out.
  int leaveWithin = 3000;
};

struct MonkeyReport {
  int frames = 0;
  int taps = 0, widgetTaps = 0, drags = 0, keys = 0, texts = 0, wheels = 0, focusLosses = 0;
  /// Frames spent in each scene.
  std::map<std::string, int> sceneFrames;
  /// Scene changes.
  int sceneChanges = 0;
  /// Distinct widget names tapped.
  std::map<std::string, int> widgetsTapped;
  int longestStay = 0;
  std::string longestStayScene;
  /// Scenes that could not be left, with the frame the play gave up.
  std::vector<std::string> stuck;
};

class Monkey {
 public:
  Monkey(GameHarness& game, MonkeyOptions options);
  /// Plays `frames` more frames.
  void Run(int frames);
  const MonkeyReport& Report() const { return report_; }

 private:
  void Act();
  void Frame();
  void TapWidget();
  void TapAt(float x, float y, int holdFrames);
  void Drag();
  void PressKeys();
  void TypeText();
  void ReleaseAll();
  void WatchStay();

  GameHarness& game_;
  MonkeyOptions options_;
  std::mt19937 random_;
  MonkeyReport report_;
  std::vector<int> heldKeys_;
  std::vector<int> holdLeft_;
  std::string scene_;
  int stay_ = 0;
  int leavingSince_ = -1;
  std::uint64_t nextFinger_ = 1000;
};

}  // namespace cs::test
