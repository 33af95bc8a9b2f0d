/*
 * Adds the tour's advert shots: the consent and privacy forms, the billboards in the garage and on
 * a track, a playing video, the house advert and the ad inspector. A shot is a function that
 * drives a running game into the wanted state and returns; it takes no picture itself. Settings
 * that change what is shown, such as title data or failing ad loads, are applied first, before the
 * scene that depends on them is entered. Billboard close-ups then take the main camera away from
 * its usual controllers and place it by hand.
 */
#include "backend/ads/ads_mix.h"
#include "backend/ads/billboards.h"
#include "backend/ads/consent_bootstrap.h"
#include "backend/ads/register_ads.h"
#include "backend/ads/rewarded_ad_manager.h"
#include "backend/ads/stand_in_rewarded.h"
#include "car/camera/drift_camera.h"
#include "data/data_manager.h"
#include "data/tx_database.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/node.h"
#include "engine/scene/world.h"
#include "events/race/race_manager.h"
#include "garage/ads_manager.h"
#include "garage/ui_mouse_orbit.h"
#include "support/ui_driver.h"
#include "tour.h"
#include "ui/framework/message_box.h"
#include "walk.h"

#include <map>
#include <string>
#include <vector>

namespace cs::tour {
namespace {

// Collects the components of one type as bare pointers owned by the world, so the list is meant
// for use at once and not across frames or scene changes. An empty list is a normal result.
template <class T>
std::vector<T*> FindAll(World& world) {
  std::vector<T*> found;
  world.FindAll(found);
  return found;
}

/// Points the scene's main camera at billboard slot `banner` from `distance` metres in front of it.
void LookAtBillboard(test::GameHarness& game, int banner, float distance, float sideways = 0) {
  World& world = game.GetWorld();
  for (AdsMixController* slot : FindAll<AdsMixController>(world)) {
    if (slot->bannerNumber != banner) continue;
    Node& root = slot->GetNode();
    Vec3 centre = root.Position() + Vec3(0, 3, 0);
    for (MeshRenderer* r : FindAll<MeshRenderer>(world)) {
      // Only a "Frame" directly under this slot's root counts, because the search covers the whole
      // world and other slots can have a frame of the same name.
      if (r->GetNode().Name() == "Frame" && r->GetNode().Parent() == &root) centre = r->WorldBounds().Centre();
    }
    // The side to be seen faces along the slot's local negative Z. For an unrotated slot, a
    // distance of 6.5 and a sideways of -1 put the eye at (-1, -0.6, -6.5) from the centre.
    const Vec3 front = root.Rotation() * Vec3(0, 0, -1);
    const Vec3 right = root.Rotation() * Vec3(1, 0, 0);
    Camera* eye = Camera::Main(world);
    if (!eye) return;
    // The camera's controllers are switched off before it is placed; left on, they could move it
    // again during the frames at the end.
    for (DriftCamera* rig : FindAll<DriftCamera>(world)) rig->SetEnabled(false);
    if (auto* orbit = eye->GetNode().Get<UIMouseOrbit>()) orbit->SetEnabled(false);
    const Vec3 at = centre + front * distance + right * sideways + Vec3(0, -0.6f, 0);
    eye->GetNode().SetPosition(at);
    // The eye stands 0.6 below the centre, so looking back at the centre tilts the view slightly
    // upwards.
    eye->GetNode().SetRotation(LookRotation(centre - at));
  }
  game.Frames(3);
}

void StartWithSettings(test::GameHarness&, const std::map<std::string, std::string>& titleData) {
  // Hands the values straight to AdsMix, as if they had come as title data, so no backend service
  // is needed.
  AdsMix::UpdateSetting(titleData);
}

}  // namespace

void AddAdsShots(std::vector<Shot>& shots) {
  // A fresh install asks first, over the loading screen.
  shots.push_back({"ads", "consent-form", {.consentAnswered = false}, [](test::GameHarness& game) {
                     test::UiDriver driver(game);
                     // The form belongs to the start-up, so this waits for the ad manager and not
                     // for the main screen, which the other form's shot waits for.
                     driver.WaitFor([] { return RewardedAdManager::Instance() != nullptr; });
                     driver.Frames(60);
                   }});
  shots.push_back({"ads", "privacy-form", {}, [](test::GameHarness& game) {
                     test::UiDriver driver(game);
                     driver.WaitForScene("Scenes/UI/Main");
                     driver.Frames(30);
                     ConsentBootstrap::ShowPrivacyOptions();
                     driver.Frames(30);
                   }});
  // Without title data the second client serves the run: pale posters in a cyan frame, both slots shown.
  shots.push_back({"ads", "garage-second-client", {}, [](test::GameHarness& game) { IntoGarage(game); }});
  // "adRatioIos" 0: the first client, night-blue posters with an orange frame.
  shots.push_back({"ads", "garage-first-client", {}, [](test::GameHarness& game) {
                     // Title data are strings, so the number is given as text. It is set before
                     // the garage is entered, so that the billboards are filled under this
                     // setting.
                     StartWithSettings(game, {{"adRatioIos", "0"}});
                     IntoGarage(game);
                     LookAtBillboard(game, 2, 6.5f, -1.0f);
                   }});
  // "banner2Enabled" false: that slot's frame stands empty.
  shots.push_back({"ads", "garage-banner2-off", {}, [](test::GameHarness& game) {
                     StartWithSettings(game, {{"banner2Enabled", "false"}});
                     IntoGarage(game);
                   }});
  shots.push_back({"ads", "track-billboard", {}, [](test::GameHarness& game) {
                     NameDriver(game);
                     auto request = std::make_shared<RaceData>();
                     request->type = RaceType::Solo;
                     request->track = *DataManager::Database()->dBTracks.GetTrack(1);
                     RaceManager::LoadRace(std::move(request));
                     // The race scene loads over a number of frames, and the camera can only be
                     // aimed once a billboard slot exists.
                     test::UiDriver(game).WaitFor([&] { return !FindAll<AdsMixController>(game.GetWorld()).empty(); });
                     game.Frames(10);
                     // Sixteen metres in front and six to the right gives a slanted view, about
                     // 17.1 metres from the billboard's centre.
                     LookAtBillboard(game, 1, 16, 6);
                   }});
  shots.push_back({"ads", "video-playing", {}, [](test::GameHarness& game) {
                     test::UiDriver driver(game);
                     driver.WaitForScene("Scenes/UI/Main");
                     // A video has to be loaded before it can play. Asking earlier could show
                     // something other than the video this shot is for.
                     driver.WaitFor([] { return AdsManager::Ins().IsVideoReady(); });
                     AdsManager::Ins().ShowAds({}, {});
                     game.Frames(100);
                   }});
  shots.push_back({"ads", "house-advert", {}, [](test::GameHarness& game) {
                     // Set before the game is taken any further, so that no video is ready when
                     // the advert is asked for and the house advert takes its place.
                     InstalledAds().rewarded->failLoads = true;
                     NameDriver(game);
                     AdsManager::Ins().ShowAds({}, {});
                     game.Frames(10);
                   }});
  shots.push_back({"ads", "inspector", {}, [](test::GameHarness& game) {
                     test::UiDriver driver(game);
                     driver.WaitForScene("Scenes/UI/Main");
                     driver.WaitFor([] { return AdsManager::Ins().IsVideoReady(); });
                     // Opened on the manager itself once a video is ready, so the inspector has a
                     // loaded advert to report on.
                     RewardedAdManager::Instance()->OpenAdInspector();
                     game.Frames(10);
                   }});
}

}  // namespace cs::tour
