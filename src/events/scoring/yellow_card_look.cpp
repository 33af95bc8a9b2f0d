/*
 * Registers a template whose builder hangs two thin lamp-lit plates, turned 90 degrees to each
 * other, under the given root node.
 */
#include "events/scoring/yellow_card_look.h"

#include "engine/render/look.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/primitives.h"
#include "engine/render/scene_renderer.h"
#include "engine/scene/node.h"
#include "engine/scene/resources.h"

#include <memory>

namespace cs {

namespace {

constexpr Vec3 kCard{0.55f, 0.75f, 0.04f};  // m: width, height, thickness
constexpr Vec3 kYellow{1.0f, 0.84f, 0.1f};

void BuildCard(Node& root) {
  SceneRenderer* scene = SceneRenderer::For(root.GetWorld());
  // Without a scene renderer there is no device to make the material with, so the card stays an
  // empty node.
  if (!scene) return;
  // Held weakly: cards alive together share one material, and it goes with the last of them.
  static std::weak_ptr<Material> shared;
  auto material = shared.lock();
  if (!material) {
    material = MakeLamp(scene->GetRenderer().Device(), kYellow, 1.2f);
    shared = material;
  }
  for (const float yaw : {0.0f, 90.0f}) {
    Node& plate = root.AddChild("plate");
    plate.SetLocalRotation(AngleAxis(yaw, kUp));
    auto& renderer = plate.Add<MeshRenderer>();
    renderer.mesh = MakeBox(kCard, {255, 255, 255, 255});
    renderer.materials = {material};
    renderer.castShadows = false;
  }
}

}  // namespace

void RegisterYellowCard(Resources& resources) {
  if (!resources.FindTemplate(kYellowCardTemplate)) resources.AddTemplate(kYellowCardTemplate, BuildCard);
}

}  // namespace cs
