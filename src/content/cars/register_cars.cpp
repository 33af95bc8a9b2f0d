#include "content/cars/register_cars.h"

#include "content/cars/car_details.h"
#include "content/cars/car_generator.h"
#include "content/cars/car_wheels.h"
#include "engine/render/look.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/scene_renderer.h"
#include "engine/scene/node.h"
#include "engine/scene/world.h"

#include <glm/geometric.hpp>

#include <array>
#include <functional>
#include <memory>

namespace cs {
namespace cars {
namespace {

constexpr float kAxleHeight = 0.32f;     // suspension arms' height, metres
constexpr float kTireTopAbove = 0.348f;  // tyre tops over the axle
constexpr float kFrontHub = 0.6f;        // across from the arm's root
constexpr float kRearHub = 0.7f;
constexpr float kArmRoot = 0.05f;
constexpr float kFrontTireOut = 0.1f;  // front tyre outboard of its wheel node
constexpr float kDriverX = 0.37f;
constexpr float kStrutX = 0.4f;  // dampers stand this far outboard of the arm's root

/// The materials of the car surfaces, in Surface order, kept on the car's (or a loose part's) root so that every
/// piece of one car shares them and nothing outlives its renderer.
class CarSurfaces : public Component {
 public:
  std::vector<std::shared_ptr<Material>> materials;
};

std::vector<std::shared_ptr<Material>> MakeSurfaceMaterials(World& world) {
  SceneRenderer* scene = SceneRenderer::For(world);
  if (!scene) return {};
  RenderDevice& device = scene->GetRenderer().Device();
  return {MakePaint(device, {0.72f, 0.06f, 0.05f}),
          MakeMatte(device, {1, 1, 1}),
          MakeChrome(device, {1, 1, 1}),
          MakeGlass(device, {0.1f, 0.13f, 0.16f}, 0.72f),
          MakeLamp(device, {1.0f, 0.96f, 0.88f}, 1.6f),
          MakeLamp(device, {0.85f, 0.04f, 0.03f}, 1.2f),
          MakeLamp(device, {1.0f, 0.5f, 0.05f}, 1.1f)};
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

Node& MeshChild(Node& parent, const std::string& name, std::shared_ptr<Mesh> mesh, Vec3 position = Vec3(0)) {
  Node& node = Child(parent, name, position);
  Show(node, std::move(mesh));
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

const char* kCorners[4] = {"FL", "FR", "RL", "RR"};

void BuildWheelCorner(Node& suspension, const CarModel& m, int corner, const std::shared_ptr<Mesh>& disc,
                      const std::shared_ptr<Mesh>& ring, const std::shared_ptr<Mesh>& sides) {
  const std::string c = kCorners[corner];
  const bool front = corner < 2;
  const float side = (corner % 2 == 0) ? -1.0f : 1.0f;  // left is −x
  const float axle = front ? m.FrontAxle() : m.RearAxle();
  Node& arm = Child(suspension, "suspension" + c, {side * kArmRoot, kAxleHeight, axle});
  Child(arm, "damper" + c, {side * kStrutX, 0, 0});
  const float hubX = front ? kFrontHub : kRearHub;
  Node& hub = Child(arm, "hub" + c, {side * hubX, 0, 0});
  const float tireX = kArmRoot + hubX + (front ? kFrontTireOut : 0);
  auto tire = [&](Node& parent, Vec3 at) {
    Node& holder = Child(parent, "tire" + c, at);
    Node& structure = Child(holder, "tire");
    MeshChild(structure, "ring", ring);
    MeshChild(structure, "sides", sides);
  };
  if (front) {
    Child(hub, "Container");
    Child(hub, "skid", {side * (tireX - kArmRoot - hubX), -kAxleHeight, 0});
    Node& wheel = Child(hub, "wheel" + c, Vec3(0), {10, side * 90, 0});
    Node& container = Child(wheel, "Container");
    MeshChild(container, "wheel_brake_disc", disc);
    Child(container, "brake" + c);
    tire(wheel, {0, 0, kFrontTireOut});
  } else {
    Child(hub, "skid", {0, -kAxleHeight, 0});
    Node& mount = Child(hub, "mount", Vec3(0), {0, side * 90, 0});
    // Disc and caliper are authored for the front wheel's frame, whose tyre sits further out.
    MeshChild(mount, "wheel_brake_disc", disc, {0, 0, -kFrontTireOut});
    Child(mount, "brake" + c, {0, 0, -kFrontTireOut});
    tire(mount, Vec3(0));
  }
}

struct Shared {
  Lazy<std::shared_ptr<Mesh>> disc{[] { return Built(BrakeDisc()); }};
  Lazy<std::shared_ptr<Mesh>> ring{[] { return Built(TireRing(TireWidth::N)); }};
  Lazy<std::shared_ptr<Mesh>> sides{[] { return Built(TireSides(RimSize::M, TireWidth::N)); }};
};

void BuildCar(Node& root, LazyCar& lazy, Shared& shared) {
  const CarMeshes& car = lazy.Get();
  const CarModel& m = car.model;
  const float half = m.length * 0.5f;
  Node& collider = Child(root, "collider");
  // Outline: nose and tail corners, and the widest points at each axle.
  const std::array<Vec3, 8> outline = {Vec3{-0.7f, 0.5f, half},          Vec3{0.7f, 0.5f, half},
                                       Vec3{0.86f, 0.5f, m.FrontAxle()}, Vec3{0.86f, 0.5f, m.RearAxle()},
                                       Vec3{0.7f, 0.5f, -half},          Vec3{-0.7f, 0.5f, -half},
                                       Vec3{-0.86f, 0.5f, m.RearAxle()}, Vec3{-0.86f, 0.5f, m.FrontAxle()}};
  Node& points = Child(collider, "points");
  for (int p = 0; p < 8; ++p) Child(points, "point" + std::to_string(p), outline[p]);
  Child(root, "shadow");
  Child(root, "engineSound", {0, 0.5f, m.FrontAxle()});
  Child(root, "engineSoundInterior", {0, 0.9f, 0});
  Node& roll = Child(root, "rollCenter");
  Node& facade = Child(roll, "facadeParent");
  for (const auto& [name, mesh] : car.panels[0]) {
    if (name == "trunkDoor") continue;
    MeshChild(facade, name, mesh);
  }
  MeshChild(facade, "windows", car.glass);
  MeshChild(facade, "lampsFront", car.lampsFront);
  MeshChild(facade, "lampsRear", car.lampsRear);
  Node& hinge = Child(facade, "trunkDoorParent", car.trunkHinge);
  MeshChild(hinge, "trunkDoor", Recentred(car.panels[0].at("trunkDoor"), car.trunkHinge));
  MeshChild(facade, "exhaust", Recentred(car.exhaust, {0, 0, 0}));
  const float sill = m.sill.At(half);
  Child(facade, "Tow1", {0.3f, sill + 0.05f, half});
  Child(facade, "Tow2", {-0.3f, m.sill.At(-half) + 0.05f, -half});
  const float roofTop = m.roof.At(-0.4f);
  const std::array<Vec3, 6> mounts = {Vec3{0, m.deck.At(1.3f), 1.3f},   Vec3{0, roofTop, -0.4f},
                                      Vec3{0, m.deck.At(-1.8f), -1.8f}, Vec3{-0.86f, 0.6f, 0.0f},
                                      Vec3{0.86f, 0.6f, 0.0f},          Vec3{0, 1.1f, -1.1f}};
  for (int k = 0; k < 6; ++k) Child(facade, "Mount" + std::to_string(k + 1), mounts[k]);
  Child(facade, "sharedFBPositor", {0, sill + 0.12f, half - 0.1f});
  Child(facade, "sharedRBPositor", {0, m.sill.At(-half) + 0.15f, -half + 0.1f});
  Child(facade, "sharedSpoilerPositor", {0, m.deck.At(-1.95f), -1.95f});
  Child(facade, "sharedSpoilerPositor2", {0.45f, m.deck.At(-1.95f), -1.95f});
  Child(roll, "engineParent");
  Node& interior = Child(roll, "interior");
  MeshChild(interior, "cabin", car.cabin);
  const float driverSide = m.rightHandDrive ? 1.0f : -1.0f;
  Child(interior, "steeringWheel", {driverSide * kDriverX, 0.8f, 0.2f}, {20, 0, 0});
  Child(interior, "speedometer", {driverSide * kDriverX, 0.9f, 0.42f}, {-10, 0, 0});
  Child(interior, "driver", {driverSide * kDriverX, 0.36f, -0.3f});
  Child(interior, "seat", {0, 0.22f, -0.33f});
  Child(interior, "shifter", {0, 0.43f, 0.02f});
  Child(interior, "handBrake", {0, 0.43f, -0.3f});
  Child(interior, "omamori", {0, 1.12f, 0.26f});
  for (const char* name : {"gaugeL", "gaugeR"}) {
    const float x = name[5] == 'L' ? -0.08f : 0.08f;
    Node& gauge = Child(interior, name, {x, 0.64f, 0.42f}, {-20, 0, 0});
    for (int slot = 0; slot < 2; ++slot) Child(gauge, "slot" + std::to_string(slot), {0, slot * 0.065f, 0});
  }
  Node& suspension = Child(roll, "suspension");
  for (int corner = 0; corner < 4; ++corner) {
    const float side = (corner % 2 == 0) ? -1.0f : 1.0f;
    const float axle = corner < 2 ? m.FrontAxle() : m.RearAxle();
    const float track = (corner < 2 ? m.frontTrack : m.rearTrack) * 0.5f;
    Child(suspension, std::string("tireTop") + kCorners[corner], {side * track, kAxleHeight + kTireTopAbove, axle});
  }
  for (int corner = 0; corner < 4; ++corner)
    BuildWheelCorner(suspension, m, corner, shared.disc.Get(), shared.ring.Get(), shared.sides.Get());
}

void BuildRim(Node& root, int type) {
  for (int et = 0; et < kRimOffsets; ++et) {
    Node& face = MeshChild(root, "rim_et" + std::to_string(et), Built(RimSpokes(type, et)));
    MeshChild(face, "rim_add0", Built(RimAccent(type)));
    if (et != 0) face.SetActive(false);
  }
  MeshChild(root, "rim_outside", Built(RimOutside(RimSize::M, 0)));
  Node& bolts = Child(root, "rim_bolts");
  auto lug = Built(LugNut());
  for (int k = 0; k < kLugs; ++k) MeshChild(bolts, "lug" + std::to_string(k), lug, LugPosition(k));
}

std::string Digit(int n) {
  return std::to_string(n);
}

}  // namespace

void RegisterCarModel(Resources& resources, const CarModel& model) {
  auto lazy = std::make_shared<LazyCar>(model);
  auto shared = std::make_shared<Shared>();
  const std::string car = "Car/" + model.folder;
  AddCarTemplate(resources, car, [lazy, shared](Node& root) { BuildCar(root, *lazy, *shared); });
  AddCarTemplate(resources, car + "/Rival", [lazy](Node& root) { Show(root, lazy->Get().rival); });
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
    const float half = model.length * 0.5f;
    AddCarTemplate(resources, "Part/" + model.folder + "/_Bumpers/Front" + Digit(kit), [lazy, kit, half](Node& root) {
      const CarModel& m = lazy->Get().model;
      Show(root, Recentred(lazy->Get().panels[kit].at("frontBumper"), {0, m.sill.At(half) + 0.12f, half - 0.1f}));
    });
    AddCarTemplate(resources, "Part/" + model.folder + "/_Bumpers/Rear" + Digit(kit), [lazy, kit, half](Node& root) {
      const CarModel& m = lazy->Get().model;
      Show(root, Recentred(lazy->Get().panels[kit].at("rearBumper"), {0, m.sill.At(-half) + 0.15f, -half + 0.1f}));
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
      resources.AddAsset<Mesh>("Part/_Rims/rimOutsideMesh" + std::string(sizes[s]) + suffix,
                               [s, et] { return Built(RimOutside(RimSize(s), et)); });
    }
    for (int w = 0; w < 3; ++w)
      resources.AddAsset<Mesh>("Part/_Tires/tireMesh" + std::string(sizes[s]) + widths[w],
                               [s, w] { return Built(TireSides(RimSize(s), TireWidth(w))); });
  }
  for (int w = 0; w < 3; ++w)
    resources.AddAsset<Mesh>("Part/_Tires/tireRing" + std::string(widths[w]),
                             [w] { return Built(TireRing(TireWidth(w))); });
  AddCarTemplate(resources, "Part/_Brakes/Caliper0",
                 [](Node& root) { Show(root, Built(Caliper(Tint(0.85f, 0.1f, 0.05f)))); });
  AddCarTemplate(resources, "Part/_Brakes/Caliper1",
                 [](Node& root) { Show(root, Built(Caliper(Tint(0.95f, 0.75f, 0.1f)))); });
  AddCarTemplate(resources, "Part/_Dampers/Coilover0",
                 [](Node& root) { Show(root, Built(Damper(Tint(0.9f, 0.3f, 0.05f)))); });

  // Interior pieces, each at its holder's origin.
  AddCarTemplate(resources, "Part/_Seats/Bucket0", [](Node& root) {
    auto seat = Built(SeatMesh());
    MeshChild(root, "L", seat, {-kDriverX, 0, 0});
    MeshChild(root, "R", seat, {kDriverX, 0, 0});
  });
  AddCarTemplate(resources, "Part/_Harness/Harness0", [](Node& root) {
    for (const char* side : {"left", "right"}) {
      const float x = side[0] == 'l' ? -kDriverX : kDriverX;
      Node& holder = Child(root, side, {x, 0, 0});
      const std::string l = side[0] == 'l' ? "l" : "r";
      MeshChild(holder, l + "On", Built(HarnessMesh(true)));
      MeshChild(holder, l + "Off", Built(HarnessMesh(false))).SetActive(false);
    }
  });
  AddCarTemplate(resources, "Part/_Gauges/Gauge0", [](Node& root) { Show(root, Built(GaugeMesh())); });
  AddCarTemplate(resources, "Part/_Speedometers/Cluster0", [](Node& root) {
    auto cluster = Built(SpeedometerMesh());
    MeshChild(root, "left", cluster);
    MeshChild(root, "right", cluster);
  });
  AddCarTemplate(resources, "Part/_Charms/Charm0", [](Node& root) { MeshChild(root, "charm", Built(CharmMesh())); });
  AddCarTemplate(resources, "Part/_SteeringWheels/Wheel0", [](Node& root) { Show(root, Built(SteeringWheelMesh())); });
  AddCarTemplate(resources, "Part/_Shifters/Shifter0", [](Node& root) { Show(root, Built(ShifterMesh())); });
  AddCarTemplate(resources, "Part/_HandBrakes/HandBrake0", [](Node& root) { Show(root, Built(HandBrakeMesh())); });

  // Engine bay and intake upgrades, in engine (body) space.
  AddCarTemplate(resources, "Part/_Engines/SR", [shape](Node& root) { Show(root, Built(EngineMesh(*shape))); });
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

}  // namespace cars

void RegisterCars(Resources& resources) {
  const auto models = cars::LoadCarModels();
  for (const auto& model : models) cars::RegisterCarModel(resources, model);
  // Shared parts are fitted to the first model's bay, cabin and boot.
  cars::CarModel first;
  if (!models.empty()) first = models.front();
  auto shape = std::make_shared<cars::ShellShape>(first, cars::BodyKit{});
  cars::RegisterParts(resources, shape);
  cars::AddCarTemplate(resources, "Part/_Cages/Cage0",
                       [shape](Node& root) { cars::Show(root, cars::Built(cars::RollCageMesh(*shape))); });
  cars::AddCarTemplate(resources, "Part/_Spoilers/Lip0", [shape](Node& root) {
    cars::Child(root, "LFoot");
    cars::Child(root, "RFoot");
    cars::MeshChild(root, "Wing", cars::Built(cars::LipSpoiler(*shape)));
  });
  cars::AddCarTemplate(resources, "Part/_Spoilers/Wing0", [shape](Node& root) {
    constexpr float kFoot = 0.45f;
    cars::MeshChild(root, "LFoot", cars::Built(cars::WingFoot(*shape, -kFoot)));
    cars::MeshChild(root, "RFoot", cars::Built(cars::WingFoot(*shape, kFoot)));
    cars::MeshChild(root, "Wing", cars::Built(cars::WingBlade(*shape, 1))).SetLocalScale({1.45f, 1, 1});
  });
  cars::AddCarTemplate(resources, "Part/_Drivers/KOVA_NO1", [](Node& root) {
    // Hips at the root; the head looks along +z; the wheel sits ahead of the chest.
    const Vec3 wheel{0, 0.44f, 0.5f};
    Node& body = cars::Child(root, "KOVA_NO1");
    Node& controller = cars::Child(body, "Controller_Body");
    Node& spine = cars::Child(controller, "spine", {0, 0.1f, -0.03f});
    Node& chest = cars::Child(spine, "chest", {0, 0.26f, -0.1f});
    Node& neck = cars::Child(chest, "neck", {0, 0.16f, -0.06f});
    cars::MeshChild(neck, "head", cars::Built(cars::DriverHelmet()), {0, 0.12f, -0.02f});
    cars::MeshChild(root, "MAN", cars::Built(cars::DriverBody(wheel)));
    cars::MeshChild(root, "HAND_ONLY", cars::Built(cars::DriverHands(wheel)));
  });
}

}  // namespace cs
