#pragma once
// Simple shapes with normals and uvs, for tools, tests and stand-ins until a generator makes the real thing.
#include "engine/render/mesh.h"

#include <memory>

namespace cs {

/// A box centred on the origin, hard edges, uv 0…1 per face.
std::shared_ptr<Mesh> MakeBox(Vec3 size, Rgba8 colour = {});
/// A flat grid in x-z facing up, `cells` squares along each side; uv in metres divided by `uvScale`.
std::shared_ptr<Mesh> MakeGround(Vec2 size, int cells, float uvScale = 1);
/// A smooth sphere of `rings` latitude bands.
std::shared_ptr<Mesh> MakeSphere(float radius, int rings, Rgba8 colour = {});
/// A capped cylinder along x (a wheel), `sides` around.
std::shared_ptr<Mesh> MakeCylinder(float radius, float width, int sides, Rgba8 colour = {});

}  // namespace cs
