#pragma once
// Draws the particle systems that want drawing, in each camera's transparent pass.
#include "engine/render/particles.h"
#include "engine/render/renderer.h"

#include <memory>
#include <vector>

namespace cs {

/// Owned beside the Renderer; particle components add their systems while enabled.
class ParticleLayer {
 public:
  explicit ParticleLayer(Renderer& renderer);
  ~ParticleLayer();
  ParticleLayer(const ParticleLayer&) = delete;
  ParticleLayer& operator=(const ParticleLayer&) = delete;

  /// Draws `system` with `material` (null: the stock soft smoke) on the layers in `layer`.
  void Add(std::shared_ptr<ParticleSystem> system, std::shared_ptr<Material> material = nullptr,
           std::uint32_t layer = 1);
  void Remove(const ParticleSystem* system);
  std::size_t Count() const { return entries_.size(); }
  /// The stock material: soft, lit, alpha-blended smoke.
  const std::shared_ptr<Material>& SmokeMaterial() const { return smoke_; }

 private:
  struct Entry {
    std::shared_ptr<ParticleSystem> system;
    std::shared_ptr<Material> material;
    std::uint32_t layer;
    std::shared_ptr<Mesh> mesh;
  };
  void Draw(RenderDevice& device, const CameraView& camera);

  Renderer& renderer_;
  int hook_ = 0;
  std::vector<Entry> entries_;
  std::shared_ptr<Material> smoke_;
  std::shared_ptr<Material> smokeLow_;  // drawn instead of the stock smoke at the low quality level
};

/// A soft shadow patch lying on the ground: width and length in metres, darkness 0…1.
std::shared_ptr<Material> MakeBlobShadowMaterial(RenderDevice& device, float darkness);
/// The patch's mesh: a unit square in x-z, facing up; scale it by the node to width × length.
std::shared_ptr<Mesh> MakeBlobShadowMesh();

}  // namespace cs
