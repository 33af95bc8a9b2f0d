#include "events/replay/playback_file.h"

#include "core/file_utils.h"
#include "core/updater.h"
#include "data/data_manager.h"
#include "engine/base/log.h"
#include "engine/scene/world.h"
#include "events/race/race_data.h"
#include "events/replay/playback_manager.h"
#include "events/replay/replay_snapshot.h"

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <thread>

namespace cs {
namespace {

/// One file job. It lives in the registry below, on the main thread; its worker sees it only through a
/// pointer and hands back through the dispatcher, so every job is made, finished and destroyed on the main
/// thread.
struct Job {
  std::thread worker;
  /// The dispatcher of the game that made the job: a job outliving its game is dropped, never finished.
  Ref<Updater> home;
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

/// What workers hand back, drained into the dispatcher on the main thread. Workers never call the dispatcher
/// themselves: it may be gone (the game quit) or belong to the next game by the time they finish.
struct Mailbox {
  std::mutex lock;
  std::vector<std::pair<std::function<void()>, std::int32_t>> posts;
};

Mailbox& Posts() {
  static Mailbox mailbox;
  return mailbox;
}

std::atomic<std::thread::id>& MainThread() {
  static std::atomic<std::thread::id> id;
  return id;
}

/// Main thread, each dispatcher pass: hands the workers' posts to the dispatcher; drops jobs of a finished game.
void DrainPosts() {
  std::vector<std::pair<std::function<void()>, std::int32_t>> posts;
  {
    const std::lock_guard hold(Posts().lock);
    posts.swap(Posts().posts);
  }
  for (auto& [action, countdown] : posts) Updater::Later(UpdaterAction(std::move(action)), countdown);
}

/// Main thread: makes sure this game's dispatcher drains the workers' posts.
void ConnectDispatcher() {
  MainThread().store(std::this_thread::get_id());
  static Ref<Updater> draining;
  Updater& dispatcher = Updater::Ins();
  if (draining.Live() && &draining.Get() == &dispatcher) return;
  draining = dispatcher;
  Updater::Loop(DrainPosts);
}

void Post(std::function<void()> action, std::int32_t countdown) {
  if (std::this_thread::get_id() == MainThread().load()) {
    Updater::Later(UpdaterAction(std::move(action)), countdown);
    return;
  }
  const std::lock_guard hold(Posts().lock);
  Posts().posts.emplace_back(std::move(action), countdown);
}

class Registry {
 public:
  ~Registry() { JoinAll(); }

  std::uint64_t Add(std::unique_ptr<Job> job) {
    ConnectDispatcher();
    DropJobsOfEndedGames();
    job->home = Updater::Ins();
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
  /// Jobs whose game has quit: their workers are joined and the jobs dropped without finishing.
  void DropJobsOfEndedGames() {
    for (auto it = jobs_.begin(); it != jobs_.end();) {
      if (it->second->home.Live()) {
        ++it;
        continue;
      }
      if (it->second->worker.joinable()) it->second->worker.join();
      it = jobs_.erase(it);
    }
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
