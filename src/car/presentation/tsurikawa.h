#pragma once
// A hanging strap handle in the cabin, swinging on a short rope.
#include "car/presentation/rope_simulation_v3.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"

#include <array>
#include <memory>

namespace cs {

class DriftCarV4;
class Node;

/// A strap handle on two nodes, strap and handle.
class Tsurikawa : public Component {
 public:
  std::array<Ref<Node>, 2> nodes;
  /// Mounts under the roof line switch it off.
  bool checkGround = true;
  std::unique_ptr<RopeSimulationV3> rope;
  Ref<DriftCarV4> car;

 protected:
  void OnStart() override;
  void Update() override;
};

}  // namespace cs
