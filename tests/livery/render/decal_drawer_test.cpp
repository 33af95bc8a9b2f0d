/*
 * Bakes layer trees and reads the pixels back, so blending, placement, mirroring, limits and
 * nesting are judged by the picture itself. The fixture binds one drawer to a body target; a test
 * picks a texture loader, builds a root and calls Bake, which draws into the buffer texture and
 * then carries it to the target. Positions lie in a frame from -1 to 1, and an alpha of 0 marks
 * bare background. A test that switches to another target releases the old buffer first.
 */
#include "livery/render/decal_drawer.h"

#include "engine/scene/world.h"
#include "livery/render/livery_render_fixture.h"
#include "support/log_guard.h"

#include <cmath>
#include <string>
#include <vector>

namespace cs {
namespace {

using test::LiveryRenderTest;

class DecalDrawerTest : public LiveryRenderTest {
 protected:
  void SetUp() override {
    pools.Fill();
    drawer = std::make_unique<DecalDrawer>(Device(), pools, Game().GetWorld().GetResources());
    drawer->InitAsRuntime(LiveryTexturePools::Make(false, true), false);
    drawer->SetTextureLoader(&fullImage);
  }
  // Release runs while the pools and loaders still exist. The members' own destruction would take
  // the loaders first, as they are declared last.
  void TearDown() override { drawer->Release(); }

  /// Draws the tree and reads the baked texture back.
  Image Bake(DLayerRoot& root, DecalDrawer& with) {
    // Both drawer calls record into the list and nothing runs until Execute, so reading the pixels
    // has to come last.
    CommandList list;
    with.Draw(list, root, with.bufferTexture);
    with.DumpBuffer(list, false);
    Device().Execute(list);
    return with.targetTexture->ReadPixels();
  }
  Image Bake(DLayerRoot& root) { return Bake(root, *drawer); }

  LiveryTexturePools pools;
  std::unique_ptr<DecalDrawer> drawer;
  test::PlainLoader fullImage{1024};  // at scale 100 it covers the whole target
  test::PlainLoader smallImage{128};  // 1/8 of the target's width
};

Vec4 Unit(Rgba8 c) {
  return Vec4(c.r, c.g, c.b, c.a) / 255.0f;
}

TEST_F(DecalDrawerTest, EachBlendModeMixesTheLayerWithTheColourBeneath) {
  const Color32 base{51, 102, 204, 255};   // (0.2, 0.4, 0.8, 1)
  const Color32 layer{153, 128, 51, 128};  // (0.6, 0.5, 0.2, 0.5)
  struct Case {
    std::uint8_t mode;
    Vec4 expected;
  };
  // In red the base is 0.2 and the layer 0.6 at alpha 0.5, or 0.3 premultiplied. Normal gives 0.3
  // + 0.2 * 0.5 = 0.40, Soft Add 0.2 + 0.3 * (1 - 0.2) = 0.44, Multiple 0.2 * (0.3 + 0.5) = 0.16
  // and Multiply2X 0.2 * 2 * (0.3 + 0.25) = 0.22. Lighter compares with the premultiplied 0.3.
  // Darker compares with the layer faded towards white, in blue min(0.8, 0.1 + 0.5) = 0.60.
  const Case cases[] = {
      {0, {0.40f, 0.45f, 0.50f, 1}},     // Normal: over by alpha
      {1, {0.50f, 0.65f, 0.90f, 1}},     // Add: the premultiplied layer added
      {2, {0.44f, 0.55f, 0.82f, 1}},     // Soft Add: added in proportion to what is left to brighten
      {3, {0.16f, 0.30f, 0.48f, 1}},     // Multiple: times the layer faded towards white
      {4, {0.22f, 0.40f, 0.56f, 1}},     // Multiply2X: twice the product, neutral at grey
      {5, {0.30f, 0.40f, 0.80f, 1}},     // Lighter: the larger of each channel
      {6, {0.20f, 0.40f, 0.60f, 1}},     // Darker: the smaller of each channel
      {7, {0.60f, 0.50f, 0.20f, 0.5f}},  // Replace: the layer itself
  };
  for (const Case& c : cases) {
    // The base is drawn with Replace, so the buffer holds exactly its colour before the tested
    // mode is applied, whatever the background was.
    auto root = DLayerRoot::Create({Leaf({0, 0}, base, 7), Leaf({0, 0}, layer, c.mode)});
    const Vec4 got = Unit(At(Bake(*root), {0.3f, -0.2f}));
    for (int channel = 0; channel < 4; ++channel) {
      EXPECT_NEAR(got[channel], c.expected[channel], 3.0f / 255) << "mode " << int(c.mode) << " channel " << channel;
    }
  }
}

TEST_F(DecalDrawerTest, BackgroundIsThePaintWithoutAlpha) {
  drawer->SetBackgroundColor({0.5f, 0.25f, 1, 1});
  // An empty group gives the root a child that draws nothing, which leaves the background bare.
  // Its alpha is 0 although the colour passed in has 1.
  auto root = DLayerRoot::Create({Group({})});
  const Rgba8 pixel = At(Bake(*root), {0, 0});
  EXPECT_NEAR(pixel.r, 128, 1);
  EXPECT_NEAR(pixel.g, 64, 1);
  EXPECT_EQ(pixel.b, 255);
  EXPECT_EQ(pixel.a, 0);
}

TEST_F(DecalDrawerTest, PositiveYIsDownThePictureAtEveryGroupLevel) {
  drawer->SetTextureLoader(&smallImage);
  // On the 1024-pixel target this is column (0.5 + 1) / 2 * 1024 = 768 and row (1 - 0.5) / 2 *
  // 1024 = 256, the pair read directly below.
  const Vec2 at{0.5f, 0.5f};
  auto flat = DLayerRoot::Create({Leaf(at)});
  auto nested = DLayerRoot::Create({Group({Group({Leaf(at)})})});
  for (auto* root : {flat.get(), nested.get()}) {
    const Image picture = Bake(*root);
    EXPECT_EQ(At(picture, at).a, 255);
    EXPECT_EQ(At(picture, {0.5f, -0.5f}).a, 0);
    EXPECT_EQ(At(picture, {-0.5f, 0.5f}).a, 0);
    // Rows count from the bottom of the texture: target +0.5 is a quarter of the way up.
    EXPECT_EQ(picture.At(768, 256).a, 255);
  }
}

TEST_F(DecalDrawerTest, MirrorsCopyALayerAcrossTheCentreLines) {
  drawer->SetTextureLoader(&smallImage);
  struct Case {
    bool x, y;
    int copies;
  };
  for (const Case c : {Case{false, false, 1}, Case{false, true, 2}, Case{true, false, 2}, Case{true, true, 4}}) {
    auto leaf = Leaf({0.5f, 0.5f});
    leaf->mirrorX = c.x;
    leaf->mirrorY = c.y;
    auto root = DLayerRoot::Create({leaf});
    const Image picture = Bake(*root);
    int copies = 0;
    // The small image reaches 0.125 to each side of its centre, so the copies cannot overlap and
    // each covered corner is one copy. Both mirrors together also give the diagonal copy, hence
    // four and not three.
    for (Vec2 corner : {Vec2(0.5f, 0.5f), Vec2(-0.5f, 0.5f), Vec2(0.5f, -0.5f), Vec2(-0.5f, -0.5f)}) {
      if (At(picture, corner).a == 255) ++copies;
    }
    EXPECT_EQ(copies, c.copies) << "mirror x " << c.x << " y " << c.y;
  }
}

TEST_F(DecalDrawerTest, DrawsTheFirst1300NodesHiddenOrNot) {
  drawer->SetTextureLoader(&smallImage);
  std::vector<std::shared_ptr<DecalData>> layers;
  auto hidden = Group({Leaf({0, 0})});
  hidden->visible = false;
  layers.push_back(hidden);  // two nodes that count without showing
  for (int i = 0; i < 1297; ++i) layers.push_back(Leaf({-0.5f, -0.5f}));
  layers.push_back(Leaf({0.5f, 0.5f}));   // node 1300
  layers.push_back(Leaf({-0.5f, 0.5f}));  // node 1301
  auto root = DLayerRoot::Create(layers);
  // Building the tree does not enforce the limit; the drawer does. If hidden nodes were not
  // counted, the last layer would be the 1299th and would appear.
  ASSERT_EQ(root->childrenCount, 1301);
  const Image picture = Bake(*root);
  EXPECT_EQ(At(picture, {0, 0}).a, 0);
  EXPECT_EQ(At(picture, {0.5f, 0.5f}).a, 255);
  EXPECT_EQ(At(picture, {-0.5f, 0.5f}).a, 0);
}

TEST_F(DecalDrawerTest, EightNestedGroupsDrawAndANinthIsSkipped) {
  drawer->SetTextureLoader(&smallImage);
  auto nest = [](int depth, Vec2 at) {
    auto node = Leaf(at);
    for (int i = 0; i < depth; ++i) node = Group({node});
    return node;
  };
  auto root = DLayerRoot::Create({nest(8, {0.5f, 0.5f}), nest(9, {-0.5f, -0.5f})});
  const Image picture = Bake(*root);
  EXPECT_EQ(At(picture, {0.5f, 0.5f}).a, 255);
  EXPECT_EQ(At(picture, {-0.5f, -0.5f}).a, 0);
}

TEST_F(DecalDrawerTest, OutOfRangeBlendModeDrawsAsNormal) {
  auto root = DLayerRoot::Create({Leaf({0, 0}, {255, 0, 0, 255}, 9)});
  EXPECT_EQ(At(Bake(*root), {0, 0}), (Rgba8{255, 0, 0, 255}));
}

TEST_F(DecalDrawerTest, HiddenGroupCountsItsLayersButIsNotPlaced) {
  drawer->SetTextureLoader(&smallImage);
  auto group = Group({Leaf({0.5f, 0.5f})});
  group->visible = false;
  auto root = DLayerRoot::Create({group});
  EXPECT_EQ(At(Bake(*root), {0.5f, 0.5f}).a, 0);
}

TEST_F(DecalDrawerTest, EditorBoundsOfAGroupAreItsLeavesClampedToTheTarget) {
  DecalDrawer editor(Device(), pools, Game().GetWorld().GetResources());
  editor.InitAsEditor(false);
  editor.SetTextureLoader(&smallImage);
  auto inside = Leaf({0.25f, -0.5f});
  auto outside = Leaf({0.9f, 0.9f});
  auto group = Group({inside, outside});
  auto away = Group({Leaf({3, 3})});
  auto root = DLayerRoot::Create({group, away});
  // Drawing recomputes the bounds of a group marked invalid and clears the mark, so the marking
  // has to come before the bake.
  group->InvalidateBounds();
  away->InvalidateBounds();
  Bake(*root, editor);
  const Rect& b = group->bounds;
  EXPECT_NEAR(b.x, 0.25f - 0.125f, 1e-4f);
  EXPECT_NEAR(b.y, -0.5f - 0.125f, 1e-4f);
  // The outer leaf reaches 0.9 + 0.125 = 1.025 and is cut at 1, while the lower edges come from
  // the inner leaf and stay as they are.
  EXPECT_NEAR(b.x + b.width, 1, 1e-4f);
  EXPECT_NEAR(b.y + b.height, 1, 1e-4f);
  EXPECT_FALSE(group->IsBoundsInvalid);
  EXPECT_LE(std::min(away->bounds.width, away->bounds.height), 0);
  EXPECT_NEAR(inside->bounds.width, 0.25f, 1e-4f);
  editor.Release();
}

/// The game's own decals by layer id (ids count from 1).
class DecalImages : public ILayerTextureLoader {
 public:
  explicit DecalImages(Resources& resources) {
    for (const char* path : {"Shapes/star", "Shapes/ring", "Letters/letter_a", "Gradients/fade_radial",
                             "Stripes/stripe_checker", "Logos/countersteer", "Shapes/circle", "Shapes/square",
                             "Digits/digit_8", "Gradients/fade_across", "Shapes/band"}) {
      images.push_back(resources.Load<Texture>(std::string("Part/_Decals/") + path));
    }
  }
  std::shared_ptr<Texture> LoadTexture2D(DecalData& layer) override {
    // Empty layers return first because id 0 would give no valid index. Other ids wrap around the
    // eleven images: id 12 gives (12 - 1) % 11 = 0, the star again.
    return layer.IsEmpty() ? nullptr : images[(layer.id - 1) % images.size()];
  }
  std::vector<std::shared_ptr<Texture>> images;
};

TEST_F(DecalDrawerTest, SkippingCoveredLayersLeavesTheBakeAsItWas) {
  DecalImages decals(Game().GetWorld().GetResources());
  for (const auto& image : decals.images) ASSERT_TRUE(image);
  // The fixed seed makes the sequence repeatable. The unsigned arithmetic wraps by definition, and
  // the low eight bits are dropped because they repeat with a short period in this kind of
  // generator.
  std::uint32_t random = 777;
  const auto next = [&random](int range) {
    random = random * 1664525u + 1013904223u;
    return static_cast<int>((random >> 8) % static_cast<std::uint32_t>(range));
  };
  // Every kind of decal at every blend mode, turned, mirrored, shrunk and grown, see-through and not, some grouped.
  const auto leaf = [&] {
    const int mode = next(3) == 0 ? next(8) : 0;
    const std::uint8_t alpha = next(4) == 0 ? 140 : 255;
    auto layer = Leaf({next(2000) / 1000.0f - 1, next(2000) / 1000.0f - 1},
                      {static_cast<std::uint8_t>(next(256)), static_cast<std::uint8_t>(next(256)),
                       static_cast<std::uint8_t>(next(256)), alpha},
                      static_cast<std::uint8_t>(mode));
    layer->id = static_cast<std::uint16_t>(1 + next(static_cast<int>(decals.images.size())));
    const float scales[] = {0.3f, 0.7f, 1, 1, 1, 1.6f, 2.5f};
    layer->Scale(Vec2(scales[next(7)], scales[next(7)]));
    layer->Rotate(static_cast<float>(next(360)));
    layer->mirrorX = next(8) == 0;
    layer->mirrorY = next(8) == 0;
    return layer;
  };
  std::vector<std::shared_ptr<DecalData>> layers;
  // Groups of twelve are added at 50, 150 and 250, so the tree has 300 + 3 * 13 = 339 nodes, well
  // under the drawer's limit of 1300.
  for (int i = 0; i < 300; ++i) {
    if (i % 100 == 50) {
      std::vector<std::shared_ptr<DecalData>> grouped;
      grouped.reserve(12);
      for (int j = 0; j < 12; ++j) grouped.push_back(leaf());
      layers.push_back(Group(grouped));
    }
    layers.push_back(leaf());
  }
  auto root = DLayerRoot::Create(layers);
  for (const bool glass : {false, true}) {
    drawer->ReleaseBuffer();
    drawer->InitAsRuntime(LiveryTexturePools::Make(glass, true), glass);
    drawer->SetTextureLoader(&decals);
    drawer->skipCovered = false;
    const Image drawnWhole = Bake(*root);
    drawer->skipCovered = true;
    const Image skipped = Bake(*root);
    ASSERT_TRUE(drawer->bufferTexture->HasDepth());
    ASSERT_EQ(skipped.rgba.size(), drawnWhole.rgba.size());
    std::size_t differing = 0;
    // The bytes are compared without tolerance: skipping may save work but must not change a
    // single channel.
    for (std::size_t i = 0; i < skipped.rgba.size(); ++i) differing += skipped.rgba[i] != drawnWhole.rgba[i];
    EXPECT_EQ(differing, 0u) << (glass ? "window" : "body");
  }
}

TEST_F(DecalDrawerTest, WindowTargetEmptiesTheBodySizedGroupBuffers) {
  drawer->SetTextureLoader(&smallImage);
  auto root = DLayerRoot::Create({Group({Leaf({0, 0})})});
  Bake(*root);
  EXPECT_GT(drawer->GroupBufferPoolSize(), 0u);
  drawer->ReleaseBuffer();
  // Group buffers made for the body target do not match the window's size, so the switch empties
  // their pool and sets the new width.
  drawer->InitAsRuntime(LiveryTexturePools::Make(true, true), true);
  EXPECT_EQ(drawer->GroupBufferPoolSize(), 0u);
  EXPECT_EQ(drawer->InitedGroupBufferWidth(), 512);
}

}  // namespace
}  // namespace cs
