#pragma once
// Saving the scene's replay to the replay file and loading one back, without stalling a frame: encoding and the
// bulk of decoding run on a worker thread per job; reading and writing the file, building cars and calling
// back run on the main thread, reached through the dispatcher.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace cs {

class ByteWriter;
class PlaybackManager;
class World;

class PlaybackFile {
 public:
  /// Dispatcher passes before each hand-off.
  static constexpr std::int32_t kStartDelay = 2;
  static constexpr std::int32_t kCallbackDelay = 5;
  static constexpr std::int32_t kDecodeDelay = 2;

  /// The persistent data folder followed by "/replay.dat".
  static std::string DEFAULT_PATH();
  /// A save is in progress: set when one is accepted, cleared once its file step has run. Main thread.
  static inline bool writing = false;

  /// Told whether the file was written.
  using WriteCallback = std::function<void(bool saved)>;
  /// The decoded manager, or none. A failure inside the recording blocks calls it on the decoding thread: it
  /// must hand any scene work to the dispatcher.
  using LoadCallback = std::function<void(std::shared_ptr<PlaybackManager>)>;

  /// Stops pm and saves its replay over the file at path (the old file survives a failed write). A second
  /// save while one runs is refused with a warning and never calls back. Main thread.
  static void StartWrite(const std::string& path, PlaybackManager& pm, WriteCallback callback);
  /// Loads a replay file: a missing one calls back with none at once, an unreadable one a few frames later (the
  /// file is read on a worker). Main thread.
  static void StartLoad(World& world, const std::string& path, LoadCallback callback);
  /// Decodes replay bytes that came from `path` (deleted when the header is refused; empty for bytes from a
  /// resource, which never touches a file). `dontDestroy` keeps the built cars across scene loads.
  static void DecodeCreate(World& world, const std::string& path, std::vector<std::uint8_t> data, LoadCallback callback,
                           bool dontDestroy);

  /// Runs `encode` on a worker and puts its bytes over the file at path on the main thread: no guard and no
  /// callback (ghost files). `encode` must hold plain data only.
  static void SaveLater(std::string path, std::function<void(ByteWriter&)> encode);

  /// Waits for every worker and drops their jobs (process end). Main thread.
  static void JoinWorkers();
  /// Jobs still running or waiting for their main-thread step.
  static std::size_t PendingJobs();
};

}  // namespace cs
