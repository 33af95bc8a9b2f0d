#pragma once
// Spark streaks and flashes at a wheel: objects of the spark template, stretched along the car's motion while
// they live. On the root of "FX/SparkParticle".
#include "engine/base/maths.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"

#include <vector>

namespace cs {

class Node;

struct SparkParticle {
  float size = 0;
  float speed = 0;
  float lifeTime = 0;  // seconds; below 0 the streak waits unseen
  bool active = false;
  Vec3 pos{0};

  void init(Vec3 p);
  void looping(Vec3 p);
  void reset();
};

struct FlashParticle {
  float size = 0;
  float lifeTime = 0;
  bool active = false;

  void init();
};

/// The glowing pieces of one spark emitter drawn as one mesh in world space, made again each drawn frame from the
/// pieces switched on then. Each piece keeps its own renderer, marked as drawn by this one.
class SparkGlowRenderer final : public MeshRenderer {
 public:
  std::vector<Ref<MeshRenderer>> pieces;

 protected:
  Mat4 DrawMatrix() const override { return Mat4(1); }
  void BeforeDraw() override;
};

class SparkParticles final : public Component {
 public:
  std::vector<Ref<Node>> particleObjects;  // streaks, from the template
  std::vector<Ref<Node>> flashObjects;     // flashes, from the template
  std::vector<SparkParticle> particles;
  std::vector<FlashParticle> flash;
  int count = 0, count2 = 0;
  int activeCount = 0;
  bool looping = false;

  void startLooping();
  void stopLooping();
  void stopAtOnce();
  void update(float dt, Vec3 forward);

 protected:
  void OnCreate() override;

 private:
  bool prepared_ = false;
  void Prepare();
};

}  // namespace cs
