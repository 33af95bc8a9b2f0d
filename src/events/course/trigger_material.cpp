#include "events/course/trigger_material.h"

#include "engine/scene/node.h"

namespace cs {

std::shared_ptr<Material> TriggerMaterial::MAT_NORMAL;
std::shared_ptr<Material> TriggerMaterial::MAT_PASS;
std::shared_ptr<Material> TriggerMaterial::MAT_FAIL;
std::shared_ptr<Material> TriggerMaterial::MAT_HIDE;

void TriggerMaterial::OnCreate() {
  meshRenderer = GetNode().Get<MeshRenderer>();
  if (!MAT_NORMAL && meshRenderer && meshRenderer->GetMaterial()) {
    const Material& origin = *meshRenderer->GetMaterial();
    MAT_NORMAL = origin.Clone();
    MAT_PASS = origin.Clone();
    MAT_PASS->SetColour("_TintColor", {0, 1, 0, 1});
    MAT_FAIL = origin.Clone();
    MAT_FAIL->SetColour("_TintColor", {1, 0, 0, 1});
    MAT_HIDE = origin.Clone();
    MAT_HIDE->SetColour("_TintColor", {0, 0, 0, 0});
  }
  SetNormal();
}

void TriggerMaterial::Put(const std::shared_ptr<Material>& material) {
  if (!meshRenderer || !material) return;
  meshRenderer->materials.assign(1, material);
}

}  // namespace cs
