#pragma once
// The invented adverts on the billboards: three posters for each billboard client, each client with its own
// frame and badge so a glance tells which one serves the run.
#include "engine/render/image.h"

namespace cs {

class Resources;

/// Poster `index` (0…2) of the first client (`first`) or the second, 512 × 256 pixels.
Image PaintBillboard(bool first, int index);
/// Registers them as "Ads/Billboards/First/N" and "Ads/Billboards/Second/N".
void RegisterBillboardPictures(Resources& resources);

}  // namespace cs
