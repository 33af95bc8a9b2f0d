#pragma once
// A small lit venue with a glossy car, tyre smoke, a shadow and fog: the renderer's own test picture,
// used by the render tests and the tour.
#include "engine/render/particle_layer.h"
#include "engine/render/renderer.h"

#include <memory>
#include <vector>

namespace cs {

class Node;

/// What the showcase made, kept alive by whoever shows it.
struct RenderShowcase {
  std::vector<RenderableId> renderables;
  std::vector<std::shared_ptr<ParticleSystem>> smoke;
  CameraView camera;
};

/// Fills the renderer's world with the venue, sets its light, and leaves the smoke mid-drift.
RenderShowcase BuildRenderShowcase(Renderer& renderer, ParticleLayer& particles);

/// The same venue as a scene: a main camera and a component that shows the venue while enabled. Needs the
/// world's SceneRenderer (without one, as headless, it builds the nodes and shows nothing).
void BuildRenderShowcase(Node& root);

/// A car-like stand-in made of lofted panels: paint, glass, lamps, tyres and rims, about 4.4 × 1.7 × 1.28 m.
/// Adds its parts to the world with `pose` and returns their ids.
std::vector<RenderableId> AddShowcaseCar(Renderer& renderer, const Mat4& pose, Vec3 paintSrgb);

}  // namespace cs
