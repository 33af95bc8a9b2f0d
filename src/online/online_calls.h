#pragma once
// Server discovery through the backend: the regions on offer, and the address and two ports of a running room
// server in a region (found through the backend's cloud functions, or started by a hosting request).
#include "engine/base/json_value.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace cs {
class BackendService;
}

namespace cs::Online {

/// The backend's hosting regions that this game knows; the first is the default.
enum class Region : std::int32_t { EastUs = 0, WestUs = 1, NorthEurope = 2, JapanEast = 3, SoutheastAsia = 4 };

std::string_view RegionName(Region region);
std::optional<Region> RegionFromName(std::string_view name);
const std::vector<Region>& AllRegions();

struct GetAvaliableRegionsResult {
  std::string BuildId;
  std::set<std::string> regionStrings;
  std::set<Region> regionSet;
};

struct GetServerRemoteResult {
  std::string IPV4Address;
  std::int32_t PortLobby = 0;
  std::int32_t PortGame = 0;
  Region region = Region::EastUs;
};

/// One latency probe server: the region it stands for and its host, with the echo port.
struct QosServer {
  std::string region;
  std::string host;
  std::uint16_t port = 3075;
};

class OnlineCalls {
 public:
  using RegionsDone = std::function<void(const std::optional<GetAvaliableRegionsResult>& result)>;
  using ServerDone = std::function<void(const GetServerRemoteResult& result)>;
  using ErrorText = std::function<void(const std::string& text)>;
  using ProbesDone =
      std::function<void(const std::optional<std::vector<QosServer>>& servers, const std::string& error)>;

  static constexpr std::int32_t LobbyV = 11;
  /// The build of the room-server program, from the last region list.
  static inline std::string BuildId;
  /// The backend the calls go to; none leaves every call unanswered but for its error.
  static inline std::function<BackendService*()> backend;
  /// Opens the update prompt when the region list says the game is too old.
  static inline std::function<void()> askUpdate;

  static void GetAvaliableRegions(const RegionsDone& callback);
  static void GetServerRemote(Region region, const ServerDone& callback, const ErrorText& serverError,
                              const ErrorText& regionError);
  static void GetServer(Region region, const std::string& sessionId, const ServerDone& callback,
                        const ErrorText& serverError, const ErrorText& regionError);
  static void RequestServer(Region region, const std::string& sessionId, const ServerDone& callback,
                            const ErrorText& serverError, const ErrorText& regionError);
  /// The backend's latency probe servers, one per region.
  static void ListProbeServers(const ProbesDone& callback);
  /// "a.b.c" of a·10000 + b·100 + c.
  static std::string GetVersionString(int version);

  // The reply handlers, apart from the calls so that tests can feed them replies.
  static std::optional<GetAvaliableRegionsResult> ReadRegions(const JsonValue& result);
  static void ReadServerSummaries(Region region, const JsonValue& result, const ServerDone& callback,
                                  const ErrorText& serverError, const ErrorText& regionError);
  static void ReadServerDetails(Region region, const JsonValue& result, const ServerDone& callback,
                                const ErrorText& regionError);
  /// Lobby and Game ports from a "Ports" array, names compared without regard to case.
  static void ReadPorts(const JsonValue& ports, GetServerRemoteResult& result);
};

/// A new random session id in the standard text form of a GUID.
std::string NewSessionId();

}  // namespace cs::Online
