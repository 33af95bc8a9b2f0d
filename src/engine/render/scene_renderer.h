#pragma once
// Joins the scene to the renderer: each frame's Draw stage syncs the render components and draws the cameras.
#include "engine/render/particle_layer.h"
#include "engine/render/renderer.h"

#include <cstdint>
#include <vector>

namespace cs {

class World;
class Camera;
class MeshRenderer;
class ParticleEmitter;
class PlanarMirror;

/// Made by the app (or a test) for one world, after the renderer; destroy it before the renderer and after the
/// world's scenes. With none (headless) the render components do nothing.
class SceneRenderer {
 public:
  SceneRenderer(World& world, Renderer& renderer, glm::ivec2 screenSize);
  ~SceneRenderer();
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;

  /// The scene renderer of `world`, or null.
  static SceneRenderer* For(const World& world);

  Renderer& GetRenderer() { return renderer_; }
  ParticleLayer& Particles() { return particles_; }
  void SetScreenSize(glm::ivec2 size) { screenSize_ = size; }
  glm::ivec2 ScreenSize() const { return screenSize_; }

  /// Brings every render component's pose and state into the render world.
  void Sync();
  /// Draws one camera now (an on-demand off-screen camera, or from a test).
  void RenderCamera(Camera& camera);
  /// The whole frame: every enabled camera that is not on demand, by depth; then multisampling is resolved. While
  /// the world loads another scene, the last frame's picture again where the renderer kept it.
  void DrawFrame();

 private:
  World& world_;
  Renderer& renderer_;
  ParticleLayer particles_;
  glm::ivec2 screenSize_;
  std::uint64_t hook_ = 0;
  std::vector<MeshRenderer*> meshes_;
  std::vector<Camera*> cameras_;
  std::vector<ParticleEmitter*> emitters_;
  std::vector<PlanarMirror*> mirrors_;
};

}  // namespace cs
