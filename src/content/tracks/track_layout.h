#pragma once
// The centre line of a track file laid out in the world: stations, the course path with its marks, the road ring,
// the start spots and the zones, checked against the rules a scored track must keep.
#include "content/geometry/mesh_builder.h"
#include "content/tracks/track_file.h"
#include "events/course/path_point.h"
#include "events/course/roadway.h"

#include <string>
#include <vector>

namespace cs {

/// A station of the centre line, every `spacing` metres.
struct TrackStation : LineStation {
  float heading = 0;    // degrees, 0 along +z, positive to the right
  float curvature = 0;  // 1/m, negative turning left
  float width = 12;     // m
  int segment = 0;
};

/// One scored zone: its index, kind and where it runs along the centre line.
struct TrackZone {
  int zoneIndex = 0;
  ZoneType type = ZoneType::None;
  int segment = 0;
  float from = 0;  // m along the centre line
  float to = 0;
};

/// A place and heading on the track (start spots, cameras, props).
struct TrackSpot {
  Vec3 position{0};
  float heading = 0;  // degrees
};

struct TrackLayout {
  std::vector<TrackStation> stations;  // a ring; the last joins the first
  float length = 0;                    // m
  std::vector<TrackZone> zones;
  std::shared_ptr<PathPoints> course = std::make_shared<PathPoints>();
  std::shared_ptr<RoadwayPoints> road = std::make_shared<RoadwayPoints>();
  TrackSpot headCarLocator;
  TrackSpot backCarLocator;
  float startDistance = 0;   // m, the isStart point
  float finishDistance = 0;  // m, the isFinish point

  /// The centre line at `distance` metres (wrapped onto the ring), interpolated between stations.
  TrackStation At(float distance) const;
};

/// Lays the file out. On a broken rule the result is empty and `error` reads "<source>: <reason>".
bool LayOutTrack(const TrackFile& file, std::string_view source, TrackLayout& out, std::string& error);

}  // namespace cs
