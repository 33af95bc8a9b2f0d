/*
 * Draws flat quads through the shared device and checks the pixels read back, the draw counters
 * and the number of live GL objects. A typical test sets a target, sets the identity camera,
 * clears, draws and then reads the target, in that order. The device outlives the single test, so
 * the fixture's SetUp zeroes its counters and points it back at the screen before the next one.
 * The material tests at the end cover cloning, shader uniforms and the reuse of pooled render
 * textures.
 */
#include "engine/render/render_device.h"

#include "engine/render/render_fixture.h"
#include "support/log_guard.h"

#include <gtest/gtest.h>

namespace cs {
namespace {

using test::RenderTest;

constexpr Rgba8 kRed{255, 0, 0, 255};
constexpr Rgba8 kBlack{0, 0, 0, 255};

class RenderDeviceTest : public RenderTest {
 protected:
  // White uColour lets the quad's vertex colour through unchanged, so a kRed quad reads back as
  // exactly kRed. With culling off, the winding of a quad cannot hide it.
  std::shared_ptr<Material> Unlit() {
    auto material = Device().MakeMaterial("shaders/unlit");
    material->SetColour("uColour", Vec4(1));
    material->cull = CullMode::Off;
    return material;
  }
};

TEST_F(RenderDeviceTest, ReadBackStartsAtTheBottomRow) {
  auto target = RenderTexture::Create({.width = 8, .height = 8});
  ASSERT_TRUE(target);
  Device().SetTarget(target.get(), {});
  ClipSpaceCamera();
  Device().Clear({0, 0, 0, 1});
  // Red over the lower half of clip space, where y is negative.
  Device().Draw(*Quad({-1, -1, 0}, {1, 0, 0}, kRed), 0, *Unlit(), Mat4(1));
  const Image pixels = target->ReadPixels();
  EXPECT_EQ(pixels.At(3, 0), kRed);
  EXPECT_EQ(pixels.At(3, 7), kBlack);

  // Reading the decoded picture at the same coordinates tests encoder and decoder as a pair: a
  // flip in just one of them would swap rows 0 and 7.
  const auto png = EncodePng(pixels);
  std::string error;
  const auto decoded = DecodeImage(png, ImageFormat::Png, error);
  ASSERT_TRUE(decoded) << error;
  EXPECT_EQ(decoded->At(3, 0), kRed) << "the PNG must keep the red half at the bottom";
  EXPECT_EQ(decoded->At(3, 7), kBlack);
}

TEST_F(RenderDeviceTest, DrawsAreCountedWithTheirTriangles) {
  ClipSpaceCamera();
  auto material = Unlit();
  auto quad = Quad({-1, -1, 0}, {1, 1, 0});
  Device().Draw(*quad, 0, *material, Mat4(1));
  Device().Draw(*quad, 0, *material, Mat4(1));
  // Absolute counts work because SetUp has reset the counters: two draws of a two-triangle quad
  // give 4.
  EXPECT_EQ(Device().Stats().drawCalls, 2);
  EXPECT_EQ(Device().Stats().triangles, 4);
}

TEST_F(RenderDeviceTest, BlendFactorsAndOperationsAreTheMaterials) {
  auto target = RenderTexture::Create({.width = 4, .height = 4, .depth = false});
  Device().SetTarget(target.get(), {});
  ClipSpaceCamera();
  Device().Clear({0.2f, 0.8f, 0.0f, 1.0f});
  auto material = Unlit();
  // The target was made without a depth buffer, so there is nothing to test against.
  material->depthTest = false;
  material->SetColour("uColour", Vec4(0.6f, 0.4f, 1.0f, 1.0f));
  material->blend = {.enabled = true,
                     .srcColour = BlendFactor::One,
                     .dstColour = BlendFactor::One,
                     .colourOp = BlendOp::Max,
                     .alphaOp = BlendOp::Max};
  Device().Draw(*Quad({-1, -1, 0}, {1, 1, 0}), 0, *material, Mat4(1));
  // Max keeps the larger of source and background per channel: red max(0.6, 0.2) * 255 = 153,
  // green max(0.4, 0.8) * 255 = 204, blue 255. Adding them would give red 204 instead, so the
  // check tells the two operations apart.
  const Rgba8 maximum = target->ReadPixels().At(1, 1);
  EXPECT_NEAR(maximum.r, 153, 1);
  EXPECT_NEAR(maximum.g, 204, 1);
  EXPECT_NEAR(maximum.b, 255, 1);
}

TEST_F(RenderDeviceTest, CommandListsDrawWhatWasRecordedAndRestoreTheTarget) {
  auto target = RenderTexture::Create({.width = 4, .height = 4, .mips = true});
  auto material = Unlit();
  material->SetColour("uColour", Vec4(0, 1, 0, 1));
  CommandList list;
  list.SetRenderTarget(target);
  list.SetViewProjection(Mat4(1), Mat4(1));
  list.ClearTarget({0, 0, 0, 1});
  // The quad has no other owner, so the recorded draw must keep it alive until Execute.
  list.DrawMesh(Quad({-1, -1, 0}, {1, 1, 0}), 0, Mat4(1), *material);
  list.Mips(target);
  material->SetColour("uColour", Vec4(1, 0, 0, 1));  // later edits do not reach recorded draws

  // The screen is set first so that there is something to restore: if the list left its own target
  // in place, the viewport would stay 4 pixels wide.
  Device().SetTarget(nullptr, TestPlatform().DrawableSize());
  Device().Execute(list);
  EXPECT_EQ(Device().Viewport().width, TestPlatform().DrawableSize().x);
  EXPECT_EQ(target->ReadPixels().At(2, 2), (Rgba8{0, 255, 0, 255}));
}

TEST_F(RenderDeviceTest, EditedVerticesAreDrawnAtTheNextDraw) {
  auto target = RenderTexture::Create({.width = 8, .height = 8});
  Device().SetTarget(target.get(), {});
  ClipSpaceCamera();
  auto quad = Quad({-1, -1, 0}, {0, 1, 0}, kRed);  // left half
  auto material = Unlit();
  Device().Clear({0, 0, 0, 1});
  Device().Draw(*quad, 0, *material, Mat4(1));
  EXPECT_EQ(target->ReadPixels().At(6, 4), kBlack);
  for (auto& position : quad->EditPositions()) position.x += 1;  // dent it over to the right half
  // Belongs after the edit and before the draw. The mesh has been drawn once with its old
  // positions, and from here on both the picture and LocalBounds must follow the new ones, with
  // max.x going from 0 to 1.
  quad->MarkChanged();
  // Without a second clear the red left half of the first draw would still be there at (1, 4).
  Device().Clear({0, 0, 0, 1});
  Device().Draw(*quad, 0, *material, Mat4(1));
  const Image moved = target->ReadPixels();
  EXPECT_EQ(moved.At(6, 4), kRed);
  EXPECT_EQ(moved.At(1, 4), kBlack);
  EXPECT_EQ(quad->LocalBounds().max.x, 1.0f);
}

TEST_F(RenderDeviceTest, MakingAndDroppingResourcesLeavesGlObjectCountsFlat) {
  auto once = [&] {
    auto mesh = Quad({-1, -1, 0}, {1, 1, 0});
    auto target = RenderTexture::Create({.width = 16, .height = 16, .samples = 4, .mips = true});
    Image picture(4, 4);
    auto material = Unlit();
    // The material is the texture's only owner here, so dropping the material has to free the
    // texture too.
    material->SetTexture("uMainTex", Texture::FromImage(picture));
    Device().SetTarget(target.get(), {});
    ClipSpaceCamera();
    Device().Draw(*mesh, 0, *material, Mat4(1));
    target->ReadPixels();
  };
  // A first run before counting puts whatever is made once and then kept into the baseline. After
  // that, a single object leaked per run would show up as 50.
  once();
  const GlCounts before = LiveGlObjects();
  for (int i = 0; i < 50; ++i) once();
  EXPECT_EQ(LiveGlObjects(), before);
}

TEST_F(RenderDeviceTest, AMissingShaderIsNamedInTheError) {
  test::ExpectedError expected("shaders/nothing-here");
  EXPECT_FALSE(Device().MakeMaterial("shaders/nothing-here"));
}

TEST_F(RenderDeviceTest, AShaderThatDoesNotCompileIsRefusedWithItsPath) {
  test::ExpectedError expected("shaders/broken");
  EXPECT_FALSE(
      Device().Shaders().Register("shaders/broken", "#version 300 es\nvoid main() { oops; }", "#version 300 es\n"));
}

}  // namespace
}  // namespace cs

namespace cs {
namespace {

class MaterialTest : public test::RenderTest {};

TEST_F(MaterialTest, ClonesAreIndependentAndPropertiesIncludeTheShadersUniforms) {
  auto paint = Device().MakeMaterial("shaders/lit");
  paint->SetColour("uColour", Vec4(1, 0, 0, 1));
  paint->SetInt("uMode", 3);
  auto tinted = paint->Clone();
  tinted->SetColour("uColour", Vec4(0, 0, 1, 1));
  EXPECT_EQ(paint->Properties().GetVector("uColour"), Vec4(1, 0, 0, 1));
  EXPECT_EQ(tinted->Properties().GetInt("uMode"), 3);
  EXPECT_TRUE(paint->HasProperty("uClearCoat")) << "read by the shader, though never set";
  EXPECT_FALSE(paint->HasProperty("uNoSuchThing"));
}

TEST_F(MaterialTest, PooledRenderTexturesAreReusedOnceLetGo) {
  RenderTexturePool pool;
  const RenderTextureSettings size{.width = 16, .height = 16, .depth = false};
  auto first = pool.Acquire(size);
  auto second = pool.Acquire(size);
  EXPECT_NE(first, second) << "the first is still held";
  // A raw pointer remembers which texture it was without holding it; a second shared pointer would
  // keep it in use and the pool could not hand it out again.
  RenderTexture* firstTarget = first.get();
  first.reset();
  // The second texture is still held, so the first is the only free one, and reusing it keeps the
  // pool at two.
  EXPECT_EQ(pool.Acquire(size).get(), firstTarget);
  EXPECT_EQ(pool.Size(), 2u);
}

}  // namespace
}  // namespace cs
