/*
 * Copies an engine's figures into a plain record and gives access to a car's mass and engine.
 */
#include "car/dynamics/saved_engine.h"

#include "data/car_data.h"
#include "data/engine_data.h"

namespace cs {

SavedEngine ReadSavedEngine(const EngineData& data) {
  SavedEngine engine{data.rpmMin, data.rpmMax, data.torque, {}};
  // An engine without a curve leaves the list empty.
  if (const auto* keys = data.torqueCurve()) {
    for (const auto& key : *keys) engine.torqueCurve.emplace_back(key.time, key.value);
  }
  return engine;
}

float ReadTotalMass(const CarData& data) {
  return data.TotalMass();
}

// The pointer is borrowed from the car data and must not outlive it.
const EngineData* SavedEngineOf(const CarData& data) {
  return data.engine.get();
}

}  // namespace cs
