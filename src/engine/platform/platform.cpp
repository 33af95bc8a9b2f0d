/*
 * Puts SDL behind one object that owns the window, the OpenGL ES 3 context, the folders, the
 * device id, frame pacing and the clipboard. Create runs start-up in a fixed order: folders first,
 * then the window unless the run is headless, then the device id, which lives in the data folder.
 * A headless run leaves window_ null and videoStarted_ false, and later calls test these to fall
 * back on the settings or on memory. SetTargetFrameRate sets up pacer_, which Present asks how
 * long to sleep before each swap.
 */
#include "engine/platform/platform.h"

#include "engine/base/colour_byte.h"
#include "engine/base/log.h"

#include <SDL.h>

#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <system_error>
#include <thread>
#include <vector>

namespace cs {
namespace {

constexpr float kFallbackDpi = 96.0f;
constexpr int kIconSize = 64;
constexpr int kSdlGlEs3 = 3;

SDL_Window* AsWindow(void* window) {
  return static_cast<SDL_Window*>(window);
}

/// The machine's steady time in nanoseconds: frames are shown to the real display whatever clock the game reads.
std::int64_t SteadyNow() {
  // steady_clock never runs backwards, so setting the system's wall clock cannot stretch or skip a
  // wait in Present.
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

/// The window icon: an orange tyre on a dark slanted tile, with a cyan streak of smoke.
std::vector<std::uint32_t> DrawIcon() {
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(kIconSize) * kIconSize, 0);
  const float centre = (kIconSize - 1) * 0.5f;
  for (int y = 0; y < kIconSize; ++y) {
    for (int x = 0; x < kIconSize; ++x) {
      const float dx = x - centre, dy = y - centre;
      // y runs down, so the top leans right: at dy = -20 the slant is dx - 5, and the tile spans
      // dx from -23 to 33.
      const float slant = dx + dy * 0.25f;  // the tile leans like the interface's panels
      float r = 0, g = 0, b = 0, a = 0;
      if (std::abs(slant) < 28 && std::abs(dy) < 28) r = 0.08f, g = 0.09f, b = 0.11f, a = 1;
      const float distance = std::sqrt(dx * dx + dy * dy);
      if (distance > 13 && distance < 22) r = 1.0f, g = 0.45f, b = 0.05f, a = 1;
      // Adding 7 keeps the angle positive (about 3.86 to 10.14). fmod keeps the sign of its
      // argument, so a negative angle would always pass the < 0.4 test and fill that part solid.
      if (distance > 15.5f && distance < 17 && std::fmod(std::atan2(dy, dx) + 7.0f, 0.8f) < 0.4f)
        r = 0.55f, g = 0.22f, b = 0.02f;  // tread
      // Shapes are painted in order and the last one wins, so the streak covers both tyre and
      // tile.
      if (dy > 17 && dy < 22 && dx > -26 && dx < 4) r = 0.1f, g = 0.85f, b = 1.0f, a = 1;
      auto byte = [](float v) { return std::uint32_t{UnitToByte(v)}; };
      // Red sits in the lowest byte and alpha in the highest, as SDL_PIXELFORMAT_ABGR8888 expects
      // in OpenWindow. The lambda widens to 32 unsigned bits first, because shifting a promoted
      // int by 24 could overflow.
      pixels[y * kIconSize + x] = byte(a) << 24 | byte(b) << 16 | byte(g) << 8 | byte(r);
    }
  }
  return pixels;
}

// An empty path stays empty: a lone slash would name the root of the file system.
std::string WithSlash(std::string path) {
  if (!path.empty() && path.back() != '/') path += '/';
  return path;
}

}  // namespace

std::optional<PlatformKind> ParsePlatformKind(const std::string& name) {
  if (name == "desktop") return PlatformKind::Desktop;
  if (name == "android") return PlatformKind::Android;
  if (name == "ios") return PlatformKind::Ios;
  return std::nullopt;
}

// Desktop shares the final return, so a value outside the enum still gets a name.
const char* PlatformKindName(PlatformKind kind) {
  switch (kind) {
    case PlatformKind::Android:
      return "android";
    case PlatformKind::Ios:
      return "ios";
    case PlatformKind::Desktop:
      break;
  }
  return "desktop";
}

Platform::Platform(const PlatformSettings& settings) : settings_(settings) {}

// The constructor is private, so make_unique cannot reach it. On an early return the unique_ptr
// destroys the half-opened platform, and the destructor undoes just the steps that were reached.
std::unique_ptr<Platform> Platform::Create(const PlatformSettings& settings, std::string& error) {
  std::unique_ptr<Platform> platform(new Platform(settings));
  if (!platform->FindFolders(error)) return nullptr;
  if (settings.display != DisplayMode::Headless && !platform->OpenWindow(error)) return nullptr;
  platform->LoadDeviceId();
  return platform;
}

Platform::~Platform() {
  // The context goes before its window, and both before the video subsystem they depend on.
  if (context_) SDL_GL_DeleteContext(context_);
  if (window_) SDL_DestroyWindow(AsWindow(window_));
  if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool Platform::OpenWindow(std::string& error) {
  // The environment outranks an ordinary hint, so the offscreen choice overrides it.
  if (settings_.display == DisplayMode::Offscreen) {
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
  } else {
    // Drops an override left by an earlier offscreen platform in this process. Either way the hint
    // must be settled before SDL_InitSubSystem, which picks the driver.
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);
  }
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = fmt::format("no display ({}): set DISPLAY, or run with SDL_VIDEODRIVER=offscreen or --headless",
                        SDL_GetError());
    return false;
  }
  // Set before the remaining checks, so that a later failure still shuts video down in the
  // destructor.
  videoStarted_ = true;
  // With no display SDL falls back to its offscreen driver on its own; a window nobody sees is no window.
  const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  if (settings_.display == DisplayMode::Window && (driver == "offscreen" || driver == "dummy") &&
      !SDL_getenv("SDL_VIDEODRIVER")) {
    error = "no display: set DISPLAY, or run with SDL_VIDEODRIVER=offscreen or --headless";
    return false;
  }
  // SDL reads these attributes when it creates the window and context, so they must come before
  // both.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, kSdlGlEs3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);

  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  flags |= settings_.display == DisplayMode::Window ? SDL_WINDOW_RESIZABLE : SDL_WINDOW_HIDDEN;
  window_ = SDL_CreateWindow(settings_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, settings_.width,
                             settings_.height, flags);
  if (!window_) {
    error = fmt::format("no window ({}): check the display, or run with --headless", SDL_GetError());
    return false;
  }
  context_ = SDL_GL_CreateContext(AsWindow(window_));
  // Starts at 0 so that a failed query is refused as too old.
  int major = 0;
  SDL_GL_GetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, &major);
  if (!context_ || major < kSdlGlEs3) {
    error = fmt::format("no OpenGL ES 3 ({}): install a driver that offers it, as Mesa's",
                        context_ ? "too old" : SDL_GetError());
    return false;
  }
  SDL_GL_MakeCurrent(AsWindow(window_), context_);
  // A driver may refuse vsync; the interval is then set to 0 explicitly, and start-up goes on
  // without it.
  if (SDL_GL_SetSwapInterval(settings_.vsync ? 1 : 0) != 0 && settings_.vsync) SDL_GL_SetSwapInterval(0);

  using GetString = const unsigned char* (*)(unsigned);
  constexpr unsigned kGlVersion = 0x1F02;
  // glGetString is looked up through SDL, so no OpenGL header is needed. It answers only while a
  // context is current, hence after SDL_GL_MakeCurrent.
  if (auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"))) {
    if (const auto* version = getString(kGlVersion)) glVersion_ = reinterpret_cast<const char*>(version);
  }
  // A desktop OpenGL version line lacks this text and is refused, as is the empty string left when
  // the lookup above fails.
  if (glVersion_.find("OpenGL ES 3") == std::string::npos) {
    error =
        fmt::format("no OpenGL ES 3: the driver offers \"{}\"; install one that offers ES 3, as Mesa's", glVersion_);
    return false;
  }

  auto icon = DrawIcon();
  // The surface borrows the vector's pixels without copying, so icon must outlive it. A row is 64
  // * 4 = 256 bytes. If the surface cannot be made, only the icon is lost.
  if (SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(icon.data(), kIconSize, kIconSize, 32, kIconSize * 4,
                                                                SDL_PIXELFORMAT_ABGR8888)) {
    SDL_SetWindowIcon(AsWindow(window_), surface);
    SDL_FreeSurface(surface);
  }
  return true;
}

// An unwritable data folder is a failure; missing assets are not, and leave assetsFolder_ empty.
bool Platform::FindFolders(std::string& error) {
  namespace fs = std::filesystem;
  if (settings_.dataFolder.empty()) {
    char* pref = SDL_GetPrefPath("Countersteer", "Countersteer");
    if (!pref) {
      error = fmt::format("no data folder ({}): pass one with --data-dir DIR", SDL_GetError());
      return false;
    }
    dataFolder_ = pref;
    SDL_free(pref);
  } else {
    dataFolder_ = WithSlash(settings_.dataFolder);
  }
  std::error_code ignored;
  // The error can be ignored because the write test below catches a folder that could not be made.
  fs::create_directories(dataFolder_, ignored);
  const std::string probe = dataFolder_ + ".write-test";
  {
    std::ofstream out(probe, std::ios::binary);
    out << "ok";
    // The stream buffers its output, so a full disk or missing permission may show only at the
    // flush. The enclosing block closes the file before it is removed, which Windows requires.
    if (!out.flush()) {
      error = fmt::format("data folder {} is not writable: choose another with --data-dir DIR", dataFolder_);
      return false;
    }
  }
  fs::remove(probe, ignored);

  std::vector<fs::path> bases;
  if (char* base = SDL_GetBasePath()) {
    bases.emplace_back(base);
    SDL_free(base);
  }
  bases.push_back(fs::current_path(ignored));
  for (const auto& base : bases) {
    fs::path at = base;
    // SDL's base path ends in a separator, so the first parent_path only strips that:
    // "/opt/game/bin/" is tried, then "/opt/game/bin", "/opt/game" and "/opt". The current folder
    // has no such ending and gets three real parents. The program's own folder is searched first,
    // and the first match ends both searches.
    for (int up = 0; up < 4 && assetsFolder_.empty(); ++up, at = at.parent_path()) {
      if (fs::is_directory(at / "assets" / "shaders", ignored)) assetsFolder_ = WithSlash((at / "assets").string());
    }
  }
  return true;
}

void Platform::LoadDeviceId() {
  const std::string path = dataFolder_ + "device_id";
  {
    std::ifstream in(path);
    std::string id;
    // Only the length is checked; a missing, empty or cut-off file falls through to a new id.
    if (in >> id && id.size() == 32) {
      deviceId_ = id;
      return;
    }
  }
  std::random_device entropy;
  constexpr const char* kHex = "0123456789abcdef";
  // 32 hex digits of 4 bits each make 128 random bits.
  for (int i = 0; i < 32; ++i) deviceId_ += kHex[entropy() % 16];
  // Written beside the real file and then renamed over it, so an interrupted write cannot leave a
  // partial id under the final name.
  const std::string temporary = path + ".tmp";
  std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
  out << deviceId_ << '\n';
  // Closing flushes the buffer, so the test of out below also sees late write errors. If saving
  // fails, the new id still serves this run.
  out.close();
  std::error_code failed;
  if (out) std::filesystem::rename(temporary, path, failed);
  if (!out || failed) Log::Warning("{}: could not keep the device id; a new one is made next time", path);
}

glm::ivec2 Platform::DrawableSize() const {
  if (!window_) return {settings_.width, settings_.height};
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(AsWindow(window_), &w, &h);
  return {w, h};
}

glm::ivec2 Platform::WindowSize() const {
  if (!window_) return {settings_.width, settings_.height};
  int w = 0, h = 0;
  SDL_GetWindowSize(AsWindow(window_), &w, &h);
  return {w, h};
}

float Platform::Dpi() const {
  float dpi = 0;
  if (window_) {
    const int display = SDL_GetWindowDisplayIndex(AsWindow(window_));
    if (display < 0 || SDL_GetDisplayDPI(display, &dpi, nullptr, nullptr) != 0) dpi = 0;
  }
  // Headless runs, failed queries and displays that report nothing useful all end at the fallback.
  return dpi > 1 ? dpi : kFallbackDpi;
}

PixelRect Platform::SafeArea() const {
  const glm::ivec2 size = DrawableSize();
  const SafeInsets insets = settings_.simulatedInsets.value_or(SafeInsets{});
  // With a 1280 by 720 drawable and insets of left 100, right 50, bottom 20, the result is x 100,
  // y 20, 1130 by 700. The clamps keep oversized insets from giving a negative size.
  return {insets.left, insets.bottom, std::max(0, size.x - insets.left - insets.right),
          std::max(0, size.y - insets.top - insets.bottom)};
}

void Platform::Present() {
  if (!window_) return;
  if (const std::int64_t wait = pacer_.WaitBeforeShowing(SteadyNow()); wait > 0) {
    std::this_thread::sleep_for(std::chrono::nanoseconds(wait));
  }
  SDL_GL_SwapWindow(AsWindow(window_));
}

void Platform::SetTargetFrameRate(int framesPerSecond) {
  // A fixed-step run (tests, the tour, --headless) shows frames as fast as it can draw them.
  if (!window_ || !settings_.vsync) return;
  pacer_ = FramePacer(framesPerSecond);
  SDL_DisplayMode mode{};
  const int display = SDL_GetWindowDisplayIndex(AsWindow(window_));
  const bool known = display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0;
  // Waiting for a refresh faster than the target would show frames at some fraction of it, never at the
  // target itself; the pacer alone holds them there. A display at the target (or one that does not say)
  // keeps its vsync.
  const bool faster = known && framesPerSecond > 0 && mode.refresh_rate > framesPerSecond + 1;
  // The margin of 1 allows for rounded refresh rates: a target of 60 keeps vsync at 60 or 61 Hz
  // and drops it at 120. A target of zero or less keeps vsync.
  SDL_GL_SetSwapInterval(faster ? 0 : 1);
  Log::Info("frames held to {} a second{}", framesPerSecond,
            faster ? fmt::format(" on a {} Hz display, without vsync", mode.refresh_rate) : std::string());
}

void Platform::SetTitle(const std::string& title) {
  settings_.title = title;
  if (window_) SDL_SetWindowTitle(AsWindow(window_), title.c_str());
}

std::string Platform::Clipboard() const {
  if (!videoStarted_) return clipboard_;
  // SDL hands over an allocated copy, which must go back through SDL_free.
  char* text = SDL_GetClipboardText();
  std::string result = text ? text : "";
  SDL_free(text);
  return result;
}

void Platform::SetClipboard(const std::string& text) {
  if (videoStarted_) {
    SDL_SetClipboardText(text.c_str());
  } else {
    clipboard_ = text;  // headless runs keep the clipboard in memory
  }
}

bool Platform::OpenUrl(const std::string& url) {
  // rfind from position 0 can match only at the start, so this is a prefix test. It is
  // case-sensitive: an upper-case scheme is refused.
  if (url.rfind("https://", 0) != 0 && url.rfind("http://", 0) != 0) {
    Log::Warning("not opening \"{}\": only http and https addresses are opened", url);
    return false;
  }
  return SDL_OpenURL(url.c_str()) == 0;
}

std::string Platform::DeviceModel() const {
  // The system name is the real one while the kind can be simulated: acting as Android on Linux
  // gives "Linux phone".
  return fmt::format("{} {}", SDL_GetPlatform(), IsPhone() ? "phone" : "PC");
}

}  // namespace cs
