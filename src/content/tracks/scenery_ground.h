#pragma once
// The colour of the ground round a track: the venue's ground materials laid in patches of tens of metres, a
// fine mottle, and worn earth beside the road.
#include "content/geometry/mesh_builder.h"
#include "content/tracks/track_file.h"

#include <vector>

namespace cs {

/// The ground materials of a venue, read once from its palette.
struct GroundMaterials {
  Rgba8 base;
  /// Patches over the base, each over the ones before: grass, gravel, dry earth, concrete.
  std::vector<Rgba8> patches;
  std::uint32_t seed = 1;
};

GroundMaterials ReadGroundMaterials(const TrackFile& file);

/// The ground's colour at `p`, `away` metres beyond the road's shoulder (0 at its edge).
Rgba8 GroundColour(const GroundMaterials& ground, Vec3 p, float away);

/// The colour of the grass verge at `p`, `away` metres beyond the road's shoulder: the venue's `verge` with dry,
/// worn patches of the ground's materials along it, so that it reads as grass rather than a painted band.
Rgba8 VergeColour(const GroundMaterials& ground, Rgba8 verge, Vec3 p, float away);

/// The colour of a distant ridge at `height` (0 at its foot, 1 at its crest): `near` at the foot, thinning into
/// `haze` towards the crest, so that a ridge reads as land fading into the sky rather than a painted wall.
Rgba8 RidgeColour(Rgba8 near, Rgba8 haze, float height);

}  // namespace cs
