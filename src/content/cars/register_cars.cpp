#include "content/cars/register_cars.h"

#include "car/presentation/skidmarks.h"
#include "car/presentation/wheel_skid.h"
#include "events/ai/drift_car_ai.h"
#include "events/course/roadway_checker.h"

#include "car/assembly/body_roll.h"
#include "car/assembly/car_structure.h"
#include "car/assembly/color_part.h"
#include "car/assembly/damage_part.h"
#include "car/assembly/engine_structure.h"
#include "car/assembly/interior_structure.h"
#include "car/assembly/part.h"
#include "car/assembly/suspension_structure.h"
#include "car/assembly/wheel_structures.h"
#include "car/dynamics/car_collider.h"
#include "car/dynamics/drift_car_v4.h"
#include "car/presentation/car_light_controller.h"
#include "car/presentation/car_lod.h"
#include "car/presentation/harness.h"
#include "car/presentation/steer_wheel.h"

#include "content/cars/car_appliques.h"
#include "content/cars/car_details.h"
#include "content/cars/car_generator.h"
#include "content/cars/car_wheels.h"
#include "content/props/car_lamps.h"
#include "content/props/car_presentation.h"
#include "content/props/driver_rig.h"
#include "engine/base/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_layers.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/look.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/scene_renderer.h"
#include "engine/scene/node.h"
#include "engine/scene/world.h"

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <string_view>
#include <tuple>

namespace cs {
namespace cars {
namespace {

constexpr float kAxleHeight = 0.32f;     // suspension arms' height, metres
constexpr float kTireTopAbove = 0.348f;  // tyre tops over the axle
constexpr float kFrontHub = 0.6f;        // across from the arm's root
constexpr float kRearHub = 0.7f;
constexpr float kArmRoot = 0.05f;
constexpr float kColliderHeight = 0.7f;  // the body box's centre over the car's origin
constexpr float kFrontTireOut = 0.1f;    // front tyre outboard of its wheel node
constexpr float kDriverX = 0.37f;
const Vec3 kSeatAt{0, 0.22f, -0.33f};  // the seat holder, and so the harness, in the car
constexpr float kStrutX = 0.4f;
constexpr float kOutlineWidth =
    1.72f;  // the collider's outline across the axles, metres  // dampers stand this far outboard of the arm's root

/// The materials of the car surfaces, in Surface order, kept on the car's (or a loose part's) root so that every
/// piece of one car shares them and nothing outlives its renderer.
class CarSurfaces : public Component {
 public:
  std::vector<std::shared_ptr<Material>> materials;
};

std::vector<std::shared_ptr<Material>> MakeSurfaceMaterials(World& world) {
  SceneRenderer* scene = SceneRenderer::For(world);
  if (!scene) {
    // A world that draws nothing still paints, dents and repairs its cars: give them plain materials.
    std::vector<std::shared_ptr<Material>> plain;
    plain.reserve(kSurfaceCount);
    for (int surface = 0; surface < kSurfaceCount; ++surface) plain.push_back(Material::Create(nullptr));
    return plain;
  }
  RenderDevice& device = scene->GetRenderer().Device();
  // Paint is white here: the car's colour data tints it (a car without colour data shows white).
  return {MakePaint(device, {1, 1, 1}), MakeMatte(device, {1, 1, 1}), MakeChrome(device, {1, 1, 1}),
          MakeGlass(device, {0.1f, 0.13f, 0.16f}, 0.72f),
          MakeLamp(device, {0.8f, 0.86f, 0.93f}, 0.3f),  // a clear lens over a reflector; the lamp objects glow
          // Unlit red and amber lenses glow only faintly, so that a lit lamp stands out from them even in the sun.
          MakeLamp(device, {0.85f, 0.04f, 0.03f}, 0.35f), MakeLamp(device, {0.9f, 0.45f, 0.06f}, 0.15f)};
}

const std::vector<std::shared_ptr<Material>>& SurfaceMaterials(Node& node) {
  static const std::vector<std::shared_ptr<Material>> kNone;
  CarSurfaces* found = node.GetInParent<CarSurfaces>();
  return found ? found->materials : kNone;
}

/// Registers a car or part template whose pieces share one set of materials: the car's when it is built under
/// one, its own otherwise.
void AddCarTemplate(Resources& resources, std::string path, BuildFn build) {
  resources.AddTemplate(std::move(path), [build = std::move(build)](Node& root) {
    if (!root.GetInParent<CarSurfaces>()) root.Add<CarSurfaces>().materials = MakeSurfaceMaterials(root.GetWorld());
    build(root);
  });
}

Node& Child(Node& parent, const std::string& name, Vec3 position = Vec3(0), Vec3 euler = Vec3(0)) {
  Node& node = parent.AddChild(name);
  node.SetLocalPosition(position);
  if (euler != Vec3(0)) node.SetLocalEulerAngles(euler);
  return node;
}

void Show(Node& node, std::shared_ptr<Mesh> mesh) {
  auto& renderer = node.Add<MeshRenderer>();
  renderer.mesh = std::move(mesh);
  renderer.materials = SurfaceMaterials(node);
}

/// The rival's merged body with its four wheels at rest in their arches; returns the renderers.
std::vector<MeshRenderer*> ShowRival(Node& root, const CarMeshes& car) {
  const CarModel& m = car.model;
  Show(root, car.rival);
  std::vector<MeshRenderer*> out = {root.Get<MeshRenderer>()};
  for (float z : {m.FrontAxle(), m.RearAxle()})
    for (float side : {-1.0f, 1.0f}) {
      const float track = (z > 0 ? m.frontTrack : m.rearTrack) * 0.5f;
      Node& wheel = root.AddChild(side < 0 ? "wheelL" : "wheelR");
      wheel.SetLocalPosition({side * track, m.wheelRadius, z});
      wheel.SetLocalEulerAngles({0, side * 90, 0});
      Show(wheel, car.rivalWheel);
      out.push_back(wheel.Get<MeshRenderer>());
    }
  return out;
}

Node& MeshChild(Node& parent, const std::string& name, std::shared_ptr<Mesh> mesh, Vec3 position = Vec3(0)) {
  Node& node = Child(parent, name, position);
  Show(node, std::move(mesh));
  return node;
}

/// The painted part of a mesh, or everything else on it.
std::shared_ptr<Mesh> SurfacesOf(const std::shared_ptr<Mesh>& mesh, bool paint) {
  auto copy = mesh->Clone();
  for (int sub = 0; sub < copy->SubMeshCount(); ++sub)
    if ((sub == kPaint) != paint) copy->SetIndices(sub, {});
  return copy;
}

bool HasIndices(const Mesh& mesh, bool paint) {
  for (int sub = 0; sub < mesh.SubMeshCount(); ++sub)
    if ((sub == kPaint) == paint && !mesh.Indices(sub).empty()) return true;
  return false;
}

/// A paintable panel: repainting recolours every sub-mesh of a painted renderer, so the panel's node keeps only
/// its paint and a "trim" child the lamps, chrome and rubber on it.
Node& PaintedPanel(Node& node, const std::shared_ptr<Mesh>& mesh) {
  if (!mesh || !HasIndices(*mesh, false)) {
    if (mesh) Show(node, mesh);
    return node;
  }
  Show(node, SurfacesOf(mesh, true));
  Show(Child(node, "trim"), SurfacesOf(mesh, false));
  return node;
}

/// Moves a body-space mesh so that `origin` becomes its origin (for parts that centre on a mount).
std::shared_ptr<Mesh> Recentred(const std::shared_ptr<Mesh>& mesh, Vec3 origin) {
  auto copy = mesh->Clone();
  for (auto& p : copy->EditPositions()) p -= origin;
  copy->MarkChanged();
  return copy;
}

/// Generates a model's meshes on first use and keeps them.
class LazyCar {
 public:
  explicit LazyCar(CarModel model) : model_(std::move(model)) {}
  const CarMeshes& Get() {
    if (!meshes_) meshes_ = GenerateCar(model_);
    return *meshes_;
  }
  const CarModel& Model() const { return model_; }

 private:
  CarModel model_;
  std::shared_ptr<const CarMeshes> meshes_;
};

/// Meshes shared by every car, made on first use.
template <class T>
class Lazy {
 public:
  explicit Lazy(std::function<T()> make) : make_(std::move(make)) {}
  const T& Get() {
    if (!made_) made_ = std::make_shared<T>(make_());
    return *made_;
  }

 private:
  std::function<T()> make_;
  std::shared_ptr<T> made_;
};

std::shared_ptr<Mesh> Built(const MeshBuilder& builder) {
  return builder.Build();
}

/// Seen from farther than this, a wheel's round parts draw in their distant make: metres, in a 60° view at the
/// medium setting (the low settings take it sooner, the high later). The chase camera sits farther.
constexpr float kWheelDistantFrom = 4;

/// `full`, with `distant` drawn in its place from kWheelDistantFrom on.
std::shared_ptr<Mesh> WithDistant(const MeshBuilder& full, const MeshBuilder& distant) {
  auto mesh = full.Build();
  const float focalLength = 1 / std::tan(glm::radians(30.0f));
  const float radius = glm::length(mesh->LocalBounds().Extents());
  mesh->SetCoarser(distant.Build(), radius * focalLength / kWheelDistantFrom);
  return mesh;
}

/// A copy of `mesh` with its vertex colours multiplied by `tint` (absent colours count as white).
std::shared_ptr<Mesh> Tinted(const std::shared_ptr<Mesh>& mesh, Vec3 tint) {
  if (!mesh || tint == Vec3(1)) return mesh;
  auto copy = mesh->Clone();
  std::vector<Rgba8> colours = copy->Colours();
  colours.resize(copy->Positions().size(), Rgba8{255, 255, 255, 255});
  auto scale = [](std::uint8_t c, float f) { return static_cast<std::uint8_t>(std::clamp(c * f, 0.0f, 255.0f)); };
  for (Rgba8& c : colours) c = {scale(c.r, tint.r), scale(c.g, tint.g), scale(c.b, tint.b), c.a};
  copy->SetColours(std::move(colours));
  return copy;
}

const char* kCorners[4] = {"FL", "FR", "RL", "RR"};
const PositionType kCornerPositions[4] = {PositionType::FL, PositionType::FR, PositionType::RL, PositionType::RR};

/// The holders of one wheel, for the suspension's and the dynamics' tables.
struct CornerNodes {
  Node *top = nullptr, *arm = nullptr, *damper = nullptr, *hub = nullptr, *wheel = nullptr, *tire = nullptr,
       *brake = nullptr, *disc = nullptr;
};

/// One wheel corner: its arm at `armAt` under `armParent`. A wheel on a beam axle hangs its damper and hub from
/// the beam instead, which its own arm node only stands beside.
CornerNodes BuildWheelCorner(Node& armParent, Vec3 armAt, Node* beam, int corner, const std::shared_ptr<Mesh>& disc,
                             const std::shared_ptr<Mesh>& ring, const std::shared_ptr<Mesh>& sides) {
  CornerNodes out;
  const std::string c = kCorners[corner];
  const bool front = corner < 2;
  const float side = (corner % 2 == 0) ? -1.0f : 1.0f;  // left is −x
  Node& arm = beam && beam->Name() == "suspension" + c ? *beam : Child(armParent, "suspension" + c, armAt);
  out.arm = &arm;
  Node& holder = beam ? *beam : arm;
  const float inboard = beam ? kArmRoot : 0;  // the beam's origin is the car's centre line
  out.damper = &Child(holder, "damper" + c, {side * (kStrutX + inboard), 0, 0});
  const float hubX = front ? kFrontHub : kRearHub;
  Node& hub = Child(holder, "hub" + c, {side * (hubX + inboard), 0, 0});
  out.hub = &hub;
  const float tireX = kArmRoot + hubX + (front ? kFrontTireOut : 0);
  auto tire = [&](Node& parent, Vec3 at) {
    Node& holder = Child(parent, "tire" + c, at);
    Node& structure = Child(holder, "tire");
    auto& tireStructure = structure.Add<TireStructure>();
    tireStructure.ring = *MeshChild(structure, "ring", ring).Get<MeshRenderer>();
    tireStructure.sides = *MeshChild(structure, "sides", sides).Get<MeshRenderer>();
    out.tire = &holder;
  };
  if (front) {
    Child(hub, "Container");
    Child(hub, "skid", {side * (tireX - kArmRoot - hubX), -kAxleHeight, 0}).Add<WheelSkid>().position =
        kCornerPositions[corner];
    Node& wheel = Child(hub, "wheel" + c, Vec3(0), {10, side * 90, 0});
    out.wheel = &wheel;
    Node& container = Child(wheel, "Container");
    out.disc = &MeshChild(container, "wheel_brake_disc", disc);
    out.brake = &Child(container, "brake" + c);
    tire(wheel, {0, 0, kFrontTireOut});
  } else {
    Child(hub, "skid", {0, -kAxleHeight, 0}).Add<WheelSkid>().position = kCornerPositions[corner];
    Node& mount = Child(hub, "mount", Vec3(0), {0, side * 90, 0});
    // Disc and caliper are authored for the front wheel's frame, whose tyre sits further out.
    out.disc = &MeshChild(mount, "wheel_brake_disc", disc, {0, 0, -kFrontTireOut});
    out.brake = &Child(mount, "brake" + c, {0, 0, -kFrontTireOut});
    tire(mount, Vec3(0));
  }
  return out;
}

struct Shared {
  Vec3 bayOffset{0};  // where this model's engine bay stands from the one the shared engines are laid out in
  Lazy<std::shared_ptr<Mesh>> disc{[] { return Built(BrakeDisc()); }};
  Lazy<std::shared_ptr<Mesh>> ring{
      [] { return WithDistant(TireRing(TireWidth::N), TireRing(TireWidth::N, WheelDetail::Distant)); }};
  Lazy<std::shared_ptr<Mesh>> sides{[] {
    return WithDistant(TireSides(RimSize::M, TireWidth::N), TireSides(RimSize::M, TireWidth::N, WheelDetail::Distant));
  }};
};

void ShowOn(Node& node, std::shared_ptr<Mesh> mesh) {
  Show(node, std::move(mesh));
}

void BuildDriver(Node& root) {
  // Hips at the root; the head looks along +z; the wheel sits ahead of the chest.
  props::BuildDriverRig(root, {0, 0.44f, 0.5f}, ShowOn);
}

void BuildCar(Node& root, LazyCar& lazy, Shared& shared) {
  const CarMeshes& car = lazy.Get();
  const CarModel& m = car.model;
  const float nose = m.FrontZ(), tail = m.RearZ();
  auto& structure = root.Add<CarStructure>();
  auto& roll = root.Add<BodyRoll>();
  // The body's collision box, a kinematic body that follows the car. The node stands over the car's origin (the
  // car carries it by the origin without turning the offset), so a body shifted along the car shifts the box.
  Node& collider = Child(root, "collider", {0, kColliderHeight, 0});
  collider.SetLayer(PhysicsLayers::Index("CarCollider"));
  // A world without physics (a bare preview or test world) has nothing to collide with: the car gets no body there.
  if (PhysicsSystem::Of(root.GetWorld())) {
    collider.Add<Rigidbody>().SetKinematic(true);
    collider.Add<Collider>(BoxShape{{0.86f, 0.45f, (nose - tail) * 0.5f}}).SetCenter({0, 0, (nose + tail) * 0.5f});
  }
  auto& bodyCollider = collider.Add<CarCollider>();
  // Outline: nose and tail corners, and the widest points at each axle, half a metre up.
  const float y = 0.5f - kColliderHeight;
  const std::array<Vec3, 8> outline = {
      Vec3{-0.7f, y, nose}, Vec3{0.7f, y, nose},  Vec3{0.86f, y, m.FrontAxle()}, Vec3{0.86f, y, m.RearAxle()},
      Vec3{0.7f, y, tail},  Vec3{-0.7f, y, tail}, Vec3{-0.86f, y, m.RearAxle()}, Vec3{-0.86f, y, m.FrontAxle()}};
  Node& points = Child(collider, "points");
  for (int p = 0; p < 8; ++p) bodyCollider.points.emplace_back(Child(points, "point" + std::to_string(p), outline[p]));
  Child(root, "shadow").Add<CarShadow>().aspect = kOutlineWidth / m.length;
  Child(root, "engineSound", {0, 0.5f, m.FrontAxle()});
  Child(root, "engineSoundInterior", {0, 0.9f, 0});
  Node& rollCenter = Child(root, "rollCenter");
  Node& facade = Child(rollCenter, "facadeParent");
  // The body shell and the panels no part replaces; bonnet, wings, skirts, bumpers, lamps and exhaust are
  // fitted from the owned car's parts.
  Node& body = PaintedPanel(Child(facade, "mainBody"), car.panels[0].at("mainBody"));
  structure.mainBody = body.Add<DamagePart>();
  body.Add<ColorPart>();
  for (const char* name : {"roof", "doorL", "doorR"})
    PaintedPanel(Child(facade, name), car.panels[0].at(name)).Add<ColorPart>();
  for (const std::string& name : m.fixedPanels) {
    const auto panel = car.panels[0].find(name);
    if (panel == car.panels[0].end()) {
      Log::Error("{}: there is no panel {} to build in", m.folder, name);
      continue;
    }
    // Painted only: no part data stands behind a fixed panel, so it takes no damage.
    PaintedPanel(Child(facade, name), panel->second).Add<ColorPart>();
  }
  Node& windows = MeshChild(facade, "windows", car.glassOnce);
  // Glass takes its own material on every sub-mesh, as paint does.
  auto& glass = *windows.Get<MeshRenderer>();
  if (glass.materials.size() > kGlass)
    std::fill(glass.materials.begin(), glass.materials.end(), glass.materials[kGlass]);
  windows.Add<GlassPart>();
  Node& hinge = Child(facade, "trunkDoorParent", car.trunkHinge);
  Node& trunk = PaintedPanel(Child(hinge, "trunkDoor"), Recentred(car.panels[0].at("trunkDoor"), car.trunkHinge));
  structure.trunkDoor = trunk.Add<DamagePart>();
  trunk.Add<ColorPart>();
  const float sill = m.sill.At(nose);
  auto plug = [&](const std::string& name, PositionType type, Vec3 at) {
    Child(facade, name, at).Add<PlugStructure>().positionType = type;
  };
  plug("Tow1", PositionType::Tow1, {0.3f, sill + 0.05f, nose});
  plug("Tow2", PositionType::Tow2, {-0.3f, m.sill.At(tail) + 0.05f, tail});
  const float roofTop = m.roof.At(-0.4f);
  const float bonnetMount = nose - 0.9f, bootMount = tail + 0.4f;
  const std::array<Vec3, 6> mounts = {Vec3{0, m.deck.At(bonnetMount), bonnetMount},
                                      Vec3{0, roofTop, -0.4f},
                                      Vec3{0, m.deck.At(bootMount), bootMount},
                                      Vec3{-0.86f, 0.6f, 0.0f},
                                      Vec3{0.86f, 0.6f, 0.0f},
                                      Vec3{0, 1.1f, -1.1f}};
  const PositionType mountTypes[6] = {PositionType::Mount1, PositionType::Mount2, PositionType::Mount3,
                                      PositionType::Mount4, PositionType::Mount5, PositionType::Mount6};
  for (int k = 0; k < 6; ++k) plug("Mount" + std::to_string(k + 1), mountTypes[k], mounts[k]);
  structure.sharedFBPositor = Child(facade, "sharedFBPositor", {0, sill + 0.12f, nose - 0.1f});
  structure.sharedRBPositor = Child(facade, "sharedRBPositor", {0, m.sill.At(tail) + 0.15f, tail + 0.1f});
  const float wingZ = tail + 0.25f;
  structure.sharedSpoilerPositor = Child(facade, "sharedSpoilerPositor", {0, m.deck.At(wingZ), wingZ});
  structure.sharedSpoilerPositor2 = Child(facade, "sharedSpoilerPositor2", {0.45f, m.deck.At(wingZ), wingZ});
  structure.rollCenter = rollCenter;
  structure.facadeParent = facade;
  structure.trunkDoorParent = hinge;
  structure.engineParent = Child(rollCenter, "engineParent", shared.bayOffset);
  Node& interior = Child(rollCenter, "interior");
  auto& cabin = interior.Add<InteriorStructure>();
  MeshChild(interior, "cabin", car.cabin);
  const float driverSide = m.rightHandDrive ? 1.0f : -1.0f;
  cabin.steeringWheel = Child(interior, "steeringWheel", {driverSide * kDriverX, 0.8f, 0.2f}, {20, 0, 0});
  cabin.speedometer =
      Child(interior, "speedometer", {driverSide * kDriverX, 0.9f - DashboardDrop(m), 0.42f}, {-10, 0, 0});
  Node& driver = Child(interior, "driver", {driverSide * kDriverX, 0.36f, -0.3f});
  BuildDriver(driver);
  cabin.driver = driver;
  props::BuildStrap(Child(interior, "strap", {-driverSide * 0.5f, 1.1f, -0.15f}), ShowOn);
  cabin.seat = Child(interior, "seat", kSeatAt);
  cabin.shifter = Child(interior, "shifter", {0, 0.43f, 0.02f});
  cabin.handBrake = Child(interior, "handBrake", {0, 0.43f, -0.3f});
  cabin.omamori = Child(interior, "omamori", {0, 1.12f, 0.26f});
  for (const char* name : {"gaugeL", "gaugeR"}) {
    Node& gauge = Child(interior, name, GaugeHolder(m, name[5] == 'L'), {StackTilt(m), 0, 0});
    for (int slot = 0; slot < 2; ++slot) Child(gauge, "slot" + std::to_string(slot), {0, slot * 0.065f, 0});
    (name[5] == 'L' ? cabin.gaugeL : cabin.gaugeR) = gauge;
  }
  structure.interior = cabin;
  Node& suspensionNode = Child(rollCenter, "suspension");
  auto& suspension = suspensionNode.Add<SuspensionStructure>();
  Node* tops[4] = {};
  for (int corner = 0; corner < 4; ++corner) {
    const float side = (corner % 2 == 0) ? -1.0f : 1.0f;
    const float axle = corner < 2 ? m.FrontAxle() : m.RearAxle();
    const float track = (corner < 2 ? m.frontTrack : m.rearTrack) * 0.5f;
    tops[corner] = &Child(suspensionNode, std::string("tireTop") + kCorners[corner],
                          {side * track, kAxleHeight + kTireTopAbove, axle});
  }
  CornerNodes corners[4];
  // A beam axle is one arm, "suspensionRL", across the car at the rear axle; the front arms then sit a
  // wheelbase ahead of it in a holder at the same z, since the wheelbase is read from the arms' local z.
  Node* beam = nullptr;
  Node* frontArms = &suspensionNode;
  float frontZ = m.FrontAxle();
  if (m.rearSolidAxle) {
    Node& axle = Child(suspensionNode, "rearAxle", {0, kAxleHeight, m.RearAxle()});
    beam = &Child(axle, "suspensionRL");
    MeshChild(*beam, "beam", Built(AxleBeam(2 * (kArmRoot + kRearHub) - 0.2f)));
    frontArms = &Child(suspensionNode, "frontArms", {0, 0, m.RearAxle()});
    frontZ = m.wheelbase;
  }
  for (int corner = 0; corner < 4; ++corner) {
    const bool front = corner < 2;
    const float side = (corner % 2 == 0) ? -1.0f : 1.0f;
    Node& parent = front ? *frontArms : (beam ? *beam->Parent() : suspensionNode);
    const Vec3 at =
        front ? Vec3{side * kArmRoot, kAxleHeight, frontZ} : Vec3{side * kArmRoot, kAxleHeight, m.RearAxle()};
    corners[corner] = BuildWheelCorner(parent, front || !beam ? at : Vec3(0), front ? nullptr : beam, corner,
                                       shared.disc.Get(), shared.ring.Get(), shared.sides.Get());
  }
  auto wire = [&](int i, Ref<Node>& top, Ref<Node>& arm, Ref<Node>& hub, Ref<Node>& tire, Ref<Node>& damper,
                  Ref<Node>& brake, Ref<Node>& disc) {
    top = *tops[i], arm = *corners[i].arm, hub = *corners[i].hub, tire = *corners[i].tire;
    damper = *corners[i].damper, brake = *corners[i].brake, disc = *corners[i].disc;
  };
  SuspensionStructure& s = suspension;
  wire(0, s.tireTopFL, s.suspensionFL, s.hubFL, s.tireFL, s.damperFL, s.brakeFL, s.discFL);
  wire(1, s.tireTopFR, s.suspensionFR, s.hubFR, s.tireFR, s.damperFR, s.brakeFR, s.discFR);
  wire(2, s.tireTopRL, s.suspensionRL, s.hubRL, s.tireRL, s.damperRL, s.brakeRL, s.discRL);
  wire(3, s.tireTopRR, s.suspensionRR, s.hubRR, s.tireRR, s.damperRR, s.brakeRR, s.discRR);
  s.wheelFL = *corners[0].wheel;
  s.wheelFR = *corners[1].wheel;
  structure.suspension = suspension;
  roll.suspension = suspension;
  roll.trunkDoor = hinge;
  roll.rearSolidAxle = m.rearSolidAxle;

  CarLayout layout;
  layout.axleDistance = m.FrontAxle() - m.RearAxle();
  layout.wheelTread = m.frontTrack;
  layout.rollCenter = rollCenter;
  layout.FL = {s.tireFL, s.tireTopFL, s.wheelFL, s.suspensionFL, s.hubFL};
  layout.FR = {s.tireFR, s.tireTopFR, s.wheelFR, s.suspensionFR, s.hubFR};
  layout.RL = {s.tireRL, s.tireTopRL, {}, s.suspensionRL, s.hubRL};
  layout.RR = {s.tireRR, s.tireTopRR, {}, s.suspensionRR, s.hubRR};
  layout.chassis.rearSolidAxle = m.rearSolidAxle;
  root.Add<DriftCarV4>(layout).carCollider = bodyCollider;
  root.Add<RoadwayChecker>();
  root.Add<SteerWheel>().driver = driver;
  // Every car can be driven by the AI; a race turns the driver on.
  root.Add<DriftCarAI>().SetEnabled(false);
  auto& lod = root.Add<CarLod>();
  lod.rival = car.rival;
  lod.rivalWheel = car.rivalWheel;
  lod.far = car.far;
  lod.materials = SurfaceMaterials(root);
  lod.paintSlot = kPaint;
  lod.rollCenter = rollCenter;
  lod.wheels = {s.tireFL, s.tireFR, s.tireRL, s.tireRR};
  props::FitCarPresentation(root);
}

void BuildRim(Node& root, int type) {
  for (int et = 0; et < kRimOffsets; ++et) {
    Node& face = MeshChild(root, "rim_et" + std::to_string(et), Built(RimSpokes(type, et)));
    MeshChild(face, "rim_add0", Built(RimAccent(type)));
    if (et != 0) face.SetActive(false);
  }
  MeshChild(root, "rim_outside",
            WithDistant(RimOutside(RimSize::M, 0), RimOutside(RimSize::M, 0, WheelDetail::Distant)));
  Node& bolts = Child(root, "rim_bolts");
  auto& rim = root.Add<RimStructure>();
  rim.alterRimType = type % 4;
  rim.lugParent = bolts;
  // The owned car's lugs are fitted here; the rim alone shows plain nuts.
  auto lug = Built(LugNut());
  for (int k = 0; k < kLugs; ++k) {
    MeshChild(bolts, "lug" + std::to_string(k), lug, LugPosition(k));
    rim.lugPositions.push_back(LugPosition(k));
  }
}

std::string Digit(int n) {
  return std::to_string(n);
}

/// What a database part adds to the generated piece it names.
enum class Dress {
  None,
  Panel,
  FrontLamp,
  RearLamp,
  Spoiler,
  Brake,
  Damper,
  FixedDamper,
  Lug,
  Engine,
  Kit,
  Harness,
  Speedometer
};

void DressPiece(Node& root, Dress dress) {
  switch (dress) {
    case Dress::None:
      return;
    case Dress::Panel:
      root.Add<DamagePart>();
      root.Add<ColorPart>();
      return;
    case Dress::FrontLamp:
    case Dress::RearLamp: {
      root.Add<DamagePart>();
      auto& lights = root.Add<CarLightController>();
      props::FitLampObjects(root, lights, dress == Dress::FrontLamp);
      return;
    }
    case Dress::Spoiler: {
      auto& spoiler = root.Add<SpoilerStructure>();
      // A wing stands on feet at the mount's half-span; a lip sits on the boot's centre line.
      const Node* foot = root.Find("LFoot");
      spoiler.type = foot && foot->Get<MeshRenderer>() ? 2 : 0;
      // The feet are painted with the body, as the blade is.
      for (auto [name, slot] : {std::pair{"LFoot", &spoiler.LFoot}, std::pair{"RFoot", &spoiler.RFoot}})
        if (Node* foot = root.Find(name)) {
          *slot = *foot;
          if (foot->Get<MeshRenderer>()) foot->Add<ColorPart>();
        }
      if (Node* wing = root.Find("Wing")) {
        spoiler.Wing = *wing;
        wing->Add<ColorPart>();
      }
      root.Add<DamagePart>();
      return;
    }
    case Dress::Brake:
      root.Add<BrakeStructure>();
      return;
    case Dress::Damper:
    case Dress::FixedDamper: {
      auto& damper = root.Add<DamperStructure>();
      damper.configable = dress == Dress::Damper;
      return;
    }
    case Dress::Lug:
      root.Add<LugStructure>();
      return;
    case Dress::Engine:
      root.Add<EngineStructure>();
      return;
    case Dress::Kit: {
      auto& kit = root.Add<IntakeKitStructure>();
      for (auto [name, slot] :
           {std::pair{"AF", &kit.AF}, {"IC", &kit.IC}, {"TA", &kit.TA}, {"TB", &kit.TB}, {"HS", &kit.HS}})
        if (Node* node = root.Find(name)) *slot = *node;
      return;
    }
    case Dress::Harness: {
      auto& harness = root.Add<Harness>();
      harness.lOn = Ref<Node>(root.Find("left/lOn"));
      harness.lOff = Ref<Node>(root.Find("left/lOff"));
      harness.rOn = Ref<Node>(root.Find("right/rOn"));
      harness.rOff = Ref<Node>(root.Find("right/rOff"));
      return;
    }
    case Dress::Speedometer: {
      auto& switcher = root.Add<RudderPartSwitcher>();
      if (Node* left = root.Find("left")) switcher.left = *left;
      if (Node* right = root.Find("right")) switcher.right = *right;
      return;
    }
  }
}

/// Registers a database part, "Part/" + its path without extension, as a generated piece plus what the
/// assembly needs on it.
void AddDatabasePart(Resources& resources, const std::string& path, const std::string& piece, Dress dress) {
  const BuildFn* build = resources.FindTemplate(piece);
  if (!build) {
    Log::Error("{}: the generator has no piece {} for it", path, piece);
    return;
  }
  resources.AddTemplate("Part/" + path, [build = *build, dress](Node& root) {
    build(root);
    DressPiece(root, dress);
  });
}

}  // namespace

/// A model's own database parts, in body space: the panel of a body kit they show.
struct ModelPart {
  const char* name;  // after "<folder>/"
  const char* panel;
  int kit;
  Dress dress;
};

// Model parts are named after the model in the database; a model absent here has only its generated kits.
const std::map<std::string, std::vector<ModelPart>>& ModelParts() {
  static const std::map<std::string, std::vector<ModelPart>> kParts = {
      {"S13",
       {{"180SX HEADLIGHT", "lampsFront", 0, Dress::FrontLamp},
        {"S13_TAILLIGHT_STOCK", "lampsRear", 0, Dress::RearLamp},
        {"S13_BUMPER_FRONT_STOCK", "frontBumper", 0, Dress::Panel},
        {"S13_BUMPER_REAR_STOCK", "rearBumper", 0, Dress::Panel},
        {"S13_BUMPER_FRONT_WIDE", "frontBumper", 1, Dress::Panel},
        {"S13_BUMPER_REAR_WIDE", "rearBumper", 1, Dress::Panel},
        {"S13_HOOD_STOCK", "bonnet", 0, Dress::Panel},
        {"S13_HOOD_VENTED", "bonnet", 1, Dress::Panel},
        {"S13_MIRROR_STOCK", "", 0, Dress::None},
        {"S13_FENDER_FL_STOCK", "fenderFL", 0, Dress::Panel},
        {"S13_FENDER_FR_STOCK", "fenderFR", 0, Dress::Panel},
        {"S13_FENDER_RL_STOCK", "fenderRL", 0, Dress::Panel},
        {"S13_FENDER_RR_STOCK", "fenderRR", 0, Dress::Panel},
        {"S13_SKIRT_L_STOCK", "skirtL", 0, Dress::Panel},
        {"S13_SKIRT_R_STOCK", "skirtR", 0, Dress::Panel},
        {"S13_EXHAUST_STOCK", "exhaust", 0, Dress::None}}},
      {"E36",
       {{"E36_HEADLIGHT", "lampsFront", 0, Dress::FrontLamp},
        {"E36_TAILLIGHT", "lampsRear", 0, Dress::RearLamp},
        {"E36_BODY_GRILL_PANEL", "", 0, Dress::None},
        {"E36_BUMPER_FRONT", "frontBumper", 0, Dress::Panel},
        {"E36_BUMPER_REAR", "rearBumper", 0, Dress::Panel},
        {"E36_HOOD", "bonnet", 0, Dress::Panel},
        {"E36_EXHAUST", "exhaust", 0, Dress::None}}},
      {"FC3S-VOSK",
       {{"FC_BODY_HEADLIGHT_L1", "lampsFront", 0, Dress::FrontLamp},
        {"FC_BODY_TAILLIGHT", "lampsRear", 0, Dress::RearLamp},
        {"FC_BODY_BUMPER_FRONT", "frontBumper", 0, Dress::Panel},
        {"FC_BODY_BUMPER_REAR", "rearBumper", 0, Dress::Panel},
        {"FC_BODY_HOOD", "bonnet", 0, Dress::Panel},
        {"FC_BODY_EXHAUST", "exhaust", 0, Dress::None}}}};
  return kParts;
}

/// The parts every model has under its own folder: lamps, mirror and exhaust, and each kit's panels as
/// "K<kit>_<PANEL>".
const std::vector<ModelPart>& GenericModelParts() {
  static const std::vector<ModelPart> kParts = [] {
    static std::vector<std::string> names;  // keeps the names the parts point at
    const std::pair<const char*, const char*> panels[] = {
        {"BUMPER_FRONT", "frontBumper"}, {"BUMPER_REAR", "rearBumper"}, {"HOOD", "bonnet"},
        {"FENDER_FL", "fenderFL"},       {"FENDER_FR", "fenderFR"},     {"FENDER_RL", "fenderRL"},
        {"FENDER_RR", "fenderRR"},       {"SKIRT_L", "skirtL"},         {"SKIRT_R", "skirtR"}};
    names.reserve(kBodyKits * std::size(panels));
    std::vector<ModelPart> parts = {{"LAMP_FRONT", "lampsFront", 0, Dress::FrontLamp},
                                    {"LAMP_REAR", "lampsRear", 0, Dress::RearLamp},
                                    {"MIRROR", "", 0, Dress::None},
                                    {"EXHAUST", "exhaust", 0, Dress::None}};
    for (int kit = 0; kit < kBodyKits; ++kit)
      for (const auto& [name, panel] : panels) {
        names.push_back("K" + std::to_string(kit) + "_" + name);
        parts.push_back({names.back().c_str(), panel, kit, Dress::Panel});
      }
    return parts;
  }();
  return kParts;
}

/// A pop-up model's headlamp unit carries both pods, each on its hinge and in the body's paint, as the covers
/// its lamp controller raises.
void FitPopUpPods(Node& unit, const CarMeshes& car) {
  auto* lights = unit.Get<CarLightController>();
  if (!lights || !car.popUpPods[0] || !car.popUpPods[1]) return;
  for (int k = 0; k < 2; ++k) {
    Node& pod = PaintedPanel(Child(unit, k == 0 ? "PopUpL" : "PopUpR", car.popUpHinges[k]), car.popUpPods[k]);
    pod.Add<ColorPart>();
    (k == 0 ? lights->PopUpL : lights->PopUpR) = pod;
  }
}

std::shared_ptr<Mesh> ModelPiece(const CarMeshes& car, const std::string& panel, int kit) {
  if (panel == "lampsFront") return car.lampsFront;
  if (panel == "lampsRear") return car.lampsRear;
  if (panel == "exhaust") return car.exhaust;
  const auto found = car.panels[kit].find(panel);
  return found == car.panels[kit].end() ? nullptr : found->second;
}

namespace {
Vec3 BayOffset(const CarModel& model, const CarModel& bay) {
  // The bay follows the front axle back, but never further forward than the nose allows.
  const float dz = std::min(model.FrontAxle() - bay.FrontAxle(), model.FrontZ() - bay.FrontZ());
  // Under a lower bonnet the engine sits lower, so that the bonnet closes over it; under the starter's own
  // bonnet the laid-out bay has a centimetre to spare.
  constexpr float kSpare = 0.01f;
  float dy = 0;
  for (float z : {bay.FrontAxle() - 0.1f, bay.FrontAxle() + 0.18f, bay.FrontAxle() + 0.45f})
    dy = std::min(dy, model.deck.At(z + dz) - bay.deck.At(z) + kSpare);
  return {0, dy, dz};
}
}  // namespace

void RegisterCarModel(Resources& resources, const CarModel& model, const CarModel* bay) {
  auto lazy = std::make_shared<LazyCar>(model);
  auto shared = std::make_shared<Shared>();
  if (bay) shared->bayOffset = BayOffset(model, *bay);
  const std::string car = "Car/" + model.folder;
  AddCarTemplate(resources, car, [lazy, shared](Node& root) { BuildCar(root, *lazy, *shared); });
  AddCarTemplate(resources, car + "/Rival", [lazy](Node& root) { ShowRival(root, lazy->Get()); });
  AddCarTemplate(resources, car + "/Far", [lazy](Node& root) { Show(root, lazy->Get().far); });
  // Body kits: each panel in body space, bumpers centred on their mounts.
  for (int kit = 0; kit < kBodyKits; ++kit) {
    const std::string prefix = "Part/" + model.folder + "/Kit" + Digit(kit) + "/";
    for (const char* name : {"bonnet", "fenderFL", "fenderFR", "fenderRL", "fenderRR", "skirtL", "skirtR", "roof",
                             "doorL", "doorR", "mainBody"}) {
      AddCarTemplate(resources, prefix + name, [lazy, kit, name = std::string(name)](Node& root) {
        Show(root, lazy->Get().panels[kit].at(name));
      });
    }
    AddCarTemplate(resources, prefix + "Trunk_Replace", [lazy, kit](Node& root) {
      const CarMeshes& car = lazy->Get();
      Show(root, Recentred(car.panels[kit].at("trunkDoor"), car.trunkHinge));
    });
    const float nose = model.FrontZ(), tail = model.RearZ();
    AddCarTemplate(resources, "Part/" + model.folder + "/_Bumpers/Front" + Digit(kit), [lazy, kit, nose](Node& root) {
      const CarModel& m = lazy->Get().model;
      Show(root, Recentred(lazy->Get().panels[kit].at("frontBumper"), {0, m.sill.At(nose) + 0.12f, nose - 0.1f}));
    });
    AddCarTemplate(resources, "Part/" + model.folder + "/_Bumpers/Rear" + Digit(kit), [lazy, kit, tail](Node& root) {
      const CarModel& m = lazy->Get().model;
      Show(root, Recentred(lazy->Get().panels[kit].at("rearBumper"), {0, m.sill.At(tail) + 0.15f, tail + 0.1f}));
    });
  }
  std::vector<ModelPart> parts = GenericModelParts();
  if (const auto named = ModelParts().find(model.folder); named != ModelParts().end())
    parts.insert(parts.end(), named->second.begin(), named->second.end());
  for (const ModelPart& part : parts) {
    AddCarTemplate(resources, "Part/" + model.folder + "/" + part.name, [lazy, part](Node& root) {
      auto mesh = ModelPiece(lazy->Get(), part.panel, part.kit);
      if (part.dress == Dress::Panel)
        PaintedPanel(root, mesh);
      else if (mesh)
        Show(root, mesh);
      DressPiece(root, part.dress);
      if (part.dress == Dress::FrontLamp) FitPopUpPods(root, lazy->Get());
      if (part.panel == std::string_view("exhaust") && mesh) props::FitExhaust(root, *mesh);
    });
  }
}

void RegisterParts(Resources& resources, const std::shared_ptr<ShellShape>& shape) {
  for (int type = 0; type < kRimTypes; ++type)
    AddCarTemplate(resources, "Part/_Rims/Rim" + Digit(type), [type](Node& root) { BuildRim(root, type); });
  const char* sizes[3] = {"S", "M", "L"};
  const char* widths[3] = {"S", "N", "W"};
  for (int s = 0; s < 3; ++s) {
    for (int et = 0; et < kRimOffsets; ++et) {
      const std::string suffix = et == 0 ? "" : Digit(et);
      resources.AddAsset<Mesh>("Part/_Rims/rimOutsideMesh" + std::string(sizes[s]) + suffix, [s, et] {
        return WithDistant(RimOutside(RimSize(s), et), RimOutside(RimSize(s), et, WheelDetail::Distant));
      });
    }
    for (int w = 0; w < 3; ++w)
      resources.AddAsset<Mesh>("Part/_Tires/tireMesh" + std::string(sizes[s]) + widths[w], [s, w] {
        return WithDistant(TireSides(RimSize(s), TireWidth(w)),
                           TireSides(RimSize(s), TireWidth(w), WheelDetail::Distant));
      });
  }
  for (int w = 0; w < 3; ++w)
    resources.AddAsset<Mesh>("Part/_Tires/tireRing" + std::string(widths[w]), [w] {
      return WithDistant(TireRing(TireWidth(w)), TireRing(TireWidth(w), WheelDetail::Distant));
    });
  AddCarTemplate(resources, "Part/_Brakes/Caliper0",
                 [](Node& root) { Show(root, Built(Caliper(Tint(0.85f, 0.1f, 0.05f)))); });
  AddCarTemplate(resources, "Part/_Brakes/Caliper1",
                 [](Node& root) { Show(root, Built(Caliper(Tint(0.95f, 0.75f, 0.1f)))); });
  AddCarTemplate(resources, "Part/_Brakes/Caliper2",
                 [](Node& root) { Show(root, Built(Caliper(Tint(0.1f, 0.35f, 0.9f), 9))); });
  // Plug-ins at a plug hole's origin: a tow strap and a roof scoop.
  AddCarTemplate(resources, "Part/_Plugins/TowStrap0", [](Node& root) {
    MeshBuilder strap;
    strap.Box(kMatte, Translate({0, -0.04f, 0.03f}), {0.05f, 0.09f, 0.012f}, Tint(0.85f, 0.1f, 0.05f), 0.004f);
    Show(root, strap.Build());
  });
  AddCarTemplate(resources, "Part/_Plugins/Scoop0", [](Node& root) {
    MeshBuilder scoop;
    scoop.Box(kPaint, Translate({0, 0.03f, 0}), {0.42f, 0.06f, 0.36f}, Tint(1, 1, 1), 0.02f);
    scoop.Box(kMatte, Translate({0, 0.035f, 0.181f}), {0.34f, 0.035f, 0.004f}, Tint(0.05f, 0.05f, 0.05f));
    Show(root, scoop.Build());
  });
  // A second tow strap in yellow, looped.
  AddCarTemplate(resources, "Part/_Plugins/TowStrap1", [](Node& root) {
    MeshBuilder strap;
    strap.Tube(kMatte, Mat4(1),
               {{0, 0, 0.03f}, {0.03f, -0.05f, 0.035f}, {0, -0.09f, 0.04f}, {-0.03f, -0.05f, 0.035f}, {0, 0, 0.03f}},
               0.008f, 4, Tint(0.95f, 0.8f, 0.1f));
    Show(root, strap.Build());
  });
  for (int style = 0; style < 3; ++style)
    AddCarTemplate(resources, "Part/_Lugs/Nut" + Digit(style),
                   [style](Node& root) { Show(root, Built(LugNut(style))); });
  AddCarTemplate(resources, "Part/_Dampers/Strut0",
                 [](Node& root) { Show(root, Built(Damper(Tint(0.25f, 0.25f, 0.27f)))); });
  AddCarTemplate(resources, "Part/_Dampers/Coilover0",
                 [](Node& root) { Show(root, Built(Damper(Tint(0.9f, 0.3f, 0.05f)))); });
  AddCarTemplate(resources, "Part/_Dampers/Coilover1",
                 [](Node& root) { Show(root, Built(Damper(Tint(0.1f, 0.8f, 0.9f), Tint(0.9f, 0.7f, 0.2f)))); });

  // Interior pieces, each at its holder's origin.
  // Interior pieces in three styles each. Seats: "Bucket0" the bucket, "Bucket1" the road seat, "Bucket2" the
  // racing shell.
  for (int style = 0; style < 3; ++style) {
    const std::string n = Digit(style);
    AddCarTemplate(resources, "Part/_Seats/Bucket" + n, [style](Node& root) {
      auto seat = Built(SeatMesh(style));
      auto& seats = root.Add<Seat>();
      seats.L = MeshChild(root, "L", seat, {-kDriverX, 0, 0});
      seats.R = MeshChild(root, "R", seat, {kDriverX, 0, 0});
    });
    const Rgba8 straps[3] = {Tint(0.1f, 0.2f, 0.7f), Tint(0.8f, 0.08f, 0.06f), Tint(0.95f, 0.75f, 0.1f)};
    AddCarTemplate(resources, "Part/_Harness/Harness" + n, [strap = straps[style], style, shape](Node& root) {
      for (const char* side : {"left", "right"}) {
        const float x = side[0] == 'l' ? -kDriverX : kDriverX;
        Node& holder = Child(root, side, {x, 0, 0});
        const std::string l = side[0] == 'l' ? "l" : "r";
        MeshChild(holder, l + "On", Built(HarnessMesh(true, strap)));
        MeshChild(holder, l + "Off", Built(HarnessMesh(false, strap))).SetActive(false);
      }
      // The camera-ready harness comes with its roll cage, which takes the car's cage colour. The harness sits
      // at the seat; the cage is drawn in body space.
      if (style == 2) {
        MeshChild(root, "bar", Recentred(Built(RollCageMesh(*shape)), kSeatAt)).Add<RollGageStructure>();
      }
    });
    AddCarTemplate(resources, "Part/_Gauges/Gauge" + n, [style](Node& root) { Show(root, Built(GaugeMesh(style))); });
    AddCarTemplate(resources, "Part/_Speedometers/Cluster" + n, [style](Node& root) {
      auto cluster = Built(SpeedometerMesh(style));
      // With a switcher the assembly keeps the cluster on the left (−x) driver's place and shows one child: the
      // right-hand drive's stands across the car, in front of the other seat.
      MeshChild(root, "left", cluster);
      MeshChild(root, "right", cluster, {2 * kDriverX, 0, 0});
    });
    // Charms: the red one as made, then recoloured blue and gold.
    const Vec3 charmTints[3] = {{1, 1, 1}, {0.15f, 0.4f, 1.4f}, {1.3f, 1.1f, 0.2f}};
    AddCarTemplate(resources, "Part/_Charms/Charm" + n, [tint = charmTints[style]](Node& root) {
      props::BuildCharm(root,
                        [tint](Node& node, const std::shared_ptr<Mesh>& mesh) { Show(node, Tinted(mesh, tint)); });
    });
    AddCarTemplate(resources, "Part/_SteeringWheels/Wheel" + n,
                   [style](Node& root) { Show(root, Built(SteeringWheelMesh(style))); });
    AddCarTemplate(resources, "Part/_Shifters/Shifter" + n,
                   [style](Node& root) { Show(root, Built(ShifterMesh(style))); });
    AddCarTemplate(resources, "Part/_HandBrakes/HandBrake" + n,
                   [style](Node& root) { Show(root, Built(HandBrakeMesh(style))); });
  }

  // Engine bays and intake upgrades, in engine (body) space: "SR" the red four, then the other engines.
  AddCarTemplate(resources, "Part/_Engines/SR", [shape](Node& root) { Show(root, Built(EngineMesh(*shape))); });
  const std::tuple<const char*, int, Rgba8> engines[] = {{"Six", 6, Shade(0.08f)},
                                                         {"FourBlue", 4, Tint(0.1f, 0.25f, 0.7f)},
                                                         {"SixSilver", 6, Shade(0.7f)},
                                                         {"Three", 3, Tint(0.85f, 0.65f, 0.15f)}};
  for (const auto& [name, cylinders, cover] : engines)
    AddCarTemplate(resources, std::string("Part/_Engines/") + name,
                   [shape, cylinders = cylinders, cover = cover](Node& root) {
                     Show(root, Built(EngineMesh(*shape, cylinders, cover)));
                   });
  AddCarTemplate(resources, "Part/_Engines/SRKit", [shape](Node& root) {
    const float z = shape->Model().FrontAxle() + 0.18f;
    Child(root, "AF", {0.42f, 0.5f, z + 0.42f}, {-60, 0, 0});
    Child(root, "IC", {0, 0.36f, shape->FrontZ() - 0.12f});
    Child(root, "TA", {-0.3f, 0.55f, z + 0.1f});
    Child(root, "TB", {-0.3f, 0.47f, z - 0.02f});
    MeshChild(root, "HS", Built(HeatShield(*shape)), {0, -0.07f, 0});
  });
  for (int level = 0; level < 4; ++level) {
    AddCarTemplate(resources, "Part/_Engines/_Upgrades/AF_A" + Digit(level),
                   [level](Node& root) { Show(root, Built(AirFilter(level))); });
    AddCarTemplate(resources, "Part/_Engines/_Upgrades/IC" + Digit(level),
                   [level](Node& root) { Show(root, Built(Intercooler(level))); });
    for (const char* reverse : {"", "R"}) {
      const bool flip = reverse[0] == 'R';
      AddCarTemplate(resources, "Part/_Engines/_Upgrades/TA" + Digit(level) + reverse, [level, flip](Node& root) {
        MeshBuilder piece = TurboA(level);
        if (flip)
          piece = [&] {
            MeshBuilder m;
            m.Append(piece, Scale({-1, 1, 1}));
            return m;
          }();
        Show(root, piece.Build());
      });
      AddCarTemplate(resources, "Part/_Engines/_Upgrades/TB" + Digit(level) + reverse, [level, flip](Node& root) {
        MeshBuilder piece = TurboB(level);
        if (flip)
          piece = [&] {
            MeshBuilder m;
            m.Append(piece, Scale({-1, 1, 1}));
            return m;
          }();
        Show(root, piece.Build());
      });
    }
  }
}

/// The idle car: the model's merged body in one see-through cool tint, so an absent or recorded car reads as a
/// shape on the road and never as a solid car to hit.
void BuildIdleCar(Node& root, LazyCar& lazy) {
  std::shared_ptr<Material> material;
  if (SceneRenderer* scene = SceneRenderer::For(root.GetWorld()))
    material = MakeGlass(scene->GetRenderer().Device(), {0.3f, 0.85f, 1.0f}, 0.45f);
  if (!material) material = Material::Create(nullptr);
  for (MeshRenderer* renderer : ShowRival(root, lazy.Get()))
    renderer->materials.assign(std::max(1, renderer->mesh->SubMeshCount()), material);
}

}  // namespace cars

void RegisterCars(Resources& resources) {
  const auto models = cars::LoadCarModels();
  // Shared parts are fitted to the starter's bay, cabin and boot (or the first model's, without it).
  cars::CarModel first;
  if (!models.empty()) first = models.front();
  for (const auto& model : models)
    if (model.folder == "S13") first = model;
  for (const auto& model : models) cars::RegisterCarModel(resources, model, &first);
  cars::RegisterAppliques(resources);
  auto idle = std::make_shared<cars::LazyCar>(first);
  resources.AddTemplate("Car/IdleCarModel", [idle](Node& root) { cars::BuildIdleCar(root, *idle); });
  auto shape = std::make_shared<cars::ShellShape>(first, cars::BodyKit{});
  cars::RegisterParts(resources, shape);
  cars::AddCarTemplate(resources, "Part/_Cages/Cage0",
                       [shape](Node& root) { cars::Show(root, cars::Built(cars::RollCageMesh(*shape))); });
  // Shared spoilers are authored about their mount on the boot, which the assembly moves them to; a wing's
  // feet stand at its own x = 0 and are moved out to the mount's half-span.
  const float spoilerZ = shape->RearZ() + 0.25f;  // where every car model puts its spoiler mount
  const Vec3 spoilerMount{0, shape->Model().deck.At(spoilerZ), spoilerZ};
  auto onMount = [spoilerMount](const cars::MeshBuilder& piece, float footX = 0) {
    return cars::Recentred(cars::Built(piece), spoilerMount + Vec3(footX, 0, 0));
  };
  cars::AddCarTemplate(resources, "Part/_Spoilers/Lip0", [shape, onMount](Node& root) {
    cars::Child(root, "LFoot");
    cars::Child(root, "RFoot");
    cars::MeshChild(root, "Wing", onMount(cars::LipSpoiler(*shape)));
  });
  cars::AddCarTemplate(resources, "Part/_Spoilers/Wing0", [shape, onMount](Node& root) {
    constexpr float kFoot = 0.45f;
    cars::MeshChild(root, "LFoot", onMount(cars::WingFoot(*shape, -kFoot), -kFoot));
    cars::MeshChild(root, "RFoot", onMount(cars::WingFoot(*shape, kFoot), kFoot));
    cars::MeshChild(root, "Wing", onMount(cars::WingBlade(*shape, 1))).SetLocalScale({1.45f, 1, 1});
  });
  // A tall ducktail, and a high wing on swan necks.
  cars::AddCarTemplate(resources, "Part/_Spoilers/Lip1", [shape, onMount](Node& root) {
    cars::Child(root, "LFoot");
    cars::Child(root, "RFoot");
    cars::MeshChild(root, "Wing", onMount(cars::LipSpoiler(*shape, 2.2f)));
  });
  cars::AddCarTemplate(resources, "Part/_Spoilers/Wing1", [shape, onMount](Node& root) {
    constexpr float kFoot = 0.4f;
    cars::MeshChild(root, "LFoot", onMount(cars::WingFoot(*shape, -kFoot, 1.8f), -kFoot));
    cars::MeshChild(root, "RFoot", onMount(cars::WingFoot(*shape, kFoot, 1.8f), kFoot));
    Node& wing = cars::MeshChild(root, "Wing", onMount(cars::WingBlade(*shape, 1, 0.17f)));
    wing.SetLocalScale({1.6f, 1, 1});
  });
  cars::AddCarTemplate(resources, "Part/_Drivers/KOVA_NO1", cars::BuildDriver);
  // The database's shared parts, each a generated piece.
  using cars::Dress;
  const std::tuple<const char*, const char*, Dress> kShared[] = {
      {"_Rims/RIM_CLASSIC5", "Part/_Rims/Rim0", Dress::None},
      {"_Rims/RIM_MESH8", "Part/_Rims/Rim1", Dress::None},
      {"_Rims/RIM_DISH12", "Part/_Rims/Rim2", Dress::None},
      {"_Rims/RIM_SPLIT6", "Part/_Rims/Rim3", Dress::None},
      {"_Rims/RIM_STAR7", "Part/_Rims/Rim4", Dress::None},
      {"_Rims/RIM_FAN16", "Part/_Rims/Rim5", Dress::None},
      {"_Rims/RIM_STEEL4", "Part/_Rims/Rim6", Dress::None},
      {"_Rims/RIM_DEEP8", "Part/_Rims/Rim7", Dress::None},
      {"_Rims/RIM_Y5", "Part/_Rims/Rim8", Dress::None},
      {"_Rims/RIM_AERO5", "Part/_Rims/Rim9", Dress::None},
      {"_Lugs/LUG_STEEL", "Part/_Lugs/Nut0", Dress::Lug},
      {"_Lugs/LUG_ALLOY", "Part/_Lugs/Nut1", Dress::Lug},
      {"_Lugs/LUG_TUNER", "Part/_Lugs/Nut2", Dress::Lug},
      {"_Dampers/DAMPER_STOCK", "Part/_Dampers/Strut0", Dress::FixedDamper},
      {"_Dampers/DAMPER_COILOVER", "Part/_Dampers/Coilover0", Dress::Damper},
      {"_Dampers/DAMPER_RACE", "Part/_Dampers/Coilover1", Dress::Damper},
      {"_Brakes/BRAKE_STOCK", "Part/_Brakes/Caliper0", Dress::Brake},
      {"_Brakes/BRAKE_4POT", "Part/_Brakes/Caliper1", Dress::Brake},
      {"_Brakes/BRAKE_6POT", "Part/_Brakes/Caliper2", Dress::Brake},
      {"_Spoilers/SPOILER_6", "Part/_Spoilers/Lip0", Dress::Spoiler},
      {"_Spoilers/SPOILER_T1", "Part/_Spoilers/Wing0", Dress::Spoiler},
      {"_Spoilers/SPOILER_DUCK", "Part/_Spoilers/Lip1", Dress::Spoiler},
      {"_Spoilers/SPOILER_GT", "Part/_Spoilers/Wing1", Dress::Spoiler},
      {"_Bumpers/BUMPER_AERO_FRONT", "Part/S13/_Bumpers/Front1", Dress::Panel},
      {"_Bumpers/BUMPER_AERO_REAR", "Part/S13/_Bumpers/Rear1", Dress::Panel},
      {"_Bumpers/BUMPER_STREET_FRONT", "Part/S13/_Bumpers/Front2", Dress::Panel},
      {"_Bumpers/BUMPER_STREET_REAR", "Part/S13/_Bumpers/Rear2", Dress::Panel},
      {"_Plugins/TOW_HOOK", "Part/_Plugins/TowStrap0", Dress::None},
      {"_Plugins/TOW_LOOP", "Part/_Plugins/TowStrap1", Dress::None},
      {"_Plugins/ROOF_SCOOP", "Part/_Plugins/Scoop0", Dress::None},
      {"_Engines/TK20", "Part/_Engines/SR", Dress::Engine},
      {"_Engines/GH26", "Part/_Engines/Six", Dress::Engine},
      {"_Engines/AX16", "Part/_Engines/FourBlue", Dress::Engine},
      {"_Engines/HV30", "Part/_Engines/SixSilver", Dress::Engine},
      {"_Engines/ZR12", "Part/_Engines/Three", Dress::Engine},
      {"_Interior/omamori/OMAMORI_RED", "Part/_Charms/Charm0", Dress::None},
      {"_Interior/omamori/OMAMORI_BLUE", "Part/_Charms/Charm1", Dress::None},
      {"_Interior/omamori/OMAMORI_GOLD", "Part/_Charms/Charm2", Dress::None},
      {"_Interior/steering/STOCK_WHEEL", "Part/_SteeringWheels/Wheel0", Dress::None},
      {"_Interior/steering/DEEP_DISH", "Part/_SteeringWheels/Wheel1", Dress::None},
      {"_Interior/steering/SUEDE_WHEEL", "Part/_SteeringWheels/Wheel2", Dress::None},
      {"_Interior/speedometer/STOCK_SPEEDO", "Part/_Speedometers/Cluster0", Dress::Speedometer},
      {"_Interior/speedometer/TRIPLE_DIALS", "Part/_Speedometers/Cluster1", Dress::Speedometer},
      {"_Interior/speedometer/DIGITAL_DASH", "Part/_Speedometers/Cluster2", Dress::Speedometer},
      {"_Interior/shifter/STOCK_SHIFTER", "Part/_Shifters/Shifter0", Dress::None},
      {"_Interior/shifter/CHROME_SHIFTER", "Part/_Shifters/Shifter1", Dress::None},
      {"_Interior/shifter/SHORT_SHIFTER", "Part/_Shifters/Shifter2", Dress::None},
      {"_Interior/handbrake/STOCK_HANDBRAKE", "Part/_HandBrakes/HandBrake0", Dress::None},
      {"_Interior/handbrake/HYDRO_HANDBRAKE", "Part/_HandBrakes/HandBrake1", Dress::None},
      {"_Interior/handbrake/LONG_HANDBRAKE", "Part/_HandBrakes/HandBrake2", Dress::None},
      {"_Interior/gauge/BOOST_GAUGE", "Part/_Gauges/Gauge0", Dress::None},
      {"_Interior/gauge/OIL_GAUGE", "Part/_Gauges/Gauge1", Dress::None},
      {"_Interior/gauge/DIGITAL_GAUGE", "Part/_Gauges/Gauge2", Dress::None},
      {"_Interior/seat/STOCK_SEAT", "Part/_Seats/Bucket1", Dress::None},
      {"_Interior/seat/BUCKET_SEAT", "Part/_Seats/Bucket0", Dress::None},
      {"_Interior/seat/RACE_SHELL", "Part/_Seats/Bucket2", Dress::None},
      {"_Interior/harness/HARNESS_4PT", "Part/_Harness/Harness0", Dress::Harness},
      {"_Interior/harness/HARNESS_6PT", "Part/_Harness/Harness1", Dress::Harness},
      {"_Interior/harness/HARNESS_CAM", "Part/_Harness/Harness2", Dress::Harness}};
  // Every engine takes a turbo and a plain intake kit, laid out in the same bay.
  for (const char* engine : {"TK20", "GH26", "AX16", "HV30", "ZR12"})
    for (const char* kit : {"_KIT_TURBO", "_KIT_NA"})
      cars::AddDatabasePart(resources, std::string("_Engines/") + engine + kit, "Part/_Engines/SRKit", Dress::Kit);
  for (const auto& [path, piece, dress] : kShared) cars::AddDatabasePart(resources, path, piece, dress);
}

}  // namespace cs
