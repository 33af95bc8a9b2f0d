/*
 * Builds small scenes out of nodes and components, steps the world at a fixed rate and checks the
 * result in screen pixels, draw statistics, bounds or object counts. The fixture joins one world
 * to one renderer through a scene renderer, so a component added to a node shows its effect after
 * the next step. Scenes are registered by name and built when they are loaded, which takes more
 * than one step. Each test must register a scene called "Empty", because the fixture loads it when
 * the test ends.
 */
#include "engine/render/animation.h"
#include "engine/render/blob_shadow.h"
#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "engine/render/look.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_emitter.h"
#include "engine/render/planar_mirror.h"
#include "engine/render/primitives.h"
#include "engine/render/render_fixture.h"
#include "engine/render/render_showcase.h"
#include "engine/render/scene_renderer.h"
#include "engine/render/static_batching.h"
#include "engine/scene/scene_fixture.h"
#include "engine/scene/world.h"

#include <glm/ext/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/matrix.hpp>

#include <gtest/gtest.h>

namespace cs {
namespace {

/// A still mesh of one material under `root`, its normals worked out from its triangles.
void AddStaticMesh(Node& root, const char* name, std::vector<Vec3> positions, std::vector<std::uint32_t> indices,
                   const std::shared_ptr<Material>& material) {
  auto mesh = Mesh::Create();
  mesh->SetPositions(std::move(positions));
  mesh->SetIndices(0, std::move(indices));
  mesh->RecalculateNormals();
  auto& renderer = root.AddChild(name).Add<MeshRenderer>();
  renderer.mesh = mesh;
  renderer.materials = {material};
  renderer.isStatic = true;
}

// Owns the world, the renderer and the scene renderer that ties them together. The scene renderer
// is built from references to the other two, so it is made last and released first.
class RenderSceneTest : public test::RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    renderer = std::make_unique<Renderer>(Device());
    renderer->SetQuality(Quality::Low);
    world = std::make_unique<World>(resources);
    scene = std::make_unique<SceneRenderer>(*world, *renderer, TestPlatform().DrawableSize());
  }
  void TearDown() override {
    // Loading "Empty" takes the test's nodes and their components away while the renderer and the
    // device still exist. The three steps give the switch time to happen before anything is
    // released.
    world->LoadScene("Empty");
    Step(3);
    scene.reset();
    world.reset();
    renderer.reset();
  }
  void Step(int frames = 1) {
    // Fixed steps make time exact for the tests: 30 frames are half a second.
    for (int i = 0; i < frames; ++i) world->Step(1.0f / 60.0f);
  }
  Node& AddCamera(Vec3 at, Vec3 lookAt) {
    Node& eye = world->SceneRoot().AddChild("Camera");
    eye.SetTag("MainCamera");
    eye.Add<Camera>();
    // lookAtLH gives the matrix from world to camera, so its inverse is the camera's own pose,
    // whose upper 3x3 part is the node's rotation. The line of sight must not run parallel to kUp,
    // or the sideways axis has no direction.
    const Mat4 pose = glm::inverse(glm::lookAtLH(at, lookAt, kUp));
    eye.SetPosition(at);
    eye.SetRotation(glm::quat_cast(glm::mat3(pose)));
    return eye;
  }
  Image Screen() { return Device().ReadScreen(TestPlatform().DrawableSize()); }

  Resources resources;
  std::unique_ptr<Renderer> renderer;
  std::unique_ptr<World> world;
  std::unique_ptr<SceneRenderer> scene;
};

TEST_F(RenderSceneTest, AMeshRendererIsDrawnWhereItsNodeIsAndGoesWithIt) {
  resources.AddScene("Empty", [](Node&) {});
  AddCamera({0, 0, -5}, {0, 0, 0});
  Node& box = world->SceneRoot().AddChild("Box");
  auto& shown = box.Add<MeshRenderer>();
  shown.mesh = MakeBox({1, 1, 1});
  shown.materials = {MakeLamp(Device(), {1, 0, 0}, 4)};
  box.SetPosition({0.6f, 0, 0});  // right of centre
  Step();
  const Image frame = Screen();
  const int cx = frame.width / 2, cy = frame.height / 2;
  // Red is compared with blue because a bright sky can be high in both, while the lamp is high in
  // red alone.
  const Rgba8 onBox = frame.At(cx + 100, cy), beside = frame.At(cx - 150, cy);
  EXPECT_GT(onBox.r - onBox.b, 100) << "the red lamp box";
  EXPECT_LT(beside.r - beside.b, 30) << "the sky";
  box.Destroy();
  // The count is read after a step, which gives the destroyed node's renderable time to leave the
  // renderer's world.
  Step();
  EXPECT_EQ(renderer->World().Count(), 0u);
}

TEST_F(RenderSceneTest, AFrameWithoutACameraStartsFromBlackNotFromTheLastPicture) {
  resources.AddScene("Empty", [](Node&) {});
  Node& eye = AddCamera({0, 0, -5}, {0, 0, 0});
  Step();
  const Image sky = Screen();
  const Rgba8 drawn = sky.At(sky.width / 2, sky.height / 2);
  // Without this check the black picture expected below could also come from a camera that never
  // drew.
  ASSERT_GT(drawn.r + drawn.g + drawn.b, 60) << "the camera drew the sky";
  eye.Destroy();
  Step(2);
  const Image frame = Screen();
  EXPECT_EQ(frame.At(frame.width / 2, frame.height / 2), (Rgba8{0, 0, 0, 255}));
}

TEST_F(RenderSceneTest, AScreenOnItsWayOutIsShownAsLastDrawnWhileTheNextSceneLoads) {
  resources.AddScene("Empty", [](Node&) {});
  // Runs at load time, not here. The camera gets no rotation, since an unrotated one looks along
  // +z and the box lies ahead of it.
  resources.AddScene("Next", [this](Node& root) {
    Node& box = root.AddChild("Blue box");
    auto& shown = box.Add<MeshRenderer>();
    shown.mesh = MakeBox({1, 1, 1});
    shown.materials = {MakeLamp(Device(), {0, 0, 1}, 4)};
    box.SetPosition({-0.6f, 0, 0});  // left of centre
    Node& eye = root.AddChild("Camera");
    eye.SetTag("MainCamera");
    eye.Add<Camera>();
    eye.SetPosition({0, 0, -5});
  });
  // Multisampled, the frame is drawn into a stand-in that keeps the picture; at the low setting on a screen of the
  // drawn size it is drawn straight onto the screen, and nothing is kept to show again.
  for (const Quality quality : {Quality::Medium, Quality::Low}) {
    SCOPED_TRACE(quality == Quality::Low ? "low" : "medium");
    renderer->SetQuality(quality);
    // Going back to "Empty" clears away the blue box and camera that the previous pass ended with.
    world->LoadScene("Empty");
    Step(3);
    AddCamera({0, 0, -5}, {0, 0, 0});
    Node& box = world->SceneRoot().AddChild("Red box");
    auto& shown = box.Add<MeshRenderer>();
    shown.mesh = MakeBox({1, 1, 1});
    shown.materials = {MakeLamp(Device(), {1, 0, 0}, 4)};
    box.SetPosition({0.6f, 0, 0});
    Step();
    const Image before = Screen();
    const int cx = before.width / 2, cy = before.height / 2;
    ASSERT_GT(before.At(cx + 100, cy).r - before.At(cx + 100, cy).b, 100) << "the red box on the right";

    world->LoadScene("Next");
    box.SetPosition({-0.6f, 0, 0});  // moved after the request: a drawn frame shows it on the left
    for (int frame = 0; frame < 2; ++frame) {
      Step();
      const Image held = Screen();
      if (quality == Quality::Medium) {
        // No draw calls and unchanged pixels on both sides show that the old picture was kept. At
        // the low setting the old scene is drawn afresh instead, so the moved box turns up on the
        // left.
        EXPECT_EQ(Device().Stats().drawCalls, 0) << "frame " << frame;
        EXPECT_EQ(held.At(cx + 100, cy), before.At(cx + 100, cy)) << "frame " << frame;
        EXPECT_EQ(held.At(cx - 100, cy), before.At(cx - 100, cy)) << "frame " << frame;
      } else {
        EXPECT_GT(Device().Stats().drawCalls, 0) << "frame " << frame;
        EXPECT_GT(held.At(cx - 100, cy).r - held.At(cx - 100, cy).b, 100) << "frame " << frame;
      }
    }
    // "Next" is already the current scene after the second step, although that step still showed
    // the old one. Its own first picture comes with the step below.
    ASSERT_EQ(world->ScenePath(), "Next");
    Step();
    const Image next = Screen();
    EXPECT_GT(next.At(cx - 100, cy).b - next.At(cx - 100, cy).r, 100) << "the new scene's blue box";
    EXPECT_LT(next.At(cx + 100, cy).r - next.At(cx + 100, cy).b, 30) << "the old scene's red box is gone";
  }
}

TEST_F(RenderSceneTest, WorldToScreenHasItsOriginBottomLeftAndNegativeDepthBehind) {
  resources.AddScene("Empty", [](Node&) {});
  Node& eye = AddCamera({0, 0, 0}, {0, 0, 1});
  const Camera& camera = *eye.Get<Camera>();
  const glm::ivec2 screen{1280, 720};
  // The centre of 1280 by 720 is (640, 360), and z is the distance ahead in world units, not a
  // depth from 0 to 1.
  const Vec3 ahead = camera.WorldToScreen({0, 0, 10}, screen);
  EXPECT_NEAR(ahead.x, 640, 0.5f);
  EXPECT_NEAR(ahead.y, 360, 0.5f);
  EXPECT_NEAR(ahead.z, 10, 1e-4f);
  EXPECT_GT(camera.WorldToScreen({0, 1, 10}, screen).y, 360) << "up is up";
  EXPECT_GT(camera.WorldToScreen({1, 0, 10}, screen).x, 640) << "right is right";
  EXPECT_LT(camera.WorldToScreen({0, 0, -3}, screen).z, 0);
  const auto [origin, direction] = camera.ScreenPointToRay({640, 360}, screen);
  EXPECT_NEAR(direction.z, 1, 1e-4f);
}

TEST_F(RenderSceneTest, AnOnDemandCameraDrawsIntoItsTextureOnlyWhenAsked) {
  resources.AddScene("Empty", [](Node&) {});
  Node& eye = world->SceneRoot().AddChild("Icon camera");
  auto& camera = eye.Add<Camera>();
  camera.onDemand = true;
  camera.drawSky = false;
  camera.clearColour = {0, 0, 1, 1};
  camera.target = RenderTexture::Create({.width = 32, .height = 32});
  // The texture is painted red by hand, so a frame that drew this camera would be given away by
  // its blue clear colour.
  Device().SetTarget(camera.target.get(), {});
  Device().Clear({1, 0, 0, 1});
  Step();
  EXPECT_EQ(camera.target->ReadPixels().At(5, 5), (Rgba8{255, 0, 0, 255})) << "not drawn by the frame";
  camera.Render();
  EXPECT_EQ(camera.target->ReadPixels().At(5, 5), (Rgba8{0, 0, 255, 255}));
}

TEST_F(RenderSceneTest, CrossFadesBlendClipsAndScrubbingSetsThePose) {
  resources.AddScene("Empty", [](Node&) {});
  Node& rig = world->SceneRoot().AddChild("Rig");
  Node& arm = rig.AddChild("Arm");
  // Each clip holds x fixed and raises y from 0 to 4 over its 2 seconds, so the arm's x tells
  // which clip is at work and its y tells the time within it.
  auto clip = [](std::string name, float x) {
    auto c = std::make_shared<AnimationClip>();
    c->name = std::move(name);
    c->length = 2;
    c->tracks.push_back({.path = "Arm", .times = {0, 2}, .positions = {{x, 0, 0}, {x, 4, 0}}});
    return c;
  };
  auto& animation = rig.Add<Animation>();
  animation.AddClip(clip("Idle", 0));
  animation.AddClip(clip("Wave", 10));
  animation.Play("Idle");
  // At speed 0 the clips stand still, so Advance moves just the fade. Idle is then set to half its
  // length, 1 second, where y is 2.
  animation.SetSpeed("Idle", 0);
  animation.SetSpeed("Wave", 0);
  animation.SetNormalizedTime("Idle", 0.5f);
  Step();
  test::ExpectNear(arm.LocalPosition(), {0, 2, 0});

  animation.CrossFade("Wave", 1.0f);
  animation.Advance(0.5f);  // halfway through the fade
  // With equal weights the pose is the mean of Idle at (0, 2, 0) and Wave at (10, 0, 0), which is
  // (5, 1, 0).
  EXPECT_NEAR(animation.Weight("Wave"), 0.5f, 1e-4f);
  test::ExpectNear(arm.LocalPosition(), {5, 1, 0});  // Wave sits at its start
  // This brings the fade to 1.1 seconds of its 1, so Idle has faded out and stops playing.
  animation.Advance(0.6f);
  EXPECT_FALSE(animation.IsPlaying("Idle"));
  animation.SetSpeed("Wave", -1);  // backwards, wrapping round the loop
  // Wave stands at 0, so half a second backwards gives -0.5, which wraps to 1.5 in the 2 second
  // clip, where y is 3.
  animation.Advance(0.5f);
  test::ExpectNear(arm.LocalPosition(), {10, 3, 0});
}

TEST_F(RenderSceneTest, StaticSceneryMergesByMaterialAndCell) {
  resources.AddScene("Empty", [](Node&) {});
  auto concrete = MakeMatte(Device(), {0.6f, 0.6f, 0.6f});
  auto steel = MakeMatte(Device(), {0.4f, 0.4f, 0.5f});
  Node& scenery = world->SceneRoot().AddChild("Scenery");
  auto add = [&](Vec3 at, const std::shared_ptr<Material>& material, bool isStatic) {
    Node& node = scenery.AddChild("Post");
    node.SetPosition(at);
    auto& r = node.Add<MeshRenderer>();
    r.mesh = MakeBox({1, 1, 1});
    r.materials = {material};
    r.isStatic = isStatic;
  };
  for (int i = 0; i < 5; ++i) add({i * 2.0f, 0, 0}, concrete, true);  // one cell
  for (int i = 0; i < 3; ++i) add({i * 2.0f, 0, 0}, steel, true);
  for (int i = 0; i < 3; ++i) add({100 + i * 2.0f, 0, 0}, concrete, true);  // another cell
  add({4, 0, 4}, concrete, false);                                          // moves: never merged
  // The result counts the merged meshes: concrete near the origin, steel near the origin and
  // concrete around x 100. Material and cell must both match for posts to share a mesh.
  EXPECT_EQ(BatchStaticScenery(scenery, 50), 3);
  AddCamera({4, 1, -20}, {4, 0, 0});
  Step();
  // Three merged meshes and the moving post; the far cell is out of view.
  EXPECT_EQ(Device().Stats().drawCalls, 3 + 1);
  // Nine boxes in view at 12 triangles make 108, and the sky adds one more. The four draws are the
  // near concrete, the near steel, the moving post and the sky.
  EXPECT_EQ(Device().Stats().triangles, (5 + 3 + 1) * 12 + 1);
}

TEST_F(RenderSceneTest, SceneryBuiltWithItsSceneIsMergedAndALongMeshIsCutAlongTheCells) {
  resources.AddScene("Empty", [](Node&) {});
  auto concrete = MakeMatte(Device(), {0.6f, 0.6f, 0.6f});
  resources.AddScene("Yard", [&](Node& root) {
    for (int i = 0; i < 5; ++i) {
      Node& node = root.AddChild("Post");
      node.SetPosition({i * 2.0f, 0, 0});
      auto& r = node.Add<MeshRenderer>();
      r.mesh = MakeBox({1, 1, 1});
      r.materials = {concrete};
      r.isStatic = true;
    }
    // A kerb 300 m long in 10 m quads, from x -20 to 280: six 50 m cells.
    std::vector<Vec3> positions;
    std::vector<std::uint32_t> indices;
    for (int q = 0; q <= 30; ++q) {
      positions.push_back({-20 + q * 10.0f, 0, 0});
      positions.push_back({-20 + q * 10.0f, 0, 1});
    }
    // Quad q uses the vertex pairs q and q + 1, so quad 0 is (0, 1, 2) and (1, 3, 2). Neighbouring
    // quads share a pair, which a cut between them has to give to both pieces.
    for (std::uint32_t q = 0; q < 30; ++q)
      indices.insert(indices.end(), {2 * q, 2 * q + 1, 2 * q + 2, 2 * q + 1, 2 * q + 3, 2 * q + 2});
    AddStaticMesh(root, "Kerb", std::move(positions), std::move(indices), concrete);
    // Ground out to the horizon: four triangles 200 m wide, one ahead of the other, whose middles stand in four cells.
    positions.clear();
    // Both vectors were moved into the kerb, so they start empty again for the skirt, whose
    // indices count from 0.
    indices.clear();
    for (int t = 0; t < 4; ++t) {
      const float z = 100 + t * 100.0f;
      positions.insert(positions.end(), {{-100, 0, z}, {0, 0, z + 10}, {100, 0, z}});
      indices.insert(indices.end(), {3u * t, 3u * t + 1, 3u * t + 2});
    }
    AddStaticMesh(root, "Skirt", std::move(positions), std::move(indices), concrete);
    // Cells begin at multiples of 50, so the kerb touches seven: two quads lie below x 0, five in
    // each of the next five cells and three beyond 250. The posts share the piece from 0 to 50,
    // and the skirt makes the eighth mesh. Its triangles are wider than a cell, and sorting them
    // by their middles would have cost four meshes.
    EXPECT_EQ(BatchStaticScenery(root, 50), 8)
        << "the posts with the kerb's piece in their cell, six more of kerb, and the skirt's wide triangles together";
  });
  world->LoadScene("Yard");
  Step(3);
  // The camera is added after the switch, because SceneRoot() belonged to the outgoing scene
  // before it and the camera would have gone with that.
  AddCamera({4, 1, -20}, {4, 0, 0});
  Step();
  // Looking along z at x 4, the view holds the cells from x -50 to 50: the kerb's first seven quads and the posts
  // in two draws, the skirt in one, and the sky.
  EXPECT_EQ(Device().Stats().drawCalls, 2 + 1 + 1);
  EXPECT_EQ(Device().Stats().triangles, 5 * 12 + 7 * 2 + 4 + 1);
}

TEST_F(RenderSceneTest, ABlobShadowLiesOnTheGroundUnderItsNode) {
  resources.AddScene("Empty", [](Node&) {});
  Node& car = world->SceneRoot().AddChild("Car");
  car.SetPosition({3, 1.5f, 2});
  // A quarter turn lays the shadow's length along the world's x axis, which is why the x extent is
  // compared with the length below.
  car.SetEulerAngles({0, 90, 0});
  auto& shadow = car.Add<BlobShadow>();
  shadow.Setup(Device());
  shadow.hasGround = true;
  shadow.groundPoint = {3, 0.2f, 2};
  Step();
  const Bounds box = shadow.WorldBounds();
  Renderable* drawn = nullptr;
  // The car has no mesh of its own, so the renderable found here is the shadow's.
  renderer->World().ForEach([&](Renderable& r) { drawn = &r; });
  ASSERT_TRUE(drawn);
  const Bounds placed = drawn->WorldBounds();
  // The shadow floats 0.015 above the ground point at 0.2, and the car's own height of 1.5 plays
  // no part.
  EXPECT_NEAR(placed.Centre().y, 0.215f, 1e-3f);
  EXPECT_NEAR(placed.max.x - placed.min.x, shadow.length, 1e-3f) << "turned with the car";
  EXPECT_FALSE(box.Empty());
}

TEST_F(RenderSceneTest, ParticlesEmitAndStopWithTheirSimulationSpeed) {
  resources.AddScene("Empty", [](Node&) {});
  Node& node = world->SceneRoot().AddChild("Smoke");
  auto& emitter = node.Add<ParticleEmitter>();
  emitter.system->settings.ratePerSecond = 60;
  emitter.system->settings.lifetime = {0.5f, 0.5f};
  Step(30);
  // Half a second at 60 per second gives 30 particles. The lifetime is also half a second, so the
  // oldest are just about to die, and the margin of 2 allows for that.
  EXPECT_NEAR(emitter.system->Count(), 30, 2);
  // Speed 0 stops ageing as well as emission; otherwise these 30 frames would outlast every
  // particle.
  emitter.system->settings.simulationSpeed = 0;
  Step(30);
  EXPECT_NEAR(emitter.system->Count(), 30, 2) << "frozen";
  emitter.system->settings.simulationSpeed = 1;
  emitter.system->settings.ratePerSecond = -5;  // negative rates emit nothing
  // 40 frames are about 0.67 seconds, longer than the 0.5 second lifetime, so the particles left
  // from before have all died.
  Step(40);
  EXPECT_EQ(emitter.system->Count(), 0);
  EXPECT_EQ(scene->Particles().Count(), 1u);
  node.Destroy();
  Step();
  EXPECT_EQ(scene->Particles().Count(), 0u);
}

TEST_F(RenderSceneTest, ALineStripHasItsWidthAndLiesFlat) {
  resources.AddScene("Empty", [](Node&) {});
  Node& node = world->SceneRoot().AddChild("Chase line");
  auto& line = node.Add<LineRenderer>();
  line.points = {{0, 0, 0}, {0, 0, 5}, {5, 0, 10}};
  line.width = 0.4f;
  line.materials = {MakeMatte(Device(), {1, 1, 1})};
  Step();
  // The test sets no mesh; the component builds it from the points during the step.
  ASSERT_TRUE(line.mesh);
  // Three points make two segments of two triangles each.
  EXPECT_EQ(line.mesh->TriangleCount(), 4);
  const Bounds box = line.mesh->LocalBounds();
  EXPECT_NEAR(box.max.y - box.min.y, 0, 1e-5f);
  // The first segment runs along z, so its width lies along x, and the first two vertices are the
  // two edges at its start.
  EXPECT_NEAR(line.mesh->Positions()[1].x - line.mesh->Positions()[0].x, 0.4f, 1e-5f);
  EXPECT_GT(line.mesh->Normals()[0].y, 0.99f);
}

TEST_F(RenderSceneTest, APlanarMirrorShowsWhatIsAboveIt) {
  resources.AddScene("Empty", [](Node&) {});
  // Fog would tint the lamp's reflection and spoil the colour limits below.
  renderer->Env().fogDensity = 0;
  AddCamera({0, 3, -3}, {0, 0, 0});  // looking down at the mirror
  Node& lamp = world->SceneRoot().AddChild("Lamp");
  lamp.SetPosition({0, 2.5f, 3});  // above the mirror and behind it, out of the camera's direct view
  auto& box = lamp.Add<MeshRenderer>();
  box.mesh = MakeBox({3, 1, 1});
  box.materials = {MakeLamp(Device(), {0, 1, 0}, 5)};
  Node& floor = world->SceneRoot().AddChild("Mirror");
  floor.SetLayer(5);
  auto& surface = floor.Add<MeshRenderer>();
  surface.mesh = MakeGround({20, 20}, 1);
  surface.materials = {Device().MakeMaterial("shaders/mirror")};
  surface.materials[0]->SetColour("uColour", Vec4(1));
  auto& mirror = floor.Add<PlanarMirror>();
  mirror.surface = surface.materials[0];
  // Every layer but the mirror's own layer 5 is reflected, so the surface does not appear in its
  // own picture.
  mirror.cullingMask = ~(1u << 5);
  Step();
  // The lamp, mirrored below the floor, shows in the mirror along the line of sight.
  const auto& camera = *Camera::Main(*world);
  // Reflection in the floor at y 0 turns the lamp's 2.5 into -2.5. The camera looks 45 degrees
  // down and this point lies about 42.5 degrees down, close to the middle of the screen, while the
  // lamp itself is about 5 degrees down.
  const Vec3 reflected = camera.WorldToScreen({0, -2.5f, 3}, TestPlatform().DrawableSize());
  const Rgba8 seen = Screen().At(static_cast<int>(reflected.x), static_cast<int>(reflected.y));
  EXPECT_GT(seen.g, 200);
  EXPECT_LT(seen.r, 150);
}

TEST_F(RenderSceneTest, LoadingTheShowcaseFiftyTimesLeavesGlObjectCountsFlat) {
  resources.AddScene("Showcase", [](Node& root) { BuildRenderShowcase(root); });
  resources.AddScene("Empty", [](Node&) {});
  auto loadAndDraw = [&] {
    world->LoadScene("Showcase");
    Step(3);
  };
  // The first load comes before the counts are taken, so objects that are made once and kept
  // belong to the baseline and do not look like growth.
  loadAndDraw();
  const GlCounts before = LiveGlObjects();
  const std::size_t renderables = renderer->World().Count();
  for (int i = 0; i < 50; ++i) loadAndDraw();
  EXPECT_EQ(LiveGlObjects(), before);
  EXPECT_EQ(renderer->World().Count(), renderables);
  // Guards against an empty showcase, for which flat counts would prove nothing.
  EXPECT_GT(renderables, 100u);
}

}  // namespace
}  // namespace cs
