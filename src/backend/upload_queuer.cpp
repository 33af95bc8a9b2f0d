/*
 * Keeps the newest unsent save in one slot, counts it down in Update and hands it to an uploader
 * when it is due. DoUpload empties the slot, and __Uploaded clears the uploader and decides what
 * follows: waiting data, the flush callback or a backup. The countdown stands still while an
 * upload runs, so data that arrives meanwhile waits for the answer.
 */
#include "backend/upload_queuer.h"

#include "backend/account/link_account_pane.h"
#include "backend/pf_account.h"
#include "data/data_manager.h"
#include "engine/base/clock.h"
#include "engine/base/log.h"
#include "engine/scene/node.h"
#include "engine/scene/world.h"

#include <algorithm>

namespace cs {
namespace {

constexpr double kTicksPerDay = 24.0 * 3600.0 * static_cast<double>(kTicksPerSecond);
constexpr double kLinkPromptSeconds = 1800;

World*& Home() {
  static World* world = nullptr;
  return world;
}

}  // namespace

UploadQueuer* UploadQueuer::_ins = nullptr;
bool UploadQueuer::_applicationIsQuitting = false;

// Only forgets the old instance; the next Ins() call makes one in the new world.
void UploadQueuer::SetWorld(World* world) {
  Home() = world;
  _ins = nullptr;
  _applicationIsQuitting = false;
}

UploadQueuer* UploadQueuer::Ins() {
  // Checked first, so a late call during shutdown cannot create a new queue.
  if (_applicationIsQuitting) return nullptr;
  if (!_ins && Home()) {
    Node& node = Home()->Instantiate([](Node& root) { root.Add<UploadQueuer>(); }, nullptr, "UploadQueuer");
    Home()->KeepAcrossLoads(node);
    _ins = node.Get<UploadQueuer>();
  }
  return _ins;
}

float UploadQueuer::Now() const {
  return static_cast<float>(Clock::Current().Time());
}

std::string UploadQueuer::ActiveSceneName() const {
  const std::string& path = GetWorld().ScenePath();
  const auto slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Newer bytes replace the waiting ones but do not restart their countdown, so steady saving cannot
// put an upload off forever. In the garage a longer wait is cut to 600 s.
void UploadQueuer::UploadLater(const std::vector<std::uint8_t>& bytes, const std::string& name) {
  const bool garage = ActiveSceneName() == "Garage";
  if (!data) {
    countdown = garage ? kGarageDelay : kDefaultDelay;
  } else if (garage) {
    countdown = std::min(countdown, kGarageDelay);
  }
  // Never within 30 s of the previous start.
  const float gap = lastUploadTime + kGap - Now();
  // With the last start at 100 and now at 110 the gap is 20: a countdown of 5 rises to 20, one of
  // 600 stays.
  if (gap > 0) countdown = std::max(gap, countdown);
  data = std::make_shared<UploadData>(bytes, name);
}

void UploadQueuer::UploadImmediately(const std::vector<std::uint8_t>& bytes, const std::string& name) {
  data = std::make_shared<UploadData>(bytes, name);
  if (!IsUploading()) {
    DoUpload();
  } else {
    // Update starts the new data on its first step after the running upload has answered.
    countdown = 0;
  }
}

// The callback runs when nothing is left to send, whether or not the uploads succeeded; with an
// idle, empty queue it runs at once.
void UploadQueuer::Flush(std::function<void()> callback) {
  if (IsUploading()) {
    flushCallback = std::move(callback);
    countdown = 0;
  } else if (data) {
    flushCallback = std::move(callback);
    DoUpload();
  } else if (callback) {
    callback();
  }
}

void UploadQueuer::Fastest() {
  countdown = std::min(countdown, kFastest);
}

void UploadQueuer::Clear() {
  data.reset();
}

void UploadQueuer::Update() {
  if (!data || IsUploading()) return;
  countdown -= GetWorld().Time().delta;
  if (countdown < 0) DoUpload();
}

void UploadQueuer::DoUpload() {
  if (!data) return;
  auto sending = std::move(data);
  // The slot must be empty before Start, which may answer before it returns: __Uploaded takes
  // anything in the slot as newer data.
  data.reset();
  countdown = 0;
  lastUploadTime = Now();
  Ref<UploadQueuer> self(*this);
  auto started = UploadServerPlayerData::Start(
      sending, [self](const std::shared_ptr<UploadData>& uploaded, const std::optional<std::string>& error) {
        if (self.Live()) self->__Uploaded(uploaded, error);
      });
  // An upload that could not even start has answered already.
  if (started->callback) uploader = std::move(started);
}

void UploadQueuer::__Uploaded(const std::shared_ptr<UploadData>& uploaded, const std::optional<std::string>& error) {
  // Cleared first, because the flush callback and the backup check both ask IsUploading().
  uploader.reset();
  if (error) {
    Log::Warning("{}", *error);
  } else if (uploaded && uploaded->filename == PFAccount::FileName) {
    PFAccount::UpdateStatistics();
  }
  if (data) return;
  // Moved out before the call, so the callback may itself set a new one through Flush.
  if (auto done = std::move(flushCallback)) {
    flushCallback = nullptr;
    done();
  }
  CheckUploadBackup();
}

void UploadQueuer::CheckUploadBackup() {
  if (IsUploading() || IsDataWaiting()) return;
  DataManager& manager = DataManager::Ins();
  const auto& profile = manager.playerData;
  if (!profile) return;
  const Ticks now = Clock::Current().UtcNow();
  const char* name = nullptr;
  // The weekly copy takes precedence and also renews the daily stamp, so after 8 days one backup
  // goes up, not two.
  if (static_cast<double>(now - profile->backup7day) / kTicksPerDay > 7.0) {
    profile->backup7day = now;
    name = PFAccount::FileName_Backup7day;
  } else if (static_cast<double>(now - profile->backup1day) / kTicksPerDay > 1.0) {
    name = PFAccount::FileName_Backup1day;
  } else {
    return;
  }
  // The stamps are set before GetData, so the saved bytes contain them. They also end the cycle,
  // since a finished backup upload runs this check again.
  profile->backup1day = now;
  profile->backup1hour = now;
  const auto bytes = manager.GetData(false);
  manager.Save(bytes);
  if (bytes) UploadImmediately(*bytes, name);
}

void UploadQueuer::OnDestroy() {
  // An instance that SetWorld has already let go of does not set the quit mark for the new one.
  if (_ins == this) {
    _ins = nullptr;
    _applicationIsQuitting = true;
  }
}

void UploadQueuer::OnApplicationPause(bool paused) {
  if (paused) return;
  if (countdown > 0) countdown -= 1;
  const std::string scene = ActiveSceneName();
  if (scene != "Garage" && scene != "Main") return;
  const auto& profile = DataManager::Ins().playerData;
  if (PFAccount::IsAuthenticated() && !PFAccount::IsLinked && profile && profile->totalPlayedTime > kLinkPromptSeconds)
    LinkAccountPane::ShowLinkPane(nullptr);
}

}  // namespace cs
