#pragma once
// What the run knows of online hosting: the regions on offer, the latency probe over their probe servers, and
// the player's chosen region, which it keeps in the device settings.
#include "online/online_calls.h"
#include "online/qos_counter.h"

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace cs::Online {

class OnlineManager {
 public:
  /// The single instance, made on first use. Needs the network, given once with Attach.
  static OnlineManager& Ins();
  static void Attach(NetPoller& net);
  /// Drops the instance (tests).
  static void Reset();

  /// Asks for the region list and the probe servers, unless a request runs or both have arrived.
  void Init();
  /// Init, then lets the probe send its next pass.
  void Ping();
  /// The region's mean probe time in ms, rounded halves to even; -1 without a probe or an answer.
  int GetPing(Region region) const;
  void SetChoosedRegion(Region region);
  void ClearChoose() { isRegionChoosed_ = false; }
  bool ContainsRegion(Region region) const { return regionSet_.contains(region); }
  bool ContainsRegion(const std::string& name) const { return regionStrings_.contains(name); }

  bool IsInited() const { return isInited_; }
  bool IsRegionChoosed() const { return isRegionChoosed_; }
  Region ChoosedRegion() const { return choosedRegion; }
  const std::string& BuildId() const { return buildId_; }
  const std::set<Region>& Regions() const { return regionSet_; }
  QosCounter* Qos() { return qos_.get(); }

  // The two replies, apart from the calls so that tests can feed them.
  void OnRegions(const std::optional<GetAvaliableRegionsResult>& result);
  void OnProbeServers(const std::optional<std::vector<QosServer>>& servers, const std::string& error);

 private:
  explicit OnlineManager(NetPoller& net) : net_(net) {}
  void TryFinish();

  NetPoller& net_;
  std::unique_ptr<QosCounter> qos_;
  bool initing = false;
  int answers_ = 0;
  bool isInited_ = false;
  bool isRegionChoosed_ = false;
  std::string buildId_;
  Region choosedRegion = Region::EastUs;
  std::set<std::string> regionStrings_;
  std::set<Region> regionSet_;
  std::optional<std::vector<QosServer>> qosServers;
};

}  // namespace cs::Online
