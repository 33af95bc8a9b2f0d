#include "online/devtools/scratch_test.h"

#include "engine/base/clock.h"
#include "engine/base/log.h"
#include "engine/render/camera.h"
#include "engine/render/command_list.h"
#include "engine/render/image.h"
#include "engine/render/primitives.h"
#include "engine/render/render_device.h"
#include "engine/render/renderer.h"
#include "engine/render/scene_renderer.h"
#include "engine/render/texture.h"
#include "engine/scene/node.h"
#include "engine/scene/world.h"
#include "engine/ui/element.h"
#include "engine/ui/layout.h"
#include "engine/ui/theme.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

namespace cs::Online {
namespace {

constexpr const char* kScratchShader = "shaders/dev_scratch";
constexpr int kSourceSize = 256;
constexpr float kOutlineLine = 0.3f;  // m of each drawn outline direction
constexpr float kZeroSum = 1e-5f;

// The source drawn over the whole target, with one scratch: pale streaks that fade out to the radius.
constexpr const char* kScratchVertex = R"(#version 300 es
uniform mat4 uModel;
in vec3 aPosition;
in vec2 aUv;
out vec2 vUv;
void main() {
  vUv = aUv;
  gl_Position = uModel * vec4(aPosition, 1.0);
}
)";
constexpr const char* kScratchFragment = R"(#version 300 es
precision mediump float;
uniform sampler2D uMainTex;
uniform vec4 _Hit;  // x, y in texture space, strength, radius
in vec2 vUv;
out vec4 fragColour;
void main() {
  vec4 paint = texture(uMainTex, vUv);
  vec2 d = vUv - _Hit.xy;
  float fall = clamp(1.0 - length(d) / max(_Hit.w, 0.0001), 0.0, 1.0);
  float streaks = 0.5 + 0.5 * sin((d.x * 0.8 + d.y) * 260.0);
  float mark = fall * fall * _Hit.z * (0.35 + 0.65 * streaks);
  fragColour = vec4(mix(paint.rgb, vec3(0.82, 0.83, 0.85), mark), paint.a);
}
)";

Random& Rng() {
  return Clock::Current().Rng();
}

RenderDevice* DeviceOf(const World& world) {
  SceneRenderer* scene = SceneRenderer::For(world);
  return scene ? &scene->GetRenderer().Device() : nullptr;
}

/// A car seen from above, as its texture lays it out: body colour, a darker glasshouse, four wheel arches.
std::shared_ptr<Texture> CarTopTexture() {
  Image image(kSourceSize, kSourceSize);
  for (int y = 0; y < kSourceSize; ++y) {
    for (int x = 0; x < kSourceSize; ++x) {
      const float u = (x + 0.5f) / kSourceSize, v = (y + 0.5f) / kSourceSize;
      Rgba8 colour{176, 28, 22, 255};
      if (std::abs(u - 0.5f) < 0.28f && v > 0.36f && v < 0.64f) colour = {30, 36, 44, 255};
      for (float cx : {0.25f, 0.75f})
        for (float cy : {0.125f, 0.875f})
          if (std::hypot(u - cx, (v - cy) * 1.6f) < 0.08f) colour = {22, 22, 24, 255};
      if (std::abs(u - 0.5f) < 0.015f) colour = {236, 236, 232, 255};  // a stripe over roof and bonnet
      image.Set(x, y, colour);
    }
  }
  return Texture::FromImage(image);
}

std::shared_ptr<Mesh> BlitQuad() {
  auto mesh = Mesh::Create();
  mesh->SetPositions({{-1, 1, 0}, {1, 1, 0}, {1, -1, 0}, {-1, -1, 0}});
  mesh->SetUvs({{0, 1}, {1, 1}, {1, 0}, {0, 0}});
  mesh->SetIndices(0, {0, 2, 1, 0, 3, 2});
  return mesh;
}

}  // namespace

// --- scratch --------------------------------------------------------------------------------------------

void ScratchTest::OnStart() {
  RenderDevice* device = DeviceOf(GetWorld());
  if (!device) return;  // nothing to draw into without a screen
  if (!device->Shaders().Has(kScratchShader))
    device->Shaders().Register(kScratchShader, kScratchVertex, kScratchFragment);
  sourceMaterial = device->MakeMaterial(kScratchShader);
  if (!sourceMaterial) return;
  source = CarTopTexture();
  sourceMaterial->SetTexture("uMainTex", source);
  sourceMaterial->SetVector("_Hit", hit_);
  sourceMaterial->depthTest = false;
  sourceMaterial->depthWrite = false;
  sourceMaterial->cull = CullMode::Off;
  renderTexture = RenderTexture::Create({.width = TextureSize, .height = TextureSize, .depth = false, .mips = false});
  if (viewer.Live()) {
    if (auto material = viewer->GetMaterial()) {
      material->SetTexture("uMainTex", renderTexture->Colour());
      material->SetVector("uMainTexST", Vec4(1, 1, 0.5f, 0.5f));  // the card's uvs run from -0.5 to 0.5
    }
  }
  Redraw();
}

void ScratchTest::Scratch(float cornerX, float cornerY) {
  Random& rng = Rng();
  hit_ = Vec4(cornerX + rng.Range(-0.125f, 0.125f), cornerY + rng.Range(-0.075f, 0.075f), rng.Range(0.1f, 0.9f),
              rng.Range(0.1f, 0.2f));
  if (!sourceMaterial) return;
  sourceMaterial->SetVector("_Hit", hit_);
  Redraw();
}

void ScratchTest::Redraw() {
  RenderDevice* device = DeviceOf(GetWorld());
  if (!device || !renderTexture || !sourceMaterial) return;
  static const std::shared_ptr<Mesh> quad = BlitQuad();
  CommandList list;
  list.SetRenderTarget(renderTexture);
  list.ClearTarget(Vec4(0, 0, 0, 1), false);
  list.SetViewProjection(Mat4(1), Mat4(1));
  list.DrawMesh(quad, 0, Mat4(1), *sourceMaterial);
  device->Execute(list);
}

// --- soft outline ---------------------------------------------------------------------------------------

std::vector<MeshRenderer*> SoftOutlineTest::Meshes() const {
  std::vector<MeshRenderer*> found;
  GetNode().GetAllInChildren(found);
  std::erase_if(found, [this](MeshRenderer* renderer) {
    return !renderer->mesh || (directions.Live() && renderer == &directions.Get());
  });
  return found;
}

void SoftOutlineTest::DoSoftOutline() {
  tangents.clear();
  for (MeshRenderer* renderer : Meshes()) {
    const Mesh& mesh = *renderer->mesh;
    const auto& positions = mesh.Positions();
    const auto& normals = mesh.Normals();
    // Vertices at exactly the same place share one sum of normals.
    std::map<std::tuple<float, float, float>, Vec3> sums;
    for (std::size_t i = 0; i < positions.size() && i < normals.size(); ++i)
      sums[{positions[i].x, positions[i].y, positions[i].z}] += normals[i];
    std::vector<Vec4> out(positions.size(), Vec4(0));
    for (std::size_t i = 0; i < positions.size() && i < normals.size(); ++i) {
      const Vec3 sum = sums[{positions[i].x, positions[i].y, positions[i].z}];
      const float length = glm::length(sum);
      out[i] = length > kZeroSum ? Vec4(sum / length, 0) : Vec4(0);
    }
    tangents.push_back(std::move(out));
  }
  ShowDirections();
}

void SoftOutlineTest::RestoreOutline() {
  tangents.clear();
  for (MeshRenderer* renderer : Meshes()) {
    const auto& normals = renderer->mesh->Normals();
    std::vector<Vec4> out;
    out.reserve(normals.size());
    for (const Vec3& normal : normals) out.emplace_back(normal, 0);
    tangents.push_back(std::move(out));
  }
  ShowDirections();
}

void SoftOutlineTest::ShowDirections() {
  if (!directions.Live()) return;
  auto lines = Mesh::Create();
  std::vector<Vec3> points;
  std::vector<Rgba8> colours;
  std::vector<std::uint32_t> indices;
  const Mat4 toLocal = glm::inverse(directions->GetNode().LocalToWorld());
  const auto meshes = Meshes();
  for (std::size_t m = 0; m < meshes.size() && m < tangents.size(); ++m) {
    const Mat4 toWorld = meshes[m]->GetNode().LocalToWorld();
    const auto& positions = meshes[m]->mesh->Positions();
    for (std::size_t i = 0; i < positions.size() && i < tangents[m].size(); ++i) {
      const Vec3 from = Vec3(toLocal * toWorld * Vec4(positions[i], 1));
      const Vec3 to = Vec3(toLocal * toWorld * Vec4(positions[i] + Vec3(tangents[m][i]) * kOutlineLine, 1));
      indices.push_back(static_cast<std::uint32_t>(points.size()));
      points.push_back(from);
      indices.push_back(static_cast<std::uint32_t>(points.size()));
      points.push_back(to);
      colours.insert(colours.end(), 2, Rgba8{26, 214, 255, 255});
    }
  }
  lines->SetPositions(std::move(points));
  lines->SetColours(std::move(colours));
  lines->SetIndices(0, std::move(indices));
  lines->SetTopology(MeshTopology::Lines);
  directions->mesh = lines;
}

// --- line between two objects ---------------------------------------------------------------------------

void Line2Obj::LateUpdate() {
  if (!lineRenderer.Live() || !target0.Live() || !target1.Live()) return;
  const Vec3 a = target0->Position(), b = target1->Position();
  const Vec3 down{0, -RayLength, 0};
  lineRenderer->width = Width;
  lineRenderer->points = {a + down, a, b, b + down};
  lineRenderer->MarkChanged();
}

// --- the scene ------------------------------------------------------------------------------------------

namespace {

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
