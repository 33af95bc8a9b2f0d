#pragma once
// A charm hanging on a string from the cabin's mirror mount.
#include "car/presentation/rope_simulation_v3.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"

#include <cstdint>
#include <memory>

namespace cs {

class DriftCarV4;
class LineRenderer;
class Node;

/// A charm on a string, swinging under its mount.
class Omamori : public Component {
 public:
  Ref<DriftCarV4> car;
  Ref<Node> omamori;  // the charm
  std::unique_ptr<RopeSimulationV3> rope;
  std::int32_t count = 4;
  Ref<LineRenderer> line;

 protected:
  void OnStart() override;
  void LateUpdate() override;
};

}  // namespace cs
