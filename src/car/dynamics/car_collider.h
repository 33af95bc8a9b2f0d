#pragma once
// The car's collision body. The car moves by its own simulation, so a kinematic body follows it and turns the
// contacts the physics reports into a push, a spin, contact flags, sound, sparks and body damage.
#include "data/part_type.h"
#include "engine/base/maths.h"
#include "engine/physics/contact_handler.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"

#include <cstdint>
#include <initializer_list>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace cs {

class Collider;
class DriftCarV4;
class Node;
class Rigidbody;

/// The zone of the body around a contact point: corners, and the front and rear halves of each side.
enum class CollideZone : std::int32_t { NA = 0, FL = 1, FR = 2, RL = 3, RR = 4, MFL = 5, MFR = 6, MRL = 7, MRR = 8 };

/// Which part types take damage in which zone of the car.
class CollideDamageFilter {
 public:
  static void Init();
  static std::set<PartType> CreateSet(std::initializer_list<PartType> types) { return std::set<PartType>(types); }
  static bool IsDamage(CollideZone cz, PartType pt);

 private:
  static inline std::unique_ptr<std::map<CollideZone, std::set<PartType>>> map;
};

/// Where a hit deforms and scratches the body; the car structure takes it.
class ICarDeform {
 public:
  virtual ~ICarDeform() = default;
  virtual void ApplyDeform(CollideZone cz, Vec3 point, Vec3 direction, float damage, float scracth, float range,
                           DriftCarV4& car) = 0;
};

/// On the car template's collision node, beside its kinematic Rigidbody and Collider.
class CarCollider final : public Component, public ContactHandler {
 public:
  void Init(DriftCarV4& owner);
  /// The zone of a world point, as seen from the car.
  CollideZone GetCollideZone(Vec3 hit) const;

  void OnCollisionEnter(const Collision& collision) override;
  void OnCollisionStay(const Collision& collision) override;
  void OnCollisionExit(const Collision& collision) override;

  std::vector<Ref<Node>> points;  // marker points on the body, for course elements
  Ref<DriftCarV4> car;
  Ref<Rigidbody> rigid;
  Ref<Collider> myCollider;
  /// The body structure that takes damage; none until the car is built.
  ICarDeform* deform = nullptr;
  Vec3 offsetOrigin{0};
  bool colliding = false;
  std::int64_t lastBounceFrame = -1;
  float lastScrachTime = -1000;

 protected:
  void OnCreate() override;
  void LateUpdate() override;

 private:
  void Bounce(const Collision& collision, bool enter);
  void Damage(const Collision& collision, Vec3 force, Vec3 point, Vec3 relative, float approach);
};

}  // namespace cs
