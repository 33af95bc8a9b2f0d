#include "content/props/driver_rig.h"

#include "car/presentation/omamori.h"
#include "car/presentation/tsurikawa.h"
#include "content/cars/car_details.h"
#include "content/cars/mesh_builder.h"
#include "engine/render/animation.h"
#include "engine/render/line_renderer.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/node.h"

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace cs::props {

namespace {

using cars::MeshBuilder;

constexpr float kPi = std::numbers::pi_v<float>;
/// Seen from farther than this, the helmet draws in its distant make: metres, in a 60° view at the medium setting.
/// The chase camera sits farther, where the helmet is some twenty pixels tall at 480 lines.
constexpr float kHelmetDistantFrom = 4;
constexpr float kWheelTilt = 20;     // degrees, as the cabin's wheel holder
constexpr float kHandsFollow = 100;  // degrees of wheel the hands follow before they slide on the rim
constexpr float kNeckRestYaw = 35;   // degrees: the neck bone's yaw with the head upright

/// The bone frame of the neck and head at rest: local x along the body's down axis, so the head turns about x
/// to look left and right, the neck's yaw nods and its roll leans.
const Quat kNeckFrame = AngleAxis(-90, kForward);

Node& Child(Node& parent, const char* name, Vec3 at, Quat rotation = glm::identity<Quat>()) {
  Node& node = parent.AddChild(name);
  node.SetLocalPosition(at);
  node.SetLocalRotation(rotation);
  return node;
}

/// The hands' pose for a wheel turned `wheel` degrees: they follow it up to kHandsFollow.
Quat HandsAt(float wheel) {
  return FromEuler({kWheelTilt, 0, std::clamp(wheel, -kHandsFollow, kHandsFollow)});
}

AnimationTrack HandTrack(const std::string& path, const std::vector<float>& times, const std::vector<float>& wheel,
                         Vec3 at) {
  AnimationTrack track;
  track.path = path;
  track.times = times;
  for (float w : wheel) {
    track.rotations.push_back(HandsAt(w));
    track.positions.push_back(at);
  }
  return track;
}

/// A scrubbed clip: normalised time t shows the wheel at (2t − 1) × range degrees.
std::shared_ptr<AnimationClip> WheelClip(const char* name, float range, Vec3 wheel) {
  auto clip = std::make_shared<AnimationClip>();
  clip->name = name;
  clip->length = 1;
  clip->loop = false;
  std::vector<float> times, angles;
  for (float w : {-range, -kHandsFollow, -kHandsFollow / 2, 0.0f, kHandsFollow / 2, kHandsFollow, range}) {
    times.push_back((w / range + 1) * 0.5f);
    angles.push_back(w);
  }
  clip->tracks.push_back(HandTrack("HAND_ONLY", times, angles, wheel));
  clip->tracks.push_back(HandTrack("MAN/gloves", times, angles, wheel));
  return clip;
}

/// Hands thrown loose to one side while the wheel spins back through them.
std::shared_ptr<AnimationClip> LooseClip(const char* name, float side, Vec3 wheel) {
  auto clip = std::make_shared<AnimationClip>();
  clip->name = name;
  clip->length = 0.5f;
  clip->loop = true;
  const std::vector<float> times{0, 0.25f, 0.5f};
  const std::vector<float> angles{side * 60, side * 75, side * 60};
  const Vec3 lifted = wheel + Vec3(0, 0.03f, -0.04f);
  clip->tracks.push_back(HandTrack("HAND_ONLY", times, angles, lifted));
  clip->tracks.push_back(HandTrack("MAN/gloves", times, angles, lifted));
  return clip;
}

/// Standing at ease: the chest rises and falls.
std::shared_ptr<AnimationClip> StandClip(const Node& chest) {
  auto clip = std::make_shared<AnimationClip>();
  clip->name = "STAND1";
  clip->length = 3;
  clip->loop = true;
  AnimationTrack track;
  track.path = "KOVA_NO1/Controller_Body/spine/chest";
  const Vec3 rest = chest.LocalPosition();
  for (float t : {0.0f, 1.5f, 3.0f}) {
    track.times.push_back(t);
    track.positions.push_back(rest + Vec3(0, t == 1.5f ? 0.01f : 0, 0));
    track.rotations.push_back(chest.LocalRotation());
  }
  clip->tracks.push_back(std::move(track));
  return clip;
}

MeshBuilder Pendant() {
  MeshBuilder out;
  out.Box(cars::kMatte, cars::Translate({0, -0.03f, 0}), {0.035f, 0.05f, 0.008f}, cars::Tint(0.8f, 0.15f, 0.1f));
  out.Box(cars::kMatte, cars::Translate({0, -0.012f, 0.0045f}), {0.02f, 0.008f, 0.001f},
          cars::Tint(0.95f, 0.8f, 0.25f));
  return out;
}

/// Gloves on the rim and the cuffs of the sleeves behind them, in the wheel's frame: what the inside cameras see.
MeshBuilder HandsOnRim() {
  MeshBuilder out = cars::DriverHands(Vec3(0));
  const Rgba8 sleeve = cars::Tint(0.08f, 0.12f, 0.35f);
  for (float s : {-1.0f, 1.0f})
    out.Tube(cars::kMatte, Mat4(1), {{s * 0.16f, 0.05f, -0.06f}, {s * 0.17f, 0.04f, -0.13f}}, 0.034f, 8, sleeve);
  return out;
}

MeshBuilder StrapBand() {
  MeshBuilder out;
  out.Box(cars::kMatte, cars::Translate({0, -0.06f, 0}), {0.03f, 0.12f, 0.006f}, cars::Shade(0.12f));
  return out;
}

MeshBuilder StrapHandle() {
  MeshBuilder out;
  std::vector<Vec3> ring;
  for (int s = 0; s <= 16; ++s) {
    const float a = 2 * kPi * s / 16;
    ring.push_back({0.05f * std::cos(a), -0.06f + 0.04f * std::sin(a), 0});
  }
  out.Tube(cars::kMatte, Mat4(1), ring, 0.008f, 6, cars::Tint(0.85f, 0.85f, 0.8f));
  return out;
}

}  // namespace

void BuildDriverRig(Node& root, Vec3 wheel, const ShowMesh& show) {
  Node& body = Child(root, "KOVA_NO1", Vec3(0));
  Node& controller = Child(body, "Controller_Body", Vec3(0));
  Node& spine = Child(controller, "spine", {0, 0.1f, -0.03f});
  // The chest turns the neck bone's frame so that its resting yaw of 35 degrees looks straight ahead.
  const Quat chestFrame = kNeckFrame * glm::inverse(AngleAxis(kNeckRestYaw, kUp));
  Node& chest = Child(spine, "chest", {0, 0.26f, -0.1f}, chestFrame);
  Node& neck = Child(chest, "neck", glm::inverse(chestFrame) * Vec3(0, 0.16f, -0.06f));
  Node& head = Child(neck, "head", glm::inverse(kNeckFrame) * Vec3(0, 0.04f, -0.02f));
  // The helmet encloses the point the inside cameras take, 0.2 m above the head bone, so they see out of it.
  Node& helmet = Child(head, "helmet", glm::inverse(kNeckFrame) * Vec3(0, 0.08f, 0.0f), glm::inverse(kNeckFrame));
  MeshBuilder bigger, distant;
  bigger.Append(cars::DriverHelmet(), cars::Scale(Vec3(1.12f)));
  distant.Append(cars::DriverHelmet(true), cars::Scale(Vec3(1.12f)));
  auto helmetMesh = bigger.Build();
  const float focalLength = 1 / std::tan(glm::radians(30.0f));
  const float radius = glm::length(helmetMesh->LocalBounds().Extents());
  helmetMesh->SetCoarser(distant.Build(), radius * focalLength / kHelmetDistantFrom);
  show(helmet, std::move(helmetMesh));

  Node& man = Child(root, "MAN", Vec3(0));
  show(man, cars::DriverBody(wheel).Build());
  Node& gloves = Child(man, "gloves", wheel, HandsAt(0));
  show(gloves, cars::DriverHands(Vec3(0)).Build());
  Node& hands = Child(root, "HAND_ONLY", wheel, HandsAt(0));
  show(hands, HandsOnRim().Build());
  hands.SetActive(false);

  auto& animation = root.Add<Animation>();
  animation.AddClip(WheelClip("STEERWHEEL", 370, wheel));
  animation.AddClip(WheelClip("STEERWHEEL_DRIFT", 180, wheel));
  animation.AddClip(LooseClip("STEERWHEEL_LOOSE_L", -1, wheel));
  animation.AddClip(LooseClip("STEERWHEEL_LOOSE_R", 1, wheel));
  animation.AddClip(StandClip(chest));
}

void BuildCharm(Node& root, const ShowMesh& show) {
  Node& charm = Child(root, "charm", Vec3(0));
  show(charm, Pendant().Build());
  auto& line = root.Add<LineRenderer>();
  if (auto* pendant = charm.Get<MeshRenderer>(); pendant && pendant->materials.size() > cars::kMatte)
    line.materials = {pendant->materials[cars::kMatte]};
  line.width = 0.003f;
  line.faceCamera = true;
  line.colour = Rgba8{230, 200, 70, 255};
  auto& omamori = root.Add<Omamori>();
  omamori.omamori = charm;
}

void BuildStrap(Node& root, const ShowMesh& show) {
  Node& band = Child(root, "strap", Vec3(0));
  show(band, StrapBand().Build());
  Node& handle = Child(root, "handle", Vec3(0));
  show(handle, StrapHandle().Build());
  auto& strap = root.Add<Tsurikawa>();
  strap.nodes = {Ref<Node>(band), Ref<Node>(handle)};
}

}  // namespace cs::props
