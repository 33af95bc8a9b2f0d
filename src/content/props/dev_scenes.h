#pragma once
// Developer scenes, opened with --scene: the props on a stand, and the steering-geometry rig.
namespace cs {

class Resources;

namespace props {

inline constexpr const char* kPropsScene = "Scenes/Dev/Props";
inline constexpr const char* kSteeringScene = "Scenes/Dev/Steering";

void RegisterDevScenes(Resources& resources);

}  // namespace props
}  // namespace cs
