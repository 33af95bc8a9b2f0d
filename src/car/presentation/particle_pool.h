#pragma once
// The pool of one-shot effects (collision sparks, finish sparks) made by template path and reused once finished.
// It lives under "Particle Pool", which survives scene loads.
#include "engine/base/maths.h"
#include "engine/scene/ref.h"

#include <string_view>

namespace cs {

class Node;
class ParticleEmitter;
class World;

class ParticlePool {
 public:
  static inline Ref<Node> poolContainer;

  /// A finished effect of this template, switched on again, or a new one.
  static ParticleEmitter* Create(World& world, std::string_view path);
  static ParticleEmitter* Create(World& world, std::string_view path, Vec3 position);
};

}  // namespace cs
