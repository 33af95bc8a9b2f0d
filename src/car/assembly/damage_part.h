#pragma once
// The damageable mesh of one body part: dents, scratches, health, falling off and being put back.
#include "data/part_data.h"
#include "engine/base/event.h"
#include "engine/base/maths.h"
#include "engine/physics/physics_world.h"
#include "engine/render/image.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "wire/damage_data.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace cs {

class CarStructure;
class Collider;
class Mesh;
class MeshRenderer;
class Node;
class Rigidbody;

/// On the root of a part model (the part itself) and on its damageable pieces (sub-parts, which share the root's
/// record). The part model's node owns it; the car structure reaches it through its Part records.
class DamagePart : public Component {
 public:
  static constexpr float DeformFactor = 0.05f;
  static constexpr float ScratchFactor = 0.05f;
  static constexpr float MaxOffset = 0.2f;
  static constexpr float DropHPLimit = 1;
  static constexpr float ShakeHPLimit = 50;

  std::shared_ptr<PartData> data;
  float health = 100;
  Ref<DamagePart> superPart;
  std::vector<Vec3> originVertices;
  std::vector<Vec3> deformedVertices;
  std::vector<Rgba8> scratchColors;
  /// The model's own vertex colours (trim shades and baked occlusion), empty when it has none.
  std::vector<Rgba8> originColours;
  Vec3 originPosition{0};
  Quat originRotation = glm::identity<Quat>();
  std::shared_ptr<Mesh> mesh;
  bool verticesReplaced = false;
  Ref<Collider> meshCollider;
  Ref<Rigidbody> rbody;
  std::vector<Ref<DamagePart>> subDamageParts;
  Event<DamagePart&, const DamageData&> OnDeformed;
  Event<DamagePart&, const DropData&> OnDropeed;

  /// The physics material of every dropped part: bouncy.
  static PhysicsMaterial GetDamagePartMaterial() { return sharedMM; }
  static constexpr PhysicsMaterial sharedMM{.friction = 0.6f, .bounciness = 0.5f};

  void SetData(const std::shared_ptr<PartData>& d);
  void SetSubs(const std::vector<DamagePart*>& subs);

  bool IsSubPart() const { return static_cast<bool>(superPart); }
  bool HasSubParts() const { return !subDamageParts.empty(); }
  bool IsDroped() const { return static_cast<bool>(meshCollider); }
  bool NeedDrop() const;
  bool IsBrokenToShake() const { return health < ShakeHPLimit; }
  std::uint8_t syncID() const;

  /// A hit in world space. `carVelocity` is the hitting car's velocity (m/s), which throws a dropped piece.
  void ApplyForce(Vec3 point, Vec3 direction, float damage, float scratch, float range, Vec3 carVelocity);
  void ApplyDeform(const DamageData& dd);
  void ClearDamage(CarStructure& car, bool undrop);
  void ClearDefrom();
  void TapRepair(CarStructure& car);

  void Drop();
  void UnDrop(CarStructure& car);
  void UnDrop(Node& parent);
  void HideDropped();
  void ShowDropped(bool forceDontDestroy);
  void DestroyDropped();
  void Collect(CarStructure& car);
  void CollectPosite(Node& parent);
  void CollectPositeSub(Node& parent);

  /// A replay's damage key: health and the records of that moment, which replace whatever the mesh shows.
  void PlaybackApplyDamage(CarStructure& car, float hp, const std::vector<DamageData>& datas);
  void PlaybackApplyDrop(Vec3 position0, Quat rotation0, Vec3 position1, Quat rotation1, float t);
  void ResetDamageData(CarStructure& car, const std::vector<DamageData>& ds, float hp);
  /// A peer's hit or drop; either may be absent.
  void ApplyDataMsg(const DamageData* da, const DropData* dr);

  int GetIndex(Vec3 p) const;
  static DamageData CombineDamage(const DamageData* prev, const DamageData& add);

 protected:
  void OnCreate() override;

 private:
  PartType Type() const;
  bool IsInRange(Vec3 point, float range) const;
  void CheckDrop(Vec3 direction, float damage, Vec3 carVelocity);
  void ResetScratchColors();
  void ShowScratches();
  void ApplyImpulse(Vec3 force);
};

}  // namespace cs
