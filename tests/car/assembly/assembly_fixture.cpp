#include "car/assembly/assembly_fixture.h"

#include "car/assembly/body_roll.h"
#include "car/assembly/car_objects.h"
#include "car/assembly/color_part.h"
#include "car/assembly/damage_part.h"
#include "car/assembly/engine_structure.h"
#include "car/assembly/interior_structure.h"
#include "car/assembly/part.h"
#include "car/assembly/suspension_structure.h"
#include "car/assembly/wheel_structures.h"
#include "car/dynamics/drift_car_v4.h"
#include "core/reflection.h"
#include "data/tx_database.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/node.h"

#include <cmath>

namespace cs::test {

std::shared_ptr<Mesh> Plate(Vec3 centre, Vec2 size, int normalAxis) {
  auto mesh = Mesh::Create();
  // Rounded instead of truncated, because a float quotient such as 0.3 / 0.1 may fall just under
  // the whole number and lose a row.
  const int nu = static_cast<int>(std::lround(size.x / 0.1f)) + 1;
  const int nv = static_cast<int>(std::lround(size.y / 0.1f)) + 1;
  std::vector<Vec3> positions;
  for (int j = 0; j < nv; ++j) {
    for (int i = 0; i < nu; ++i) {
      const float u = -size.x / 2 + 0.1f * static_cast<float>(i);
      const float v = -size.y / 2 + 0.1f * static_cast<float>(j);
      Vec3 p = centre;
      // For an x normal the first size runs along z and the second along y, so a skirt of 2.4 by
      // 0.2 is long in the car's direction. An axis other than 0, 1 or 2 would leave all the
      // vertices on the centre.
      if (normalAxis == 0) p += Vec3(0, v, u);
      if (normalAxis == 1) p += Vec3(u, 0, v);
      if (normalAxis == 2) p += Vec3(u, v, 0);
      positions.push_back(p);
    }
  }
  std::vector<std::uint32_t> indices;
  for (int j = 0; j + 1 < nv; ++j) {
    for (int i = 0; i + 1 < nu; ++i) {
      // The corners of one cell: a and b lie on row j, c and d on the next row. By the right-hand
      // rule the order a, c, b faces +x for axis 0, +y for axis 1 and −z for axis 2.
      const auto a = static_cast<std::uint32_t>(j * nu + i);
      const auto b = a + 1;
      const auto c = a + static_cast<std::uint32_t>(nu);
      const auto d = c + 1;
      indices.insert(indices.end(), {a, c, b, b, c, d});
    }
  }
  mesh->SetPositions(std::move(positions));
  mesh->SetIndices(0, std::move(indices));
  // Needs both the positions and the indices, so it comes last.
  mesh->RecalculateNormals();
  return mesh;
}

namespace {

// Returns one shared material per name, kept until the process ends. A colour written to it
// directly would therefore show on everything built under that name, in later tests as well.
std::shared_ptr<Material> BodyMaterial(const std::string& name) {
  static std::map<std::string, std::shared_ptr<Material>> materials;
  auto& material = materials[name];
  if (!material) {
    material = Material::Create(nullptr);
    material->SetColour("uColour", Vec4(1));
    material->SetTexture("_MainTex", nullptr);
  }
  return material;
}

MeshRenderer& Show(Node& node, std::shared_ptr<Mesh> mesh, const std::string& material) {
  auto& renderer = node.Add<MeshRenderer>();
  renderer.mesh = std::move(mesh);
  renderer.materials = {BodyMaterial(material)};
  return renderer;
}

/// Where a stand-in exterior part sits in body space, and its plate.
struct PanelShape {
  Vec3 centre;
  Vec2 size;
  int axis;
};

// Places follow the car's axes: +z is the front and +x the right side. Types without a case of
// their own share a small plate in the middle of the body.
PanelShape ShapeOf(PartType type) {
  switch (type) {
    case PartType::Front_Bumper:
      return {{0, 0.4f, 2.2f}, {1.6f, 0.4f}, 2};
    case PartType::Rear_Bumper:
      return {{0, 0.45f, -2.2f}, {1.6f, 0.4f}, 2};
    case PartType::Hood:
      return {{0, 0.9f, 1.5f}, {1.4f, 1.0f}, 1};
    case PartType::Spoiler:
      return {{0, 1.05f, -2.0f}, {1.2f, 0.2f}, 1};
    case PartType::L_Skirt:
      return {{-0.85f, 0.3f, 0}, {2.4f, 0.2f}, 0};
    case PartType::R_Skirt:
      return {{0.85f, 0.3f, 0}, {2.4f, 0.2f}, 0};
    default:
      return {{0, 0.8f, 0}, {0.4f, 0.2f}, 1};
  }
}

void BuildExterior(Node& root, const PartDefine& def) {
  const PanelShape shape = ShapeOf(def.type);
  // Authored in body space: the node carries the centre, the plate is centred on it.
  root.SetLocalPosition(shape.centre);
  // The path in the material name gives each part definition its own material, so it does not
  // share one with the body's "paint".
  Show(root, Plate(Vec3(0), shape.size, shape.axis), "body-" + def.path);
  if (def.type == PartType::Spoiler) {
    // The feet and the wing are empty nodes without a mesh; only the references have to be there.
    auto& spoiler = root.Add<SpoilerStructure>();
    spoiler.LFoot = root.AddChild("LFoot");
    spoiler.RFoot = root.AddChild("RFoot");
    spoiler.Wing = root.AddChild("Wing");
  }
  root.Add<DamagePart>();
  root.Add<ColorPart>();
}

// A rim with four faces, rim_et0 to rim_et3, each with an extra plate, and with an outer plate
// common to all of them.
void BuildRim(Node& root) {
  root.Add<RimStructure>();
  for (int et = 0; et < 4; ++et) {
    Node& face = root.AddChild("rim_et" + std::to_string(et));
    Show(face, Plate(Vec3(0), {0.3f, 0.3f}, 2), "rim");
    Show(face.AddChild("rim_add0"), Plate(Vec3(0), {0.1f, 0.1f}, 2), "rim");
  }
  Show(root.AddChild("rim_outside"), Plate(Vec3(0), {0.4f, 0.4f}, 2), "rim");
  Node& bolts = root.AddChild("rim_bolts");
  for (int i = 0; i < 5; ++i) {
    // Five bolts, 72 degrees apart on a circle of radius 0.05; bolt1 lies at about (0.015, 0.048).
    const float a = glm::radians(72.0f * static_cast<float>(i));
    bolts.AddChild("bolt" + std::to_string(i)).SetLocalPosition({0.05f * std::cos(a), 0.05f * std::sin(a), 0});
  }
}

void BuildInteriorPart(Node& root, const PartDefine& def) {
  // A gauge part has its meshes on three child nodes and none on the root, unlike the other
  // interior parts.
  if (def.type == PartType::Gauge) {
    for (int i = 0; i < 3; ++i) Show(root.AddChild("dial" + std::to_string(i)), Plate(Vec3(0), {0.1f, 0.1f}, 2), "int");
    return;
  }
  Show(root, Plate(Vec3(0), {0.2f, 0.2f}, 2), "int");
}

// Types that need a component or shape of their own are taken first and return. The rest are
// divided by IsInterior, and whatever is not interior becomes a body panel that can be painted and
// damaged.
void BuildPart(Node& root, const PartDefine& def) {
  switch (def.type) {
    case PartType::Damper:
      root.Add<DamperStructure>();
      return;
    case PartType::Brake:
      Show(root, Plate(Vec3(0), {0.2f, 0.2f}, 2), "brake");
      root.Add<BrakeStructure>();
      return;
    case PartType::Lug:
      Show(root, Plate(Vec3(0), {0.02f, 0.02f}, 2), "lug");
      root.Add<LugStructure>();
      return;
    case PartType::Plugin:
      Show(root, Plate(Vec3(0), {0.1f, 0.1f}, 2), "plugin");
      return;
    default:
      break;
  }
  if (PartTypeUtils::IsInterior(def.type)) {
    BuildInteriorPart(root, def);
    return;
  }
  BuildExterior(root, def);
}

// Of the five nodes only HS has a mesh; the others just mark places.
void BuildKit(Node& root) {
  auto& kit = root.Add<IntakeKitStructure>();
  kit.AF = root.AddChild("AF");
  kit.IC = root.AddChild("IC");
  kit.TA = root.AddChild("TA");
  kit.TB = root.AddChild("TB");
  Node& hs = root.AddChild("HS");
  Show(hs, Plate(Vec3(0), {0.2f, 0.2f}, 1), "hs");
  kit.HS = hs;
}

struct Corner {
  const char* name;
  float side;  // −1 left, +1 right
  bool front;
};

// Builds one corner of the suspension and stores its nodes in the fields for that corner. Front
// hubs carry a steerable wheel node that holds the tire, disc and brake; rear hubs have a fixed
// mount instead and leave wheel null.
void BuildWheel(Node& suspensionNode, SuspensionStructure& s, const Corner& c) {
  const std::string n = c.name;
  const float z = c.front ? 1.275f : -1.275f;
  Node& top = suspensionNode.AddChild("tireTop" + n);
  top.SetLocalPosition({c.side * 0.75f, 0.668f, z});
  Node& mount = suspensionNode.AddChild("suspension" + n);
  mount.SetLocalPosition({c.side * 0.05f, 0.32f, z});
  Node& damper = mount.AddChild("damper" + n);
  Node& hub = mount.AddChild("hub" + n);
  // Measured from the mount, which is itself 0.05 from the middle. The rear hub ends at 0.05 + 0.7
  // = 0.75, right under tireTop; the front hub ends at 0.65 and the tire's own offset makes up the
  // rest.
  hub.SetLocalPosition({c.side * (c.front ? 0.6f : 0.7f), 0, 0});
  Node* tireHolder = nullptr;
  Node* brake = nullptr;
  Node* disc = nullptr;
  Node* wheel = nullptr;
  if (c.front) {
    hub.AddChild("Container");
    wheel = &hub.AddChild("wheel" + n);
    // Turned by 90 degrees away from the middle on either side, so the node's local z points
    // outwards. That is why the tire's offset of 0.1 along z brings it to about 0.75 on the left
    // and on the right.
    wheel->SetLocalEulerAngles({10, c.side * 90, 0});
    Node& container = wheel->AddChild("Container");
    disc = &container.AddChild("wheel_brake_disc");
    brake = &container.AddChild("brake" + n);
    tireHolder = &wheel->AddChild("tire" + n);
    tireHolder->SetLocalPosition({0, 0, 0.1f});
  } else {
    Node& wheelMount = hub.AddChild("mount");
    wheelMount.SetLocalEulerAngles({0, c.side * 90, 0});
    disc = &wheelMount.AddChild("wheel_brake_disc");
    brake = &wheelMount.AddChild("brake" + n);
    tireHolder = &wheelMount.AddChild("tire" + n);
  }
  Node& tireNode = tireHolder->AddChild("tire");
  auto& tire = tireNode.Add<TireStructure>();
  Node& ring = tireNode.AddChild("ring");
  tire.ring = Show(ring, Plate(Vec3(0), {0.2f, 0.2f}, 2), "tire");
  tire.sides = Show(tireNode.AddChild("sides"), Plate(Vec3(0), {0.2f, 0.2f}, 2), "tire");
  // The fields are chosen by name, and any name other than FL, FR or RL lands in RR. Only the
  // front corners have a wheel field to fill.
  if (n == "FL") {
    s.tireTopFL = top, s.suspensionFL = mount, s.hubFL = hub, s.wheelFL = wheel, s.tireFL = *tireHolder;
    s.damperFL = damper, s.brakeFL = *brake, s.discFL = *disc;
  } else if (n == "FR") {
    s.tireTopFR = top, s.suspensionFR = mount, s.hubFR = hub, s.wheelFR = wheel, s.tireFR = *tireHolder;
    s.damperFR = damper, s.brakeFR = *brake, s.discFR = *disc;
  } else if (n == "RL") {
    s.tireTopRL = top, s.suspensionRL = mount, s.hubRL = hub, s.tireRL = *tireHolder;
    s.damperRL = damper, s.brakeRL = *brake, s.discRL = *disc;
  } else {
    s.tireTopRR = top, s.suspensionRR = mount, s.hubRR = hub, s.tireRR = *tireHolder;
    s.damperRR = damper, s.brakeRR = *brake, s.discRR = *disc;
  }
}

// Builds the whole car: the body under facadeParent, then the cabin, then the suspension, and the
// driving component at the end. Everything that rolls with the body hangs below rollCenter, while
// the collider and the shadow sit directly under the root.
void BuildCar(Node& root) {
  auto& structure = root.Add<CarStructure>();
  auto& roll = root.Add<BodyRoll>();
  root.AddChild("collider");
  root.AddChild("shadow").Add<CarShadow>();
  Node& rollCenter = root.AddChild("rollCenter");
  Node& facade = rollCenter.AddChild("facadeParent");
  Node& body = facade.AddChild("mainBody");
  Show(body, Plate({0, 0.8f, 0}, {1.6f, 4.0f}, 1), "paint");
  structure.mainBody = body.Add<DamagePart>();
  body.Add<ColorPart>();
  Node& roof = facade.AddChild("roof");
  Show(roof, Plate({0, 1.25f, -0.2f}, {1.2f, 1.4f}, 1), "paint");
  roof.Add<ColorPart>();
  Node& windows = facade.AddChild("windows");
  Show(windows, Plate({0, 1.1f, 0.6f}, {1.2f, 0.4f}, 2), "glass");
  windows.Add<GlassPart>();
  // The door hangs on a parent node placed at its hinge, and BodyRoll gets that parent, so the
  // door turns about the hinge and not about its own middle.
  Node& trunkParent = facade.AddChild("trunkDoorParent");
  trunkParent.SetLocalPosition({0, 0.7f, -1.8f});
  Node& trunk = trunkParent.AddChild("trunkDoor");
  Show(trunk, Plate({0, 0.3f, -0.1f}, {1.4f, 0.6f}, 1), "paint");
  structure.trunkDoor = trunk.Add<DamagePart>();
  trunk.Add<ColorPart>();
  Node& plug = facade.AddChild("Mount1");
  plug.Add<PlugStructure>().positionType = PositionType::Mount1;
  plug.SetLocalPosition({0, 1.3f, 0});
  // Left at the origin of the facade; only Mount1 gets a position.
  facade.AddChild("Mount5").Add<PlugStructure>().positionType = PositionType::Mount5;
  Node& fb = facade.AddChild("sharedFBPositor");
  fb.SetLocalPosition({0, 0.4f, 2.15f});
  Node& spoilerAt = facade.AddChild("sharedSpoilerPositor");
  spoilerAt.SetLocalPosition({0.7f, 1.0f, -1.9f});
  structure.rollCenter = rollCenter;
  structure.facadeParent = facade;
  structure.trunkDoorParent = trunkParent;
  structure.sharedFBPositor = fb;
  structure.sharedSpoilerPositor = spoilerAt;
  structure.engineParent = rollCenter.AddChild("engineParent");

  Node& cabin = rollCenter.AddChild("interior");
  auto& interior = cabin.Add<InteriorStructure>();
  Node& wheel = cabin.AddChild("steeringWheel");
  // The wheel, the speedometer and the driver share x = 0.37, which makes this a right-hand drive
  // car.
  wheel.SetLocalPosition({0.37f, 0.9f, 0.3f});
  Node& speedo = cabin.AddChild("speedometer");
  speedo.SetLocalPosition({0.37f, 0.95f, 0.5f});
  Node& driver = cabin.AddChild("driver");
  driver.SetLocalPosition({0.37f, 0.5f, -0.1f});
  interior.steeringWheel = wheel;
  interior.speedometer = speedo;
  interior.driver = driver;
  interior.seat = cabin.AddChild("seat");
  interior.shifter = cabin.AddChild("shifter");
  interior.handBrake = cabin.AddChild("handBrake");
  interior.omamori = cabin.AddChild("omamori");
  Node& gaugeL = cabin.AddChild("gaugeL");
  Node& gaugeR = cabin.AddChild("gaugeR");
  // Each gauge holder has two slots, found by their order or name below it.
  for (int i = 0; i < 2; ++i) {
    gaugeL.AddChild("slot" + std::to_string(i));
    gaugeR.AddChild("slot" + std::to_string(i));
  }
  interior.gaugeL = gaugeL;
  interior.gaugeR = gaugeR;
  structure.interior = interior;

  Node& suspensionNode = rollCenter.AddChild("suspension");
  auto& suspension = suspensionNode.Add<SuspensionStructure>();
  // The side is the sign of x, so −1 puts a corner on the left.
  for (const Corner& c :
       {Corner{"FL", -1, true}, Corner{"FR", 1, true}, Corner{"RL", -1, false}, Corner{"RR", 1, false}}) {
    BuildWheel(suspensionNode, suspension, c);
  }
  structure.suspension = suspension;
  roll.suspension = suspension;
  roll.trunkDoor = trunkParent;

  CarLayout layout;
  layout.rollCenter = rollCenter;
  auto corner = [](const Ref<Node>& tire, const Ref<Node>& top, const Ref<Node>& wheel, const Ref<Node>& arm,
                   const Ref<Node>& hub) {
    return WheelNodes{tire, top, wheel, arm, hub};
  };
  // The layout copies the references out of the suspension, so BuildWheel must have filled all
  // four corners by now.
  layout.FL =
      corner(suspension.tireFL, suspension.tireTopFL, suspension.wheelFL, suspension.suspensionFL, suspension.hubFL);
  layout.FR =
      corner(suspension.tireFR, suspension.tireTopFR, suspension.wheelFR, suspension.suspensionFR, suspension.hubFR);
  // The rear corners pass an empty reference for the wheel, as they have no steerable node.
  layout.RL = corner(suspension.tireRL, suspension.tireTopRL, {}, suspension.suspensionRL, suspension.hubRL);
  layout.RR = corner(suspension.tireRR, suspension.tireTopRR, {}, suspension.suspensionRR, suspension.hubRR);
  // Receives the finished layout in its constructor and is therefore added last.
  root.Add<DriftCarV4>(layout);
}

}  // namespace

// The base class comes first because the world, the resources and the database used below are its
// work.
void AssemblyTest::SetUp() {
  DataTest::SetUp();
  physics = std::make_unique<PhysicsSystem>(*world);
  Reflection::Init(*world);
  const TXDatabase& db = Db();
  for (const auto& [path, def] : db.partMap) {
    // The lambda keeps a copy of this pointer and not the definition itself, so the database has
    // to outlive the templates.
    const PartDefine* d = def;
    resources->AddTemplate(d->TemplatePath(), [d](Node& root) { BuildPart(root, *d); });
  }
  for (const auto& [path, def] : db.rimMap) {
    // The database keys are file paths, while templates are found under "Part/" and the path
    // without its extension.
    resources->AddTemplate("Part/" + ResourceUtils::TrimExtension(path), BuildRim);
  }
  for (const auto& [path, def] : db.engineMap) {
    resources->AddTemplate("Part/" + ResourceUtils::TrimExtension(path),
                           [](Node& root) { root.Add<EngineStructure>(); });
  }
  for (const auto& [path, def] : db.kitMap) {
    resources->AddTemplate("Part/" + ResourceUtils::TrimExtension(path), BuildKit);
  }
  const IntakeLevels& levels = db.dbEngines.intakeLevels;
  // The 0 makes sure that level 0 is registered even if the tables name no higher level.
  const int top = std::max({levels.MaxAFLevel(), levels.MaxICLevel(), levels.MaxTurboLevel(), 0});
  for (int level = 0; level <= top; ++level) {
    for (const std::string name : {"AF_A", "IC", "TA", "TB", "TA", "TB"}) {
      const std::string path = std::string(IntakeKitData::UpgradesPrefix) + name + std::to_string(level);
      // Upgrade models are empty nodes. The lookup before each one leaves a template that is
      // already registered as it is.
      if (!resources->FindTemplate(path)) resources->AddTemplate(path, [](Node&) {});
    }
    for (const std::string name : {"TA", "TB"}) {
      // Turbo parts also exist under a name with R after the level, such as TA2R.
      const std::string path = std::string(IntakeKitData::UpgradesPrefix) + name + std::to_string(level) + "R";
      if (!resources->FindTemplate(path)) resources->AddTemplate(path, [](Node&) {});
    }
  }
  for (const CarDefine* def : db.GetCarDefines(true)) {
    // Several cars may name the same template, which is then registered once.
    if (!resources->FindTemplate(def->TemplatePath())) resources->AddTemplate(def->TemplatePath(), BuildCar);
  }
}

void AssemblyTest::TearDown() {
  // The physics system was built on the world, so it has to go before the base class tears the
  // world down.
  physics.reset();
  DataTest::TearDown();
}

CarStructure& AssemblyTest::BuildStarterCar() {
  // A new profile is set up before the car is created, so the car does not depend on what an
  // earlier test left behind.
  NewProfile();
  // Kept in the fixture's member so that the car data lives on after this call and tests can
  // change it.
  car = Db().GetCarDefine(0, true).CreateCar();
  return Build(car);
}

CarStructure& AssemblyTest::Build(const std::shared_ptr<CarData>& built) {
  std::string error;
  // Runs only for a car that belongs to no living player; one that has an owner is taken to be
  // initialised already.
  if (built->player.expired()) built->InitRuntime(nullptr, &error);
  CarStructure* structure = car_objects::CreateCarObject(*world, built, false, false);
  // Throwing lets callers use the reference without a check, and the test framework reports the
  // exception as a failure.
  if (!structure) throw std::runtime_error("the car did not build");
  return *structure;
}

void AssemblyTest::Step(int frames) {
  // Every frame has the same fixed length, so the result does not depend on the machine's speed.
  for (int i = 0; i < frames; ++i) world->Step(World::kFixedStep);
}

// Counts the root itself and all nodes below it, so a part that was attached twice shows up as 2.
int AssemblyTest::CountNamed(const Node& root, const std::string& name) {
  int count = root.Name() == name ? 1 : 0;
  for (Node& child : root.Children()) count += CountNamed(child, name);
  return count;
}

}  // namespace cs::test
