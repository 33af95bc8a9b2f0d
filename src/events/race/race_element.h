#pragma once
// Start light gantries and the finish gate that a room places on a track at run time and that replays keep;
// their pieces sit on the ground wherever the element is put, can be knocked over and put back.
#include "engine/base/maths.h"
#include "engine/physics/contact_handler.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "wire/net_statist.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace cs {

class World;

/// One movable piece of an element, modelled with its forward axis as its up.
class RaceElementPart final : public Component {
 public:
  Vec3 originPosition{0};
  Quat originRotation = glm::identity<Quat>();

  /// Puts the piece on the ground found within `L` metres around it, forward along the ground normal.
  void Stick(float L);
  /// Back to the recorded local pose, on the ground, at rest.
  void ResetTransform();

 protected:
  void OnCreate() override;
  void OnStart() override;
};

/// The root of a placed start or finish element; made by Create.
class RaceElement final : public Component {
 public:
  using RoomElement = Quarlo::Net::RoomElement;
  static constexpr std::array<const char*, 3> StartPoints = {
      "TRACK_ELEMENT/RACE_START_LIGHT_A", "TRACK_ELEMENT/RACE_START_LIGHT_A_R", "TRACK_ELEMENT/RACE_START_LIGHT_B"};
  static constexpr std::array<const char*, 1> EndPoints = {"TRACK_ELEMENT/RACE_END"};

  RoomElement type = RoomElement::NA;
  std::int32_t index = 0;
  std::int32_t signal = 0;
  std::vector<Ref<RaceElementPart>> units;
  bool disposed = false;

  /// The template of that kind and variant; none (with the error logged) for a kind or variant that has none.
  /// The variant comes from rooms and replay files, so it is checked.
  static std::optional<std::string> GetResourcePath(RoomElement t, int i);
  /// The element made from its template, or none when there is no such element: callers skip it.
  static RaceElement* Create(World& world, RoomElement t, int i);

  const std::vector<Ref<RaceElementPart>>& GetUnits();
  void ResetTransfrom();
  void SetRigidBodyEnabled(bool b);
  void Dispose();

 protected:
  void OnDestroy() override;

 private:
  bool unitsFound_ = false;
};

/// A trigger on finish props that throws sparks where a car touches it.
class FinishSignSpark final : public Component, public ContactHandler {
 public:
  static constexpr const char* kSpark = "FX/hitSpark";
  void OnTriggerEnter(Collider* other) override;
};

}  // namespace cs
