// The score popups' spring and the race label atlas.
#include "engine/scene/node.h"
#include "engine/scene/world.h"
#include "engine/ui/element.h"
#include "engine/ui/graphic.h"
#include "events/race/race_manager.h"
#include "events/replay/race_popups.h"
#include "events/replay/text_to_texture.h"
#include "support/game_harness.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace cs {
namespace {

class PopupGame : public testing::Test {
 protected:
  void SetUp() override {
    game = std::make_unique<test::GameHarness>(test::HarnessOptions{.race = "Solo", .track = "1"});
    ASSERT_TRUE(game->WaitFor([] { return RaceManager::instance.Live(); }, 600));
    // The popups are checked only after two more frames, since a live race manager does not yet
    // mean that the race has made them.
    game->Frames(2);
    ASSERT_TRUE(RaceManager::instance->popups) << "the race made its popups";
    popups = &RaceManager::instance->popups.Get();
  }
  /// Draws the atlas and waits for it.
  void MakeAtlas() {
    // Regernerate only starts the drawing. The atlas is not complete right after the call, so
    // frames must pass before a test reads sprites from it.
    ASSERT_TRUE(TextToTexture::Regernerate(game->GetWorld()));
    EXPECT_FALSE(TextToTexture::IsCompleted());
    ASSERT_TRUE(game->WaitFor([] { return TextToTexture::IsCompleted(); }, 10));
  }
  std::unique_ptr<test::GameHarness> game;
  Popup::RacePopupManager* popups = nullptr;
};

TEST_F(PopupGame, AllPopupsStartHidden) {
  EXPECT_FALSE(popups->wallZoneScore->GetNode().Active());
  EXPECT_FALSE(popups->perfectTransitionScore->GetNode().Active());
  EXPECT_FALSE(popups->reverseEntryScore->GetNode().Active());
  EXPECT_FALSE(popups->mimickingScore->GetNode().Active());
}

TEST_F(PopupGame, APopupOvershootsSettlesAndShrinksAwayAtAnyFrameRate) {
  // The same 0.9 s takes about 54 ticks at the finest step but only 5 at 0.2 s, where a plain
  // spring step could swing out without limit.
  for (const float dt : {1 / 60.0f, 1 / 20.0f, 0.2f}) {
    Popup::PopupBase& popup = popups->perfectTransitionScore.Get();
    popup.StartPopup({0.52f, 0.98f, 0.43f, 1}, {640, 440, 0}, 70, 1);
    float peak = 0, settled = 0;
    for (float t = 0; t < 0.9f; t += dt) {
      popup.Tick(dt);
      peak = std::max(peak, popup.fontSize());
      settled = popup.fontSize();
    }
    EXPECT_LT(peak, 70 * 1.5f) << "a frame of " << dt << " s stays bounded";
    EXPECT_NEAR(settled, 70, 3) << dt;
    // Only the 1/60 s run must show a peak above 77; coarser steps may jump straight across it.
    if (dt < 0.02f) {
      EXPECT_GT(peak, 70 * 1.1f) << "it overshoots";
    }
    // The cap ends the loop for a popup that never hides, so the test fails instead of hanging.
    int frames = 0;
    while (popup.GetNode().Active() && frames++ < 200) popup.Tick(dt);
    EXPECT_FALSE(popup.GetNode().Active()) << "it shrinks away and hides (" << dt << " s frames)";
  }
}

TEST_F(PopupGame, ARestartSpringsAgainFromNothingAndLifeZeroShrinksAtOnce) {
  Popup::PopupBase& popup = popups->mimickingScore.Get();
  popup.StartPopup({1, 1, 1, 1}, {0, 0, 0}, 70, 0.8f);
  // Half a second is less than the life of 0.8 s, so the popup is still showing when it starts
  // again. The second start must take the size back to 0, not carry on from the size it had.
  for (int i = 0; i < 30; ++i) popup.Tick(1 / 60.0f);
  popup.StartPopup({1, 1, 1, 1}, {0, 0, 0}, 70, 0);
  EXPECT_FLOAT_EQ(popup.fontSize(), 0);
  popup.Tick(1 / 60.0f);
  EXPECT_FALSE(popup.GetNode().Active());
}

TEST_F(PopupGame, TheAtlasHoldsEveryCaptionApartAndPopupsTakeTheirLabels) {
  MakeAtlas();
  ASSERT_TRUE(TextToTexture::texture);
  std::vector<ui::Rect> rects;
  for (const char* key : TextToTexture::kKeys) {
    const auto sprite = TextToTexture::GetSprite(key);
    ASSERT_TRUE(sprite) << key;
    EXPECT_GT(sprite->nativeSize.x, 8) << key;
    // The sprite's uv is a fraction of the texture, so it is scaled to pixels here, while
    // nativeSize is used as pixels directly.
    const ui::Rect r{sprite->uv.x * TextToTexture::texture->Width(), sprite->uv.y * TextToTexture::texture->Height(),
                     sprite->nativeSize.x, sprite->nativeSize.y};
    EXPECT_GE(r.x, 0) << key;
    EXPECT_GE(r.y, 0) << key;
    EXPECT_LE(r.x + r.width, TextToTexture::texture->Width() + 0.5f) << key;
    for (const ui::Rect& other : rects) {
      // Rectangles that merely touch count as apart. Each caption is compared with the ones before
      // it, which covers every pair once.
      const bool apart = r.x >= other.x + other.width || other.x >= r.x + r.width || r.y >= other.y + other.height ||
                         other.y >= r.y + r.height;
      EXPECT_TRUE(apart) << key << " overlaps another caption";
    }
    rects.push_back(r);
  }

  auto& wall = popups->wallZoneScore.Get();
  // Needs the finished atlas: the labels take their sizes from its sprites, and the row is laid
  // out from those sizes.
  wall.LayoutLabels();
  wall.SetData(35, 120, 10, 10, 10);
  const float angle = ui::ElementOf(wall.Angle->GetNode()).SizeDelta().x;
  EXPECT_GT(angle, 0) << "the label shows its caption at its native size";
  EXPECT_GT(ui::ElementOf(wall.Spd->GetNode()).AnchoredPosition().x,
            ui::ElementOf(wall.AngleText->GetNode()).AnchoredPosition().x)
      << "one row";
  EXPECT_EQ(wall.ScoreText->GetText(), ":10/10!");

  ui::Image& image = wall.Angle.Get();
  const Vec2 before = ui::ElementOf(image.GetNode()).SizeDelta();
  // The key is not in the atlas, so Fill must return without touching the size set from the real
  // caption.
  TextToTexture::Fill(image, "Race/No Such Caption");
  EXPECT_EQ(ui::ElementOf(image.GetNode()).SizeDelta(), before) << "a missing caption leaves the picture";
}

}  // namespace
}  // namespace cs
