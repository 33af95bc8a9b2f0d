#include "events/replay/playback_file.h"

#include "core/file_utils.h"
#include "core/updater.h"
#include "data/data_manager.h"
#include "engine/base/log.h"
#include "engine/scene/world.h"
#include "events/race/race_data.h"
#include "events/replay/playback_manager.h"
#include "events/replay/replay_snapshot.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <thread>

namespace cs {
namespace {

/// One file job. It lives in the registry below, on the main thread; its worker sees it only through a
/// pointer and hands back through the dispatcher, so every job is made, finished and destroyed on the main
/// thread.
struct Job {
  std::thread worker;
  // Saving.
  std::string path;
  ReplaySnapshot snapshot;
  std::vector<std::uint8_t> bytes;
  PlaybackFile::WriteCallback written;
  std::function<void(ByteWriter&)> encode;  // set for unguarded saves
  // Loading.
  std::vector<std::uint8_t> data;
  std::size_t framesAt = 0;
  std::shared_ptr<PlaybackManager> manager;
  std::shared_ptr<RaceData> request;
  PlaybackFile::LoadCallback loaded;
  World* world = nullptr;
  std::string error;
  bool ok = false;
};

class Registry {
 public:
  ~Registry() { JoinAll(); }

  std::uint64_t Add(std::unique_ptr<Job> job) {
    const std::uint64_t id = ++last_;
    jobs_.emplace(id, std::move(job));
    return id;
  }
  Job* Find(std::uint64_t id) {
    auto found = jobs_.find(id);
    return found == jobs_.end() ? nullptr : found->second.get();
  }
  /// Joins the job's worker (it has posted its last hand-off) and takes the job out.
  std::unique_ptr<Job> Take(std::uint64_t id) {
    auto found = jobs_.find(id);
    if (found == jobs_.end()) return nullptr;
    std::unique_ptr<Job> job = std::move(found->second);
    jobs_.erase(found);
    if (job->worker.joinable()) job->worker.join();
    return job;
  }
  void JoinAll() {
    for (auto& [id, job] : jobs_) {
      if (job->worker.joinable()) job->worker.join();
    }
    jobs_.clear();
  }
  std::size_t Size() const { return jobs_.size(); }

 private:
  std::map<std::uint64_t, std::unique_ptr<Job>> jobs_;
  std::uint64_t last_ = 0;
};

Registry& Jobs() {
  static Registry registry;
  return registry;
}

void Post(std::function<void()> action, std::int32_t countdown) {
  Updater::Later(UpdaterAction(std::move(action)), countdown);
}

void __Encoded(std::uint64_t id) {
  std::unique_ptr<Job> job = Jobs().Take(id);
  if (!job || job->encode) return;
  PlaybackFile::writing = false;
  if (job->written) {
    Post([callback = std::move(job->written), saved = job->ok] { callback(saved); }, PlaybackFile::kCallbackDelay);
  }
}

/// Encodes and replaces the file. The file is written here rather than on the main thread: the longest replay is
/// about 7 MB, and syncing that to storage would stall a frame.
void DoWrite(Job* job, std::uint64_t id) {
  try {
    ByteWriter writer(job->bytes);
    if (job->encode) {
      job->encode(writer);
    } else {
      job->snapshot.Write(writer);
    }
    FileUtils::SaveBinary(job->bytes, job->path);
    job->ok = true;
  } catch (const std::exception& e) {
    Log::Error("Saving the replay failed: {}", e.what());
    job->ok = false;
  }
  Post([id] { __Encoded(id); }, 0);
}

void StartWorker(std::uint64_t id, void (*body)(Job*, std::uint64_t)) {
  Job* job = Jobs().Find(id);
  if (!job) return;
  try {
    job->worker = std::thread(body, job, id);
  } catch (const std::exception& e) {
    Log::Error("No worker for a replay file job: {}", e.what());
    body(job, id);
  }
}

void FinishLoad(std::uint64_t id) {
  std::unique_ptr<Job> job = Jobs().Take(id);
  if (!job) return;
  if (job->ok) {
    if (job->loaded) job->loaded(job->manager);
    return;
  }
  // The cars built for a replay that then failed must not linger across scenes.
  if (job->manager) job->manager->DestroyCars();
}

void __Decode(Job* job, std::uint64_t id) {
  try {
    if (!job->manager) throw std::runtime_error("the replay has no readable header");
    ByteReader reader(job->data, job->framesAt);
    job->manager->DecodeFrames(reader);
    job->ok = true;
  } catch (const std::exception& e) {
    Log::Error("Decoding the replay failed: {}", e.what());
    job->ok = false;
  }
  if (job->ok) {
    Post([id] { FinishLoad(id); }, PlaybackFile::kDecodeDelay);
    return;
  }
  Post([id] { FinishLoad(id); }, 0);
  if (job->loaded) job->loaded(nullptr);
}

void FinishRead(std::uint64_t id) {
  std::unique_ptr<Job> job = Jobs().Take(id);
  if (!job) return;
  if (!job->ok) {
    Log::Error("Loading the replay failed: {}", job->error);
    if (job->loaded) job->loaded(nullptr);
    return;
  }
  PlaybackFile::DecodeCreate(*job->world, job->path, std::move(job->data), std::move(job->loaded), true);
}

/// Reads the whole file: the longest replay is some 16 MB, too much to read within a frame.
void ReadFile(Job* job, std::uint64_t id) {
  try {
    std::ifstream file(job->path, std::ios::binary | std::ios::ate);
    if (!file) throw std::runtime_error("cannot open " + job->path);
    const std::streamoff size = file.tellg();
    if (size < 0) throw std::runtime_error("cannot read " + job->path);
    job->data.resize(static_cast<std::size_t>(size));
    file.seekg(0);
    file.read(reinterpret_cast<char*>(job->data.data()), size);
    if (!file) throw std::runtime_error("cannot read " + job->path);
    job->ok = true;
  } catch (const std::exception& e) {
    job->error = e.what();
    job->ok = false;
  }
  Post([id] { FinishRead(id); }, PlaybackFile::kDecodeDelay);
}

void DeleteQuietly(const std::string& path) {
  std::error_code ignored;
  std::filesystem::remove(path, ignored);
}

}  // namespace

std::string PlaybackFile::DEFAULT_PATH() {
  return PersistentDataPath() + "/replay.dat";
}

void PlaybackFile::StartWrite(const std::string& path, PlaybackManager& pm, WriteCallback callback) {
  if (writing) {
    Log::Warning("Last saving replay is not completed!");
    return;
  }
  writing = true;
  pm.Stop();
  auto job = std::make_unique<Job>();
  job->path = path;
  job->snapshot = pm.Snapshot();
  job->written = std::move(callback);
  const std::uint64_t id = Jobs().Add(std::move(job));
  Post([id] { StartWorker(id, &DoWrite); }, kStartDelay);
}

void PlaybackFile::SaveLater(std::string path, std::function<void(ByteWriter&)> encode) {
  auto job = std::make_unique<Job>();
  job->path = std::move(path);
  job->encode = std::move(encode);
  const std::uint64_t id = Jobs().Add(std::move(job));
  Post([id] { StartWorker(id, &DoWrite); }, kStartDelay);
}

void PlaybackFile::StartLoad(World& world, const std::string& path, LoadCallback callback) {
  try {
    if (!std::filesystem::exists(path)) {
      if (callback) callback(nullptr);
      return;
    }
  } catch (const std::exception& e) {
    Log::Error("Loading the replay failed: {}", e.what());
    if (callback) callback(nullptr);
    return;
  }
  auto job = std::make_unique<Job>();
  job->path = path;
  job->loaded = std::move(callback);
  job->world = &world;
  const std::uint64_t id = Jobs().Add(std::move(job));
  StartWorker(id, &ReadFile);
}

void PlaybackFile::DecodeCreate(World& world, const std::string& path, std::vector<std::uint8_t> data,
                                LoadCallback callback, bool dontDestroy) {
  auto job = std::make_unique<Job>();
  job->data = std::move(data);
  job->loaded = std::move(callback);
  bool keepFile = false;
  try {
    ByteReader reader(job->data);
    job->manager = PlaybackManager::DecodeCreate(reader, world, dontDestroy, job->request);
    job->framesAt = reader.Position();
  } catch (const UnknownReplayTrack& e) {
    Log::Warning("{}", e.what());
    keepFile = true;
  } catch (const std::exception& e) {
    Log::Error("The replay header is unreadable: {}", e.what());
    job->manager.reset();
  }
  if (keepFile || (!job->manager && !path.empty())) {
    if (!keepFile) DeleteQuietly(path);
    if (job->loaded) job->loaded(nullptr);
    return;
  }
  const std::uint64_t id = Jobs().Add(std::move(job));
  Post([id] { StartWorker(id, &__Decode); }, kDecodeDelay);
}

void PlaybackFile::JoinWorkers() {
  Jobs().JoinAll();
}

std::size_t PlaybackFile::PendingJobs() {
  return Jobs().Size();
}

}  // namespace cs
