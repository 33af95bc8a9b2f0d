/*
 * Decides when the player may watch a rewarded ad and runs it. The waiting time and daily count
 * live in the player data, which IsWaitEnough rolls over on a new day or period and GetCountDown
 * measures against the local clock. ShowAds plays a video if the client has one and otherwise may
 * use the static canvas. For a video, the callbacks wait in members until the client reports back,
 * and the updater then runs them.
 */
#include "garage/ads_manager.h"

#include "core/updater.h"
#include "data/data_manager.h"
#include "data/player_data.h"
#include "engine/audio/audio_system.h"
#include "engine/base/log.h"
#include "garage/ui_store.h"

#include <chrono>

namespace cs {
namespace {

constexpr Ticks kTicksPerDay = Ticks{24} * 3600 * kTicksPerSecond;
// Days from 0001-01-01 to 1970-01-01 in the proleptic Gregorian calendar.
constexpr std::int64_t kDaysToUnixEpoch = kUnixEpochTicks / kTicksPerDay;
constexpr Ticks kNewDayNudge = 500'000;       // 0.05 s: the first check of a day answers false
constexpr Ticks kClockBackNudge = 1'000'000;  // 0.1 s before now when the clock went back
constexpr Ticks kNewPeriodNudge = 1'000'000;  // 0.1 s: a video at once in a new period
constexpr double kLongestWait = 600.0;        // s: a wait beyond this is pulled back to COUNT_DOWN

Ticks Now() {
  return Clock::Current().LocalNow();
}

Ticks TicksOf(double seconds) {
  return static_cast<Ticks>(seconds * static_cast<double>(kTicksPerSecond));
}

}  // namespace

int DayOfYear(Ticks ticks) {
  using namespace std::chrono;
  Ticks days = ticks / kTicksPerDay;
  // Division rounds towards zero, so a negative count with a remainder needs one day less: -1 tick
  // belongs to day -1, not day 0.
  if (ticks < 0 && ticks % kTicksPerDay != 0) --days;
  const sys_days day{std::chrono::days{days - kDaysToUnixEpoch}};
  const year_month_day date{day};
  // Counts from 1: 1 January gives 1 and 1 February gives 32.
  return static_cast<int>((day - sys_days{date.year() / January / 1}).count()) + 1;
}

AdsManager& AdsManager::Ins() {
  static AdsManager instance;
  return instance;
}

bool AdsManager::IsWaitEnough() {
  auto pd = DataManager::Ins().playerData;
  if (!pd) return false;
  const Ticks now = Now();
  if (DayOfYear(now) != DayOfYear(pd->lastAdsDate)) {
    pd->todayAdsTimes = 0;
    pd->lastAdsDate = now;
    pd->nextReadyAdsTime = now + kNewDayNudge;
    DataManager::Ins().Save(true);
    return false;
  }
  if (pd->todayAdsTimes >= MAX_VIDEO) return false;
  // Asks for a video while the wait still runs, so that one may be loaded by the time it ends.
  CheckLoad();
  const Ticks sincePeriodStart = now - pd->lastAdsDate;
  // The negative span is kept for the rest of this call, so a clock set back does not open a new
  // period.
  if (sincePeriodStart < 0) pd->lastAdsDate = now - kClockBackNudge;
  if (sincePeriodStart > TicksOf(kNewDayHours * 3600)) {
    pd->todayAdsTimes = 0;
    pd->nextReadyAdsTime = now + kNewPeriodNudge;
    return true;
  }
  return GetCountDown() < 0;
}

// Seconds until the next ad, negative once it is due. Without player data it gives 0, which
// IsWaitEnough takes as not yet. This is no pure query: an overlong wait rewrites the stored time.
double AdsManager::GetCountDown() {
  auto pd = DataManager::Ins().playerData;
  if (!pd) return 0;
  const Ticks now = Now();
  Ticks next = pd->nextReadyAdsTime;
  if (IsVideoReady()) next += TicksOf(videoIntervalSeconds - COUNT_DOWN);
  const double span = static_cast<double>(next - now) / static_cast<double>(kTicksPerSecond);
  if (span > kLongestWait) pd->nextReadyAdsTime = now + TicksOf(COUNT_DOWN);
  return span;
}

bool AdsManager::IsVideoReady() {
  return client_ && client_->IsAdReady();
}

bool AdsManager::IsReady() {
  auto pd = DataManager::Ins().playerData;
  // The first ITEM_COUNT ads of the day need no video, because ShowVideoAds can fall back to the
  // static canvas.
  if (pd && pd->todayAdsTimes < ITEM_COUNT) return true;
  return IsVideoReady();
}

void AdsManager::CheckLoad() {
  if (client_ && !client_->IsAdReady()) client_->CheckLoad();
}

void AdsManager::ShowAds(std::function<void()> reward, std::function<void()> close) {
  if (IsReady()) {
    ShowVideoAds(std::move(reward), std::move(close));
  } else if (close) {
    // With nothing to show, the caller still gets its close, but no reward.
    close();
  }
}

void AdsManager::ShowVideoAds(std::function<void()> reward, std::function<void()> close) {
  if (IsVideoReady()) {
    // Stored before the ad starts, because the handlers take them from these members. There is
    // room for one pair, so one video at a time.
    _rewardCallback = std::move(reward);
    _closeCallback = std::move(close);
    AudioSystem& audio = AudioSystem::Current();
    // Muted for the length of the video; MainThreadCloseHandler puts this volume back.
    _backupAudioVolume = audio.MasterVolume();
    audio.SetMasterVolume(0);
    client_->ShowRewardedAd([this] { MainThreadRewardHandler(); }, [this] { MainThreadCloseHandler(); });
    return;
  }
  UIStaticAdsCanvas::Show([reward = std::move(reward), close = std::move(close)](bool completed) {
    if (completed && reward) reward();
    if (close) close();
  });
}

void AdsManager::MainThreadRewardHandler() {
  Log::Info("[RewardAds] __MainThreadRewardHandler");
  Updater::Later(UpdaterAction([this] {
                   Log::Info("[RewardAds] __Later MainThreadRewardHandler");
                   // Taken out and cleared before the call, so a reward that starts another ad
                   // does not have its new callback wiped.
                   auto reward = std::move(_rewardCallback);
                   _rewardCallback = nullptr;
                   if (reward) reward();
                 }),
                 0);
}

void AdsManager::MainThreadCloseHandler() {
  Updater::Later(UpdaterAction([this] {
                   // Restored before the callback, so whatever `close` starts is heard at the old
                   // volume.
                   AudioSystem::Current().SetMasterVolume(_backupAudioVolume);
                   auto close = std::move(_closeCallback);
                   _closeCallback = nullptr;
                   if (close) close();
                 }),
                 0);
}

}  // namespace cs
