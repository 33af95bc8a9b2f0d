/*
 * Starts the game with a given set of remote ad settings, opens the garage and checks which of the
 * two ad clients fills each of the two banner slots. The fixture hands the settings to AdsMix
 * before the start-up runs on, then collects the slot controllers by banner number for the tests
 * to inspect. AdsMix, PageManager, DataManager and the livery editor flag are global state, so the
 * fixture and the tests put back what they change. The last test sends presses straight to a board
 * and counts the clicks the first client reports.
 */
#include "backend/ads/ads_mix.h"
#include "backend/ads/billboards.h"
#include "backend/ads/register_ads.h"
#include "backend/ads/stand_in_billboards.h"
#include "data/data_manager.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "livery/editor/ui_decal_pane.h"
#include "support/game_harness.h"
#include "support/ui_driver.h"
#include "ui/framework/message_box.h"
#include "ui/screens/page_manager.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace cs::test {
namespace {

template <class T>
std::vector<T*> FindAll(World& world) {
  std::vector<T*> found;
  world.FindAll(found);
  return found;
}

/// The garage after a start-up that received these remote ad settings.
class AdsBillboards : public testing::Test {
 protected:
  // The order matters: the globals are reset before the harness is built, and the settings and the
  // child flag are in place before the first wait runs the start-up. The garage is loaded only
  // from the main screen, when the ad clients have had their settings.
  void OpenGarage(const std::map<std::string, std::string>& titleData, bool childDirected = false) {
    DataManager::Reset();
    PageManager::isLoading = false;
    game = std::make_unique<GameHarness>(HarnessOptions{.draw = true});
    // As the login flow hands over the title data, before the ad clients start.
    AdsMix::UpdateSetting(titleData);
    AdsMix::isCoppa = childDirected;
    UiDriver driver(*game);
    ASSERT_TRUE(driver.WaitForScene("Scenes/UI/Main"));
    PageManager::LoadScene("Scenes/UI/Garage");
    ASSERT_TRUE(driver.WaitForScene("Scenes/UI/Garage"));
    game->Frames(5);
    // Keyed by banner number, so two controllers with the same number would collapse into one
    // entry and fail the size check below.
    for (AdsMixController* slot : FindAll<AdsMixController>(game->GetWorld())) slots[slot->bannerNumber] = slot;
    ASSERT_EQ(slots.size(), 2u);
  }
  // Runs while the game member still exists, since the fixture's members are destroyed only after
  // TearDown. Without the reset, one test's title data would carry over to the next.
  void TearDown() override { AdsMix::Reset(); }

  /// The first client's board of slot 1, in screen pixels.
  Vec2 BoardOnScreen() {
    Node& board = *slots[1]->firstClient;
    const auto* surface = board.GetInChildren<MeshRenderer>();
    const Vec3 p = Camera::Main(game->GetWorld())->WorldToScreen(surface->WorldBounds().Centre(), {1280, 720});
    return {p.x, p.y};
  }

  std::unique_ptr<GameHarness> game;
  std::map<int, AdsMixController*> slots;
};

// With no settings at all the first client is never started, and both slots fall to the second.
// The other tests pass an adRatioIos of 0, and there the first client's board is the active one.
TEST_F(AdsBillboards, WithoutTitleDataTheSecondClientShowsEveryBanner) {
  OpenGarage({});
  for (const auto& [number, slot] : slots) {
    EXPECT_FALSE(slot->firstClient->Active()) << number;
    EXPECT_TRUE(slot->secondClient->Active()) << number;
  }
  EXPECT_TRUE(InstalledAds().second->Initialized());
  EXPECT_FALSE(InstalledAds().second->GetSettings().childDirected);
  EXPECT_FALSE(InstalledAds().first->Started());
}

// Slot 1 serves as the control: its first board is active under the same settings, so the two
// hidden boards of slot 2 come from banner2Enabled and not from a garage without adverts.
TEST_F(AdsBillboards, ASwitchedOffBannerHidesBothOfItsBoards) {
  OpenGarage({{"banner2Enabled", "false"}, {"adRatioIos", "0"}, {"autoRefresh", "true"}});
  EXPECT_FALSE(InstalledAds().first->AdRefresh());  // left off, as the loader set it
  EXPECT_TRUE(slots[1]->firstClient->Active());
  EXPECT_FALSE(slots[2]->firstClient->Active());
  EXPECT_FALSE(slots[2]->secondClient->Active());
}

// The second argument marks the player as child-directed, and the launch record must carry that
// flag on to the client.
TEST_F(AdsBillboards, TheFirstClientIsToldTheOutcomeAndShowsABoardOnlyOnceItHasAnAdvert) {
  OpenGarage({{"adRatioIos", "0"}}, true);
  const FirstClientLaunch& launch = InstalledAds().first->Launch();
  EXPECT_TRUE(InstalledAds().first->Started());
  EXPECT_TRUE(launch.user.childDirected);
  EXPECT_TRUE(launch.user.consented);
  EXPECT_TRUE(InstalledAds().first->AdRefresh());  // the garage turns it on while its page is up
  ASSERT_TRUE(slots[2]->firstClientPlacement.Live());
  EXPECT_TRUE(slots[2]->firstClientPlacement->allowVideo);
  for (auto* validation : FindAll<FirstClientAdsValidation>(game->GetWorld())) {
    EXPECT_TRUE(validation->adPlacement->active);
    EXPECT_TRUE(validation->meshRenderer->Enabled());
  }
  // The garage camera looks for the first client.
  EXPECT_NE(Camera::Main(game->GetWorld())->GetNode().Get<FirstClientLooper>(), nullptr);
}

TEST_F(AdsBillboards, OnlyAShortStillTapOnAnUncoveredBoardCountsAsAClick) {
  OpenGarage({{"adRatioIos", "0"}});
  auto* clickable = slots[1]->firstClient->Get<MyFirstClientClickable>();
  ASSERT_NE(clickable, nullptr);
  const Vec2 at = BoardOnScreen();
  // Clicks are compared with this starting count, so the test does not depend on the counter being
  // zero when the garage opens.
  const int clicks = InstalledAds().first->Clicks();
  // Presses at the board's centre, lets game time pass and releases at the given point. The
  // handlers are called directly, so the limits on time and distance are tested without the input
  // system.
  auto tap = [&](Vec2 up, float seconds) {
    clickable->OnMouseDown(at);
    game->Seconds(seconds);
    clickable->OnMouseUp(up);
  };
  tap(at, 1.2f);               // held too long
  tap(at + Vec2(6, 0), 0.1f);  // moved too far
  UI_DecalPane::isEditing = true;
  tap(at, 0.1f);  // the livery editor is open
  UI_DecalPane::isEditing = false;
  AdsMix::inGarageClickable = false;
  tap(at, 0.1f);
  AdsMix::inGarageClickable = true;
  // One check covers all four refused taps. Each breaks a single condition and the flags are
  // restored in between, so the accepted tap that follows differs from them only in being short,
  // nearly still and uncovered.
  EXPECT_EQ(InstalledAds().first->Clicks(), clicks);
  // Moves 3 pixels in 0.2 seconds and counts, while 6 pixels or 1.2 seconds did not, so the limits
  // lie somewhere between these values.
  tap(at + Vec2(3, 0), 0.2f);
  EXPECT_EQ(InstalledAds().first->Clicks(), clicks + 1);
  game->Frames(2);
  EXPECT_FALSE(FindAll<MessageBox>(game->GetWorld()).empty());  // the advert's own text
}

}  // namespace
}  // namespace cs::test
