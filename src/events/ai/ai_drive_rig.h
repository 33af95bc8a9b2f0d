#pragma once
// A developer rig, opened with --scene: a free run on a track whose car the AI drives, with the AI information
// pane over it. For watching and tuning the AI and its lines.
#include "engine/scene/component.h"
#include "engine/scene/ref.h"

#include <cstdint>

namespace cs {

class DriftCarAI;

/// On the rig scene's root. It asks for the free run, survives the scene load, then hands the race's car to
/// its AI driver once the race has placed it.
class AIDriveRig final : public Component {
 public:
  static constexpr const char* kScene = "Scenes/Dev/AIDrive";

  std::int32_t trackId = 1;
  Ref<DriftCarAI> ai;

 protected:
  void OnStart() override;
  void Update() override;
};

}  // namespace cs
