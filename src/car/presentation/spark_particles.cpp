/*
 * Animates spark streaks and flashes by switching template objects on and off instead of creating
 * new ones. Each object has a record at the same index, sized once by Prepare, and the owner calls
 * update every frame with the car's step and direction. While looping is set, streaks that run out
 * are reborn at the emitter; after stopLooping they finish their life and activeCount falls to 0,
 * which ends the work in update. The glow renderer separately joins the visible pieces into one
 * world-space mesh before drawing.
 */
#include "car/presentation/spark_particles.h"

#include "engine/base/clock.h"
#include "engine/render/mesh.h"
#include "engine/scene/node.h"

#include <glm/matrix.hpp>

#include <cmath>

namespace cs {

namespace {
Random& Rng() {
  return Clock::Current().Rng();
}
constexpr float kFlashEnd = 0.03f;  // s: a flash shorter than this is gone
}  // namespace

void SparkParticle::init(Vec3 p) {
  size = Rng().Range(3.0f, 5.0f);
  speed = 0;
  // Spread around 0 so that the streaks do not start together: a negative value is a wait before
  // the first showing.
  lifeTime = Rng().Range(-0.1f, 0.1f);
  pos = p;
  active = true;
}

void SparkParticle::looping(Vec3 p) {
  size = Rng().Range(3.0f, 5.0f);
  speed = 0;
  lifeTime = Rng().Range(0.03f, 0.06f);
  pos = p;
  active = true;
}

void SparkParticle::reset() {
  size = speed = lifeTime = 0;
  active = false;
}

void FlashParticle::init() {
  lifeTime = Rng().Range(0.06f, 0.12f);
  // Divided by the life so that size times lifeTime starts at the drawn scale: 1.0 over 0.1 s
  // gives 10, and with 0.05 s left the flash is at 0.5.
  size = Rng().Range(0.7f, 1.2f) / lifeTime;
  active = true;
}

void SparkGlowRenderer::BeforeDraw() {
  if (!mesh) mesh = Mesh::Create();
  mesh->EditPositions().clear();
  mesh->EditNormals().clear();
  mesh->EditUvs().clear();
  mesh->EditColours().clear();
  mesh->EditIndices(0).clear();
  for (const Ref<MeshRenderer>& ref : pieces) {
    MeshRenderer* piece = ref.TryGet();
    if (!piece || !piece->Enabled() || !piece->GetNode().ActiveInHierarchy() || !piece->mesh) continue;
    // The vertices are baked in world space, which is why DrawMatrix returns the identity.
    const Mat4 pose = piece->GetNode().LocalToWorld();
    if (std::abs(glm::determinant(glm::mat3(pose))) < 1e-12f) continue;  // shrunk to nothing: unseen
    mesh->Append(*piece->mesh, 0, pose);
  }
  mesh->MarkChanged();
}

void SparkParticles::OnCreate() {
  Prepare();
}

void SparkParticles::Prepare() {
  // Reached from OnCreate and from the start and stop calls, whichever comes first; a second run
  // would wipe live records.
  if (prepared_) return;
  prepared_ = true;
  count = static_cast<int>(particleObjects.size());
  particles.assign(particleObjects.size(), SparkParticle{});
  for (auto& streak : particleObjects) {
    if (streak) streak->SetActive(false);
  }
  count2 = static_cast<int>(flashObjects.size());
  flash.assign(flashObjects.size(), FlashParticle{});
  for (auto& object : flashObjects) {
    if (object) object->SetActive(false);
  }
}

void SparkParticles::startLooping() {
  Prepare();
  if (looping) return;
  const Vec3 at = GetNode().Position();
  for (int i = 0; i < count; ++i) {
    if (particleObjects[i]) particleObjects[i]->SetActive(true);
    particles[i].init(at);
  }
  looping = true;
  activeCount = count;
}

void SparkParticles::stopLooping() {
  if (!looping) return;
  looping = false;
  // Only the flashes vanish here; the streaks already showing are left for update to run out.
  for (auto& object : flashObjects) {
    if (object) object->SetActive(false);
  }
}

void SparkParticles::stopAtOnce() {
  // May run before this component's own set-up.
  Prepare();
  for (int i = 0; i < count; ++i) {
    if (particleObjects[i]) particleObjects[i]->SetActive(false);
    particles[i].reset();
  }
  for (auto& object : flashObjects) {
    if (object) object->SetActive(false);
  }
}

void SparkParticles::update(float dt, Vec3 forward) {
  if (activeCount == 0) return;
  Node& self = GetNode();
  const Vec3 up = self.Rotation() * kUp;
  // A direction too short to normalise leaves the last rotation in place.
  if (glm::length(forward) > 1e-6f) self.SetRotation(LookRotation(glm::normalize(forward), up));
  const Vec3 at = self.Position();
  for (int i = 0; i < count; ++i) {
    SparkParticle& spark = particles[i];
    Node* object = particleObjects[i] ? &*particleObjects[i] : nullptr;
    if (object && glm::length(forward) > 1e-6f) object->SetRotation(LookRotation(glm::normalize(forward), up));
    if (!spark.active) continue;
    if (spark.lifeTime < 0) {
      // Unseen while it waits or once it has gone: switched off, so that it costs no draw.
      if (object) object->SetActive(false);
      if (looping) {
        spark.lifeTime += dt;
        // With dt 0.016 a life of 0.04 goes to 0.024, 0.008 and −0.008; the next call lifts it to
        // 0.008, so the streak is reborn and shown again in that same call.
        if (spark.lifeTime > 0) spark.looping(at);
      } else {
        spark.active = false;
        --activeCount;
      }
    }
    if (spark.lifeTime > 0) {
      if (object) {
        object->SetActive(true);
        // The streak shortens as it ages: size 4 gives 0.6 with 0.05 s left and nears 0.4 at the
        // end.
        object->SetLocalScale(Vec3(1, (spark.lifeTime + 0.1f) * spark.size, 1));
        // Set again in world space each time, so the streak stays where it was born while the
        // emitter moves on.
        object->SetPosition(spark.pos);
      }
      spark.lifeTime -= dt;
    }
  }
  for (int i = 0; i < count2; ++i) {
    FlashParticle& burst = flash[i];
    Node* object = flashObjects[i] ? &*flashObjects[i] : nullptr;
    if (!burst.active) {
      // An idle flash has an even chance of firing on each call, which makes the flicker
      // irregular.
      if (looping && Rng().Value() < 0.5f) {
        burst.init();
        if (object) object->SetActive(true);
      }
      continue;
    }
    if (object) object->SetLocalScale(Vec3(burst.lifeTime * burst.size));
    burst.lifeTime -= dt;
    if (burst.lifeTime < kFlashEnd) {
      burst.active = false;
      if (object) object->SetActive(false);
    }
  }
}

}  // namespace cs
