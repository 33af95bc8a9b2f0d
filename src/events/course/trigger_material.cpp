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
    // The lit shaders colour by "uColour"; the tint goes there too, so that pass and fail show.
    const bool lit = origin.HasProperty("uColour");
    auto tinted = [&](Vec4 tint) {
      auto copy = origin.Clone();
      copy->SetColour("_TintColor", tint);
      if (lit) copy->SetColour("uColour", tint);
      return copy;
    };
    MAT_NORMAL = origin.Clone();
    MAT_PASS = tinted({0, 1, 0, 1});
    MAT_FAIL = tinted({1, 0, 0, 1});
    MAT_HIDE = tinted({0, 0, 0, 0});
  }
  SetNormal();
}

void TriggerMaterial::Put(const std::shared_ptr<Material>& material) {
  if (!meshRenderer || !material) return;
  meshRenderer->materials.assign(1, material);
  // Opaque materials ignore a clear tint, so the hidden look also stops drawing the mesh, until another look.
  if (material == MAT_HIDE && meshRenderer->Enabled()) {
    meshRenderer->SetEnabled(false);
    hiddenByLook_ = true;
  } else if (material != MAT_HIDE && hiddenByLook_) {
    meshRenderer->SetEnabled(true);
    hiddenByLook_ = false;
  }
}

}  // namespace cs
