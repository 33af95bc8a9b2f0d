#pragma once
// The livery renderer's side of start-up: the decal images, the layers' catalogue and the render queue.
#include <string>

namespace cs {

class Resources;

/// Registers every decal picture under assets/decals as a texture "Part/_Decals/…" (and "Part/default_icon"),
/// lets livery layers find their catalogue entries, and installs the render queue as the cars' livery loader.
void RegisterLivery(Resources& resources, const std::string& assetsFolder);

}  // namespace cs
