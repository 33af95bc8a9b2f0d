#pragma once
// The owned engine's figures as the engine module reads them. Kept apart from the engine module because the
// game data's torque key and the engine's curve key share a name, so no file may include both.
#include <memory>
#include <utility>
#include <vector>

namespace cs {

class CarData;
class EngineData;

struct SavedEngine {
  float rpmMin = 0;
  float rpmMax = 0;
  float torque = 0;
  std::vector<std::pair<float, float>> torqueCurve;  // (rpm / rpmMax, factor)
};

SavedEngine ReadSavedEngine(const EngineData& data);
float ReadTotalMass(const CarData& data);
/// The car's engine, or none.
const EngineData* SavedEngineOf(const CarData& data);

}  // namespace cs
