#include "engine/render/particle_layer.h"

#include <glm/matrix.hpp>

#include <algorithm>

namespace cs {
namespace {

/// The low level draws half the puffs of the stock smoke, a little smaller and a little denser each.
constexpr ParticleDetail kLowSmoke{.share = 0.5f, .size = 0.8f};
constexpr float kLowSmokeDensity = 1.35f;

}  // namespace

ParticleLayer::ParticleLayer(Renderer& renderer) : renderer_(renderer) {
  smoke_ = renderer.Device().MakeMaterial("shaders/smoke");
  if (smoke_) {
    smoke_->blend = BlendState::Alpha();
    smoke_->depthWrite = false;
    smoke_->cull = CullMode::Off;
    smoke_->queue = kQueueTransparent;
    smoke_->castsShadows = false;
    smoke_->SetFloat("uDensity", 1);
    // The low level's smoke: lit at the quads' corners, one octave of billows.
    smokeLow_ = renderer.Device().MakeMaterial("shaders/smoke_low");
    if (smokeLow_) {
      smokeLow_->blend = smoke_->blend;
      smokeLow_->depthWrite = false;
      smokeLow_->cull = CullMode::Off;
      smokeLow_->queue = kQueueTransparent;
      smokeLow_->castsShadows = false;
      smokeLow_->SetFloat("uDensity", kLowSmokeDensity);
    }
  }
  hook_ = renderer.AddTransparentHook([this](RenderDevice& device, const CameraView& camera) { Draw(device, camera); });
}

ParticleLayer::~ParticleLayer() {
  renderer_.RemoveHook(hook_);
}

void ParticleLayer::Add(std::shared_ptr<ParticleSystem> system, std::shared_ptr<Material> material,
                        std::uint32_t layer) {
  auto mesh = Mesh::Create();
  mesh->SetFixedBounds({Vec3(-1e9f), Vec3(1e9f)});
  entries_.push_back({std::move(system), material ? std::move(material) : smoke_, layer, std::move(mesh)});
}

void ParticleLayer::Remove(const ParticleSystem* system) {
  std::erase_if(entries_, [system](const Entry& e) { return e.system.get() == system; });
}

void ParticleLayer::Draw(RenderDevice& device, const CameraView& camera) {
  const Mat4 cameraToWorld = glm::inverse(camera.view);
  const Vec3 eye = Vec3(cameraToWorld[3]);
  const Vec3 right = Vec3(cameraToWorld[0]), up = Vec3(cameraToWorld[1]);
  const MaterialValue* viewProjection = device.Globals().Find("uViewProjection");
  const Frustum frustum = Frustum::FromViewProjection(viewProjection ? std::get<Mat4>(*viewProjection) : Mat4(1));
  const bool low = renderer_.GetQuality() == Quality::Low && smokeLow_;
  const auto wanted = [&](const Entry& entry) {
    return entry.material && (entry.layer & camera.cullingMask) && entry.system->Count() > 0 &&
           frustum.Intersects(entry.system->WorldBounds());
  };
  const auto draw = [&](Entry& entry) {
    const bool lowSmoke = low && entry.material == smoke_;
    entry.system->BuildQuads(*entry.mesh, eye, right, up, lowSmoke ? kLowSmoke : ParticleDetail{});
    device.Draw(*entry.mesh, 0, lowSmoke ? *smokeLow_ : *entry.material, Mat4(1));
  };
  // The stock smoke is soft all over: over a multisampled frame it goes into the renderer's single-sampled
  // layer, shaded once a pixel. Glows and sparks blend otherwise and are drawn over it.
  bool layered = false;
  if (!low) {
    for (auto& entry : entries_) {
      if (entry.material != smoke_ || !wanted(entry)) continue;
      if (!layered && !renderer_.BeginSoftLayer()) break;
      layered = true;
      draw(entry);
    }
    if (layered) renderer_.EndSoftLayer();
  }
  for (auto& entry : entries_)
    if (!(layered && entry.material == smoke_) && wanted(entry)) draw(entry);
}

std::shared_ptr<Material> MakeBlobShadowMaterial(RenderDevice& device, float darkness) {
  auto material = device.MakeMaterial("shaders/blob");
  if (!material) return nullptr;
  material->SetFloat("uDarkness", darkness);
  material->blend = BlendState::Multiply();
  material->depthWrite = false;
  material->castsShadows = false;
  material->queue = kQueueOpaque + 500;  // after the ground, before glass and smoke
  return material;
}

std::shared_ptr<Mesh> MakeBlobShadowMesh() {
  auto mesh = Mesh::Create();
  mesh->SetPositions({{-0.5f, 0, -0.5f}, {-0.5f, 0, 0.5f}, {0.5f, 0, 0.5f}, {0.5f, 0, -0.5f}});
  mesh->SetUvs({{0, 0}, {0, 1}, {1, 1}, {1, 0}});
  mesh->SetNormals({kUp, kUp, kUp, kUp});
  mesh->SetIndices(0, {0, 1, 2, 0, 2, 3});
  return mesh;
}

}  // namespace cs
