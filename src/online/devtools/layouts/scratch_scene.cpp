#include "online/devtools/layouts/scratch_scene.h"

#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/primitives.h"
#include "engine/render/render_device.h"
#include "engine/render/renderer.h"
#include "engine/render/scene_renderer.h"
#include "engine/scene/node.h"
#include "engine/scene/world.h"
#include "engine/ui/element.h"
#include "engine/ui/layout.h"
#include "engine/ui/theme.h"
#include "online/devtools/line2obj.h"
#include "online/devtools/scratch_test.h"
#include "online/devtools/soft_outline_test.h"

namespace cs::Online {
namespace {

RenderDevice* DeviceOf(const World& world) {
  SceneRenderer* scene = SceneRenderer::For(world);
  return scene ? &scene->GetRenderer().Device() : nullptr;
}

std::shared_ptr<Material> Unlit(RenderDevice* device, Vec4 colour) {
  if (!device) return nullptr;
  auto material = device->MakeMaterial("shaders/unlit");
  if (!material) return nullptr;
  material->SetTexture("uMainTex", device->WhiteTexture());
  material->SetColour("uColour", colour);
  material->castsShadows = false;
  return material;
}

MeshRenderer& AddMesh(Node& node, std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material) {
  auto& renderer = node.Add<MeshRenderer>();
  renderer.mesh = std::move(mesh);
  if (material) renderer.materials = {std::move(material)};
  renderer.castShadows = false;
  return renderer;
}

/// Materials need the device, which the scene knows only once it runs: this fills them in on start.
class ScratchStage : public Component {
 public:
  Ref<MeshRenderer> viewer, body, directions, line, marker0, marker1;

 protected:
  void OnCreate() override {
    RenderDevice* device = DeviceOf(GetWorld());
    const std::pair<Ref<MeshRenderer>*, Vec4> paints[] = {
        {&viewer, {1, 1, 1, 1}},          {&body, {0.55f, 0.57f, 0.62f, 1}},   {&directions, {1, 1, 1, 1}},
        {&line, {1.0f, 0.42f, 0.06f, 1}}, {&marker0, {0.10f, 0.84f, 1.0f, 1}}, {&marker1, {0.10f, 0.84f, 1.0f, 1}}};
    for (const auto& [renderer, colour] : paints)
      if (renderer->Live() && (*renderer)->materials.empty())
        if (auto material = Unlit(device, colour)) (*renderer)->materials = {material};
  }
};

}  // namespace

void BuildScratchTestScene(Node& root) {
  constexpr Rgba8 kWhite{255, 255, 255, 255};
  // Away from the origin, where the garage's kept car stands.
  Node& place = root.AddChild("Place");
  place.SetLocalPosition({80, 0, 0});
  Node& eye = place.AddChild("Camera");
  eye.SetTag("MainCamera");
  auto& camera = eye.Add<Camera>();
  camera.drawSky = false;
  camera.clearColour = {0.05f, 0.06f, 0.08f, 1};
  eye.SetLocalPosition({0, 4.2f, -5.6f});
  eye.SetLocalEulerAngles({36, 0, 0});

  auto& stage = root.AddChild("Stage").Add<ScratchStage>();
  auto& test = root.AddChild("ScratchTest").Add<ScratchTest>();

  // The scratched texture on a card turned to face the camera, left.
  Node& card = place.AddChild("Viewer");
  card.SetLocalPosition({-1.7f, 1.1f, 0.4f});
  card.SetLocalEulerAngles({-54, 0, 0});
  stage.viewer = Ref<MeshRenderer>(AddMesh(card, MakeGround({2.8f, 2.8f}, 1, 2.8f), nullptr));
  test.viewer = stage.viewer;

  // A hard-edged body whose outline directions are shown, right.
  Node& bodyNode = place.AddChild("Body");
  bodyNode.SetLocalPosition({1.9f, 0.7f, 0.6f});
  bodyNode.SetLocalEulerAngles({0, 30, 0});
  auto& outline = bodyNode.Add<SoftOutlineTest>();
  stage.body = Ref<MeshRenderer>(AddMesh(bodyNode, MakeBox({1.6f, 0.9f, 1.2f}, kWhite), nullptr));
  Node& directionNode = bodyNode.AddChild("Directions");
  stage.directions = Ref<MeshRenderer>(AddMesh(directionNode, nullptr, nullptr));
  outline.directions = stage.directions;

  // Two markers tied by a line, in front.
  Node& a = place.AddChild("Target0");
  a.SetLocalPosition({-1.2f, 0.9f, -1.9f});
  stage.marker0 = Ref<MeshRenderer>(AddMesh(a, MakeSphere(0.12f, 8, kWhite), nullptr));
  Node& b = place.AddChild("Target1");
  b.SetLocalPosition({1.3f, 0.6f, -1.6f});
  stage.marker1 = Ref<MeshRenderer>(AddMesh(b, MakeSphere(0.12f, 8, kWhite), nullptr));
  Node& lineNode = place.AddChild("Line");
  auto& lineRenderer = lineNode.Add<LineRenderer>();
  lineRenderer.faceCamera = true;
  lineRenderer.colour = {255, 107, 15, 255};
  lineRenderer.castShadows = false;
  stage.line = Ref<MeshRenderer>(lineRenderer);
  auto& tie = lineNode.Add<Line2Obj>();
  tie.target0 = Ref<Node>(a);
  tie.target1 = Ref<Node>(b);
  tie.lineRenderer = Ref<LineRenderer>(lineRenderer);

  // The actions along the bottom: the four corners, and over them the two outline actions.
  ui::ScreenLayout screen = ui::Screen(root, "Dev/Scratch test");
  screen.back->GetNode().SetActive(false);
  ui::Layout bars = screen.body.Column().Centred().Gap(theme::kGap);
  ui::ElementOf(bars.GetNode()).Pin({0.5f, 0}, {0, theme::kPadding}, {0, 2 * theme::kTouchTarget + theme::kGap});
  ui::ElementOf(bars.GetNode()).SetPivot({0.5f, 0});
  ui::Layout outlines = bars.Row().Centred().Gap(theme::kGap);
  ui::Layout scratches = bars.Row().Centred().Gap(theme::kGap);
  Ref<ScratchTest> scratch(test);
  Ref<SoftOutlineTest> soft(outline);
  outlines.Button("Dev/Soft outline")->onClick.Connect(soft, [soft] { soft->DoSoftOutline(); });
  outlines.QuietButton("Dev/Restore outline")->onClick.Connect(soft, [soft] { soft->RestoreOutline(); });
  const std::pair<const char*, void (ScratchTest::*)()> corners[] = {{"Dev/Front left", &ScratchTest::ScrachFL},
                                                                     {"Dev/Front right", &ScratchTest::ScrachFR},
                                                                     {"Dev/Rear left", &ScratchTest::ScrachRL},
                                                                     {"Dev/Rear right", &ScratchTest::ScrachRR}};
  for (const auto& [term, action] : corners) {
    Ref<ui::Button> button = scratches.QuietButton(term);
    button->onClick.Connect(scratch, [scratch, action = action] { (scratch.Get().*action)(); });
  }
}

}  // namespace cs::Online
