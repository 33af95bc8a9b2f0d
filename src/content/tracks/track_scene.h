#pragma once
// A whole track scene from its file: road, terrain, colliders, scenery, course and road rings, locators, score
// objects, track-side cameras, pit and billboard spots.
#include "content/tracks/track_file.h"
#include "content/tracks/track_layout.h"
#include "engine/scene/component.h"
#include "events/course/path_point.h"
#include "events/course/roadway.h"

#include <memory>
#include <string>
#include <vector>

namespace cs {

class Node;
class Resources;

/// What the generated scene tells the race about its track: on the scene's root.
class GeneratedTrack : public Component {
 public:
  TrackFile file;
  std::shared_ptr<PathTrainningData> course;
  std::shared_ptr<RoadwayData> roadwayData;
  bool roadwayReverse = false;
  float length = 0;          // m
  int sceneryTriangles = 0;  // static scenery before merging, for the budget
};

/// Builds the scene under `root`. Without a renderer (headless) only the colliders, paths and score objects are
/// made. The layout must have come from LayOutTrack on the same file.
void BuildTrackScene(Node& root, const TrackFile& file, const TrackLayout& layout);

/// Reads every track file in `folder` ("<assets>/tracks/"), and registers for each valid one the scene
/// "Scenes/Map/" + name and the course path "PathTrainning/" + circuit name. A file that breaks a rule is refused
/// with its name and reason, and the others still load. Returns the ids of the tracks registered.
std::vector<int> RegisterTracks(Resources& resources, const std::string& folder);

}  // namespace cs
