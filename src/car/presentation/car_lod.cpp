#include "car/presentation/car_lod.h"

#include "car/assembly/color_part.h"
#include "car/assembly/damage_part.h"
#include "car/camera/drift_camera.h"
#include "car/presentation/car_light_controller.h"
#include "car/presentation/light_flare_face_2_camera.h"
#include "data/part_data.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/scene/node.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string_view>
#include <typeinfo>

namespace cs {

namespace {

constexpr int kRescanFrames = 30;  // a coarse car looks for newly fitted parts to hide this often

/// A renderer drawn where another node stands: the rival's wheels follow the tyres they stand in for.
class FollowingRenderer : public MeshRenderer {
 public:
  Ref<Node> target;

 protected:
  Mat4 DrawMatrix() const override {
    const Node* at = target.TryGet();
    return at ? at->LocalToWorld() : MeshRenderer::DrawMatrix();
  }
};

/// Holders of what a chase camera cannot make out: behind the spokes, inside the arches, low in the cabin.
bool IsSmallHolder(std::string_view name) {
  static constexpr std::string_view kPrefixes[] = {"rim_bolts", "damper", "brake", "wheel_brake_disc", "handBrake",
                                                   "shifter",   "strap",  "gauge", "speedometer",      "steeringWheel"};
  for (std::string_view prefix : kPrefixes)
    if (name.starts_with(prefix)) return true;
  return false;
}

/// The engine shows only while no bonnet closes over it.
bool BonnetCloses(const Node& rollCenter) {
  std::vector<DamagePart*> parts;
  rollCenter.GetAllInChildren(parts);
  for (const DamagePart* part : parts)
    if (part->data && part->data->type() == PartType::Hood && !part->IsDroped() && part->GetNode().ActiveInHierarchy())
      return true;
  return false;
}

bool IsSmallPiece(const Node& node, const Node* rollCenter, bool bonnetCloses) {
  for (const Node* n = &node; n && n != rollCenter; n = n->Parent()) {
    if (IsSmallHolder(n->Name())) return true;
    if (bonnetCloses && n->Name() == "engineParent") return true;
  }
  return false;
}

/// A lit state of a lamp unit (brake, signal, beam): its controller turns it on and off, and it keeps glowing
/// over a coarse body.
bool IsLampState(const Node& node) {
  for (const Node* n = node.Parent(); n; n = n->Parent())
    if (n->Get<CarLightController>()) return true;
  return false;
}

/// The lamp unit that raises the car's pop-up pods, if it has them; `units` is scratch space.
CarLightController* PopUpLamps(const Node& rollCenter, std::vector<CarLightController*>& units) {
  units.clear();
  rollCenter.GetAllInChildren(units);
  for (CarLightController* unit : units)
    if (unit->HasLight1()) return unit;
  return nullptr;
}

bool IsUnder(const Node& node, const Node* ancestor) {
  for (const Node* n = &node; n; n = n->Parent())
    if (n == ancestor) return true;
  return false;
}

}  // namespace

CarLod::Level CarLod::Choose(Level current, float distance) {
  const float from[3] = {kChaseFrom, kRivalFrom, kFarFrom};
  int level = current;
  while (level < kFar && distance > from[level] * (1 + kHysteresis)) ++level;
  while (level > kFull && distance < from[level - 1] * (1 - kHysteresis)) --level;
  return static_cast<Level>(level);
}

float CarLod::Apparent(float distance, float fieldOfView) {
  constexpr float kDegrees = std::numbers::pi_v<float> / 180;
  const float half = std::clamp(fieldOfView, 1.0f, 170.0f) * 0.5f * kDegrees;
  return distance * std::tan(half) / std::tan(30 * kDegrees);
}

void CarLod::LateUpdate() {
  if (const CarLightController* pods = shutPods_.TryGet(); pods && pods->popupRatio != 0) Show(level_);  // rising
  const Node* camera = lightFlareFace2Camera::ViewingCamera(GetWorld());
  if (!camera) return;
  const Camera* lens = camera->Get<Camera>();
  const float distance = glm::length(camera->Position() - GetNode().Position());
  Level wanted = Choose(level_, Apparent(distance, lens ? lens->fieldOfView : 60));
  // Small pieces go only under the race camera: the garage and the studio show every one of them.
  const DriftCamera* race = DriftCamera::instance.TryGet();
  if (wanted == kChase && !(race && race->ActiveAndEnabled())) wanted = kFull;
  if (wanted != level_) {
    Show(wanted);
  } else if (level_ != kFull && ++sinceScan_ >= kRescanFrames) {
    sinceScan_ = 0;
    Hide();  // whatever was fitted since
    if (level_ == kChase) MergeBody();
  } else if (level_ == kChase) {
    if (Node* root = rollCenter.TryGet()) merge_.Update(*root, mergeable_);
  }
}

bool CarLod::Mergeable(const MeshRenderer& renderer) const {
  const Node& node = renderer.GetNode();
  if (typeid(renderer) != typeid(MeshRenderer) || !renderer.lods.empty() || renderer.mesh->Coarser() ||
      renderer.mesh->Topology() != MeshTopology::Triangles || renderer.materials.empty())
    return false;
  if (node.Get<lightFlareFace2Camera>() || IsUnder(node, lod_.TryGet()) || IsLampState(node)) return false;
  // See-through pieces keep their own draws, sorted back to front among the others.
  const Mesh& mesh = *renderer.mesh;
  for (int sub = 0; sub < mesh.SubMeshCount(); ++sub) {
    if (mesh.TriangleCount(sub) == 0) continue;
    const auto& material = renderer.materials[std::min<std::size_t>(sub, renderer.materials.size() - 1)];
    if (!material || !material->GetShader() || material->queue >= kQueueTransparent) return false;
  }
  return true;
}

void CarLod::MergeBody() {
  if (!mergeable_) mergeable_ = [this](const MeshRenderer& renderer) { return Mergeable(renderer); };
  if (Node* root = rollCenter.TryGet()) merge_.Build(*root, mergeable_);
}

void CarLod::Show(Level level) {
  if (level >= kRival && !lod_) Build();
  if (level >= kRival && !lod_) level = kChase;
  level_ = level;
  Restore();
  Hide();
  if (level == kChase) MergeBody();
  const bool coarse = level >= kRival;
  const auto current = coarse ? CurrentMaterials() : std::vector<std::shared_ptr<Material>>{};
  if (MeshRenderer* body = body_.TryGet()) {
    body->mesh = level == kFar ? far : rival;
    if (coarse) body->materials = current;
    body->SetEnabled(coarse && body->mesh != nullptr);
  }
  for (const Ref<MeshRenderer>& wheel : wheelRenderers_)
    if (MeshRenderer* renderer = wheel.TryGet()) {
      if (coarse) renderer->materials = current;
      renderer->SetEnabled(level == kRival && renderer->mesh != nullptr);
    }
}

void CarLod::Restore() {
  merge_.Release();
  shutPods_ = {};
  for (const Ref<MeshRenderer>& hidden : hidden_)
    if (MeshRenderer* renderer = hidden.TryGet()) renderer->SetEnabled(true);
  hidden_.clear();
}

void CarLod::Hide() {
  Node* root = rollCenter.TryGet();
  if (level_ == kFull || !root) return;
  scratch_.clear();
  root->GetAllInChildren(scratch_);
  const Node* own = lod_.TryGet();
  const bool covered = level_ == kChase && BonnetCloses(*root);
  // Shut pods lie in the bonnet, a few millimetres proud of it in the body's paint: the coarse body shows them.
  const Node* shut[2] = {nullptr, nullptr};
  shutPods_ = {};
  if (level_ >= kRival)
    if (CarLightController* lamps = PopUpLamps(*root, lampScratch_); lamps && lamps->popupRatio == 0) {
      shutPods_ = *lamps;
      shut[0] = lamps->PopUpL.TryGet();
      shut[1] = lamps->PopUpR.TryGet();
    }
  for (MeshRenderer* renderer : scratch_) {
    // Only plain meshes: lines, shadows and lamp flares keep drawing as they are.
    if (!renderer->Enabled() || typeid(*renderer) != typeid(MeshRenderer)) continue;
    const Node& node = renderer->GetNode();
    const bool shutPod = IsUnder(node, shut[0]) || IsUnder(node, shut[1]);
    if (!shutPod && (node.Get<lightFlareFace2Camera>() || IsUnder(node, own) || IsUnder(node, merge_.Holder()) ||
                     IsLampState(node)))
      continue;
    if (level_ == kChase && !IsSmallPiece(node, root, covered)) continue;
    renderer->SetEnabled(false);
    hidden_.emplace_back(*renderer);
  }
}

std::vector<std::shared_ptr<Material>> CarLod::CurrentMaterials() const {
  std::vector<std::shared_ptr<Material>> out = materials;
  const Node* root = rollCenter.TryGet();
  if (!root || paintSlot < 0 || paintSlot >= static_cast<int>(out.size())) return out;
  // The paint the car wears now (its colour, its livery), read off its body panels.
  if (const ColorPart* paint = root->GetInChildren<ColorPart>())
    if (const MeshRenderer* panel = paint->GetNode().Get<MeshRenderer>(); panel && !panel->materials.empty())
      out[paintSlot] = panel->materials.front();
  return out;
}

void CarLod::Build() {
  Node* root = rollCenter.TryGet();
  if (!root || (!rival && !far)) return;
  Node& lod = root->AddChild("lod");
  lod_ = lod;
  auto& body = lod.AddChild("body").Add<MeshRenderer>();
  body.SetEnabled(false);
  body_ = body;
  static const char* kNames[4] = {"wheelFL", "wheelFR", "wheelRL", "wheelRR"};
  for (std::size_t k = 0; k < wheels.size(); ++k) {
    auto& wheel = lod.AddChild(kNames[k]).Add<FollowingRenderer>();
    wheel.target = wheels[k];
    wheel.mesh = wheels[k] ? rivalWheel : nullptr;
    wheel.SetEnabled(false);
    wheelRenderers_[k] = wheel;
  }
}

void CarLod::OnDestroy() {
  merge_.Release();
  hidden_.clear();
}

}  // namespace cs
