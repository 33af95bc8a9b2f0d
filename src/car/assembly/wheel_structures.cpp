/*
 * Shapes the rim, tire and lug nuts from the part data. RimStructure::SetData picks the spoke face
 * for the offset step, moves and tints the pieces, and records where the bolts sit; InstallLug and
 * PreviewLug depend on that record, so SetData has to run first. TireStructure::SetData stores the
 * rim's offset, and Adjust then sizes the tire with the same constants as the rim's outer ring,
 * which keeps the two matched. Colours go into mesh copies, so a mesh is swapped before it is
 * tinted.
 */
#include "car/assembly/wheel_structures.h"

#include "car/assembly/car_objects.h"
#include "car/assembly/color_part.h"
#include "car/assembly/suspension_structure.h"
#include "data/data_manager.h"
#include "data/tx_database.h"
#include "engine/base/log.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/node.h"
#include "engine/scene/world.h"

#include <cmath>

namespace cs {

namespace {

bool StartsWith(const std::string& text, std::string_view prefix) {
  // Searching backwards from position 0 can match only at the start, so the rest of the text is
  // not scanned.
  return text.rfind(prefix, 0) == 0;
}

int LastDigit(const std::string& name) {
  if (name.empty()) return -1;
  const char c = name.back();
  return c >= '0' && c <= '9' ? c - '0' : -1;
}

void Tint(Node& node, Color32 colour) {
  if (auto* renderer = node.Get<MeshRenderer>()) {
    if (mesh_colour::CloneMesh(*renderer)) mesh_colour::ApplyColor(*renderer, mesh_colour::ToBytes(colour));
  }
}

std::shared_ptr<Mesh> LoadMesh(World& world, const std::string& path) {
  // Null tells the caller to keep the mesh it already has.
  if (path.empty() || !Resources::IsSafePath(path)) return nullptr;
  return world.GetResources().Load<Mesh>(path);
}

}  // namespace

void RimStructure::SetData(const std::shared_ptr<RimData>& rd, bool fixedDefaultSizeET) {
  // Equality is by pointer, so editing the current RimData in place and passing it again changes
  // nothing; a call with null in between clears the record and lets it be applied.
  if (rd && rd == data) {
    Log::Error("same rim data");
    return;
  }
  data = rd;
  if (!data) return;
  float s = data->size == RimSize::Small ? 0.9f : data->size == RimSize::Big ? 1.12f : 1.0f;
  float e = static_cast<float>(static_cast<int>(data->ET));
  if (fixedDefaultSizeET) {
    s = 1;
    e = 0;
  }
  const float c = s * e * kFaceStep;
  // A small correction to the face depth, zero for a medium rim because s is 1. A big rim at step
  // 2 has c = 1.12 * 2 * 0.035 = 0.0784 and k of about -0.0127, so its face moves back. For a
  // small rim with a step the factor -0.5 turns the sign, giving about +0.0053 at step 2. At step
  // 0 the power is replaced by 1, so a big rim still gets -0.0084.
  const float k = -0.07f * std::abs(1 - s) * (e != 0 ? std::pow(e, 0.6f) : 1.0f) * (s < 1 && e != 0 ? -0.5f : 1.0f);
  const int step = static_cast<int>(e);
  for (Node& child : GetNode().Children()) {
    const std::string& name = child.Name();
    if (StartsWith(name, "rim_et")) {
      const int d = LastDigit(name);
      if (d == step) {
        child.SetActive(true);
        Tint(child, data->spokeColor());
        for (Node& accent : child.Children()) {
          if (!StartsWith(accent.Name(), "rim_add")) continue;
          // An accent whose name ends in 0 takes the first extra colour; any other ending, or no
          // digit, takes the second.
          Tint(accent, LastDigit(accent.Name()) != 0 ? data->add1Color() : data->add0Color());
        }
        child.SetLocalScale({s, s, 1});
      } else {
        child.SetActive(false);
      }
      float z = c;
      // The face for step 3 sits one step further back than the formula: on a big rim 0.1176
      // becomes 0.0826 before k is added.
      if (d == 3) z -= kFaceStep;
      child.SetLocalPosition({0, 0, z + k});
    } else if (name == "rim_outside") {
      if (auto* renderer = child.Get<MeshRenderer>()) {
        // The shared mesh goes in before Tint, which works on a copy; the other way round the
        // tinted copy would be thrown away.
        if (auto shared = GetOutsideMesh(fixedDefaultSizeET)) renderer->mesh = shared;
        Tint(child, data->outsideColor());
      }
      // Only the depth grows, not the radius: step 3 gives a scale of 1.315 and a shift of about
      // 0.0617 m.
      child.SetLocalScale({1, 1, 1 + kWidthPerStep * e});
      child.SetLocalPosition({0, 0, kRingShiftPerStep * e});
    } else if (StartsWith(name, "rim_bolts")) {
      child.SetLocalScale({s, s, 1});
      // The positions are kept apart from the nodes, because InstallLug destroys these children
      // and still needs to know where to put the new nuts.
      lugPositions.clear();
      for (Node& bolt : child.Children()) lugPositions.push_back(bolt.LocalPosition());
      lugParent = child;
    } else {
      Log::Warning("Asset warning : unknown rim part {}", name);
    }
  }
}

std::shared_ptr<Mesh> RimStructure::GetOutsideMesh(bool fixedDefaultSizeET) const {
  const TXDatabase* db = DataManager::Database();
  if (!db) return nullptr;
  char letter = 'M';
  if (!fixedDefaultSizeET && data) {
    letter = data->size == RimSize::Small ? 'S' : data->size == RimSize::Medium ? 'M' : 'L';
  }
  // Any type other than 0, 1 or 2 uses the last row. Type 2 on a small rim reads rimOutsideMeshS2;
  // without data, or with the default size asked for, the column is M.
  const int variant = alterRimType == 0 ? 0 : alterRimType == 1 ? 1 : alterRimType == 2 ? 2 : 3;
  const std::string* table[4][3] = {
      {&db->rimOutsideMeshS, &db->rimOutsideMeshM, &db->rimOutsideMeshL},
      {&db->rimOutsideMeshS1, &db->rimOutsideMeshM1, &db->rimOutsideMeshL1},
      {&db->rimOutsideMeshS2, &db->rimOutsideMeshM2, &db->rimOutsideMeshL2},
      {&db->rimOutsideMeshS3, &db->rimOutsideMeshM3, &db->rimOutsideMeshL3},
  };
  const int column = letter == 'S' ? 0 : letter == 'M' ? 1 : 2;
  return LoadMesh(GetWorld(), *table[variant][column]);
}

void RimStructure::InstallLug(const std::shared_ptr<PartData>& pd) {
  if (!pd || pd->type() != PartType::Lug || !lugParent.Live()) return;
  for (Node& child : lugParent->Children()) child.Destroy();
  for (const Vec3& at : lugPositions) {
    Node* lug = car_objects::CreatePartObject(GetWorld(), pd);
    if (!lug) continue;
    lug->SetParent(lugParent.TryGet(), false);
    lug->SetLocalPosition(at);
  }
}

void RimStructure::PreviewLug(const PartDefine& pd) {
  if (pd.type != PartType::Lug || !lugParent.Live()) return;
  // A second preview is refused, so ClearPreview has to come between two previews.
  if (previewParent) {
    Log::Error("Runtime Error, old lug preivew is not cleared!");
    return;
  }
  lugParent->SetActive(false);
  Node* holder = lugParent->Parent();
  // The preview stands beside lugParent, not under it, since lugParent has just been switched off
  // and would hide its children.
  Node& preview = holder ? holder->AddChild("Preview Lug") : GetNode().AddChild("Preview Lug");
  preview.SetLocalPosition(lugParent->LocalPosition());
  previewParent = preview;
  for (const Vec3& at : lugPositions) {
    Node* lug = car_objects::CreatePartObject(GetWorld(), pd);
    if (!lug) continue;
    lug->SetParent(&preview, false);
    lug->SetLocalPosition(at);
  }
}

void RimStructure::ClearPreview() {
  if (previewParent.Live()) previewParent->Destroy();
  // Empties the reference so the next PreviewLug is accepted. With no preview running, the call
  // just shows the installed nuts.
  previewParent.Reset();
  if (lugParent.Live()) lugParent->SetActive(true);
}

void TireStructure::SetData(const RimData& rd, const TireData& td) {
  ET = rd.ET;
  float ringX = 0, ringY = 0, sideY = 0;
  if (const TireDefine* def = td.def()) {
    ringX = def->ringTexOffsetX;
    ringY = def->ringTexOffsetY;
    sideY = def->sideTexOffsetY;
  }
  // The side comes from a save, a replay or a peer: anything but S, N or W reads as N.
  int side = static_cast<int>(td.side);
  if (side < 0 || side > 2) side = static_cast<int>(TireSide::N);
  if (ring.Live() && ring->mesh) {
    mesh_colour::CloneMesh(*ring);
    // The red and green channels of the mesh colour carry the ring's texture offsets, not a
    // visible tint; without a tire definition they are 0.
    mesh_colour::ApplyColor(*ring, mesh_colour::ToBytes(Vec4(ringX, ringY, 0, 1)));
  }
  if (sides.Live()) {
    if (const TXDatabase* db = DataManager::Database()) {
      const std::string& path = db->GetTireSideMesh(rd.size, static_cast<TireSide>(side));
      if (!path.empty()) {
        // A failed load leaves the old mesh in place. The swap comes before CloneMesh so that the
        // offset is written to a copy of the new mesh.
        if (auto mesh = LoadMesh(GetWorld(), path)) sides->mesh = mesh;
      }
    }
    mesh_colour::CloneMesh(*sides);
    mesh_colour::ApplyColor(*sides, mesh_colour::ToBytes(Vec4(0, sideY, 0, 1)));
  }
  if (ring.Live()) {
    const float depth = side == 0 ? 0.81f : side == 2 ? 1.24f : 1.0f;
    ring->GetNode().SetLocalScale({1, 1, depth});
  }
  // Comes after ET is stored, because Adjust reads the offset from there.
  Adjust();
}

void TireStructure::Adjust() {
  const float e = static_cast<float>(static_cast<int>(ET));
  const float discDepth = ET == RimET::ET0 ? 0.8f : 1.0f;
  Node& tire = GetNode();
  Node* holder = tire.Parent();
  Node* grandparent = holder ? holder->Parent() : nullptr;
  if (grandparent) {
    Node* disc = grandparent->Find("wheel_brake_disc");
    // The disc is looked for directly under the holder's parent first, then inside its Container;
    // a model without one is left as it is.
    if (!disc) disc = grandparent->Find("Container/wheel_brake_disc");
    if (disc) disc->SetLocalScale({1, 1, discDepth});
  }
  // Step 2 gives a depth of 1.21 and a shift of 0.041125 m, the same as the rim's outer ring at
  // that step.
  tire.SetLocalScale({1, 1, 1 + RimStructure::kWidthPerStep * e});
  tire.SetLocalPosition({0, 0, RimStructure::kRingShiftPerStep * e});
}

void LugStructure::OnCreate() {
  if (auto* renderer = GetNode().Get<MeshRenderer>()) {
    if (mesh_colour::CloneMesh(*renderer)) mesh_colour::ApplyColor(*renderer, mesh_colour::ToBytes(lugColor));
  }
}

}  // namespace cs
