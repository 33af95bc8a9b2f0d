/*
 * Stores a car's livery as a file of the account and keeps a download URL for it fresh. StartCycle
 * takes one of three ways: no hosting needed, file already uploaded, or encode and upload first;
 * the last two run a LiveryUrlCycle, which fetches the URL and polls for its expiry. currentCycle
 * is the running cycle, and EndCycle moves it to lastCycle so that an unexpired URL can be used
 * again. The profile's uploadedLiveryCache records which livery the account holds, and StartCycle
 * compares against it.
 */
#include "backend/livery_server.h"

#include "backend/account_storage.h"
#include "car/assembly/car_structure.h"
#include "car/assembly/livery_image_bytes.h"
#include "car/assembly/livery_requests.h"
#include "data/data_manager.h"
#include "engine/base/clock.h"
#include "engine/base/log.h"
#include "engine/net/http_client.h"

#include <vector>

namespace cs {
namespace {

AccountStorage* Storage() {
  AccountStorage* storage = AccountStorage::Current();
  // A storage that is not signed in counts as missing, so callers need a single null test.
  return storage && storage->IsAuthenticated() ? storage : nullptr;
}

std::shared_ptr<PlayerData> Player() {
  return DataManager::Ins().playerData;
}

// Hosted livery downloads in flight; a car that is gone simply ignores its answer.
std::vector<NetRequest>& Downloads() {
  static std::vector<NetRequest> requests;
  return requests;
}

/// "host" or "host:port" of an http(s) URL.
std::string AuthorityOf(const std::string& url) {
  const std::size_t scheme = url.find("://");
  if (scheme == std::string::npos) return {};
  const std::size_t start = scheme + 3;
  // The authority ends at the first slash, question mark or hash, or else with the text. For an
  // https URL "://" is found at index 5, so start is 8.
  const std::size_t end = url.find_first_of("/?#", start);
  return url.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

}  // namespace

float LiveryServer::Now() {
  return static_cast<float>(Clock::Current().UnscaledTime());
}

void LiveryUrlCycle::Start(std::function<void()> callback) {
  GetUrl(std::move(callback));
  StartLooper();
}

void LiveryUrlCycle::Restart() {
  StartLooper();
}

void LiveryUrlCycle::StartLooper() {
  // The old check is ended first, or a restart would leave two running. The next line uses
  // shared_from_this, so a cycle must already be owned by a shared_ptr.
  if (looper) looper->Interrupt();
  looper = Updater::Later(UpdaterAction::Of(shared_from_this(), &LiveryUrlCycle::__CheckUpdateUrl), -1);
}

void LiveryUrlCycle::Stop() {
  // Listeners do not survive a stop: after Restart they have to be connected again.
  OnUrlChanged.Clear();
  if (looper) looper->Interrupt();
  looper.reset();
}

bool LiveryUrlCycle::IsValid() const {
  return !url.empty() && LiveryServer::Now() < expireTime;
}

void LiveryUrlCycle::GetUrl(std::function<void()> callback) {
  AccountStorage* storage = Storage();
  if (!storage) {
    // Moving the expiry on makes the looper try again later: at 100 s, the next attempt comes
    // after 103 s. The callback still runs, so whoever waits for it is not held up.
    expireTime = LiveryServer::Now() + kRetryDelay;
    if (callback) callback();
    return;
  }
  // Keeps __CheckUpdateUrl from sending another request every frame while this one is out; the
  // reply clears it on success and on failure.
  updating = true;
  std::weak_ptr<LiveryUrlCycle> weak = weak_from_this();
  storage->ListFiles([weak, callback = std::move(callback)](const std::optional<BackendError>& error,
                                                            const std::vector<AccountFile>& files) {
    const auto self = weak.lock();
    // A cycle dropped in the meantime ends here, and its callback does not run.
    if (!self) return;
    self->updating = false;
    if (error) {
      self->expireTime = LiveryServer::Now() + kRetryDelay;
      if (callback) callback();
      Log::Error("Livery URL fetch failed: {}", error->message);
      return;
    }
    for (const AccountFile& file : files) {
      if (file.name != LiveryServer::kFileName) continue;
      self->url = file.url;
      self->expireTime = LiveryServer::Now() + kUrlLifetime;
      // Called after url and expireTime are both set, so listeners read the new values, and before
      // the callback.
      self->OnUrlChanged.Invoke();
      if (callback) callback();
      return;
    }
    // The listing came but holds no such file. Clearing the URL makes IsValid false, and the
    // looper asks again after the retry delay.
    self->url.clear();
    self->expireTime = LiveryServer::Now() + kRetryDelay;
    if (callback) callback();
  });
}

void LiveryUrlCycle::__CheckUpdateUrl() {
  // A refresh passes no callback; listeners learn of the new URL through OnUrlChanged.
  if (LiveryServer::Now() > expireTime && !updating) GetUrl(nullptr);
}

bool LiveryServer::IsNeeded(const CarData& car) {
  const std::size_t body = car.bodyDecal ? car.bodyDecal->BinaryLength() : 0;
  const std::size_t window = car.windowDecal ? car.windowDecal->BinaryLength() : 0;
  // The limit applies to the sum and is inclusive: 500 and 400 bytes are hosted, 500 and 399 are
  // not. A missing decal counts as 0.
  return body + window >= kHostedSize;
}

void LiveryServer::CheckServerFileInfo() {
  AccountStorage* storage = Storage();
  if (serverFileChecked || !storage) return;
  serverFileChecked = true;  // before the reply: a failure is not tried again in this run
  storage->GetUserData(
      {kInfoKey}, [](const std::optional<BackendError>& error, std::map<std::string, std::string> records) {
        if (error) {
          Log::Error("Reading the hosted livery record failed: {}", error->message);
          return;
        }
        const auto player = Player();
        if (!player) return;
        const auto found = records.find(kInfoKey);
        const auto info = found == records.end() ? std::nullopt : ServerLiveryInfo::Parse(found->second);
        // A missing or unreadable record empties the cache, so StartCycle finds no match and
        // uploads again.
        player->uploadedLiveryCache = info ? info->ToString() : std::string();
      });
}

std::optional<ServerLiveryInfo> LiveryServer::GetUploadedLiveryInfo() {
  const auto player = Player();
  if (!player || player->uploadedLiveryCache.empty()) return std::nullopt;
  return ServerLiveryInfo::Parse(player->uploadedLiveryCache);
}

void LiveryServer::RecordServerFileInfo(const ServerLiveryInfo& info) {
  AccountStorage* storage = Storage();
  if (!storage) return;
  storage->UpdateUserData({{kInfoKey, info.ToString()}}, {}, [](const std::optional<BackendError>& error) {
    if (error) Log::Error("Recording the hosted livery failed: {}", error->message);
  });
}

void LiveryServer::StartCycle(CarStructure& car, std::function<void()> callback) {
  // Must come first: it moves the running cycle into lastCycle, which the test for reuse below
  // reads.
  EndCycle();
  const std::shared_ptr<CarData> data = car.data();
  if (!data || !IsNeeded(*data)) {
    if (callback) callback();
    return;
  }
  const ServerLiveryInfo info = data->GetServerLiveryInfo();
  if (info == GetUploadedLiveryInfo()) {
    // The account already holds this livery, so nothing is uploaded. An unexpired URL is taken
    // over without a fetch; otherwise a new cycle asks for one.
    if (lastCycle && !lastCycle->url.empty() && Now() < lastCycle->expireTime) {
      currentCycle = lastCycle;
      currentCycle->Restart();
      if (callback) callback();
    } else {
      currentCycle = std::make_shared<LiveryUrlCycle>(data);
      currentCycle->Start(std::move(callback));
    }
    return;
  }
  AccountStorage* storage = Storage();
  if (!storage) {
    if (callback) callback();
    return;
  }
  std::vector<std::uint8_t> bytes = LiveryImageBytes::EncodeLiveryToImageBytes(car);
  storage->UploadFile(kFileName, std::move(bytes),
                      [data, info, callback = std::move(callback)](const std::optional<std::string>& error) {
                        if (error) {
                          // The car goes online with its layer bytes rather than leaving the player waiting.
                          Log::Warning("Livery upload failed, the car goes online without it: {}", *error);
                          if (callback) callback();
                          return;
                        }
                        // Set only once the upload has succeeded. Set earlier, a failed upload
                        // would look like a match and the next StartCycle would skip it.
                        if (const auto player = Player()) player->uploadedLiveryCache = info.ToString();
                        RecordServerFileInfo(info);
                        currentCycle = std::make_shared<LiveryUrlCycle>(data);
                        currentCycle->Start(callback);
                      });
}

void LiveryServer::EndCycle() {
  // Returning here keeps lastCycle when EndCycle is called twice in a row.
  if (!currentCycle) return;
  currentCycle->Stop();
  lastCycle = currentCycle;
  currentCycle.reset();
}

void LiveryServer::InstallDownloads(HttpClient& http, const std::string& backendUrl) {
  // The client is captured by reference, so it must outlive this function; Reset installs an empty
  // one in its place.
  LiveryDownloads::Install(
      [&http](const std::string& url, LiveryDownloads::Done done) {
        auto& requests = Downloads();
        // Finished requests are dropped whenever a new one starts, which keeps the list from
        // growing.
        std::erase_if(requests, [](const NetRequest& r) { return !r.Pending(); });
        requests.push_back(http.Get(url, [done = std::move(done)](HttpResponse& response) {
          done(response.Ok(), std::move(response.body), response.error);
        }));
      },
      AuthorityOf(backendUrl));
}

void LiveryServer::Reset() {
  // Runs before lastCycle is cleared, because it puts the stopped cycle there.
  EndCycle();
  lastCycle.reset();
  serverFileChecked = false;
  Downloads().clear();
  LiveryDownloads::Install({}, {});
}

}  // namespace cs
