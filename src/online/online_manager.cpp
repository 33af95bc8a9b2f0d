/*
 * Joins two separate replies, the region list and the probe servers, into one ready state. Init
 * sends both requests, each reply handler stores its part, and TryFinish runs after either, so
 * they may arrive in any order. Once both are there it builds the latency probe and restores the
 * player's stored region. Attach has to come before the first Ins, which throws without a network.
 */
#include "online/online_manager.h"

#include "data/setting_data.h"
#include "engine/base/log.h"
#include "online/online_dialogs.h"
#include "online/udp_connector.h"

#include <stdexcept>

namespace cs::Online {
namespace {

NetPoller* g_net = nullptr;
std::unique_ptr<OnlineManager>& Instance() {
  static std::unique_ptr<OnlineManager> instance;
  return instance;
}

}  // namespace

void OnlineManager::Attach(NetPoller& net) {
  g_net = &net;
}

OnlineManager& OnlineManager::Ins() {
  auto& instance = Instance();
  if (!instance) {
    if (!g_net) throw std::logic_error("OnlineManager: no network attached");
    instance.reset(new OnlineManager(*g_net));
  }
  return *instance;
}

void OnlineManager::Reset() {
  Instance().reset();
}

void OnlineManager::Init() {
  if (initing || isInited_) return;
  initing = true;
  answers_ = 0;
  OnlineCalls::GetAvaliableRegions([this](const auto& result) { OnRegions(result); });
  OnlineCalls::ListProbeServers(
      [this](const auto& servers, const std::string& error) { OnProbeServers(servers, error); });
}

void OnlineManager::Ping() {
  Init();
  if (qos_) qos_->TryPing();
}

int OnlineManager::GetPing(Region region) const {
  if (!qos_) return -1;
  const QosQuality* quality = qos_->GetQuality(std::string(RegionName(region)));
  if (!quality || quality->AvgPing() < 0) return -1;
  // Halves go to the even neighbour: 42.5 gives 42 and 43.5 gives 44.
  return static_cast<int>(RoundHalfEven(quality->AvgPing()));
}

void OnlineManager::SetChoosedRegion(Region region) {
  // Repeating the current choice writes nothing; after ClearChoose even the same region is saved
  // again.
  if (!isRegionChoosed_ || region != choosedRegion) {
    SettingData::Instance().ChoosedRegion = std::string(RegionName(region));
    SettingData::Save();
  }
  choosedRegion = region;
  isRegionChoosed_ = true;
}

void OnlineManager::OnRegions(const std::optional<GetAvaliableRegionsResult>& result) {
  ++answers_;
  if (!result) {
    // Lets a later Init send both requests again.
    initing = false;
    return;
  }
  buildId_ = result->BuildId;
  regionStrings_ = result->regionStrings;
  regionSet_ = result->regionSet;
  TryFinish();
}

void OnlineManager::OnProbeServers(const std::optional<std::vector<QosServer>>& servers, const std::string& error) {
  ++answers_;
  if (!servers) {
    initing = false;
    Log::Error("Probe servers: {}", error);
    OnlineDialogs::Show(error);
    return;
  }
  qosServers = servers;
  TryFinish();
}

void OnlineManager::TryFinish() {
  if (regionSet_.empty() || !qosServers) return;
  initing = false;
  isInited_ = true;
  std::vector<QosServer> kept;
  for (const auto& server : *qosServers) {
    if (regionStrings_.contains(server.region)) kept.push_back(server);
  }
  // The old probe is destroyed before its successor is built on the same poller.
  qos_.reset();
  qos_ = std::make_unique<QosCounter>(net_, std::move(kept));
  isRegionChoosed_ = false;
  const std::string& stored = SettingData::Instance().ChoosedRegion;
  // A stored name that is not on offer, or that RegionFromName does not know, leaves no region
  // chosen.
  if (regionStrings_.contains(stored)) {
    if (const auto region = RegionFromName(stored)) SetChoosedRegion(*region);
  }
}

}  // namespace cs::Online
