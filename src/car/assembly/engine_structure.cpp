/*
 * Mounts an intake kit under the engine node and keeps one hose colour across kit swaps. Install
 * replaces the fitted kit, while AddPreview hides it and shows a second kit until ClearPreview
 * destroys that one and shows the fitted kit again. Both kinds of kit get the stored hsColor once
 * created, so ApplyColor may run before or after Install.
 */
#include "car/assembly/engine_structure.h"

#include "car/assembly/car_objects.h"
#include "car/assembly/color_part.h"
#include "data/data_manager.h"
#include "data/engine_define.h"
#include "data/tx_database.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/node.h"

#include <algorithm>

namespace cs {

void IntakeKitStructure::OnCreate() {
  if (!HS.Live()) return;
  if (auto* renderer = HS->Get<MeshRenderer>()) {
    // The ref is set only after the mesh was cloned; while it is unset, ApplyColor does nothing
    // and IsHSColorable is false.
    if (mesh_colour::CloneMesh(*renderer)) hsMeshFilter = *renderer;
  }
}

void IntakeKitStructure::ApplyColor(Rgba8 colour) {
  if (hsMeshFilter.Live()) mesh_colour::ApplyColor(*hsMeshFilter, colour);
}

Node* IntakeKitStructure::CreateUpgrade(const std::string& name, int level, bool reverse, int maxLevel) {
  // The inner max keeps the upper bound from falling below the lower one, which std::clamp does
  // not allow. With maxLevel 3, level 7 gives 3 and level -1 gives 0.
  const int clamped = std::clamp(level, 0, std::max(maxLevel, 0));
  // After the prefix come name, level and an R when reversed: TA at level 2 gives TA2 or TA2R.
  std::string path = std::string(IntakeKitData::UpgradesPrefix) + name + std::to_string(clamped);
  if (reverse) path += "R";
  return car_objects::Instantiate(GetWorld(), path);
}

void IntakeKitStructure::InitUpgrades(const IntakeKitData& data) {
  // Levels come from saves and peers: each is clamped to the database's table, as every level lookup is.
  const TXDatabase* db = DataManager::Database();
  const IntakeLevels* levels = db ? &db->dbEngines.intakeLevels : nullptr;
  const int maxAF = levels ? levels->MaxAFLevel() : 0;
  const int maxIC = levels ? levels->MaxICLevel() : 0;
  const int maxTurbo = levels ? levels->MaxTurboLevel() : 0;
  auto mount = [](Node* piece, const Ref<Node>& holder, Ref<Node>& keep) {
    keep = piece;
    if (piece) piece->SetParent(holder.TryGet(), false);
  };
  if (AF.Live()) mount(CreateUpgrade("AF_" + AF_Suffix, data.AFLevel, false, maxAF), AF, af);
  if (IC.Live()) {
    mount(CreateUpgrade(IC_Suffix.empty() ? "IC" : "IC_" + IC_Suffix, data.ICLevel, false, maxIC), IC, ic);
  }
  if (TA.Live()) mount(CreateUpgrade("TA", data.TurboLevel, TA_Reverse, maxTurbo), TA, ta);
  if (TB.Live()) mount(CreateUpgrade("TB", data.TurboLevel, TB_Reverse, maxTurbo), TB, tb);
}

void EngineStructure::Install(const IntakeKitData& id) {
  if (kitStructure.Live()) kitStructure->GetNode().Destroy();
  // Reset before building, so a failed build leaves the engine with no kit.
  kitStructure.Reset();
  Node* kit = car_objects::CreateKitObject(GetWorld(), id);
  if (!kit) return;
  kit->SetParent(&GetNode(), false);
  kitStructure = kit->Get<IntakeKitStructure>();
  if (kitStructure.Live()) kitStructure->ApplyColor(hsColor);
}

void EngineStructure::ApplyColor(const ColorData& cd) {
  hsColor = mesh_colour::ToBytes(cd.hose);
  if (kitStructure.Live()) kitStructure->ApplyColor(hsColor);
}

void EngineStructure::AddPreview(const IntakeKitData& id) {
  if (preview.Live()) preview->GetNode().Destroy();
  preview.Reset();
  // Hidden, not destroyed, so ClearPreview can show it again without a rebuild.
  if (kitStructure.Live()) kitStructure->GetNode().SetActive(false);
  Node* kit = car_objects::CreateKitObject(GetWorld(), id);
  if (!kit) return;
  kit->SetParent(&GetNode(), false);
  preview = kit->Get<IntakeKitStructure>();
  if (preview.Live()) preview->ApplyColor(hsColor);
}

void EngineStructure::ClearPreview() {
  if (preview.Live()) preview->GetNode().Destroy();
  if (kitStructure.Live()) kitStructure->GetNode().SetActive(true);
  preview.Reset();
}

}  // namespace cs
