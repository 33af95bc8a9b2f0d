/*
 * Ties a world to the renderer: a hook in the world's Draw stage brings active meshes and emitters
 * up to date, then draws mirror reflections and cameras between BeginFrame and EndFrame. A
 * registry keyed by world lets other code look its SceneRenderer up. The work lists are members,
 * cleared and refilled at each use.
 */
#include "engine/render/scene_renderer.h"

#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_emitter.h"
#include "engine/render/planar_mirror.h"
#include "engine/scene/node.h"
#include "engine/scene/world.h"

#include <algorithm>
#include <map>

namespace cs {
namespace {

std::map<const World*, SceneRenderer*>& Registry() {
  static std::map<const World*, SceneRenderer*> registry;
  return registry;
}

}  // namespace

SceneRenderer::SceneRenderer(World& world, Renderer& renderer, glm::ivec2 screenSize)
    : world_(world), renderer_(renderer), particles_(renderer), screenSize_(screenSize) {
  Registry()[&world] = this;
  hook_ = world.AddHook(Stage::Draw, [this](const FrameTime&) { DrawFrame(); });
}

SceneRenderer::~SceneRenderer() {
  world_.RemoveHook(hook_);
  // Meshes and emitters let go here, while the particle layer still exists; as a member it is
  // destroyed only after this body has run.
  meshes_.clear();
  world_.FindAll(meshes_);
  for (MeshRenderer* mesh : meshes_) mesh->Detach();
  emitters_.clear();
  world_.FindAll(emitters_);
  for (ParticleEmitter* emitter : emitters_) emitter->Detach();
  Registry().erase(&world_);
}

SceneRenderer* SceneRenderer::For(const World& world) {
  const auto found = Registry().find(&world);
  return found == Registry().end() ? nullptr : found->second;
}

void SceneRenderer::Sync() {
  meshes_.clear();
  world_.FindAll(meshes_);
  for (MeshRenderer* mesh : meshes_)
    if (mesh->ActiveAndEnabled()) mesh->SyncInto(renderer_.World());
  emitters_.clear();
  world_.FindAll(emitters_);
  for (ParticleEmitter* emitter : emitters_)
    if (emitter->ActiveAndEnabled()) emitter->SyncInto(particles_);
}

// Syncs first because it can be called outside DrawFrame; it neither begins nor ends a frame.
void SceneRenderer::RenderCamera(Camera& camera) {
  Sync();
  renderer_.Render(camera.View());
}

void SceneRenderer::DrawFrame() {
  // The scene on screen is on its way out while another loads: its last picture is shown again rather than drawn
  // anew, so that the load's frames go to building the next scene.
  if (world_.LoadPending() && renderer_.ShowLastFrame(screenSize_)) return;
  renderer_.BeginFrame(screenSize_, static_cast<float>(world_.Time().time));
  Sync();
  cameras_.clear();
  world_.FindAll(cameras_);
  // Lower depth draws first, and the stable sort keeps cameras of equal depth in the order they
  // were found.
  std::stable_sort(cameras_.begin(), cameras_.end(),
                   [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
  // Reflections are drawn before the cameras that may show them. Without a main camera there is no
  // viewpoint to mirror, so they are skipped.
  if (const Camera* main = Camera::Main(world_)) {
    mirrors_.clear();
    world_.FindAll(mirrors_);
    const float aspect = static_cast<float>(screenSize_.x) / static_cast<float>(std::max(screenSize_.y, 1));
    for (PlanarMirror* mirror : mirrors_)
      if (mirror->ActiveAndEnabled()) mirror->RenderReflection(renderer_, *main, aspect);
  }
  for (Camera* camera : cameras_)
    if (camera->ActiveAndEnabled() && !camera->onDemand) renderer_.Render(camera->View());
  renderer_.EndFrame();
}

}  // namespace cs
