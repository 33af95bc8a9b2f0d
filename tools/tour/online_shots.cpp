#include "engine/scene/world.h"
#include "online/lobby.h"
#include "online/online_manager.h"
#include "online/screens/net_main.h"
#include "online/screens/region_chooser.h"
#include "support/ui_driver.h"
#include "tour.h"
#include "ui/screens/page_manager.h"

#include <vector>

namespace cs::tour {
namespace {

template <class T>
T* Find(World& world) {
  std::vector<T*> found;
  world.FindAll(found);
  return found.empty() ? nullptr : found.front();
}

/// The entry screen with a region list known; the probes get no answer here, so pings read "...".
void OpenEntry(test::GameHarness& game) {
  test::UiDriver driver(game);
  // Through the main screen, as a player comes, so that the player's car is built to stand on the turntable.
  driver.WaitForScene("Scenes/UI/Main");
  driver.Frames(2);
  auto& manager = Online::OnlineManager::Ins();
  manager.OnRegions(Online::GetAvaliableRegionsResult{
      "tour",
      {"EastUs", "WestUs", "NorthEurope", "JapanEast"},
      {Online::Region::EastUs, Online::Region::WestUs, Online::Region::NorthEurope, Online::Region::JapanEast}});
  manager.OnProbeServers(std::vector<Online::QosServer>{}, "");
  PageManager::LoadScene(Online::NetMain::ScenePath);
  driver.WaitForScene(Online::NetMain::ScenePath);
  driver.Frames(20);
}

void Chooser(test::GameHarness& game) {
  OpenEntry(game);
  test::UiDriver driver(game);
  if (auto* chooser = Find<Online::RegionChooser>(game.GetWorld())) {
    // Pings as the probe would report them, so that the colour bands show.
    const int pings[] = {86, 140, 35, 260};
    for (std::size_t i = 0; i < chooser->regions.size() && i < 4; ++i) chooser->regions[i]->SetPing(pings[i]);
    chooser->AutoChoose();
  }
  driver.Frames(10);
}

void CheckedIn(test::GameHarness& game) {
  // A server is already held, so the screen checks in at once; the reply is taken as a success.
  Online::Lobby::Ins().SetServer("127.0.0.1", 9, 9, 0);
  OpenEntry(game);
  test::UiDriver driver(game);
  if (auto* page = Find<Online::NetMain>(game.GetWorld())) page->__VersionChecked(Quarlo::Net::FailCode::Success);
  driver.Frames(40);
}

}  // namespace

void AddOnlineShots(std::vector<Shot>& shots) {
  for (const auto& [suffix, width, height] : {std::tuple{"", 1280, 720}, std::tuple{"-narrow", 1024, 768}}) {
    test::HarnessOptions options;
    options.draw = true;
    options.width = width;
    options.height = height;
    shots.push_back({"online", std::string("entry-regions") + suffix, options, Chooser});
    shots.push_back({"online", std::string("entry-main") + suffix, options, CheckedIn});
  }
}

}  // namespace cs::tour
