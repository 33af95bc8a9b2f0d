#include "content/props/race_element_models.h"

#include "car/presentation/start_signal_tower.h"
#include "content/cars/mesh_builder.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_layers.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/look.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/scene_renderer.h"
#include "engine/scene/node.h"
#include "engine/scene/resources.h"
#include "engine/scene/world.h"
#include "events/race/race_element.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace cs::props {

namespace {

using cars::MeshBuilder;
using cars::Shade;
using cars::Tint;
using cars::Translate;

// Sizes in metres. The road is about 12 m wide; the rigs stand clear of it.
constexpr float kPostX = 7.6f;         // gantry and gate posts either side of the centre line
constexpr float kClearance = 5.2f;     // under the beam
constexpr float kLineDepth = 0.7f;     // the chequered line along the road
constexpr float kLineWidth = 12;       // across it
constexpr float kLampSpacing = 0.56f;  // between lamp centres
constexpr float kLampRadius = 0.22f;
constexpr float kRigMass = 450;                  // kg: a car knocks a rig over, a tap does not
constexpr float kBarrierMass = 60;               // kg
constexpr float kRigZ = 0.9f;                    // rigs stand just past the line
constexpr float kLampGlow = 7;                   // lit lamp intensity
constexpr Vec3 kDarkLens{0.16f, 0.035f, 0.03f};  // a dark lamp still shows its red glass

const Rgba8 kSteel = Shade(0.18f);
const Rgba8 kDarkSteel = Shade(0.06f);
const Rgba8 kHazardYellow = Tint(0.95f, 0.72f, 0.05f);
const Rgba8 kWhitePaint = Shade(0.92f);
const Rgba8 kBlackPaint = Shade(0.03f);
const Rgba8 kAccentOrange = Tint(0.92f, 0.28f, 0.03f);

std::shared_ptr<Material> MatteMaterial(World& world) {
  if (SceneRenderer* scene = SceneRenderer::For(world)) return MakeMatte(scene->GetRenderer().Device(), {1, 1, 1});
  return Material::Create(nullptr);
}

std::shared_ptr<Material> LampMaterial(World& world, bool lit) {
  if (SceneRenderer* scene = SceneRenderer::For(world)) {
    RenderDevice& device = scene->GetRenderer().Device();
    return lit ? MakeLamp(device, {1.0f, 0.07f, 0.03f}, kLampGlow) : MakeMatte(device, kDarkLens);
  }
  return Material::Create(nullptr);
}

void Show(Node& node, const MeshBuilder& mesh, const std::shared_ptr<Material>& material) {
  auto& renderer = node.Add<MeshRenderer>();
  renderer.mesh = mesh.Build();
  renderer.materials = std::vector<std::shared_ptr<Material>>(cars::kSurfaceCount, material);
}

/// A piece of an element standing on the ground at `at`. The piece's own forward axis points up, as sticking
/// to the ground needs; the returned node is upright (y up) for modelling. `box` is the collider's width,
/// height and depth, its bottom `bottom` above the ground; a mass of 0 gives a piece without a body (paint on
/// the road).
Node& Piece(Node& root, const std::string& name, Vec3 at, Vec3 box, float mass, float bottom = 0) {
  Node& piece = root.AddChild(name);
  piece.SetLocalPosition(at);
  piece.SetLocalRotation(FromEuler({-90, 0, 0}));
  if (mass > 0) {
    auto& collider = piece.Add<Collider>(BoxShape{{box.x / 2, box.z / 2, box.y / 2}});
    collider.SetCenter({0, 0, bottom + box.y / 2});
    piece.Add<Rigidbody>().SetMass(mass);
  }
  piece.Add<RaceElementPart>();
  Node& model = piece.AddChild("Model");
  model.SetLocalRotation(FromEuler({90, 0, 0}));
  return model;
}

/// Black and white squares across the road at the element's origin.
void StartLine(Node& root, const char* name) {
  Node& line = Piece(root, name, {0, 0, 0}, {kLineWidth, 0.02f, kLineDepth}, 0);
  MeshBuilder paint;
  constexpr int kAcross = 24;
  const float square = kLineWidth / kAcross;
  for (int row = 0; row < 2; ++row) {
    for (int i = 0; i < kAcross; ++i) {
      const bool white = (i + row) % 2 == 0;
      const Vec3 centre{-kLineWidth / 2 + square * (i + 0.5f), 0.005f, (row - 0.5f) * square};
      paint.Box(cars::kMatte, Translate(centre), {square, 0.01f, square}, white ? kWhitePaint : kBlackPaint);
    }
  }
  Show(line, paint, MatteMaterial(root.GetWorld()));
}

/// A steel post with a hazard-striped foot, `height` tall, its foot at `at`.
void Post(MeshBuilder& mesh, Vec3 at, float height) {
  mesh.Box(cars::kMatte, Translate(at + Vec3(0, 0.1f, 0)), {0.9f, 0.2f, 0.9f}, kDarkSteel, 0.03f);
  for (int band = 0; band < 4; ++band) {
    const Rgba8 colour = band % 2 ? kBlackPaint : kHazardYellow;
    mesh.Box(cars::kMatte, Translate(at + Vec3(0, 0.35f + band * 0.3f, 0)), {0.46f, 0.3f, 0.46f}, colour);
  }
  const float shaft = height - 1.4f;
  mesh.Box(cars::kMatte, Translate(at + Vec3(0, 1.4f + shaft / 2, 0)), {0.32f, shaft, 0.32f}, kSteel, 0.02f);
}

/// The lamp housing with its five lamps in a row (or a column), facing the cars coming up the road (-z), and
/// the StartSignalTower on the element root that switches them.
void LampBox(Node& root, Node& model, Vec3 centre, bool column) {
  MeshBuilder housing;
  const float across = 2 * kLampRadius + 0.3f, along = 5 * kLampSpacing + 0.3f;
  const Vec3 span = column ? Vec3(across, along, 0.34f) : Vec3(along, across, 0.34f);
  housing.Box(cars::kMatte, Translate(centre), span, kBlackPaint, 0.04f);
  // A visor over each lamp keeps them readable in low sun.
  for (int k = 0; k < 5; ++k) {
    const Vec3 lamp = centre + (column ? Vec3(0, (2 - k) * kLampSpacing, 0) : Vec3((k - 2) * kLampSpacing, 0, 0));
    housing.Box(cars::kMatte, Translate(lamp + Vec3(0, kLampRadius + 0.05f, -0.26f)),
                {2 * kLampRadius + 0.04f, 0.03f, 0.2f}, kDarkSteel);
  }
  housing.Box(cars::kMatte, Translate(centre + Vec3(0, 0, 0.2f)), span * Vec3(0.9f, 0.8f, 0.15f), kAccentOrange);
  Show(model.AddChild("Housing"), housing, MatteMaterial(root.GetWorld()));

  MeshBuilder lens;
  lens.Ellipsoid(cars::kMatte, Mat4(1), {kLampRadius, kLampRadius, 0.06f}, 10, cars::kWhite);
  const auto lit = LampMaterial(root.GetWorld(), true);
  const auto dark = LampMaterial(root.GetWorld(), false);
  auto& tower = root.Add<StartSignalTower>();
  const std::array<Ref<Node>*, 10> slots{&tower.L1ON,  &tower.L1OFF, &tower.L2ON,  &tower.L2OFF, &tower.L3ON,
                                         &tower.L3OFF, &tower.L4ON,  &tower.L4OFF, &tower.L5ON,  &tower.L5OFF};
  for (int k = 0; k < 5; ++k) {
    const Vec3 at =
        centre + (column ? Vec3(0, (2 - k) * kLampSpacing, -0.18f) : Vec3((k - 2) * kLampSpacing, 0, -0.18f));
    const std::string n = std::to_string(k + 1);
    for (int state = 0; state < 2; ++state) {
      Node& lamp = model.AddChild("L" + n + (state == 0 ? "ON" : "OFF"));
      lamp.SetLocalPosition(at);
      Show(lamp, lens, state == 0 ? lit : dark);
      *slots[2 * k + state] = lamp;
    }
  }
}

/// A short red and white barrier block.
void Barrier(Node& root, const char* name, Vec3 at) {
  Node& model = Piece(root, name, at, {1.8f, 0.8f, 0.5f}, kBarrierMass);
  MeshBuilder block;
  block.Box(cars::kMatte, Translate({0, 0.4f, 0}), {1.8f, 0.8f, 0.5f}, kWhitePaint, 0.05f);
  for (float face : {-0.255f, 0.255f}) {
    for (int stripe = 0; stripe < 3; ++stripe)
      block.Box(cars::kMatte, Translate({-0.6f + stripe * 0.6f, 0.4f, face}), {0.3f, 0.78f, 0.01f},
                Tint(0.85f, 0.08f, 0.06f));
  }
  Show(model, block, MatteMaterial(root.GetWorld()));
}

/// The two posts either side of the road that a beam or banner rests on, `height` tall.
void GantryPosts(Node& root, float height) {
  for (float side : {-1.0f, 1.0f}) {
    Node& post =
        Piece(root, side < 0 ? "PostLeft" : "PostRight", {side * kPostX, 0, kRigZ}, {0.9f, height, 0.9f}, kRigMass / 2);
    MeshBuilder mesh;
    Post(mesh, {0, 0, 0}, height);
    Show(post, mesh, MatteMaterial(root.GetWorld()));
  }
}

void Element(Node& root) {
  root.Add<RaceElement>();
}

}  // namespace

void BuildStartGantry(Node& root) {
  Element(root);
  StartLine(root, "Line");
  const float beamY = kClearance + 0.6f, beamLength = 2 * kPostX + 0.4f;
  GantryPosts(root, kClearance);
  // Two chords with ties between them: a light truss beam resting on the posts.
  Node& beam = Piece(root, "Beam", {0, 0, kRigZ}, {beamLength, 1.2f, 0.5f}, kRigMass, kClearance);
  MeshBuilder truss;
  for (float y : {beamY - 0.45f, beamY + 0.45f})
    truss.Box(cars::kMatte, Translate({0, y, 0}), {beamLength, 0.14f, 0.3f}, kSteel, 0.02f);
  for (int tie = 0; tie <= 20; ++tie)
    truss.Box(cars::kMatte, Translate({-beamLength / 2 + beamLength * tie / 20, beamY, 0}), {0.08f, 0.9f, 0.08f},
              kSteel);
  // Banners either side of the lamps.
  for (float side : {-1.0f, 1.0f})
    truss.Box(cars::kMatte, Translate({side * 4.4f, beamY, -0.2f}), {4.6f, 0.8f, 0.05f}, kAccentOrange);
  Show(beam, truss, MatteMaterial(root.GetWorld()));
  LampBox(root, beam, {0, beamY, -0.3f}, false);
}

void BuildStartArm(Node& root) {
  Element(root);
  StartLine(root, "Line");
  Node& model = Piece(root, "Tower", {kPostX, 0, kRigZ}, {1, kClearance + 1.2f, 1}, kRigMass);
  MeshBuilder frame;
  Post(frame, {0, 0, 0}, kClearance + 1.2f);
  const float armY = kClearance + 0.6f, armLength = 4.2f;
  frame.Box(cars::kMatte, Translate({-armLength / 2, armY + 0.3f, 0}), {armLength, 0.16f, 0.2f}, kSteel, 0.02f);
  frame.Box(cars::kMatte, Translate({-armLength / 2, armY - 0.3f, 0}), {armLength * 0.7f, 0.12f, 0.16f}, kSteel);
  frame.Box(cars::kMatte, Translate({0, kClearance - 1, -0.2f}), {0.6f, 1.6f, 0.05f}, kAccentOrange);
  Show(model, frame, MatteMaterial(root.GetWorld()));
  LampBox(root, model, {-armLength + 0.6f, armY, -0.3f}, false);
}

void BuildStartTree(Node& root) {
  Element(root);
  StartLine(root, "Line");
  constexpr float kTreeX = -6.9f;
  constexpr float kPylon = 2.2f;  // m up to the lamp column
  const float column = 5 * kLampSpacing + 0.3f;
  Node& model = Piece(root, "Tree", {kTreeX, 0, kRigZ}, {1, kPylon + column, 1}, kRigMass);
  MeshBuilder pylon;
  Post(pylon, {0, 0, 0}, kPylon);
  pylon.Box(cars::kMatte, Translate({0, kPylon, 0}), {0.6f, 0.12f, 0.6f}, kDarkSteel);
  Show(model, pylon, MatteMaterial(root.GetWorld()));
  LampBox(root, model, {0, kPylon + 0.06f + column / 2, -0.2f}, true);
  Barrier(root, "BarrierLeft", {-kLineWidth / 2 - 0.6f, 0, -1.6f});
  Barrier(root, "BarrierRight", {kLineWidth / 2 + 0.6f, 0, -1.6f});
}

void BuildFinishGate(Node& root) {
  Element(root);
  StartLine(root, "Line");
  GantryPosts(root, kClearance);
  // A chequered banner across the top, resting on the posts.
  constexpr int kSquares = 30, kRows = 3;
  const float width = 2 * kPostX, square = width / kSquares, top = kClearance + kRows * square + 0.16f;
  Node& banner = Piece(root, "Banner", {0, 0, kRigZ}, {width + 0.4f, top - kClearance, 0.3f}, kRigMass / 2, kClearance);
  MeshBuilder gate;
  for (int row = 0; row < kRows; ++row) {
    for (int i = 0; i < kSquares; ++i) {
      const bool white = (i + row) % 2 == 0;
      gate.Box(cars::kMatte, Translate({-width / 2 + square * (i + 0.5f), top - 0.16f - square * (row + 0.5f), 0}),
               {square, square, 0.12f}, white ? kWhitePaint : kBlackPaint);
    }
  }
  gate.Box(cars::kMatte, Translate({0, top - 0.08f, 0}), {width + 0.4f, 0.16f, 0.2f}, kAccentOrange);
  gate.Box(cars::kMatte, Translate({0, kClearance + 0.08f, 0}), {width + 0.4f, 0.16f, 0.2f}, kAccentOrange);
  Show(banner, gate, MatteMaterial(root.GetWorld()));
  // Sparks where a car brushes a post.
  for (float side : {-1.0f, 1.0f}) {
    Node& trigger = root.AddChild(side < 0 ? "SparkLeft" : "SparkRight");
    trigger.SetLocalPosition({side * kPostX, 1, kRigZ});
    trigger.Add<Collider>(BoxShape{{0.8f, 1, 0.8f}}).SetTrigger(true);
    trigger.SetLayer(PhysicsLayers::Index("Trigger"));
    trigger.Add<FinishSignSpark>();
  }
}

void RegisterRaceElements(Resources& resources) {
  resources.AddTemplate(RaceElement::StartPoints[0], BuildStartGantry);
  resources.AddTemplate(RaceElement::StartPoints[1], BuildStartArm);
  resources.AddTemplate(RaceElement::StartPoints[2], BuildStartTree);
  resources.AddTemplate(RaceElement::EndPoints[0], BuildFinishGate);
}

}  // namespace cs::props
