#pragma once
// The administrators' statistics pane: for every region, the live load of its room server (rooms, players,
// processor and memory, lobby and game traffic), asked for every 5 s over a socket of the pane's own, with a
// total row under them. Opened from the main screen's administrator button; lives until its close button.
#include "engine/net/ip_endpoint.h"
#include "engine/net/udp_socket.h"
#include "engine/scene/component.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "online/online_calls.h"
#include "online/statist/statist_data.h"
#include "ui/framework/list_view.h"

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace cs {
class NetPoller;
}

namespace cs::Online {

/// The six texts of one row, and whether its load is drawn in red.
struct StatistRowTexts {
  std::string name, players, rooms, load, lobby, game;
  bool overloaded = false;
};
StatistRowTexts RowTextsOf(const StatistData& row);

/// One row: region name, players, rooms, load, lobby traffic and game traffic over a background that is opaque
/// while selected.
class StatistListItem : public AbstractListItem<StatistData> {
 public:
  Ref<ui::Text> nameText, playersText, roomsText, loadText, lobbyText, gameText;
  Ref<ui::Image> bg;
  Ref<ui::Button> button;
  /// The load text's own colour, used while the processor is not over 90 %.
  Vec4 loadOriginColor{1, 1, 1, 1};

  void SetData(const StatistData& row, int index) override;
  void SetSelected(bool selected) override;

 protected:
  void OnCreate() override;
};

class StatistPane : public Component {
 public:
  static constexpr const char* PREFAB_PATH = "UI/StatistPane";
  static constexpr const char* ROW_PATH = "UI/StatistPane/Row";
  static constexpr float RequestInterval = 5;    // s between request passes
  static constexpr float FirstRequestDelay = 1;  // s after a server is found
  static constexpr std::size_t ReadingLength = 1024;
  /// The word the room servers ask of a statistics request: nine lower-case letters, shared with them.
  static inline std::string AccessWord = "quaddrive";
  /// The network the pane's socket lives on; the app gives it once.
  static inline NetPoller* network = nullptr;
  /// Where the regions and their servers are asked for: the backend's discovery unless a test or tool puts
  /// its own in place.
  static inline std::function<void(OnlineCalls::RegionsDone)> regionSource;
  static inline std::function<void(Region, OnlineCalls::ServerDone, OnlineCalls::ErrorText, OnlineCalls::ErrorText)>
      serverSource;

  Ref<StatistListItem> originItem;
  Ref<ui::Button> closeButton;
  ListView<StatistListItem, StatistData> listView;

  std::vector<Region> regionList;
  std::vector<StatistData> dataList;
  std::map<Region, IpEndpoint> serverRemotes;
  bool valid = false;
  /// Seconds until the next request pass; -1 while none is planned.
  float nextUpdateTime = -1;

  /// Opens the pane over the current screen.
  static StatistPane& Show();

  // The discovery answers, apart from the calls so that tests can feed them.
  void OnRegions(const std::optional<GetAvaliableRegionsResult>& result);
  void OnServer(const GetServerRemoteResult& server);
  /// Takes one datagram that reached the pane's socket.
  void OnDatagram(std::span<const std::uint8_t> datagram, IpEndpoint from);

  bool HasSocket() const { return socket_ != nullptr; }
  IpEndpoint LocalEndpoint() const { return socket_ ? socket_->LocalEndpoint() : IpEndpoint{}; }
  void __Close();

 protected:
  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  void Open();
  void Dispose();
  void FindServers();
  void SendRequests();
  void SendRequest(Region region, std::int32_t index, IpEndpoint to);
  void ReadReply(Quarlo::Net::Packet& packet, IpEndpoint from);
  void RecountTotal();
  void ShowRows();

  std::unique_ptr<UdpSocket> socket_;
  std::unique_ptr<Quarlo::Net::ReadingPacket> readingPacket_;
  /// Which opening the discovery answers belong to: an answer for an earlier one is dropped.
  int opening_ = 0;
};

}  // namespace cs::Online
