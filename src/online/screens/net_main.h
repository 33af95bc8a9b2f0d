#pragma once
// The online entry screen: waits for the region list, picks or asks for a region, finds that region's room
// server, checks in, and then offers Join, Match and Back.
#include "engine/scene/component.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "online/online_calls.h"
#include "wire/lobby_protocol.h"

#include <string>

namespace cs::Online {

class Lobby;
class OnlineManager;
class RegionChooser;

class NetMain : public Component {
 public:
  static constexpr const char* ScenePath = "Scenes/UI/NetMain";
  static constexpr int MaxCheckinTries = 4;

  Ref<ui::Button> joinButton, matchButton, backButton, regionButton, settingButton;
  Ref<Node> tip;
  Ref<Node> matchPane;
  Ref<RegionChooser> regionChooser;
  Ref<ui::Text> regionText, pingText;
  Ref<Node> carLocator;
  Lobby* lobby = nullptr;
  OnlineManager* onlineManager = nullptr;

  bool netmainInited = false;
  float initTimeout = 30;
  bool disposed = false;
  bool isDoingCheckin = false;
  int retryCheckTimes = 0;

  void __Join();
  void __Match();
  void __Back();
  void __RegionClick();
  void __RegionSelected();
  void ShowSetting();
  void UpdateRegionPing();
  void ConnectServer(Region region);
  void ServerDetails(const GetServerRemoteResult& result);
  void BuildServerConnection(const std::string& address, Region region);
  void Checkin();
  void RetryCheckin();
  void __VersionChecked(Quarlo::Net::FailCode code);
  void OpenMain();
  /// The progress panel with `line` and " ...".
  void ShowTip(const std::string& line);

 protected:
  void OnCreate() override;
  void OnStart() override;
  void Update() override;
  void OnDestroy() override;
  void OnApplicationPause(bool paused) override;

 private:
  void OpenChooser();
  int serverPortLobby_ = 0;
  int serverPortGame_ = 0;
};

}  // namespace cs::Online
