#pragma once
// The running game: the device, the engine's systems and the frame loop, made from the command line's options.
#include "app/options.h"
#include "engine/audio/audio_system.h"
#include "engine/base/clock.h"
#include "engine/input/input.h"
#include "engine/net/net_poller.h"
#include "engine/physics/physics_system.h"
#include "engine/platform/platform.h"
#include "engine/render/render_device.h"
#include "engine/render/renderer.h"
#include "engine/render/scene_renderer.h"
#include "engine/scene/resources.h"
#include "engine/scene/world.h"
#include "engine/ui/font_library.h"
#include "engine/ui/ui_system.h"

#include <memory>
#include <string>

namespace cs {

/// How the program is being run, beyond what the player chose.
struct GameSetup {
  Options options;
  /// Offscreen: a context but no visible window (tests and the tour). Headless: no drawing at all.
  DisplayMode display = DisplayMode::Window;
  AudioOutput audio = AudioOutput::Device;
  /// Advance exactly 1/60 s a frame and never wait for the display: tests, the tour and `--headless`.
  bool fixedStep = false;
  /// The length of each frame when the step is fixed, seconds.
  float stepSeconds = 1.0f / 60.0f;
};

/// Owns everything that lives as long as the program. `GameMain` makes one; the test harness makes one per test.
class Game {
 public:
  /// Opens the device and starts the first scene. On failure returns null with one line in `error` that names
  /// what is missing and the way out.
  static std::unique_ptr<Game> Create(const GameSetup& setup, std::string& error);
  ~Game();
  Game(const Game&) = delete;
  Game& operator=(const Game&) = delete;

  /// One displayed frame: events, the world's step, drawing, presenting. False once the player asked to quit.
  bool Frame();
  /// Frames until quit, or until `--frames` ran out; then `--screenshot`. The program's exit code.
  int Run();
  /// Writes what the last frame drew as a PNG. False (and logged) when it cannot.
  bool Screenshot(const std::string& path);

  const GameSetup& Setup() const { return setup_; }
  Platform& GetPlatform() { return *platform_; }
  Input& GetInput() { return *input_; }
  AudioSystem& GetAudio() { return *audio_; }
  NetPoller& GetNet() { return *net_; }
  /// Null when headless.
  RenderDevice* GetRender() { return render_.get(); }
  Renderer* GetRenderer() { return renderer_.get(); }
  Resources& GetResources() { return *resources_; }
  World& GetWorld() { return *world_; }
  ui::UiSystem& GetUi() { return *ui_; }
  std::uint64_t FrameCount() const { return frames_; }

 private:
  explicit Game(const GameSetup& setup);
  bool Start(std::string& error);
  /// --race TYPE --track ID: loads that track scene with a request of that type.
  bool StartRace(std::string& error);
  float NextDelta();

  GameSetup setup_;
  std::unique_ptr<Platform> platform_;
  std::unique_ptr<Input> input_;
  std::unique_ptr<AudioSystem> audio_;
  std::unique_ptr<NetPoller> net_;
  std::unique_ptr<RenderDevice> render_;
  std::unique_ptr<Renderer> renderer_;
  std::unique_ptr<Resources> resources_;
  std::unique_ptr<World> world_;
  std::unique_ptr<PhysicsSystem> physics_;
  std::unique_ptr<SceneRenderer> sceneRenderer_;
  std::unique_ptr<ui::UiSystem> ui_;
  std::unique_ptr<Clock> previousClock_;
  std::uint64_t frames_ = 0;
};

}  // namespace cs
