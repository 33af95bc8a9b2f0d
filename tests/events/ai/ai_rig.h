#pragma once
// A car on flat ground driven by its AI driver along a track's derived AI line: the measuring rig of the AI
// tests and the benchmark.
#include "car/dynamics/handling_rig.h"
#include "content/tracks/ai_path.h"
#include "content/tracks/track_file.h"
#include "content/tracks/track_layout.h"
#include "core/math_utils.h"
#include "engine/base/files.h"
#include "events/ai/car_movement_ai.h"
#include "events/ai/drift_car_ai.h"

#include <memory>
#include <stdexcept>
#include <string>

namespace cs::test {

/// The derived AI line of a shipped track file ("dockside.json"), linked.
inline std::shared_ptr<PathTrainningData> ShippedAIPath(const std::string& trackFile) {
  const std::string source = std::string(CS_SOURCE_DIR) + "/assets/tracks/" + trackFile;
  const auto text = ReadAllText(source);
  if (!text) throw std::runtime_error(source + " cannot be read");
  TrackFile file;
  if (!ReadTrackFile(*text, trackFile, file)) throw std::runtime_error(trackFile + " does not read");
  TrackLayout layout;
  std::string error;
  if (!LayOutTrack(file, trackFile, layout, error)) throw std::runtime_error(error);
  auto path = std::make_shared<PathTrainningData>();
  path->pathName = AIPathName(file);
  path->length = layout.length;
  path->points = DeriveAIPath(file, layout);
  PathPoint::LinkPoints(*path->points);
  return path;
}

/// The handling rig's car with an AI driver, standing on the line's start point facing along it.
class AIRig : public HandlingRig {
 public:
  AIRig(std::shared_ptr<PathTrainningData> line, CarSpec spec = {}, float tireGrip = 1) : HandlingRig(spec) {
    ai = &car->GetNode().Add<DriftCarAI>();
    LoadCar();
    car->ai_movement->SetTireGrip(tireGrip);
    PlaceAt(*line, 0);
    ai->circuit = std::move(line);
    ai->Restart(true);
  }

  /// Puts the car at rest on point `index`, facing along the line.
  void PlaceAt(const PathTrainningData& line, int index) {
    const PathPoint& p = (*line.points)[index];
    car->GetNode().SetPosition(p.position);
    car->GetNode().SetRotation(LookRotation(p.moveDirection));
    car->Reset();
  }

  CarMovementAI& Model() { return static_cast<CarMovementAI&>(*car->ai_movement); }
  float LineError() const { return MathUtils::DistanceZX(car->GetNode().Position(), ai->GetTraversal()->mainPoint()); }

  DriftCarAI* ai = nullptr;
};

}  // namespace cs::test
