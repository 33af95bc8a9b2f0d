#pragma once
// One offscreen game shared by the livery renderer's tests, with helpers that build layers over a plain image.
#include "engine/render/render_device.h"
#include "engine/render/renderer.h"
#include "engine/render/scene_renderer.h"
#include "engine/scene/node.h"
#include "engine/scene/resources.h"
#include "engine/scene/world.h"
#include "livery/model/car_decal.h"
#include "livery/render/decal_drawer.h"
#include "livery/render/livery_texture_pools.h"
#include "support/game_harness.h"

#include <gtest/gtest.h>

#include <memory>

namespace cs::test {

/// Every layer shows the same opaque white square of `side` pixels.
class PlainLoader : public ILayerTextureLoader {
 public:
  explicit PlainLoader(int side) {
    Image white(side, side);
    for (int y = 0; y < side; ++y)
      for (int x = 0; x < side; ++x) white.Set(x, y, {255, 255, 255, 255});
    texture = Texture::FromImage(white, {.filter = TextureFilter::Nearest, .wrap = TextureWrap::Clamp, .mips = false});
  }
  std::shared_ptr<Texture> LoadTexture2D(DecalData& layer) override { return layer.IsEmpty() ? nullptr : texture; }
  std::shared_ptr<Texture> texture;
};

class LiveryRenderTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    game_ = std::make_unique<GameHarness>(HarnessOptions{.draw = true, .scene = "Scenes/Dev/Showcase"});
    // An empty stage without a camera: frames cost nothing to draw. Nodes made before it has loaded would go with
    // the scene before it.
    World& world = game_->GetWorld();
    game_->WaitFor([&world] { return world.ScenePath() == "Scenes/Dev/Showcase"; }, 120);
    game_->Frames(1);
    if (!world.GetResources().FindScene(kStage)) world.GetResources().AddScene(kStage, [](Node&) {});
    world.LoadScene(kStage);
    game_->WaitFor([&world] { return world.ScenePath() == kStage; }, 120);
    game_->Frames(2);
  }
  static void TearDownTestSuite() { game_.reset(); }

  static GameHarness& Game() { return *game_; }
  static RenderDevice& Device() { return SceneRenderer::For(game_->GetWorld())->GetRenderer().Device(); }

  /// A leaf of the plain image at (x, y) target units.
  static std::shared_ptr<DecalData> Leaf(Vec2 at, Color32 colour = {255, 255, 255, 255}, std::uint8_t mode = 0) {
    auto leaf = std::make_shared<DecalData>();
    leaf->id = 1;
    leaf->defResolved = true;
    leaf->cl = colour;
    leaf->bm = mode;
    leaf->Position(at);
    return leaf;
  }
  static std::shared_ptr<DecalData> Group(const std::vector<std::shared_ptr<DecalData>>& children) {
    auto group = std::make_shared<DecalData>();
    group->MakeGroup();
    group->AddChildren(children);
    return group;
  }

  /// The pixel of a livery texture at target point (x, y): target +y runs down the picture.
  static Rgba8 At(const Image& image, Vec2 target) {
    const int column = std::clamp(static_cast<int>((target.x + 1) / 2 * image.width), 0, image.width - 1);
    const int row = std::clamp(static_cast<int>((1 - target.y) / 2 * image.height), 0, image.height - 1);
    return image.At(column, row);
  }

  static constexpr const char* kStage = "Tests/LiveryStage";
  static inline std::unique_ptr<GameHarness> game_;
};

}  // namespace cs::test
