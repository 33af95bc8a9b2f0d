#pragma once
// The seats and seat belts of a cockpit, mirrored to the driver's side; the belts shown fastened or loose.
#include "engine/scene/component.h"
#include "engine/scene/ref.h"

namespace cs {

class BodyRoll;
class Node;

/// The two seats, moved out to the driver's track.
class Seat : public Component {
 public:
  Ref<Node> L, R;

 protected:
  void OnStart() override;
};

/// A seat-belt harness: fastened and loose belts per side. Known to the car's visual chassis.
class Harness : public Component {
 public:
  Ref<Node> lOn, lOff, rOn, rOff;

  void Lon();
  void Loff();
  void Ron();
  void Roff();

 protected:
  void OnStart() override;
  void OnDestroy() override;

 private:
  Ref<BodyRoll> registeredWith_;
};

}  // namespace cs
