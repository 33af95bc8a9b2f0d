#pragma once
// The gate in front of the rewarded videos: how many a day, how long between two, and the hand-back of their
// reward and close events to the main thread with the sound muted meanwhile. The video client itself lives above
// the garage and plugs in through IRewardedVideo; the house advert stands in whenever it has nothing loaded.
#include "engine/base/clock.h"

#include <cstdint>
#include <functional>

namespace cs {

class Camera;
class Node;

/// A rewarded-video client as the gate sees it. Its callbacks may come on any thread.
class IRewardedVideo {
 public:
  virtual ~IRewardedVideo() = default;
  /// A video is loaded and may be shown now.
  virtual bool IsAdReady() = 0;
  /// Starts a load unless one is held or running.
  virtual void CheckLoad() = 0;
  /// Plays the held video: `success` when the player earned the reward, `close` whenever it goes away.
  virtual void ShowRewardedAd(std::function<void()> success, std::function<void()> close) = 0;
};

/// What the garage asks of the billboard clients. Installed by the app; without one the garage has no billboards.
class IGarageAds {
 public:
  virtual ~IGarageAds() = default;
  /// Puts the garage's billboard slots into the room; taps on them pass the UI only over `tapSurface`.
  virtual void BuildBillboards(Node& room, Node& tapSurface) = 0;
  /// Lets the chosen billboard client see through the garage camera.
  virtual void AddLooper(Camera& camera) = 0;
  virtual void StartAutoRefresh() = 0;
  virtual void StopAutoRefresh() = 0;

  static IGarageAds* Installed() { return installed_; }
  static void Install(IGarageAds* ads) { installed_ = ads; }

 private:
  static inline IGarageAds* installed_ = nullptr;
};

/// The day's video budget and the wait between videos, kept in the profile. One for the whole run.
class AdsManager {
 public:
  static constexpr int MAX_VIDEO = 12;          // videos a day
  static constexpr int ITEM_COUNT = 5;          // videos a day that may fall back to the house advert
  static constexpr double COUNT_DOWN = 300.0;   // s, the wait the store sets after each watched video
  static constexpr double kNewDayHours = 18.0;  // h after the period's start that count as a new period

  static AdsManager& Ins();

  /// May a video be offered now. A new day of the year restarts the count (and saves) and answers false.
  bool IsWaitEnough();
  /// Seconds until the next video; negative once the wait is over. A loaded video shortens the wait to the
  /// remote interval.
  double GetCountDown();
  bool IsVideoReady();
  /// True while fewer than ITEM_COUNT videos were watched in the period, afterwards only with a video loaded.
  bool IsReady();
  /// Shows a video when IsReady, otherwise runs `close` at once.
  void ShowAds(std::function<void()> reward, std::function<void()> close);
  /// A loaded video with the sound muted, or the house advert.
  void ShowVideoAds(std::function<void()> reward, std::function<void()> close);
  void CheckLoad();

  /// The video client; null: only the house advert. Not owned.
  static void SetVideoClient(IRewardedVideo* client) { Ins().client_ = client; }
  static IRewardedVideo* VideoClient() { return Ins().client_; }
  /// Seconds between videos when one is loaded; the remote ad settings change it.
  static inline std::int32_t videoIntervalSeconds = 30;

 private:
  void MainThreadRewardHandler();
  void MainThreadCloseHandler();

  float _backupAudioVolume = 1;
  std::function<void()> _rewardCallback, _closeCallback;
  IRewardedVideo* client_ = nullptr;
};

/// Day of the year (1…366) of a tick count.
int DayOfYear(Ticks ticks);

}  // namespace cs
