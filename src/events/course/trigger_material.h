#pragma once
// The shared tinted looks of trigger meshes: normal, pass, fail and hidden.
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"

#include <memory>

namespace cs {

/// Colours a trigger mesh (clipping boxes, stop boxes, donut circles). The first one made creates the four shared
/// materials, as copies of its renderer's material tinted through "_TintColor"; they live for the whole program.
class TriggerMaterial : public Component {
 public:
  static std::shared_ptr<Material> MAT_NORMAL;
  static std::shared_ptr<Material> MAT_PASS;
  static std::shared_ptr<Material> MAT_FAIL;
  static std::shared_ptr<Material> MAT_HIDE;

  Ref<MeshRenderer> meshRenderer;

  void SetNormal() { Put(MAT_NORMAL); }
  void SetPass() { Put(MAT_PASS); }
  void SetFail() { Put(MAT_FAIL); }
  void SetHide() { Put(MAT_HIDE); }

 protected:
  void OnCreate() override;

 private:
  void Put(const std::shared_ptr<Material>& material);

  bool hiddenByLook_ = false;
};

}  // namespace cs
