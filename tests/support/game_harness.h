#pragma once
// Starts the real game in-process for a test: a temporary data folder, a fixed 1/60 s step, a fixed seed,
// offscreen drawing or none, and sound mixed into a buffer.
#include "app/game.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace cs::test {

struct HarnessOptions {
  /// Draw into an offscreen context (needed for screenshots); otherwise nothing is drawn.
  bool draw = false;
  int width = 1280;
  int height = 720;
  std::string platform = "desktop";
  /// The first scene; empty: the game's normal start.
  std::string scene;
  /// Start a race instead, as --race and --track do: a race type name and a track id.
  std::string race;
  std::string track;
  /// Keep this data folder (e.g. to restart the game on the same save); empty: a fresh temporary one.
  std::filesystem::path dataDir;
  /// The backend service's address; empty runs without one, starting offline at once.
  std::string server;
  /// Screen edges a phone's cut-out or corners hide, in pixels (a simulated safe area).
  std::optional<SafeInsets> safeInsets;
  /// A fresh install asks for ad consent before anything loads; tests start as if the player had answered,
  /// unless they set this false.
  bool consentAnswered = true;
  /// Frames a second of game time: each frame lasts 1/this, as on a slow device or a fast display.
  float framesPerSecond = 60;
};

/// One game per test. Frames run as fast as the machine allows and repeat exactly.
class GameHarness {
 public:
  explicit GameHarness(const HarnessOptions& options = {});
  ~GameHarness();
  GameHarness(const GameHarness&) = delete;
  GameHarness& operator=(const GameHarness&) = delete;

  Game& GetGame() { return *game_; }
  World& GetWorld() { return game_->GetWorld(); }
  Input& GetInput() { return game_->GetInput(); }
  const std::filesystem::path& DataDir() const { return dataDir_; }

  /// Runs `count` frames.
  void Frames(int count);
  /// Runs frames until `done` holds, at most `maxFrames`; true when it came to hold.
  bool WaitFor(const std::function<bool()>& done, int maxFrames = 600);
  /// Runs frames for this much game time.
  void Seconds(float seconds);
  float FramesPerSecond() const { return framesPerSecond_; }

  /// Holds a key down from the next frame on, or lets it go.
  void Hold(Key key);
  void Release(Key key);
  /// Presses and lets go within one frame.
  void Tap(Key key);
  /// Types committed text, as a keyboard or input method would.
  void Type(const std::string& utf8);

  /// Writes the last frame to `path` (PNG); false when nothing is drawn.
  bool Screenshot(const std::filesystem::path& path);
  /// Mixes the next `seconds` of sound: interleaved stereo floats.
  std::vector<float> MixSound(float seconds);

 private:
  std::filesystem::path dataDir_;
  bool ownsDataDir_ = false;
  float framesPerSecond_ = 60;
  std::unique_ptr<Game> game_;
};

}  // namespace cs::test
