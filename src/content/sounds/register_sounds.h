#pragma once
// The game's synthesised sounds, registered as clips by path ("Sound/...").

namespace cs {

class Resources;

void RegisterSounds(Resources& resources);

/// The rpm of each engine layer, lowest first; layers are "Sound/Engine/{Outside,Inside}/{On,Off}/<index>".
inline constexpr float kEngineLayerRpm[] = {900, 2000, 3200, 4500, 5800, 7200};

}  // namespace cs
