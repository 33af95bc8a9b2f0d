/*
 * Keeps buttons on screen over the spots of a car that can be worked on, and builds those spots
 * for a car model. BuildPointLooker creates the spot nodes, and Init hands over the camera, the
 * button parent and the car. Gather then runs once, from OnStart or LateUpdate, to collect the
 * spots, decide which are available and make their buttons, so Init has to come first. Each
 * LateUpdate projects the spots of the current lookerMode to the screen, parks the other buttons
 * far away and thins out overlapping name tags in the exterior and paint modes.
 */
#include "garage/ui_garage_point_looker.h"

#include "car/assembly/car_structure.h"
#include "car/assembly/engine_structure.h"
#include "data/car_data.h"
#include "data/car_define.h"
#include "engine/base/log.h"
#include "engine/physics/physics_layers.h"
#include "engine/physics/physics_system.h"
#include "engine/render/camera.h"
#include "engine/scene/node.h"
#include "engine/scene/world.h"
#include "engine/ui/element.h"
#include "engine/ui/ui_system.h"
#include "ui/framework/script_localization.h"

#include <algorithm>
#include <cmath>

namespace cs {

namespace {

// Parking place for buttons that must not be seen. Declutter compares against this exact value to
// skip them, so each hiding branch in Place has to use it.
constexpr Vec2 kAway{9999, 9999};

// Falls back to the bare name when the lookup comes back empty or echoes its key: if
// "PartType/Hood" returns itself, the player reads "Hood" and not the key.
std::string Term(const std::string& key, const std::string& bare) {
  std::string text = ScriptLocalization::Get(key);
  return text.empty() || text == key ? bare : text;
}

}  // namespace

// ---- nodes ----

void UI_GarageCCNode::OnCreate() {
  // Rest positions that SetCarOffsetHeight works from. BuildPointLooker fills OP and ctOP by hand,
  // because it links cameraTransform only after adding the component.
  OP = GetNode().LocalPosition();
  if (cameraTransform.Live()) ctOP = cameraTransform->LocalPosition();
  if (focusTransform.Live()) fcOP = focusTransform->LocalPosition();
}

// The order of the cases matters. A body kit has its own name, a plugin is named by its position
// alone, and an Unknown part type marks a spot named by its paint position. The rest join part and
// position, so a Rim at FL reads "Rim FL" when no translation is found, while a part at NA gets no
// suffix.
std::string UI_GarageCCNode::GetPartPositionName() const {
  if (partsKit) return ScriptLocalization::Body_Kit();
  std::string position = Term("PositionType/" + NameOf(positionType), NameOf(positionType));
  if (partType == PartType::Plugin) return position;
  if (partType == PartType::Unknown) return Term("PaintPosition/" + NameOf(paintPosition), NameOf(paintPosition));
  std::string name = Term("PartType/" + NameOf(partType), NameOf(partType));
  if (positionType != PositionType::NA) name += " " + position;
  return name;
}

void UI_GarageCCNode::SetCarOffsetHeight(float offset) {
  if (!underSuspension) return;
  GetNode().SetLocalPosition(OP - Vec3(0, offset, 0));
  if (cameraTransform.Live()) cameraTransform->SetLocalPosition(ctOP - Vec3(0, offset, 0));
  if (focusTransform.Live()) focusTransform->SetLocalPosition(fcOP - Vec3(0, offset, 0));
}

// The focus offset is added in the parent's space, before the transform to world space, so it
// turns with the car. Without a focusTransform the spot itself is the focus, and a node without a
// parent already has world coordinates as its local ones.
Vec3 UI_GarageCCNode::focusPosition() const {
  const Node& focus = focusTransform.Live() ? *focusTransform : GetNode();
  const Node* parent = focus.Parent();
  const Vec3 local = focus.LocalPosition() + focusOffset;
  return parent ? parent->TransformPoint(local) : local;
}

Quat UI_GarageCCNode::lookRotation() const {
  const Vec3 from = cameraTransform.Live() ? cameraTransform->Position() : GetNode().Position();
  Vec3 dir = focusPosition() - from;
  // With the camera on the focus point the direction has no length and cannot be normalized, so a
  // fixed forward direction is used.
  if (glm::length(dir) < 1e-5f) dir = kForward;
  return LookRotation(glm::normalize(dir));
}

float UI_GarageCCNode::lookDistance() const {
  // A positive fixDistance overrides the measured distance; the default of 0 means measure it.
  if (fixDistance > 0) return fixDistance;
  const Vec3 from = cameraTransform.Live() ? cameraTransform->Position() : GetNode().Position();
  return glm::length(focusPosition() - from);
}

// The label is composed once, here, so the part, position and paint fields must be set before the
// button is made.
void UI_GarageCCNode::SetButton(ui::Button& button) {
  myButton_ = Ref<ui::Button>(button);
  if (auto* text = button.GetNode().GetInChildren<ui::Text>()) text->SetText(GetPartPositionName());
}

// The button may already have gone with its parent, hence the Live check. The reset makes a second
// call harmless.
void UI_GarageCCNode::DestroyButton() {
  if (myButton_.Live()) myButton_->GetNode().Destroy();
  myButton_.Reset();
}

// ---- looker ----

void UI_GaragePointLooker::OnCreate() {
  if (orbitCenter.Live()) originCenterY = orbitCenter->LocalPosition().y;
}

// Gather reads the car and its data a single time to decide availability, so these have to be set
// before the looker's first start or update.
void UI_GaragePointLooker::Init(Camera& camera, Node& parent, CarStructure& structure) {
  myCamera = Ref<Camera>(camera);
  pointsParent = Ref<Node>(parent);
  car = Ref<CarStructure>(structure);
  carData = structure.data();
}

void UI_GaragePointLooker::OnStart() {
  Gather();
}

void UI_GaragePointLooker::Gather() {
  // OnStart and LateUpdate both call this; the flag keeps spots from being collected twice and
  // given a second button.
  if (gathered_) return;
  gathered_ = true;
  // Looks at direct children only, so the "Camera" node under each spot is not visited. Children
  // without the component are passed over.
  auto collect = [](const Ref<Node>& parent, std::vector<Ref<UI_GarageCCNode>>& into) {
    if (!parent.Live()) return;
    for (Node& child : parent->Children()) {
      if (auto* node = child.Get<UI_GarageCCNode>()) into.emplace_back(*node);
    }
  };
  collect(partNodes, nodes);
  collect(interNodes, nodesInter);
  collect(paintNodes, nodesPaint);
  const CarDefine* def = carData ? carData->def() : nullptr;
  for (auto& n : nodes) {
    UI_GarageCCNode& node = *n;
    // The body kit spot is offered without asking the definition. The others need a definition
    // that allows their part type, so without car data only the kit remains.
    node.availiable = node.partsKit || (def && def->IsTypeAvailiable(node.partType));
    // A plugin spot also needs a plug hole at its position on this very car, which the definition
    // check above doesn't cover.
    if (node.partType == PartType::Plugin) {
      node.availiable = node.availiable && car.Live() && car->ContainsPlughole(node.positionType);
    }
    MakeButton(node, &UI_GaragePointLooker::OnPartClick);
  }
  for (auto& n : nodesPaint) {
    n->availiable = true;
    MakeButton(*n, &UI_GaragePointLooker::OnColorClick);
  }
  // Has to follow the loop above, which marks each paint spot available; this call then corrects
  // the roll cage and engine hose entries.
  FilterPaintNodes();
  for (auto& n : nodesInter) {
    // The "Cabin" spot has type Unknown. It gets a button like the others, but Place keeps that
    // button parked.
    n->availiable = n->partType != PartType::Unknown;
    MakeButton(*n, &UI_GaragePointLooker::OnInteriorClick);
  }
}

// callback points to one of the looker's std::function members, not to a function. The member is
// looked up at the moment of the click, so OnPartClick and its siblings can be assigned or
// replaced after the buttons exist, and an empty one is ignored. Without a template or a live
// parent no button is made, and Place skips such spots.
void UI_GaragePointLooker::MakeButton(UI_GarageCCNode& node,
                                      std::function<void(UI_GarageCCNode&)> UI_GaragePointLooker::*callback) {
  if (!buttonTemplate || !pointsParent.Live()) return;
  ui::Button& button = buttonTemplate(*pointsParent);
  button.GetNode().SetLocalScale({1, 1, 1});
  Ref<UI_GarageCCNode> target(node);
  Ref<UI_GaragePointLooker> self(*this);
  const bool paint = callback == &UI_GaragePointLooker::OnColorClick;
  const bool interior = callback == &UI_GaragePointLooker::OnInteriorClick;
  button.onClick.Connect(self, [this, target, callback, paint, interior] {
    if (!target.Live()) return;
    if (paint) Log::Info("{}", "Paint position " + NameOf(target->paintPosition));
    if (interior) Log::Info("{}", "Interior part " + NameOf(target->partType));
    if (this->*callback) (this->*callback)(*target);
  });
  node.SetButton(button);
}

// Only the roll cage and the engine hoses depend on what is fitted; other paint spots keep their
// flag. Show runs this again because the car may have changed while the looker was hidden.
void UI_GaragePointLooker::FilterPaintNodes() {
  for (auto& n : nodesPaint) {
    if (!n.Live()) continue;
    if (n->paintPosition == PaintPosition::Roll_Cage) {
      n->availiable = carData && carData->ContainsPart(PartType::RollCage, PositionType::NA);
    } else if (n->paintPosition == PaintPosition::Engine_Hose) {
      EngineStructure* engine = car.Live() ? car->engine() : nullptr;
      n->availiable = engine && engine->IsColorable();
    }
  }
}

void UI_GaragePointLooker::Show() {
  if (pointsParent.Live()) pointsParent->SetActive(true);
  GetNode().SetActive(true);
  FilterPaintNodes();
}

void UI_GaragePointLooker::Hide() {
  if (pointsParent.Live()) pointsParent->SetActive(false);
  GetNode().SetActive(false);
}

void UI_GaragePointLooker::DestroyButtons() {
  if (!pointsParent.Live() && nodes.empty() && nodesPaint.empty() && nodesInter.empty()) return;
  // LateUpdate returns early without this parent, so nothing is placed after the buttons are gone.
  // The node lists stay filled and the spots themselves live on.
  pointsParent.Reset();
  for (auto* list : {&nodes, &nodesPaint, &nodesInter}) {
    for (auto& n : *list) {
      if (n.Live()) n->DestroyButton();
    }
  }
}

void UI_GaragePointLooker::Destroy() {
  DestroyButtons();
  GetNode().Destroy();
}

// Puts a spot's button where the spot appears on screen, or at kAway when it shouldn't be seen.
// Callers pass shown as false for spots of the modes not in use; inside turns off both the far
// side test and the scaling by distance.
void UI_GaragePointLooker::Place(UI_GarageCCNode& node, bool shown, bool inside) {
  ui::Button* button = node.myButton();
  if (!button) return;
  // The buttons are anchored at the middle of their parent, which pivots about its middle too.
  ui::Element& b = ui::ElementOf(button->GetNode());
  auto* ui = ui::UiSystem::Of(GetWorld());
  if (!shown || !node.availiable || !myCamera.Live() || !ui) {
    b.SetAnchoredPosition(kAway);
    return;
  }
  const Vec3 camera = myCamera->GetNode().Position();
  const float fromCamera = glm::length(node.GetNode().Position() - camera);
  // From inside the cockpit every interior position is in front of the camera, at its own size.
  if (!inside && glm::length(camera) < fromCamera - node.showMeAdvance) {
    b.SetAnchoredPosition(kAway);  // behind the car
    return;
  }
  const glm::ivec2 size = glm::ivec2(ui->ScreenSize());
  const Vec3 screen = myCamera->WorldToScreen(node.GetNode().Position(), size);
  // Negative depth means behind the camera, where the projected x and y could still land on the
  // screen.
  if (screen.z < 0 || !pointsParent.Live()) {
    b.SetAnchoredPosition(kAway);
    return;
  }
  ui::Element& parent = ui::ElementOf(*pointsParent);
  const std::optional<Vec2> local = parent.ScreenToLocal(Vec2(screen.x, screen.y));
  if (!local) {
    b.SetAnchoredPosition(kAway);
    return;
  }
  b.SetAnchoredPosition(*local);
  if (inside) return;
  // Nearer spots get larger buttons, within 0.8 to 1.8. With an advance of 0.5, a spot 8.5 away
  // gets 8 / 8 = 1, and one 4.5 away would get 2 and is held at 1.8. The floor of 0.01 keeps the
  // divisor positive when the camera is closer than the advance.
  const float scale = std::clamp(8 / std::max(0.01f, fromCamera - node.showMeAdvance), 0.8f, 1.8f);
  button->GetNode().SetLocalScale({scale, scale, 1});
}

void UI_GaragePointLooker::LateUpdate() {
  if (!myCamera.Live() || !pointsParent.Live()) return;
  Gather();
  if (lookerMode == LookerMode::Interior) {
    for (auto& n : nodesInter) {
      if (!n.Live()) continue;
      UI_GarageCCNode& node = *n;
      const PartType t = node.partType;
      const CarDefine* def = carData ? carData->def() : nullptr;
      // These spots change sides with the steering. Taking the absolute x first makes the step
      // repeatable each frame: 0.3 and -0.3 both become -0.3 with leftRudder set, and 0.3 without
      // it. The handbrake joins in only where the car's definition says it flips.
      if (t == PartType::SteeringWheel || t == PartType::Speedometer ||
          (t == PartType::Handbrake && def && def->handBrakeFlip)) {
        Vec3 p = node.GetNode().LocalPosition();
        p.x = std::abs(p.x) * (carData && carData->leftRudder ? -1.0f : 1.0f);
        node.GetNode().SetLocalPosition(p);
      }
      Place(node, true, true);
    }
    // Spots of the other modes have to be placed as not shown, or their buttons would stay where
    // the last mode left them.
    for (auto& n : nodes) {
      if (n.Live()) Place(*n, false);
    }
    for (auto& n : nodesPaint) {
      if (n.Live()) Place(*n, false);
    }
    return;
  }
  float offset = 0;
  if (orbitCenter.Live()) {
    if (auto* physics = PhysicsSystem::Of(GetWorld())) {
      if (auto hit = physics->Physics().Raycast(orbitCenter->Position(), -kUp, 1, PhysicsLayers::Mask({"Ground"}))) {
        // How far the orbit centre is above its resting height. With originCenterY at 0.25 and
        // ground found 0.30 below, the offset is 0.05 and the spots flagged underSuspension are
        // lowered by it. If no ground is found within 1 unit the offset stays 0, which returns
        // them to their rest positions.
        offset = hit->distance - originCenterY;
      }
    }
  }
  const bool exterior = lookerMode == LookerMode::Exterior;
  for (auto& n : nodes) {
    if (!n.Live()) continue;
    // Comes before Place, which projects the position the node has at that moment.
    if (exterior) n->SetCarOffsetHeight(offset);
    Place(*n, exterior);
  }
  for (auto& n : nodesPaint) {
    if (!n.Live()) continue;
    if (!exterior) n->SetCarOffsetHeight(offset);
    Place(*n, !exterior);
  }
  for (auto& n : nodesInter) {
    if (n.Live()) Place(*n, false);
  }
  // Needs this frame's button positions and scales, so it follows all the Place calls. Interior
  // mode has returned by now and its tags are not thinned.
  Declutter(exterior ? nodes : nodesPaint);
}

void UI_GaragePointLooker::Declutter(const std::vector<Ref<UI_GarageCCNode>>& shown) {
  if (!myCamera.Live()) return;
  // Nearer spots keep their name tags; a tag that would cover one already kept is hidden, its dot stays.
  const Vec3 camera = myCamera->GetNode().Position();
  std::vector<std::pair<float, Node*>> tags;
  for (const auto& n : shown) {
    ui::Button* button = n.Live() ? n->myButton() : nullptr;
    Node* tag = button ? button->GetNode().Find("Tag") : nullptr;
    if (!tag) continue;
    // Parked buttons take no part, so they can't hide the tag of a visible one. Their own tags
    // keep whatever state they had.
    if (ui::ElementOf(button->GetNode()).AnchoredPosition() == kAway) continue;
    tags.emplace_back(glm::length(n->GetNode().Position() - camera), tag);
  }
  std::sort(tags.begin(), tags.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<std::pair<Vec2, Vec2>> kept;
  // Each tag is tested only against tags already kept, so a hidden tag never hides another.
  for (const auto& [distance, tag] : tags) {
    const auto corners = ui::ElementOf(*tag).WorldCorners();
    // Taking the smallest and largest corner values gives an upright box whatever order the
    // corners come in.
    Vec2 lo(corners[0]), hi(corners[0]);
    for (const Vec3& c : corners) {
      lo = glm::min(lo, Vec2(c));
      hi = glm::max(hi, Vec2(c));
    }
    // A slight overlap still reads; a third of the tag under another does not.
    const float area = std::max(1.0f, (hi.x - lo.x) * (hi.y - lo.y));
    // The overlap is measured against each kept tag on its own and compared with this tag's area.
    // A tag of 90 by 20 has area 1800 and is hidden by an overlap above 600 with one kept tag; two
    // overlaps of 400 with different tags leave it showing.
    const bool covers = std::any_of(kept.begin(), kept.end(), [&](const auto& k) {
      const Vec2 a = glm::max(lo, k.first), b = glm::min(hi, k.second);
      return b.x > a.x && b.y > a.y && (b.x - a.x) * (b.y - a.y) > area / 3;
    });
    tag->SetActive(!covers);
    if (!covers) kept.emplace_back(lo, hi);
  }
}

// ---- hiding ----

void HideChilren::SetChildrenHidden(bool b) {
  // A repeated call changes nothing, so children switched by other code keep their state until the
  // flag really flips. Showing again activates every direct child, whatever its state was before.
  if (hidden == b) return;
  hidden = b;
  for (Node& child : GetNode().Children()) child.SetActive(!b);
}

// ---- the generated looker ----

namespace {

struct Spot {
  PartType type;
  PositionType position;
  Vec3 at;      // as shares of the half width, the height and the half length: x sideways, y up, z forward
  Vec3 camera;  // where the camera stands, the same way
  bool underSuspension = true;
  float advance = 0.5f;
};

}  // namespace

void BuildPointLooker(Node& root, Vec3 size, float wheelBase, float track) {
  auto& looker = root.Add<UI_GaragePointLooker>();
  const float hx = size.x / 2, hy = size.y, hz = size.z / 2;
  const float wx = track / 2, wz = wheelBase / 2;
  // Widths and lengths are shares of the half size, heights of the full size, as the floor is at y
  // 0. For a body of {1.8, 1.3, 4.4} the front bumper's {0, 0.35, 1} becomes {0, 0.455, 2.2}.
  auto world = [&](Vec3 share) { return Vec3(share.x * hx, share.y * hy, share.z * hz); };

  Node& centre = root.AddChild("OrbitCenter");
  centre.SetLocalPosition({0, 0.25f, 0});
  looker.orbitCenter = Ref<Node>(centre);

  // Both positions are given in the parent's space. The camera node hangs below the spot, so it is
  // stored as the difference between the two. No focusTransform is set, which makes the spot its
  // own focus.
  auto add = [&](Node& parent, const std::string& name, Vec3 at, Vec3 camera) -> UI_GarageCCNode& {
    Node& n = parent.AddChild(name);
    n.SetLocalPosition(at);
    Node& cam = n.AddChild("Camera");
    cam.SetLocalPosition(camera - at);
    auto& node = n.Add<UI_GarageCCNode>();
    node.cameraTransform = Ref<Node>(cam);
    node.OP = at;
    node.ctOP = camera - at;
    return node;
  };

  // Exterior: the body's panels, the wheels and what sits behind them.
  Node& parts = root.AddChild("PartNodes");
  looker.partNodes = Ref<Node>(parts);
  const Spot spots[] = {
      {PartType::Front_Bumper, PositionType::NA, {0, 0.35f, 1.0f}, {-1.0f, 1.2f, 2.6f}},
      {PartType::Rear_Bumper, PositionType::NA, {0, 0.35f, -1.0f}, {1.0f, 1.2f, -2.6f}},
      {PartType::Front_Face, PositionType::NA, {0, 0.5f, 0.95f}, {0.6f, 1.3f, 2.4f}},
      {PartType::Head_Light, PositionType::NA, {-0.7f, 0.55f, 0.92f}, {-1.8f, 1.2f, 2.2f}},
      {PartType::Tail_Light, PositionType::NA, {0.7f, 0.6f, -0.95f}, {1.8f, 1.3f, -2.3f}},
      {PartType::Hood, PositionType::NA, {0, 0.72f, 0.6f}, {-0.4f, 2.4f, 2.3f}},
      {PartType::Spoiler, PositionType::NA, {0, 0.9f, -0.92f}, {-1.4f, 2.2f, -2.4f}},
      {PartType::Mirror, PositionType::NA, {-0.95f, 0.8f, 0.25f}, {-2.6f, 1.6f, 1.3f}},
      {PartType::Roof, PositionType::NA, {0, 1.0f, -0.1f}, {-2.0f, 2.6f, 0.8f}},
      {PartType::Exhaust, PositionType::NA, {0.45f, 0.22f, -1.0f}, {1.6f, 0.9f, -2.6f}},
      {PartType::FL_Fender, PositionType::NA, {-0.95f, 0.6f, 0.6f}, {-3.0f, 1.2f, 1.6f}},
      {PartType::FR_Fender, PositionType::NA, {0.95f, 0.6f, 0.6f}, {3.0f, 1.2f, 1.6f}},
      {PartType::RL_Fender, PositionType::NA, {-0.95f, 0.6f, -0.6f}, {-3.0f, 1.2f, -1.6f}},
      {PartType::RR_Fender, PositionType::NA, {0.95f, 0.6f, -0.6f}, {3.0f, 1.2f, -1.6f}},
      {PartType::L_Skirt, PositionType::NA, {-1.0f, 0.22f, 0}, {-3.4f, 0.9f, 0}},
      {PartType::R_Skirt, PositionType::NA, {1.0f, 0.22f, 0}, {3.4f, 0.9f, 0}},
  };
  for (const Spot& s : spots) {
    UI_GarageCCNode& node = add(parts, NameOf(s.type), world(s.at), world(s.camera));
    node.partType = s.type;
    node.positionType = s.position;
    node.underSuspension = true;
    node.showMeAdvance = 0.6f;
  }
  const struct {
    PositionType position;
    float x, z;
  } wheels[] = {
      {PositionType::FL, -1, 1}, {PositionType::FR, 1, 1}, {PositionType::RL, -1, -1}, {PositionType::RR, 1, -1}};
  for (const auto& w : wheels) {
    // Signs of x and z pick the corner, so FL sits at {-wx, 0.33, wz}. The camera is pushed
    // outwards by 2.6 and away from the car's middle by 0.9, forward for front wheels and backward
    // for rear ones.
    const Vec3 at{w.x * wx, 0.33f, w.z * wz};
    UI_GarageCCNode& rim = add(parts, "Rim " + NameOf(w.position), at, at + Vec3(w.x * 2.6f, 0.5f, w.z * 0.9f));
    // Rim, lug, brake and damper spots leave underSuspension off, so SetCarOffsetHeight never
    // moves them.
    rim.partType = PartType::Rim;
    rim.positionType = w.position;
    rim.showMeAdvance = 0.4f;
    rim.angleLimit = {60, 30};
  }
  {
    // Lug, brake and damper get one spot each, all around the front left wheel. Their position
    // type stays NA, so the label is the part name alone.
    const Vec3 at{-wx - 0.05f, 0.33f, wz};
    UI_GarageCCNode& lug = add(parts, "Lug", at + Vec3(0, 0.12f, 0), at + Vec3(-1.4f, 0.45f, 0.35f));
    lug.partType = PartType::Lug;
    lug.showMeAdvance = 0.4f;
    UI_GarageCCNode& brake = add(parts, "Brake", at + Vec3(0.1f, -0.1f, -0.12f), at + Vec3(-1.2f, 0.3f, -0.6f));
    brake.partType = PartType::Brake;
    brake.showMeAdvance = 0.4f;
    UI_GarageCCNode& damper = add(parts, "Damper", at + Vec3(0.35f, 0.35f, 0), at + Vec3(-1.6f, 0.9f, 0.5f));
    damper.partType = PartType::Damper;
    damper.showMeAdvance = 0.5f;
  }
  // All three are built for every car; Gather later makes available only those with a matching
  // plug hole.
  const Spot plugs[] = {
      {PartType::Plugin, PositionType::Tow1, {0.4f, 0.3f, 1.02f}, {1.2f, 0.9f, 2.6f}},
      {PartType::Plugin, PositionType::Tow2, {-0.4f, 0.3f, -1.02f}, {-1.2f, 0.9f, -2.6f}},
      {PartType::Plugin, PositionType::Mount1, {0, 0.8f, 0.4f}, {0.8f, 2.2f, 1.8f}},
  };
  for (const Spot& s : plugs) {
    UI_GarageCCNode& node = add(parts, "Plugin " + NameOf(s.position), world(s.at), world(s.camera));
    node.partType = s.type;
    node.positionType = s.position;
    node.underSuspension = true;
    node.showMeAdvance = 0.6f;
  }
  {
    UI_GarageCCNode& kit = add(parts, "Body Kit", world({0, 0.5f, 0}), world({-2.2f, 1.8f, 2.0f}));
    // This flag settles both the name and the availability before the part type is looked at.
    kit.partsKit = true;
    kit.partType = PartType::BodyMain;
    kit.showMeAdvance = 1.0f;
    kit.focusOffset = {0, 0, 0};
  }

  // Interior: the cockpit, seen from within 2 m.
  Node& inter = root.AddChild("InterNodes");
  looker.interNodes = Ref<Node>(inter);
  // Cabin positions are plain distances, not shares of the body; only this seat x follows the
  // car's width. LateUpdate moves the steering wheel and speedometer spots to the other side when
  // the car needs it.
  const float seatX = 0.38f * hx;
  const struct {
    PartType type;
    Vec3 at;
  } cabin[] = {
      {PartType::Omamori, {0, 0.9f, 0.35f}},         {PartType::SteeringWheel, {seatX, 0.82f, 0.18f}},
      {PartType::Speedometer, {seatX, 0.9f, 0.32f}}, {PartType::Shifter, {0, 0.62f, 0.05f}},
      {PartType::Handbrake, {0.12f, 0.55f, -0.1f}},  {PartType::Gauge, {-0.15f, 0.88f, 0.38f}},
      {PartType::Seat, {seatX, 0.6f, -0.25f}},       {PartType::Harness, {seatX, 0.85f, -0.35f}},
  };
  // One camera place serves all the cabin spots, so they differ only in view direction and
  // distance.
  const Vec3 eye{-0.1f * hx, 1.0f, -0.45f};
  for (const auto& c : cabin) {
    UI_GarageCCNode& node = add(inter, NameOf(c.type), c.at, eye);
    node.partType = c.type;
    node.showMeAdvance = 2;
    node.justFocusOrigin = false;
  }
  {
    UI_GarageCCNode& def = add(inter, "Cabin", {0, 0.8f, 0.2f}, eye);
    def.partType = PartType::Unknown;
    looker.interiorDefault = Ref<UI_GarageCCNode>(def);
  }

  // Paint: the body, the engine's hoses and the roll cage.
  Node& paint = root.AddChild("PaintNodes");
  looker.paintNodes = Ref<Node>(paint);
  const struct {
    PaintPosition position;
    Vec3 at, camera;
  } coats[] = {
      {PaintPosition::BODY, {-0.9f, 0.6f, 0}, {-2.8f, 1.5f, 1.4f}},
      {PaintPosition::Engine_Hose, {0.2f, 0.6f, 0.65f}, {1.2f, 1.9f, 1.9f}},
      {PaintPosition::Roll_Cage, {0, 0.9f, -0.3f}, {-1.9f, 1.6f, -0.6f}},
  };
  for (const auto& c : coats) {
    UI_GarageCCNode& node = add(paint, NameOf(c.position), world(c.at), world(c.camera));
    // The part type is left Unknown, which is what makes GetPartPositionName use the paint
    // position.
    node.paintPosition = c.position;
    node.underSuspension = true;
    node.showMeAdvance = 0.8f;
  }

  // This spot and the two engine ones hang directly from root, outside the three collected
  // parents. Gather therefore makes no button for them, and they are reached through the looker's
  // references.
  UI_GarageCCNode& config = add(root, "ConfigNode", {-wx, 0.33f, wz}, {-wx - 2.8f, 0.9f, wz + 1.2f});
  config.angleLimit = {60, 60};
  looker.configNode = Ref<UI_GarageCCNode>(config);
  UI_GarageCCNode& engine = add(root, "EngineNode", world({0, 0.6f, 0.62f}), world({-1.0f, 2.6f, 2.1f}));
  looker.engineNode = Ref<UI_GarageCCNode>(engine);
  UI_GarageCCNode& upgrade = add(root, "EngineUpgradeNode", world({0, 0.55f, 0.6f}), world({1.4f, 2.0f, 2.0f}));
  looker.engineUpgradeNode = Ref<UI_GarageCCNode>(upgrade);
}

}  // namespace cs
