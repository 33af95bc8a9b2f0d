#pragma once
// The AI's driving line of a track, derived from its centre line: a smoothed ring with the drift and grip
// sessions, zones and speed limits the AI driver reads.
#include "content/tracks/track_file.h"
#include "content/tracks/track_layout.h"
#include "events/course/path_point.h"

#include <memory>
#include <string>

namespace cs {

/// The name of a track's AI line below "PathTrainning/".
std::string AIPathName(const TrackFile& file);

/// The line, unlinked: a point every 2 m, each the mean of the centre line within 12 m, so that the car is
/// asked for a curvature it can follow. The layout must have come from LayOutTrack on the same file.
std::shared_ptr<PathPoints> DeriveAIPath(const TrackFile& file, const TrackLayout& layout);

}  // namespace cs
