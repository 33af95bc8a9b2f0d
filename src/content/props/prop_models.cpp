/*
 * Models the props from simple solids and adds the components that bring them to life. Each
 * builder fills a root node it is given: shapes are gathered in a MeshBuilder, then Piece turns
 * them into a child node with a renderer and materials. The dog is also animated, by clips whose
 * tracks find its parts by node path, so part names and track paths must agree. The spectator has
 * no model of its own and reuses the driver's rig.
 */
#include "content/props/prop_models.h"

#include "car/presentation/driver_animation.h"
#include "car/presentation/scene_props.h"
#include "car/presentation/start_signal_tower.h"
#include "content/cars/car_details.h"
#include "content/cars/mesh_builder.h"
#include "content/props/driver_rig.h"
#include "engine/render/animation.h"
#include "engine/render/look.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/scene_renderer.h"
#include "engine/scene/node.h"
#include "engine/scene/world.h"

#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace cs::props {

namespace {

using cars::MeshBuilder;
using cars::Shade;
using cars::Tint;
using cars::Translate;

/// One material in every surface slot: the props are vertex-coloured matte, or glowing.
std::vector<std::shared_ptr<Material>> Materials(World& world, Vec3 glow = Vec3(0), float intensity = 0) {
  // Any intensity above zero gives a glowing lamp material, zero gives white matte. Without a
  // scene renderer a plain material is created, so the slots are never left null. All slots share
  // one material, so a change to it shows on every surface.
  std::shared_ptr<Material> material;
  if (SceneRenderer* scene = SceneRenderer::For(world)) {
    RenderDevice& device = scene->GetRenderer().Device();
    material = intensity > 0 ? MakeLamp(device, glow, intensity) : MakeMatte(device, {1, 1, 1});
  }
  if (!material) material = Material::Create(nullptr);
  return std::vector<std::shared_ptr<Material>>(cars::kSurfaceCount, material);
}

Node& Piece(Node& parent, const std::string& name, const MeshBuilder& mesh, Vec3 at = Vec3(0),
            const std::vector<std::shared_ptr<Material>>* materials = nullptr) {
  Node& node = parent.AddChild(name);
  node.SetLocalPosition(at);
  auto& renderer = node.Add<MeshRenderer>();
  renderer.mesh = mesh.Build();
  // Without a given set, each piece makes its own matte material; passing a set lets several
  // pieces share one.
  renderer.materials = materials ? *materials : Materials(parent.GetWorld());
  return node;
}

void ShowOn(Node& node, std::shared_ptr<Mesh> mesh) {
  auto& renderer = node.Add<MeshRenderer>();
  renderer.mesh = std::move(mesh);
  renderer.materials = Materials(node.GetWorld());
}

// Dog proportions, metres.
constexpr float kHip = 0.36f;  // body height standing
// Standing, the feet just reach the ground: body at 0.36, hips 0.04 lower, leg 0.3 long, which
// leaves the paw's centre at 0.02, equal to its half height. Change one of these and the dog
// floats or sinks.
constexpr float kLegLength = 0.3f;

// The poses below are filled in by position, so the order of these fields matters.
struct DogPose {
  float bodyY, bodyPitch;     // m, degrees (positive: nose down)
  float frontLegs, rearLegs;  // degrees, folded forward
  float headPitch, headYaw;   // degrees
  float tail;                 // degrees of wag
};

// The torso reaches 0.12 below its centre, so a body height of 0.13 leaves the belly 1 cm off the
// ground. The front legs stretch forward and the rear legs back.
const DogPose kLying{0.13f, 0, 85, -85, 20, 0, 0};
const DogPose kCurled{0.13f, 0, 85, -85, 28, -35, 10};
const DogPose kStanding{kHip, 0, 0, 0, 0, 0, 0};
// The legs are children of the body, so its pitch adds to theirs: the front legs' own 10 degrees
// about the right axis and the body's -30 leave -20, a lean 20 degrees forward of upright.
const DogPose kSitting{0.26f, -30, -10, -90, -10, 0, 0};

// Writes one key into each of the seven tracks, in the order DogClip lists their paths: body,
// head, tail, then the legs. The positions are repeated in every key, so those of head and tail
// must match where BuildDog puts them.
void AddPose(std::vector<AnimationTrack>& tracks, float time, const DogPose& pose, float tailExtra = 0) {
  auto key = [&](std::size_t i, Vec3 position, Quat rotation) {
    tracks[i].times.push_back(time);
    tracks[i].positions.push_back(position);
    tracks[i].rotations.push_back(rotation);
  };
  key(0, {0, pose.bodyY, 0}, AngleAxis(pose.bodyPitch, kRight));
  key(1, {0, 0.1f, 0.3f}, FromEuler({pose.headPitch, pose.headYaw, 0}));
  key(2, {0, 0.06f, -0.28f}, FromEuler({-40, pose.tail + tailExtra, 0}));
  const std::array<Vec3, 4> hips{Vec3{-0.09f, -0.04f, 0.2f}, Vec3{0.09f, -0.04f, 0.2f}, Vec3{-0.09f, -0.04f, -0.2f},
                                 Vec3{0.09f, -0.04f, -0.2f}};
  // The first two hips are the front ones. The sign is turned because a positive angle about the
  // right axis tips the nose down and swings a hanging leg backwards, while the pose counts
  // forward as positive.
  for (std::size_t leg = 0; leg < 4; ++leg)
    key(3 + leg, hips[leg], AngleAxis(leg < 2 ? -pose.frontLegs : -pose.rearLegs, kRight));
}

std::shared_ptr<AnimationClip> DogClip(const char* name, float length, bool loop,
                                       const std::vector<std::pair<float, DogPose>>& keys,
                                       const std::vector<float>& tailWag = {}) {
  auto clip = std::make_shared<AnimationClip>();
  clip->name = name;
  clip->length = length;
  clip->loop = loop;
  const char* paths[] = {"body", "body/head", "body/tail", "body/legFL", "body/legFR", "body/legRL", "body/legRR"};
  // Seven tracks for the seven paths above; AddPose indexes them without a check. The tail's extra
  // yaw is matched to the keys by index, and keys beyond the end of tailWag get none.
  clip->tracks.resize(7);
  for (std::size_t i = 0; i < 7; ++i) clip->tracks[i].path = paths[i];
  for (std::size_t k = 0; k < keys.size(); ++k)
    AddPose(clip->tracks, keys[k].first, keys[k].second, k < tailWag.size() ? tailWag[k] : 0);
  return clip;
}

}  // namespace

void BuildStartTower(Node& root) {
  MeshBuilder post;
  post.Box(cars::kMatte, Translate({0, 1.6f, 0}), {0.18f, 3.2f, 0.18f}, Shade(0.25f));
  post.Box(cars::kMatte, Translate({0, 3.35f, 0}), {1.7f, 0.42f, 0.22f}, Shade(0.06f), 0.02f);
  Piece(root, "post", post);
  MeshBuilder lamp;
  lamp.Ellipsoid(cars::kMatte, Mat4(1), {0.13f, 0.13f, 0.05f}, 8, cars::kWhite);
  const auto lit = Materials(root.GetWorld(), {1.0f, 0.08f, 0.04f}, 6);
  // The unlit lamps need an intensity above zero too: at zero, Materials would ignore their colour
  // and return white matte.
  const auto dark = Materials(root.GetWorld(), {0.2f, 0.03f, 0.03f}, 0.05f);
  auto& tower = root.Add<StartSignalTower>();
  // ON and OFF alternate, so lamp k fills entries 2k and 2k + 1: k = 2 sets L3ON and L3OFF.
  std::array<Ref<Node>*, 10> slots{&tower.L1ON,  &tower.L1OFF, &tower.L2ON,  &tower.L2OFF, &tower.L3ON,
                                   &tower.L3OFF, &tower.L4ON,  &tower.L4OFF, &tower.L5ON,  &tower.L5OFF};
  for (int k = 0; k < 5; ++k) {
    // Five lamps centred on the beam, from x = -0.64 to 0.64. The beam's face is at z = -0.11, so
    // the lamps bulge out of it. The lit and the dark copy share the same spot.
    const Vec3 at{-0.64f + 0.32f * k, 3.35f, -0.12f};
    const std::string n = std::to_string(k + 1);
    *slots[2 * static_cast<std::size_t>(k)] = Piece(root, "L" + n + "ON", lamp, at, &lit);
    *slots[2 * k + 1] = Piece(root, "L" + n + "OFF", lamp, at, &dark);
  }
}

void BuildDog(Node& root) {
  const Rgba8 coat = Tint(0.62f, 0.42f, 0.22f), pale = Tint(0.9f, 0.82f, 0.68f), dark = Shade(0.05f);
  MeshBuilder torso;
  torso.Ellipsoid(cars::kMatte, Mat4(1), {0.13f, 0.12f, 0.3f}, 8, coat);
  torso.Ellipsoid(cars::kMatte, Translate({0, -0.04f, 0.08f}), {0.1f, 0.08f, 0.18f}, 6, pale);
  Node& body = Piece(root, "body", torso, {0, kHip, 0});
  MeshBuilder skull;
  skull.Ellipsoid(cars::kMatte, Mat4(1), {0.09f, 0.09f, 0.1f}, 8, coat);
  skull.Ellipsoid(cars::kMatte, Translate({0, -0.03f, 0.1f}), {0.05f, 0.045f, 0.07f}, 6, pale);
  skull.Ellipsoid(cars::kMatte, Translate({0, -0.01f, 0.17f}), {0.018f, 0.016f, 0.014f}, 4, dark);
  for (float s : {-1.0f, 1.0f}) {
    skull.Ellipsoid(cars::kMatte, Translate({s * 0.035f, 0.025f, 0.085f}), {0.012f, 0.012f, 0.008f}, 4, dark);
    skull.Ellipsoid(cars::kMatte, Translate({s * 0.065f, 0.075f, -0.01f}) * cars::RotateZ(s * -25),
                    {0.03f, 0.06f, 0.015f}, 5, Tint(0.45f, 0.28f, 0.14f));
  }
  Piece(body, "head", skull, {0, 0.1f, 0.3f});
  MeshBuilder brush;
  brush.Ellipsoid(cars::kMatte, Translate({0, 0, -0.1f}), {0.03f, 0.03f, 0.11f}, 5, coat);
  Piece(body, "tail", brush, {0, 0.06f, -0.28f});
  MeshBuilder leg;
  // The leg is modelled hanging down from its node's origin, so turning the node swings it about
  // the hip.
  leg.Cylinder(cars::kMatte, Translate({0, -kLegLength / 2, 0}) * cars::RotateX(90), 0.03f, kLegLength, 6, coat);
  leg.Ellipsoid(cars::kMatte, Translate({0, -kLegLength, 0.02f}), {0.035f, 0.02f, 0.05f}, 5, pale);
  // The legs are built at the body's origin; their hip positions come from the clips' keys.
  for (const char* name : {"legFL", "legFR", "legRL", "legRR"}) Piece(body, name, leg);

  auto& animation = root.Add<Animation>();
  // Each looping clip ends in the pose it began with, at a time equal to its length, so it repeats
  // without a jump.
  animation.AddClip(DogClip("DOG_SLEEP", 4, true, {{0, kLying}, {2, kLying}, {4, kLying}}));
  animation.AddClip(DogClip("DOG_SLEEP_CURL", 4, true, {{0, kCurled}, {4, kCurled}}));
  // Ends in the standing pose with which DOG_IDLE begins.
  animation.AddClip(DogClip("DOG_WAKE", 1.6f, false, {{0, kLying}, {0.6f, kSitting}, {1.6f, kStanding}}));
  animation.AddClip(
      DogClip("DOG_IDLE", 0.8f, true,
              {{0, kStanding}, {0.2f, kStanding}, {0.4f, kStanding}, {0.6f, kStanding}, {0.8f, kStanding}},
              {0, 30, 0, -30, 0}));
  animation.AddClip(DogClip("DOG_SIT", 3, true, {{0, kSitting}, {1.5f, kSitting}, {3, kSitting}}, {0, 12, 0}));
  auto& dog = root.Add<DOG>();
  // These names must match those given to the clips above.
  dog.sleepAnim = {"DOG_SLEEP", "DOG_SLEEP_CURL"};
  dog.toIdleAnim = {"DOG_WAKE"};
  dog.idleAnim = {"DOG_IDLE"};
  dog.sitAnim = {"DOG_SIT"};
}

void BuildChristmasTree(Node& root) {
  MeshBuilder tree;
  tree.Cylinder(cars::kMatte, Translate({0, 0.15f, 0}) * cars::RotateX(90), 0.06f, 0.3f, 8, Tint(0.35f, 0.2f, 0.1f));
  for (int tier = 0; tier < 3; ++tier) {
    // The cones start at 0.3, 0.65 and 1.0 and are 0.6 high, so each overlaps the next by 0.25 and
    // the top is at 1.6.
    const float y = 0.3f + tier * 0.35f, r = 0.55f - tier * 0.15f;
    tree.Lathe(cars::kMatte, Translate({0, y, 0}) * cars::RotateX(-90), {{r, 0}, {0.02f, 0.6f}}, 12,
               Tint(0.1f, 0.42f, 0.16f));
  }
  const std::array<Rgba8, 3> baubles{Tint(0.9f, 0.1f, 0.1f), Tint(0.95f, 0.8f, 0.2f), Tint(0.2f, 0.4f, 0.95f)};
  for (int b = 0; b < 12; ++b) {
    // Successive baubles are 2.4 radians apart, about 137 degrees, which spreads them round the
    // tree. With four heights and three colours, twelve baubles show each pairing once: b = 5
    // hangs at y = 0.6 in the third colour.
    const float a = b * 2.4f, y = 0.35f + (b % 4) * 0.25f, r = 0.5f - (b % 4) * 0.11f;
    tree.Ellipsoid(cars::kMatte, Translate({r * std::cos(a), y, r * std::sin(a)}), Vec3(0.04f), 5, baubles[b % 3]);
  }
  Node& shown = Piece(root, "tree", tree);
  shown.Add<ChristmasTree>();
}

void BuildRepairIcon(Node& root) {
  MeshBuilder spanner;
  const Rgba8 steel = Tint(0.95f, 0.75f, 0.15f);
  spanner.Box(cars::kMatte, Mat4(1), {0.06f, 0.42f, 0.04f}, steel, 0.01f);
  // The two prongs leave a gap 0.06 wide between them, and overlap the shaft's top by 2 cm so that
  // the jaw looks joined on.
  for (float s : {-1.0f, 1.0f})
    spanner.Box(cars::kMatte, Translate({s * 0.05f, 0.24f, 0}), {0.04f, 0.1f, 0.04f}, steel, 0.01f);
  spanner.Ellipsoid(cars::kMatte, Translate({0, -0.22f, 0}), {0.06f, 0.06f, 0.025f}, 6, steel);
  Piece(root, "spanner", spanner);
  root.Add<RepairIcon>();
}

void BuildSpectator(Node& root) {
  // The rig puts the Animation player and its "STAND1" clip on this root; the Audience below
  // refers to that clip by name.
  props::BuildDriverRig(root, {0, 0.44f, 0.5f}, ShowOn);
  auto& audience = root.Add<Audience>();
  audience.animationName = "STAND1";
  root.Add<DriverAnimation>();
}

}  // namespace cs::props
