/*
 * Builds two developer scenes in code and registers them under their paths. Both builders start
 * from the menu stage without its default extras being assumed: they take the returned locator as
 * the origin for everything they place, or the world's origin if there is none. The props scene
 * instantiates templates and adds hand-made blocks for components that need something to act on.
 * The steering scene builds a small hierarchy of boxes and wires test components to it by
 * reference. Each ends by adjusting the stage's camera, if it finds one.
 */
#include "content/props/dev_scenes.h"

#include "car/camera/scene_camera_aids.h"
#include "car/presentation/fps_counter.h"
#include "car/presentation/scene_props.h"
#include "car/presentation/start_signal_tower.h"
#include "car/presentation/steering_test_rig.h"
#include "car/presentation/stick_to_the_ground.h"
#include "content/cars/mesh_builder.h"
#include "engine/render/camera.h"
#include "engine/render/look.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/scene_renderer.h"
#include "engine/scene/node.h"
#include "engine/scene/resources.h"
#include "engine/scene/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/element.h"
#include "engine/ui/graphic.h"
#include "ui/screens/menu_stage.h"

namespace cs::props {

namespace {

/// Starts the tower's sequence again every eight seconds, so the rig always shows it counting.
class TowerLoop : public Component {
 public:
  float every = 8;  // s

 protected:
  // left_ starts at zero, so the first update starts the sequence at once and later ones follow
  // every `every` seconds. The timer is reset rather than topped up, so the overshoot of a long
  // frame is not carried over.
  void Update() override {
    left_ -= GetWorld().Time().delta;
    if (left_ > 0) return;
    left_ = every;
    if (auto* tower = GetNode().Get<StartSignalTower>()) tower->startRace();
  }

 private:
  float left_ = 0;
};

void Place(Node& node, Vec3 at, float heading) {
  node.SetPosition(at);
  node.SetRotation(AngleAxis(heading, kUp));
}

// `at` is a world position even under a moved parent, while `offset` shifts only the geometry, in
// the node's own space, and leaves the node's origin at `at`. Without a scene renderer the block
// gets its mesh but no materials.
Node& AddBlock(Node& parent, const char* name, Vec3 at, Vec3 size, Rgba8 colour, Vec3 offset = Vec3(0)) {
  Node& node = parent.AddChild(name);
  node.SetPosition(at);
  cars::MeshBuilder mesh;
  mesh.Box(cars::kMatte, glm::translate(Mat4(1), offset), size, colour, 0.005f);
  auto& renderer = node.Add<MeshRenderer>();
  renderer.mesh = mesh.Build();
  if (SceneRenderer* scene = SceneRenderer::For(parent.GetWorld()))
    renderer.materials.assign(cars::kSurfaceCount, MakeMatte(scene->GetRenderer().Device(), {1, 1, 1}));
  return node;
}

/// The props that do their work out of sight of a still picture: one-sided boards that hide their backs, a floor
/// marker that settles on the ground, a road flare that burns out, and an engine's figures for a bare engine.
void BuildStandExtras(Node& root, Vec3 base) {
  Node& boards = root.AddChild("OneSidedBoards");
  // The hider sits on a sibling node, outside the container whose boards it switches.
  auto& hider = root.AddChild("BoardHider").Add<HideBack>();
  hider.container = boards;
  // The first board's face looks at the camera; the second faces away, so the hider switches it off.
  for (float heading : {180.0f, 0.0f}) {
    // Both boards stand at the same spot and differ only in heading, name and colour: 180 gives
    // "BoardFront", 0 gives "BoardBack".
    Node& board =
        AddBlock(boards, heading > 0 ? "BoardFront" : "BoardBack", base + Vec3(1.9f, 1.1f, 2.2f), {0.7f, 0.45f, 0.02f},
                 heading > 0 ? cars::Tint(0.1f, 0.8f, 1.0f) : cars::Tint(1, 0.2f, 0.6f));
    board.SetRotation(AngleAxis(heading, kUp));
  }
  // Modelled standing, face along its forward axis; it lies down flat on the floor below.
  Node& marker = AddBlock(root, "FloorMarker", base + Vec3(-0.9f, 0.4f, 1.4f), {0.6f, 0.6f, 0.01f},
                          cars::Tint(1.0f, 0.85f, 0.1f), {0, 0, 0.006f});
  // The marker's box is 0.01 thick and centred 0.006 along its forward axis, so it spans 0.001 to
  // 0.011 and keeps a millimetre clear of the node's origin plane once it lies down.
  marker.Add<StickToTheGround>();
  Node& flare =
      AddBlock(root, "RoadFlare", base + Vec3(1.1f, 0.05f, -0.6f), {0.25f, 0.04f, 0.04f}, cars::Tint(0.9f, 0.1f, 0.1f));
  // A child of the flare, yet placed in world coordinates: its centre is 0.14 m along from the
  // flare's. The flare ends at 0.125 and the flame begins at 0.12, so the two overlap by 5 mm.
  AddBlock(flare, "Flame", base + Vec3(1.24f, 0.05f, -0.6f), {0.04f, 0.05f, 0.05f}, cars::Tint(1.0f, 0.7f, 0.2f));
  flare.Add<SelfDestroy>();
  auto& engine = root.AddChild("EngineFigures").Add<SimpleEngineDataProvider>();
  engine.torqueCurve = Curve({{1000, 0.55f}, {4500, 1.0f}, {7000, 0.92f}, {8000, 0.7f}});
}

void BuildPropsScene(Node& root) {
  // A static flag, set before the tree is instantiated; nothing here clears it again afterwards.
  ChristmasTree::isON = true;
  const Ref<Node> locator = BuildMenuStage(root, false);
  const Vec3 base = locator ? locator->Position() : Vec3(0);
  World& world = root.GetWorld();
  Node& tower = world.Instantiate("Props/StartTower", &root);
  Place(tower, base + Vec3(-0.4f, 0, 4.5f), 0);
  // TowerLoop looks for the StartSignalTower on its own node, so it has to go on the tower's root.
  tower.Add<TowerLoop>();
  Place(world.Instantiate("Props/Dog", &root), base + Vec3(-1.2f, 0, 0), 60);
  Place(world.Instantiate("Props/ChristmasTree", &root), base + Vec3(1.6f, 0, 0.8f), 0);
  Place(world.Instantiate("Props/RepairIcon", &root), base + Vec3(0.2f, 1.4f, 0), 0);
  Node& spectator = world.Instantiate("Props/Spectator", &root);
  Place(spectator, base + Vec3(0.6f, 0.45f, -0.2f), 200);
  Node& sign = root.AddChild("rotatingSign");
  Place(sign, base + Vec3(-1.9f, 1.2f, 1.6f), 0);
  cars::MeshBuilder panel;
  panel.Box(cars::kMatte, Mat4(1), {0.5f, 0.3f, 0.03f}, cars::Tint(0.9f, 0.3f, 0.1f), 0.01f);
  auto& renderer = sign.Add<MeshRenderer>();
  renderer.mesh = panel.Build();
  if (SceneRenderer* scene = SceneRenderer::For(world))
    renderer.materials.assign(cars::kSurfaceCount, MakeMatte(scene->GetRenderer().Device(), {1, 1, 1}));
  sign.Add<YAxisRotator>().speed = 1.5f;
  BuildStandExtras(root, base);
  FPSCounter::SetVisible(true);
  world.Instantiate(FPSCounter::kTemplate, &root);
  if (Node* camera = root.Find("Camera")) {
    camera->SetPosition(base + Vec3(-0.4f, 2.0f, -5.5f));
    // The aim is worked out from the camera's position, so the position must be set first. The
    // view runs from (-0.4, 2, -5.5) to (0, 1.3, 1) relative to the base, about 6 degrees
    // downwards.
    camera->SetRotation(LookRotation(glm::normalize(base + Vec3(0, 1.3f, 1.0f) - camera->Position())));
    if (auto* lens = camera->Get<Camera>()) lens->fieldOfView = 50;
  }
}

void BuildSteeringScene(Node& root) {
  const Ref<Node> locator = BuildMenuStage(root, false);
  const Vec3 base = locator ? locator->Position() : Vec3(0);
  World& world = root.GetWorld();
  std::shared_ptr<Material> matte;
  // One material shared by all the boxes; it stays null without a scene renderer, and the boxes
  // then keep empty material lists.
  if (SceneRenderer* scene = SceneRenderer::For(world)) matte = MakeMatte(scene->GetRenderer().Device(), {1, 1, 1});
  // Unlike AddBlock, this takes a position local to the parent, so the hubs and knots can be given
  // as offsets within the rig.
  auto box = [&](Node& parent, const char* name, Vec3 at, Vec3 size, Rgba8 colour) -> Node& {
    Node& node = parent.AddChild(name);
    node.SetLocalPosition(at);
    cars::MeshBuilder mesh;
    mesh.Box(cars::kMatte, Mat4(1), size, colour, 0.01f);
    auto& renderer = node.Add<MeshRenderer>();
    renderer.mesh = mesh.Build();
    if (matte) renderer.materials.assign(cars::kSurfaceCount, matte);
    return node;
  };
  Node& rig = root.AddChild("AckermannRig");
  rig.SetPosition(base + Vec3(0, 0.4f, 0));
  Node& servo = box(rig, "servo", Vec3(0), {0.2f, 0.1f, 0.3f}, cars::Tint(0.2f, 0.5f, 0.9f));
  servo.Add<TESTACKMANROTA>();
  // The hubs hang under the servo, so any turn of the servo carries both with it, on top of their
  // own local angles.
  Node& left = box(servo, "leftHub", {-0.7f, 0, 0}, {0.08f, 0.25f, 0.25f}, cars::Shade(0.7f));
  Node& right = box(servo, "rightHub", {0.7f, 0, 0}, {0.08f, 0.25f, 0.25f}, cars::Shade(0.7f));
  // The inner hub toes in more: the hubs sit on their knuckles at different angles.
  left.SetLocalRotation(AngleAxis(4, kUp));
  right.SetLocalRotation(AngleAxis(-4, kUp));
  for (Node* hub : {&left, &right}) {
    Node& knot = box(*hub, "knot", Vec3(0), {0.05f, 0.05f, 0.05f}, cars::Tint(0.95f, 0.7f, 0.1f));
    auto& link = hub->Add<TESTACKMANHUB>();
    // The link refers to the knot, which is a child of the same hub and therefore moves with it.
    link.knot = knot;
    link.hingeAnchor = {0, 0.15f, 0};
  }
  Node& canvas = root.AddChild("RigCanvas");
  ui::ElementOf(canvas);
  canvas.Add<ui::Canvas>();
  Node& label = canvas.AddChild("angles");
  ui::ElementOf(label).Pin({0, 1}, {260, -120}, {480, 200});
  auto& text = label.Add<ui::Text>();
  ui::TextSettings settings;
  settings.style.size = 30;
  text.SetSettings(settings);
  // Added last because it needs the hubs, the servo and the label to exist before it can refer to
  // them.
  auto& angles = rig.Add<TESTACKMANANGLE>();
  angles.leftHub = left;
  angles.rightHub = right;
  angles.servo = servo;
  angles.text = text;
  if (Node* camera = root.Find("Camera")) {
    // The follower moves this camera; it does not breathe.
    if (auto* breath = camera->Get<CameraUIBreath>()) breath->Destroy();
    auto& follow = camera->Add<TEST_CMO2D_CAMERA>();
    follow.mainCamera = *camera;
    follow.target = rig;
  }
}

}  // namespace

void RegisterDevScenes(Resources& resources) {
  // A further scene needs its path constant in the header and a line here.
  resources.AddScene(kPropsScene, BuildPropsScene);
  resources.AddScene(kSteeringScene, BuildSteeringScene);
}

}  // namespace cs::props
