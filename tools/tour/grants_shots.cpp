/*
 * Appends shots of screens whose content comes from a backend. Each lambda starts its own
 * LiveService, signs a player in to it, sets up the state on that service or through it, and then
 * opens the screen that shows it. The service is declared before the account, so it is destroyed
 * after it. Replies and scene loads take an unknown number of frames, so these steps wait on
 * conditions with RunUntil, while fixed frame counts only let the picture settle.
 */
#include "backend/backend_service.h"
#include "backend/blacklist_canvas.h"
#include "backend/livery_server.h"
#include "car/assembly/car_structure.h"
#include "car/assembly/main_car.h"
#include "data/car_data.h"
#include "data/data_manager.h"
#include "data/player_data.h"
#include "engine/scene/world.h"
#include "livery/model/car_decal.h"
#include "livery/model/decal_data.h"
#include "support/live_service.h"
#include "support/ui_driver.h"
#include "tour.h"
#include "ui/framework/message_box.h"
#include "ui/screens/page_main.h"
#include "ui/screens/page_manager.h"
#include "walk.h"

#include <memory>
#include <vector>

namespace cs::tour {
namespace {

/// The main screen, the driver named, signed in to a service of its own.
std::unique_ptr<test::SignedIn> SignedInOnMain(test::GameHarness& game, test::LiveService& service,
                                               const std::string& device) {
  // Callers take a null result as a failed sign-in and leave the shot at once.
  NameDriver(game);
  return test::SignIn(game, service, device);
}

// Turns a call with a callback into a blocking step: the game runs on until the callback sets the
// flag. The reply's contents are ignored, so the caller does not learn whether the request
// succeeded. The callback writes to a local by reference, so the wait has to come before the
// return.
void Call(test::GameHarness& game, BackendService& backend, const std::string& name, const std::string& body) {
  bool done = false;
  backend.Call(name, body, [&](const auto&, const auto&) { done = true; });
  test::RunUntil(game, [&] { return done; });
}

/// A stripe of coloured squares across the body: enough layers to be hosted.
std::optional<std::vector<std::uint8_t>> StripeLivery() {
  std::vector<std::shared_ptr<DecalData>> layers;
  for (int i = 0; i < 60; ++i) {
    auto leaf = std::make_shared<DecalData>();
    leaf->id = 1;
    leaf->sx = leaf->sy = 6;
    // The squares run from x = -0.9 at i = 0 to 0.87 at i = 59, while y cycles through -0.12, 0
    // and 0.12, giving three staggered rows.
    leaf->Position({-0.9f + 0.03f * static_cast<float>(i), 0.12f * static_cast<float>(i % 3) - 0.12f});
    // Red climbs from 0 to 236 as blue falls from 255 to 19. The factor 4 fits a byte only up to i
    // = 63, so more than 64 layers would wrap the colours.
    leaf->cl = Color32{static_cast<std::uint8_t>(i * 4), 40, static_cast<std::uint8_t>(255 - i * 4), 255};
    leaf->UpdateMatrix();
    layers.push_back(leaf);
  }
  return CarDecal::EncodeToBytes(DLayerRoot::Create(layers));
}

}  // namespace

void AddGrantsShots(std::vector<Shot>& shots) {
  // The operators granted gold and the collaboration car: the first of the garage's two messages.
  shots.push_back({"grants", "compensation-message", {}, [](test::GameHarness& game) {
                     test::LiveService service;
                     auto account = SignedInOnMain(game, service, "tour-grants");
                     if (!account) return;
                     // The grant names the account id, so it must follow the sign-in, and it
                     // precedes the scene load so that the garage finds it on opening.
                     service.Operator("grant " + account->accountId + " products gold60,voskfc");
                     PageManager::LoadScene("Scenes/UI/Garage");
                     test::RunUntil(game, [&] { return FindFirst<MessageBox>(game.GetWorld()) != nullptr; });
                     // The box may turn up while the scene is still loading, so both conditions
                     // are waited for.
                     test::RunUntil(game, [] { return !PageManager::isLoading; });
                     game.Frames(90);
                   }});
  // Both messages answered: the granted car is the main car.
  shots.push_back({"grants", "compensation-car", {}, [](test::GameHarness& game) {
                     test::LiveService service;
                     auto account = SignedInOnMain(game, service, "tour-grants");
                     if (!account) return;
                     service.Operator("grant " + account->accountId + " products gold60,voskfc");
                     PageManager::LoadScene("Scenes/UI/Garage");
                     test::UiDriver driver(game);
                     // One pass per message. The frames after the tap give the answered box time
                     // to go, so that the next search does not find it again.
                     for (int i = 0; i < 2; ++i) {
                       test::RunUntil(game, [&] { return FindFirst<MessageBox>(game.GetWorld()) != nullptr; });
                       test::RunUntil(game, [] { return !PageManager::isLoading; });
                       game.Frames(40);
                       driver.Tap("OK");
                       game.Frames(40);
                     }
                     game.Frames(60);
                   }});
  // The block list from the settings pane, one row selected.
  shots.push_back(
      {"grants", "blacklist", {}, [](test::GameHarness& game) {
         test::LiveService service;
         auto account = SignedInOnMain(game, service, "tour-blocker");
         if (!account) return;
         for (const auto& [device, name] : {std::pair{"tour-a", "Sideways Sam"}, {"tour-b", "Grip Greta"}}) {
           // Each pass logs in a separate player through its own client, which is needed only
           // until its account id has been used below.
           BackendService other(game.GetGame().GetNet().Http(), service.Url(), "C5D1");
           bool done = false;
           other.LoginWithDevice("custom", device, true, [&](const auto&, const auto&) { done = true; });
           // The login must be over before the calls below, which act as this player and read its
           // AccountId.
           test::RunUntil(game, [&] { return done; });
           Call(game, other, "account/displayName", std::string("{\"displayName\":\"") + name + "\"}");
           Call(game, *account->service, "friends/add", "{\"friendId\":\"" + other.AccountId() + "\"}");
         }
         test::UiDriver driver(game);
         // The order matters, as each tap opens the place where the next button is found.
         for (const char* name : {"Main/Settings", "Settings/Replay", "Settings/Block list"}) {
           driver.Tap(name);
           game.Frames(20);
         }
         test::RunUntil(game, [&] {
           auto* window = FindFirst<BlacklistCanvas>(game.GetWorld());
           // The 2 matches the two players added above; change both together or this wait will not
           // be met.
           return window && window->listView.Count() == 2;
         });
         driver.Tap("FriendRow");
         game.Frames(30);
       }});
  // Another player's car as it arrives online: only the hosted picture's URL, the picture fetched and shown.
  shots.push_back({"grants", "hosted-livery", {}, [](test::GameHarness& game) {
                     test::LiveService service;
                     auto account = SignedInOnMain(game, service, "tour-livery");
                     if (!account) return;
                     auto car = DataManager::Ins().playerData->mainCar();
                     car->bodyDecal->UpdateData(StripeLivery());
                     car->PlusLiverySyn();
                     MainCar::ReloadMainCar(game.GetWorld());
                     // The reloaded car must have its decal texture before the livery cycle
                     // starts.
                     game.WaitFor([] { return MainCar::mainCar.Live() && MainCar::mainCar->decalTexture(); });
                     bool through = false;
                     ScreenHooks::startLiveryCycle([&] { through = true; });
                     test::RunUntil(game, [&] { return through; });
                     if (!LiveryServer::currentCycle) return;

                     LiveryServer::EndCycle();
                     // The local decal is replaced with an empty one, so the stripes can come back
                     // only through the URL. The reload follows both changes so that the car is
                     // rebuilt from them.
                     car->bodyDecal = std::make_shared<CarDecal>();
                     car->liveryUrl = LiveryServer::lastCycle->url;
                     MainCar::ReloadMainCar(game.GetWorld());
                     // Non-empty server bytes show that the picture was fetched; the frames after
                     // that give it time to reach the car.
                     test::RunUntil(game, [] {
                       return MainCar::mainCar.Live() && !MainCar::mainCar->loadedServerLiveryBytes().empty();
                     });
                     game.Frames(30);
                   }});
}

}  // namespace cs::tour
