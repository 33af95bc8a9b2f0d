/*
 * Builds scene models from owned records or bare definitions. Every function goes through
 * Instantiate, which refuses unknown paths, and then binds the record to the structure component
 * on the new root. Failure gives null, so callers must check before they attach the model to a
 * car.
 */
#include "car/assembly/car_objects.h"

#include "car/assembly/car_structure.h"
#include "car/assembly/damage_part.h"
#include "car/assembly/engine_structure.h"
#include "car/assembly/wheel_structures.h"
#include "core/reflection.h"
#include "engine/base/log.h"
#include "engine/scene/node.h"
#include "engine/scene/world.h"

namespace cs::car_objects {

Node* Instantiate(World& world, const std::string& templatePath) {
  // Paths come from saves, replays and peers: only registered templates with plain paths resolve.
  if (!Resources::IsSafePath(templatePath) || !world.GetResources().FindTemplate(templatePath)) {
    Log::Error("Can not find prefab : {}", templatePath);
    return nullptr;
  }
  return &world.Instantiate(templatePath);
}

Node* CreatePartObject(World& world, const std::shared_ptr<PartData>& pd) {
  if (!pd) return nullptr;
  const PartDefine* def = pd->def();
  if (!def) {
    Log::Error("{} 缺失！", pd->path);  // the part is not shown
    return nullptr;
  }
  Node* root = Instantiate(world, def->TemplatePath());
  if (!root) return nullptr;
  std::vector<DamagePart*> pieces;
  root->GetAllInChildren(pieces);
  // Each piece needs its record here, because CarStructure::ApplyDeform logs an error for a piece
  // without data and leaves it undamaged.
  for (DamagePart* piece : pieces) piece->SetData(pd);
  return root;
}

// Makes the model from a definition alone, as for a preview of a part with no record; its damage
// pieces get no data.
Node* CreatePartObject(World& world, const PartDefine& def) {
  return Instantiate(world, def.TemplatePath());
}

// A template without a RimStructure is given one, so a returned rim can be relied on to have it.
// The record is set before the lug nuts go on.
RimStructure* CreateRimObject(World& world, const std::shared_ptr<RimData>& rd, const std::shared_ptr<PartData>& lug,
                              bool fixedDefaultSizeET) {
  if (!rd) return nullptr;
  Node* root = Instantiate(world, "Part/" + ResourceUtils::TrimExtension(rd->path));
  if (!root) return nullptr;
  auto* rim = root->Get<RimStructure>();
  if (!rim) rim = &root->Add<RimStructure>();
  rim->SetData(rd, fixedDefaultSizeET);
  if (lug) rim->InstallLug(lug);
  return rim;
}

Node* CreateKitObject(World& world, const IntakeKitData& kit) {
  Node* root = Instantiate(world, "Part/" + ResourceUtils::TrimExtension(kit.path));
  if (!root) return nullptr;
  // A kit model without the structure is still returned, just without upgrades.
  if (auto* structure = root->Get<IntakeKitStructure>()) structure->InitUpgrades(kit);
  return root;
}

EngineStructure* CreateEngineObject(World& world, const EngineData& ed) {
  Node* root = Instantiate(world, "Part/" + ResourceUtils::TrimExtension(ed.path));
  if (!root) return nullptr;
  auto* engine = root->Get<EngineStructure>();
  if (!engine) {
    Log::Error("{}: engine model has no EngineStructure", ed.path);
    // The model already stands in the scene, so it has to be destroyed before returning null or it
    // would be left there with no owner.
    root->Destroy();
    return nullptr;
  }
  if (ed.intakeKit) engine->Install(*ed.intakeKit);
  return engine;
}

// SetData builds the whole car before this returns, so the caller receives it with its parts
// already fitted.
CarStructure* CreateCarObject(World& world, const std::shared_ptr<CarData>& car, bool delayLoadDecal,
                              bool ignoreLiveryUrl) {
  if (!car) return nullptr;
  const CarDefine* def = car->def();
  if (!def) {
    Log::Error("Can not find car model name : {}", car->modelName);
    return nullptr;
  }
  Node* root = Instantiate(world, def->TemplatePath());
  if (!root) return nullptr;
  auto* structure = root->Get<CarStructure>();
  if (!structure) {
    Log::Error("{}: car model has no CarStructure", def->TemplatePath());
    root->Destroy();
    return nullptr;
  }
  structure->SetData(car, delayLoadDecal, ignoreLiveryUrl);
  return structure;
}

}  // namespace cs::car_objects
