#include "engine/render/renderer.h"

#include "engine/render/look.h"
#include "engine/render/primitives.h"
#include "engine/render/render_fixture.h"
#include "engine/render/render_showcase.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>
#include <glm/ext/matrix_transform.hpp>

#include <cmath>
#include <cstdlib>
#include <filesystem>

namespace cs {
namespace {

/// The shaders' tone curve, for checking the sky's colour.
float ToneMapped(float linear) {
  const float x = linear;
  const float mapped = std::clamp((x * (2.51f * x + 0.03f)) / (x * (2.43f * x + 0.59f) + 0.14f), 0.0f, 1.0f);
  return std::pow(mapped, 1 / 2.2f) * 255;
}

/// The largest difference of one colour channel between two pictures of one size, in 255ths.
int WorstChannelDifference(const Image& a, const Image& b) {
  int worst = 0;
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x) {
      const Rgba8 p = a.At(x, y), q = b.At(x, y);
      worst = std::max({worst, std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b)});
    }
  return worst;
}

std::string PictureFolder() {
  const char* folder = std::getenv("CS_PICTURES");
  std::string path = folder ? folder : (std::filesystem::temp_directory_path() / "cs-pictures").string();
  std::filesystem::create_directories(path);
  return path;
}

class RendererTest : public test::RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    renderer = std::make_unique<Renderer>(Device());
  }
  void TearDown() override { renderer.reset(); }

  Image Frame(const CameraView& camera) {
    const glm::ivec2 size = TestPlatform().DrawableSize();
    renderer->BeginFrame(size, 0);
    renderer->Render(camera);
    renderer->EndFrame();
    return Device().ReadScreen(size);
  }

  std::unique_ptr<Renderer> renderer;
};

TEST_F(RendererTest, LookingStraightUpShowsTheZenithColour) {
  renderer->SetQuality(Quality::Low);
  renderer->Env().sunDirection = {0, 1, 0};  // below the horizon: no glow overhead
  renderer->Env().skyZenith = {0.1f, 0.25f, 0.6f};
  CameraView camera;
  camera.view = glm::lookAtLH(Vec3(0), Vec3(0, 1, 0), kForward);
  const Image frame = Frame(camera);
  const Rgba8 centre = frame.At(frame.width / 2, frame.height / 2);
  EXPECT_NEAR(centre.r, ToneMapped(0.1f), 2);
  EXPECT_NEAR(centre.g, ToneMapped(0.25f), 2);
  EXPECT_NEAR(centre.b, ToneMapped(0.6f), 2);
}

TEST_F(RendererTest, ASunlitBoxIsBrighterOnItsSunnySide) {
  renderer->SetQuality(Quality::Low);
  renderer->Env().sunDirection = glm::normalize(Vec3(1, -1, 0));  // from the left, going right and down
  renderer->Env().fogDensity = 0;
  Renderable box;
  box.mesh = MakeBox({2, 2, 2});
  box.materials = {MakeMatte(Device(), {0.6f, 0.6f, 0.6f})};
  box.world = glm::rotate(Mat4(1), glm::radians(45.0f), kUp);  // two faces towards the camera
  renderer->World().Add(box);
  CameraView camera;
  camera.view = glm::lookAtLH(Vec3(0, 0, -6), Vec3(0), kUp);
  const Image frame = Frame(camera);
  const int cx = frame.width / 2, cy = frame.height / 2;
  const Rgba8 left = frame.At(cx - 15, cy), right = frame.At(cx + 15, cy);
  EXPECT_GT(left.r, right.r + 30) << "the face turned to the sun is lit";
  EXPECT_GT(right.r, 10) << "the shaded face still gets sky light";
  EXPECT_EQ(Device().Stats().triangles, 12 + 1);  // the box and the sky
}

TEST_F(RendererTest, ObjectsOutsideTheViewAreCulledAndFarOnesUseCoarseLevels) {
  renderer->SetQuality(Quality::Low);
  auto fine = MakeSphere(1, 16), coarse = MakeSphere(1, 4);
  auto material = MakeMatte(Device(), {0.5f, 0.5f, 0.5f});
  Renderable near;
  near.lods = {{fine, 0.2f}, {coarse, 0}};
  near.materials = {material};
  near.world = glm::translate(Mat4(1), Vec3(0, 0, 5));
  Renderable far = near;
  far.world = glm::translate(Mat4(1), Vec3(0, 0, 200));
  Renderable behind = near;
  behind.world = glm::translate(Mat4(1), Vec3(0, 0, -10));
  renderer->World().Add(near);
  renderer->World().Add(far);
  renderer->World().Add(behind);
  CameraView camera;
  camera.drawSky = false;
  Frame(camera);
  EXPECT_EQ(renderer->CulledLastFrame(), 1);
  EXPECT_EQ(Device().Stats().drawCalls, 2);
  EXPECT_EQ(Device().Stats().triangles, fine->TriangleCount() + coarse->TriangleCount());
}

TEST_F(RendererTest, AMeshDrawsItsCoarserStandInWhereItLooksSmallAndItsClonesKeepIt) {
  renderer->SetQuality(Quality::Medium);  // no level-of-detail bias
  auto fine = MakeSphere(1, 16), coarse = MakeSphere(1, 4);
  fine->SetCoarser(coarse, 0.2f);  // a unit sphere's radius of 1.73 is 0.2 of a 60° view at about 15 m
  auto material = MakeMatte(Device(), {0.5f, 0.5f, 0.5f});
  Renderable near;
  near.mesh = fine;
  near.materials = {material};
  near.world = glm::translate(Mat4(1), Vec3(0, 0, 5));
  Renderable far = near;
  far.mesh = fine->Clone();
  far.world = glm::translate(Mat4(1), Vec3(0, 0, 40));
  renderer->World().Add(near);
  renderer->World().Add(far);
  CameraView camera;
  camera.drawSky = false;
  Frame(camera);
  EXPECT_EQ(Device().Stats().drawCalls, 2);
  EXPECT_EQ(Device().Stats().triangles, fine->TriangleCount() + coarse->TriangleCount());
  ASSERT_NE(far.mesh->Coarser(), nullptr);
  EXPECT_NE(far.mesh->Coarser(), coarse.get()) << "a clone's stand-in is its own, to recolour with it";
}

TEST_F(RendererTest, AnOffscreenCameraDrawsIntoItsTextureOnly) {
  auto target = RenderTexture::Create({.width = 64, .height = 32, .mips = true});
  CameraView camera;
  camera.target = target;
  camera.drawSky = false;
  camera.clearColour = {0, 1, 0, 1};
  const glm::ivec2 size = TestPlatform().DrawableSize();
  Device().SetTarget(nullptr, size);
  Device().Clear({1, 0, 0, 1});
  renderer->SetQuality(Quality::Low);
  renderer->BeginFrame(size, 0);
  renderer->Render(camera);
  EXPECT_EQ(target->ReadPixels().At(10, 10), (Rgba8{0, 255, 0, 255}));
  EXPECT_EQ(Device().ReadScreen(size).At(10, 10), (Rgba8{255, 0, 0, 255}));
}

// The settings' resolution: fewer lines drawn, the screen's shape kept, and the whole screen covered.
TEST_F(RendererTest, ACappedResolutionDrawsFewerLinesAndScalesThemOverTheScreen) {
  const glm::ivec2 size = TestPlatform().DrawableSize();
  for (Quality quality : {Quality::Low, Quality::Medium}) {
    renderer->SetQuality(quality);
    renderer->SetResolution({size.x / 2, size.y / 2});
    Device().SetTarget(nullptr, size);
    Device().Clear({1, 0, 0, 1});
    CameraView camera;
    camera.drawSky = false;
    camera.clearColour = {0, 0, 1, 1};
    const Image frame = Frame(camera);
    EXPECT_EQ(renderer->DrawSize(), size / 2);
    for (glm::ivec2 at : {glm::ivec2(1, 1), size - 2, glm::ivec2(size.x - 2, 1), glm::ivec2(1, size.y - 2)})
      EXPECT_EQ(frame.At(at.x, at.y), (Rgba8{0, 0, 255, 255})) << "corner " << at.x << "," << at.y;
    renderer->SetResolution({size.x * 2, size.y * 2});  // above the screen: its own size
    Frame(camera);
    EXPECT_EQ(renderer->DrawSize(), size);
  }
  renderer->SetResolution({0, 0});
}

// Smoke drawn into the single-sampled layer must look as if drawn straight into the multisampled frame, behind
// what is nearer, and the layer is only there in a pass onto a multisampled target.
TEST_F(RendererTest, TheSoftLayerLooksLikeDrawingStraightIntoTheFrame) {
  auto haze = Device().MakeMaterial("shaders/unlit");
  ASSERT_TRUE(haze);
  haze->blend = BlendState::Alpha();
  haze->depthWrite = false;
  haze->SetVector("uColour", {1, 1, 1, 0.5f});
  auto wall = Device().MakeMaterial("shaders/unlit");
  wall->SetVector("uColour", {1, 1, 1, 1});
  const auto hazeQuad = test::RenderTest::Quad({-1, -1, 0.5f}, {1, 1, 0.5f}, {230, 90, 40, 255});
  const auto wallQuad = test::RenderTest::Quad({-1, -1, 0.2f}, {0, 1, 0.2f}, {20, 60, 200, 255});
  const auto second = test::RenderTest::Quad({-0.5f, -1, 0.4f}, {1, 0.5f, 0.4f}, {40, 200, 90, 255});
  bool layered = false, opened = false;
  const int hook = renderer->AddTransparentHook([&](RenderDevice& device, const CameraView&) {
    ClipSpaceCamera();
    device.Draw(*wallQuad, 0, *wall, Mat4(1));
    opened = layered && renderer->BeginSoftLayer();
    device.Draw(*hazeQuad, 0, *haze, Mat4(1));
    device.Draw(*second, 0, *haze, Mat4(1));
    if (opened) renderer->EndSoftLayer();
  });
  CameraView camera;
  camera.drawSky = false;
  camera.clearColour = {0.1f, 0.1f, 0.1f, 1};
  renderer->SetQuality(Quality::Medium);
  const Image straight = Frame(camera);
  layered = true;
  const Image throughLayer = Frame(camera);
  EXPECT_TRUE(opened);
  EXPECT_LE(WorstChannelDifference(straight, throughLayer), 2);
  EXPECT_EQ(throughLayer.At(straight.width / 4, straight.height / 2), (Rgba8{20, 60, 200, 255}))
      << "hidden by the wall";
  EXPECT_FALSE(renderer->BeginSoftLayer()) << "outside a pass";
  renderer->SetQuality(Quality::Low);
  Frame(camera);
  EXPECT_FALSE(opened) << "no layer over a single-sampled frame";
  renderer->RemoveHook(hook);
}

// Road, ground and walls draw with the plain lit shader, which must give what the full one gives them.
TEST_F(RendererTest, ThePlainLitShaderDrawsAPlainMaterialAsTheFullOneDoes) {
  auto& env = renderer->Env();
  env.sunDirection = glm::normalize(Vec3(0.4f, -1, 0.6f));
  auto material = Device().MakeMaterial("shaders/lit");
  ASSERT_TRUE(material);
  material->SetVector("uColour", {0.5f, 0.45f, 0.4f, 1});
  material->SetFloat("uGloss", 0.6f);
  material->SetFloat("uSpecular", 0.5f);
  Renderable ground;
  ground.mesh = MakeBox({8, 0.2f, 8});
  ground.materials = {material};
  ground.world = glm::translate(Mat4(1), Vec3(0, -1, 6));
  renderer->World().Add(ground);
  Renderable post;  // casts a sun shadow on the ground
  post.mesh = MakeBox({0.4f, 2, 0.4f});
  post.materials = {material};
  post.world = glm::translate(Mat4(1), Vec3(0.5f, 0, 5));
  renderer->World().Add(post);
  CameraView camera;
  camera.view = glm::lookAtLH(Vec3(0, 1.5f, 0), Vec3(0, -1, 6), kUp);
  renderer->SetQuality(Quality::High);
  const Image plain = Frame(camera);
  material->SetFloat("uReflect", 1e-6f);  // not plain any more: drawn by the full shader, reflecting next to nothing
  const Image withFull = Frame(camera);
  EXPECT_LE(WorstChannelDifference(plain, withFull), 1);
  const Rgba8 middle = plain.At(plain.width / 2, plain.height / 3);
  EXPECT_GT(middle.r + middle.g + middle.b, 60) << "the lit box fills the middle";
  renderer->World().Clear();
  renderer->SetQuality(Quality::Low);
}

TEST_F(RendererTest, ShowcaseIsLitAtEveryQualityAndLeavesGlObjectsFlat) {
  const std::string folder = PictureFolder();
  renderer->SetQuality(Quality::Low);
  Frame(CameraView{});  // the sky's buffers are made at its first draw
  const GlCounts before = LiveGlObjects();
  for (Quality quality : {Quality::Low, Quality::Medium, Quality::High}) {
    renderer->SetQuality(quality);
    ParticleLayer particles(*renderer);
    const RenderShowcase show = BuildRenderShowcase(*renderer, particles);
    const Image frame = Frame(show.camera);
    const char* name[] = {"low", "medium", "high"};
    SavePng(frame, folder + "/engine-showcase-" + name[static_cast<int>(quality)] + ".png");
    const Rgba8 sky = frame.At(frame.width / 2, frame.height - 2);
    EXPECT_GT(sky.b, sky.r) << "blue sky at the top";
    const Rgba8 ground = frame.At(frame.width / 2, 2);
    EXPECT_GT(ground.r + ground.g + ground.b, 40) << "lit ground at the bottom";
    renderer->World().Clear();
  }
  renderer->SetQuality(Quality::Low);  // drops the shadow map and the multisampled screen
  EXPECT_EQ(LiveGlObjects(), before);
}

}  // namespace
}  // namespace cs

namespace cs {
namespace {

/// Every triangle of a closed shape centred on the origin must face outwards, or culling hides it, and have an area,
/// or it is drawn for nothing.
TEST(Primitives, ClosedShapesFaceOutwards) {
  const std::shared_ptr<Mesh> shapes[] = {MakeBox({1, 2, 3}), MakeSphere(1, 6), MakeCylinder(0.3f, 0.2f, 12)};
  for (const auto& mesh : shapes) {
    const auto& p = mesh->Positions();
    const auto& indices = mesh->Indices(0);
    for (std::size_t i = 0; i < indices.size(); i += 3) {
      const Vec3 a = p[indices[i]], b = p[indices[i + 1]], c = p[indices[i + 2]];
      const Vec3 facing = glm::cross(b - a, c - a);
      ASSERT_GT(glm::length(facing), 1e-5f) << "triangle " << i / 3 << " has no area";
      EXPECT_GT(glm::dot(facing, (a + b + c) / 3.0f), 0) << "triangle " << i / 3;
    }
  }
}

}  // namespace
}  // namespace cs

namespace cs {
namespace {

class ShadowTest : public test::RenderTest {};

TEST_F(ShadowTest, OnlyHighQualityCastsSunShadows) {
  Renderer renderer(Device());
  renderer.Env().sunDirection = glm::normalize(Vec3(1, -1, 0));  // going right and down
  renderer.Env().fogDensity = 0;
  Renderable ground;
  ground.mesh = MakeGround({40, 40}, 4);
  ground.materials = {MakeMatte(Device(), {0.6f, 0.6f, 0.6f})};
  renderer.World().Add(ground);
  Renderable post;
  post.mesh = MakeBox({1, 4, 1});
  post.materials = {MakeMatte(Device(), {0.6f, 0.6f, 0.6f})};
  post.world = glm::translate(Mat4(1), Vec3(0, 2, 0));
  renderer.World().Add(post);
  CameraView camera;
  camera.view = glm::lookAtLH(Vec3(2, 12, -0.01f), Vec3(2, 0, 0), kUp);  // looking down at the post's right
  const glm::ivec2 size = TestPlatform().DrawableSize();
  auto groundRightOfThePost = [&](Quality quality) {
    renderer.SetQuality(quality);
    renderer.BeginFrame(size, 0);
    renderer.Render(camera);
    renderer.EndFrame();
    const Image frame = Device().ReadScreen(size);
    return frame.At(frame.width / 2, frame.height / 2).r;  // 2 m right of the post, where its shadow falls
  };
  const int unshadowed = groundRightOfThePost(Quality::Low);
  const int shadowed = groundRightOfThePost(Quality::High);
  EXPECT_LT(shadowed, unshadowed - 40);
  renderer.SetQuality(Quality::Low);
}

TEST_F(ShadowTest, WithoutAContextTexturesHoldNothingAndReadBackBlank) {
  SetGlAvailable(false);  // as in a headless run
  const GlCounts before = LiveGlObjects();
  Image picture(4, 4);
  picture.Set(1, 1, {255, 0, 0, 255});
  auto texture = Texture::FromImage(picture);
  auto target = RenderTexture::Create({.width = 8, .height = 8});
  ASSERT_TRUE(texture);
  ASSERT_TRUE(target);
  EXPECT_EQ(texture->Id(), 0u);
  EXPECT_EQ(target->ReadPixels().At(1, 1), (Rgba8{0, 0, 0, 0}));
  EXPECT_EQ(LiveGlObjects(), before);
  SetGlAvailable(true);
}

TEST_F(ShadowTest, ATextureKeptFromAnEndedDeviceDeletesNothingInTheNextOne) {
  const GlCounts before = LiveGlObjects();
  auto kept = Texture::Create(4, 4);
  const unsigned name = kept->Id();
  ASSERT_NE(name, 0u);
  // The device ends and a new one begins; the test keeps one context, so the kept name is still a texture there,
  // as a new object's would be in a real new context.
  SetGlAvailable(false);
  SetGlAvailable(true);
  kept.reset();
  EXPECT_TRUE(glIsTexture(name));
  EXPECT_EQ(LiveGlObjects(), before);
  glDeleteTextures(1, &name);
}

}  // namespace
}  // namespace cs
