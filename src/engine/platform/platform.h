#pragma once
// The device the game runs on: window, graphics context, folders, clipboard, screen facts. The only door to SDL.
#include "engine/base/frame_pacer.h"

#include <glm/vec2.hpp>

#include <memory>
#include <optional>
#include <string>

namespace cs {

/// Which device family the game acts as. Phone-only branches ask this, never the preprocessor,
/// so `--platform android` runs them on a desktop.
enum class PlatformKind { Desktop, Android, Ios };

/// Parses "desktop", "android" or "ios"; nullopt for anything else.
std::optional<PlatformKind> ParsePlatformKind(const std::string& name);
const char* PlatformKindName(PlatformKind kind);

/// Screen edges hidden by a cut-out or rounded corners, in drawable pixels.
struct SafeInsets {
  int left = 0;
  int right = 0;
  int top = 0;
  int bottom = 0;
};

/// A rectangle in drawable pixels, origin bottom-left, y up.
struct PixelRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

enum class DisplayMode {
  Window,     // a visible, resizable window with an OpenGL ES 3 context
  Offscreen,  // an invisible window with a context (SDL's offscreen driver): tests and the tour draw here
  Headless,   // no window and no graphics at all; drawing is skipped
};

struct PlatformSettings {
  std::string title = "Countersteer";
  int width = 1280;  // window size, in screen units
  int height = 720;
  DisplayMode display = DisplayMode::Window;
  PlatformKind kind = PlatformKind::Desktop;
  bool vsync = true;
  /// Empty: the user's data folder. Otherwise this folder, made if missing.
  std::string dataFolder;
  /// Simulated cut-out, for trying phone layouts on a desktop and in tests.
  std::optional<SafeInsets> simulatedInsets;
};

/// Owns the window and its graphics context; the app makes one at start-up and keeps it to the end.
class Platform {
 public:
  /// Opens what `settings` asks for. On failure returns null and puts one line naming what is missing in `error`.
  static std::unique_ptr<Platform> Create(const PlatformSettings& settings, std::string& error);
  ~Platform();
  Platform(const Platform&) = delete;
  Platform& operator=(const Platform&) = delete;

  DisplayMode Display() const { return settings_.display; }
  /// True when there is an OpenGL ES 3 context to draw with.
  bool HasGraphics() const { return settings_.display != DisplayMode::Headless; }

  PlatformKind Kind() const { return settings_.kind; }
  void SetKind(PlatformKind kind) { settings_.kind = kind; }
  bool IsPhone() const { return settings_.kind != PlatformKind::Desktop; }

  /// Size of the framebuffer in pixels (may differ from the window size on high-density screens).
  glm::ivec2 DrawableSize() const;
  glm::ivec2 WindowSize() const;
  /// Pixels per inch of the screen; never zero.
  float Dpi() const;
  /// The drawable area free of cut-outs, origin bottom-left.
  PixelRect SafeArea() const;
  void SetSimulatedInsets(std::optional<SafeInsets> insets) { settings_.simulatedInsets = insets; }
  /// The context's version line, as "OpenGL ES 3.2 Mesa 22.3.6"; empty when headless.
  const std::string& GraphicsVersion() const { return glVersion_; }

  /// Shows the frame just drawn (waits for the display's refresh when vsync is on, and holds frames to the
  /// target rate).
  void Present();
  /// Frames a second the game is meant to run at, which counts its waits in frames. A display that refreshes
  /// faster is not waited for; frames are held to this rate instead. Only a paced (vsync) window is held.
  void SetTargetFrameRate(int framesPerSecond);
  int TargetFrameRate() const { return pacer_.Target(); }
  void SetTitle(const std::string& title);

  /// Where saves and settings go, ending in '/'.
  const std::string& DataFolder() const { return dataFolder_; }
  /// The game's assets folder (shaders, data), ending in '/'; empty when none was found.
  const std::string& AssetsFolder() const { return assetsFolder_; }

  std::string Clipboard() const;
  void SetClipboard(const std::string& text);
  /// Hands a web address to the system browser. Only http and https are opened.
  bool OpenUrl(const std::string& url);

  std::string DeviceModel() const;
  /// Stable for this device and data folder: kept in the data folder on first use.
  const std::string& DeviceId() const { return deviceId_; }

  /// Set by the event pump when the player closes the window.
  bool QuitRequested() const { return quitRequested_; }
  void RequestQuit() { quitRequested_ = true; }

  /// The window system's window (an SDL_Window*) for the event pump; null when headless.
  void* NativeWindow() const { return window_; }

 private:
  explicit Platform(const PlatformSettings& settings);
  bool OpenWindow(std::string& error);
  bool FindFolders(std::string& error);
  void LoadDeviceId();

  PlatformSettings settings_;
  FramePacer pacer_;
  void* window_ = nullptr;   // SDL_Window*
  void* context_ = nullptr;  // SDL_GLContext
  bool videoStarted_ = false;
  bool quitRequested_ = false;
  std::string glVersion_;
  std::string dataFolder_;
  std::string assetsFolder_;
  std::string deviceId_;
  std::string clipboard_;
};

}  // namespace cs
