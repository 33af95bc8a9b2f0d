/*
 * Runs a real game under a test's control. The constructor turns the options into a game setup
 * with a fixed time step, and game time then moves only when Frames, WaitFor or Seconds is called.
 * Key and text calls just feed the input object between frames, so they take effect when the next
 * frame runs.
 */
#include "support/game_harness.h"

#include "backend/ads/register_ads.h"
#include "backend/ads/stand_in_consent.h"
#include "core/updater.h"
#include "engine/base/preferences.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <random>
#include <stdexcept>

namespace cs::test {
namespace {

std::filesystem::path MakeTempFolder() {
  std::random_device seed;
  const auto base = std::filesystem::temp_directory_path();
  for (int attempt = 0; attempt < 100; ++attempt) {
    auto folder = base / ("countersteer-test-" + std::to_string(seed()));
    // False means the name is already taken, so another number is tried; other errors throw from
    // here.
    if (std::filesystem::create_directory(folder)) return folder;
  }
  throw std::runtime_error("no temporary folder could be made under " + base.string());
}

}  // namespace

GameHarness::GameHarness(const HarnessOptions& options) {
  // The game before this one in the process quit, which closed the dispatcher to posts for good.
  Updater::__applicationQuit = false;
  if (options.dataDir.empty()) {
    dataDir_ = MakeTempFolder();
    ownsDataDir_ = true;
  } else {
    dataDir_ = options.dataDir;
  }
  if (options.consentAnswered) {
    std::error_code ignored;
    std::filesystem::create_directories(dataDir_, ignored);
    PreferenceStore ads((dataDir_ / kAdPreferencesFile).string());
    // An answer already stored in a reused folder is kept. The write happens before the game is
    // created, so the game starts with it in place.
    if (ads.Load() && !ads.HasKey(StandInConsentClient::kStatusKey)) {
      ads.SetInt(StandInConsentClient::kStatusKey, static_cast<int>(ConsentStatus::Obtained));
      ads.SetInt(StandInConsentClient::kPersonalisedKey, 0);
      if (!ads.Save()) throw std::runtime_error("the ad preferences could not be written in " + dataDir_.string());
    }
  }
  GameSetup setup;
  setup.options.dataDir = dataDir_.string();
  setup.options.width = options.width;
  setup.options.height = options.height;
  setup.options.platform = options.platform;
  setup.options.scene = options.scene;
  setup.options.race = options.race;
  setup.options.track = options.track;
  setup.options.serverUrl = options.server;
  setup.fixedStep = true;
  framesPerSecond_ = options.framesPerSecond;
  // At 30 frames a second each frame advances the game by 1/30 s, however long it really takes.
  setup.stepSeconds = 1.0f / framesPerSecond_;
  setup.audio = AudioOutput::Loopback;
  if (options.draw) {
    // SDL reads this variable when its video part starts, so it must be set before the game is
    // created.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setup.display = DisplayMode::Offscreen;
  } else {
    setup.display = DisplayMode::Headless;
  }
  std::string error;
  game_ = Game::Create(setup, error);
  if (!game_) throw std::runtime_error("the game would not start: " + error);
  // The first scene is built on the next frame, so the start-up page still measures this safe area.
  if (options.safeInsets) game_->GetPlatform().SetSimulatedInsets(options.safeInsets);
}

GameHarness::~GameHarness() {
  // The game goes first, while its folder still exists. Left to the member's own destruction, it
  // would close after the folder was removed.
  game_.reset();
  if (ownsDataDir_) {
    // Taking an error code keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(dataDir_, ignored);
  }
}

void GameHarness::Frames(int count) {
  for (int i = 0; i < count; ++i) game_->Frame();
}

bool GameHarness::WaitFor(const std::function<bool()>& done, int maxFrames) {
  for (int i = 0; i < maxFrames; ++i) {
    if (done()) return true;
    game_->Frame();
  }
  // One last check after the final frame, so a condition that this frame made true still counts.
  return done();
}

void GameHarness::Seconds(float seconds) {
  // Rounded to whole frames: 0.25 s at 30 frames a second is 7.5 and runs 8.
  Frames(static_cast<int>(std::lround(seconds * framesPerSecond_)));
}

void GameHarness::Hold(Key key) {
  GetInput().OnKey(key, true, false);
}
void GameHarness::Release(Key key) {
  GetInput().OnKey(key, false, false);
}

void GameHarness::Tap(Key key) {
  // No frame runs between the two events, so the next one finds both the press and the release.
  GetInput().OnKey(key, true, false);
  GetInput().OnKey(key, false, false);
}

void GameHarness::Type(const std::string& utf8) {
  GetInput().OnText(utf8);
}

bool GameHarness::Screenshot(const std::filesystem::path& path) {
  return game_->Screenshot(path.string());
}

std::vector<float> GameHarness::MixSound(float seconds) {
  // Only mixes sound and runs no frame, so the game's state stays where the last frame left it.
  return game_->GetAudio().MixSeconds(seconds);
}

}  // namespace cs::test
