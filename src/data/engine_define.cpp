/*
 * Resolves upgrade levels to table records, matches engines to car models, checks table lengths
 * and fills the start-up lookup maps. The level getters all go through one clamping helper, so an
 * out-of-range level yields the nearest record. InitRuntime stores raw pointers into engineDefines
 * and into the intakes of those engines, so these vectors must not be resized or replaced while
 * the maps are in use.
 */
#include "data/engine_define.h"

#include "engine/base/log.h"

#include <algorithm>

namespace cs {
namespace {

template <class Level>
Level Clamped(const std::vector<Level>& table, int level) {
  // An empty table has no last index: the upper bound would be -1, below the lower bound, which
  // std::clamp does not allow. With five entries, level 9 reads entry 4 and level -3 reads entry
  // 0.
  if (table.empty()) return {};
  return table[static_cast<std::size_t>(std::clamp(level, 0, static_cast<int>(table.size()) - 1))];
}

}  // namespace

IntakePartLevel IntakeLevels::GetAFLevel(int level) const {
  return Clamped(AFLevels, level);
}
IntakePartLevel IntakeLevels::GetHSLevel(int level) const {
  return Clamped(HSLevels, level);
}
IntakePartLevel IntakeLevels::GetICLevel(int level) const {
  return Clamped(ICLevels, level);
}
IntakePartLevel IntakeLevels::GetTurboLevel(int level) const {
  return Clamped(TurboLevels, level);
}

bool EngineDefine::IsSuitForModel(const std::string& modelName) const {
  // A missing list suits no model, the same result as an empty one.
  if (!suitForCarModels) return false;
  const std::string model = ToUpperAscii(modelName);
  return std::any_of(suitForCarModels->begin(), suitForCarModels->end(),
                     [&](const std::string& name) { return ToUpperAscii(name) == model; });
}

EngineLevel EngineDefine::GetEngineLevel(int level) const {
  return Clamped(levels, level);
}
CamshaftsLevel EngineDefine::GetCamshaftsLevel(int level) const {
  return Clamped(camshaftsLevels, level);
}
TransmissionLevel EngineDefine::GetTransmissionLevel(int level) const {
  return Clamped(transmissionLevels, level);
}
ECULevel EngineDefine::GetECULevel(int level) const {
  return Clamped(ecuLevels, level);
}

std::optional<std::string> EngineDefine::Validate() const {
  // The tables are lists that always exist here, so only the length tests can fail.
  if (levels.size() < 2) return engineName + " levels < 2";
  if (camshaftsLevels.size() < 2) return engineName + " camshaftsLevels < 2";
  if (transmissionLevels.size() < 2) return engineName + " transmissionLevels < 2";
  if (ecuLevels.size() < 2) return engineName + " ecuLevels < 2";
  return std::nullopt;
}

void DBEngines::InitRuntime(std::unordered_map<std::string, const EngineDefine*>& engineMap,
                            std::unordered_map<std::string, const IntakeKitDefine*>& kitMap) {
  for (EngineDefine& engine : engineDefines) {
    if (engineMap.contains(engine.path)) {
      Log::Error("Duplicate defined engine : {}", engine.path);
      // Skipping here also leaves out the duplicate engine's kits, whose engine pointer stays
      // null.
      continue;
    }
    engineMap[engine.path] = &engine;
    for (IntakeKitDefine& kit : engine.intakes) {
      if (kitMap.contains(kit.path)) {
        Log::Error("Duplicate defined intake kit : {}", kit.path);
        continue;
      }
      kitMap[kit.path] = &kit;
      // Set after the duplicate test, so a rejected kit gets no back pointer.
      kit.engine = &engine;
    }
  }
}

void DBEngines::GetEngines(std::vector<const EngineDefine*>& list, const std::string& modelName) const {
  for (const EngineDefine& engine : engineDefines) {
    if (engine.IsSuitForModel(modelName)) list.push_back(&engine);
  }
}

}  // namespace cs
