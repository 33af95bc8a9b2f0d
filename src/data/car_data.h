#pragma once
// One car the player owns, exactly as saved and sent: model, name, fitted parts with their damage, tire, rims,
// paint, liveries, suspension setting and engine. Everything fixed about the model comes from its definition.
#include "data/car_define.h"
#include "data/catalogue.h"
#include "data/color_data.h"
#include "data/engine_data.h"
#include "data/part_data.h"
#include "data/server_livery_info.h"
#include "engine/base/fields.h"
#include "livery/model/car_decal.h"

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace cs {

class PlayerData;

class CarData {
 public:
  std::string carName;
  std::string modelName;
  /// Id within the profile; 0 until assigned.
  std::uint32_t carSynID = 0;
  std::optional<std::vector<std::shared_ptr<PartData>>> parts;
  std::shared_ptr<PartData> mainBody;
  std::shared_ptr<PartData> trunkDoor;
  std::shared_ptr<TireData> tire;
  std::shared_ptr<RimData> rimFL, rimFR, rimRL, rimRR;
  std::shared_ptr<ColorData> color;
  bool leftRudder = false;
  std::shared_ptr<AppliqueData> appliqueData;
  std::shared_ptr<CarDecal> bodyDecal;
  std::shared_ptr<CarDecal> windowDecal;
  /// Raised whenever the paint, applique or a livery changes.
  std::uint32_t liverySyn = 0;
  std::string liveryUrl;
  /// The collaboration model's default applique and window livery have been applied.
  bool vosk_modified = false;
  std::shared_ptr<CarConfigData> config;
  std::shared_ptr<EngineData> engine;
  /// The owning profile; none for AI cars.
  std::weak_ptr<PlayerData> player;

  void Fields(FieldVisitor& v) {
    v("carName", carName);
    v("modelName", modelName);
    v("carSynID", carSynID);
    v("parts", parts);
    v("mainBody", mainBody);
    v("trunkDoor", trunkDoor);
    v("tire", tire);
    v("rimFL", rimFL);
    v("rimFR", rimFR);
    v("rimRL", rimRL);
    v("rimRR", rimRR);
    v("color", color);
    v("leftRudder", leftRudder);
    v("appliqueData", appliqueData);
    v("bodyDecal", bodyDecal);
    v("windowDecal", windowDecal);
    v("liverySyn", liverySyn);
    v("liveryUrl", liveryUrl);
    v("vosk_modified", vosk_modified);
    v("config", config);
    v("engine", engine);
  }

  const CarDefine* def() const;
  std::string CarNameShort() const;
  float TotalMass() const;
  std::shared_ptr<PartData> GetPart(PartType type, PositionType position) const;
  std::shared_ptr<PartData> GetPart(const std::string& path) const;
  bool ContainsPart(PartType type, PositionType position) const { return GetPart(type, position) != nullptr; }
  bool ContainsPart(const std::string& path, PositionType position) const;
  bool ContainsPart(const std::shared_ptr<PartData>& part) const;
  bool ContainsRim(const std::shared_ptr<RimData>& rim) const;
  std::vector<std::shared_ptr<PartData>> GetParts(PartType type, PositionType position) const;
  std::shared_ptr<RimData> GetRim(PositionType position) const;
  std::vector<std::shared_ptr<RimData>> GetRims() const { return {rimFL, rimFR, rimRL, rimRR}; }
  std::vector<std::shared_ptr<RimData>> GetPairRims(PositionType position) const;
  std::vector<std::shared_ptr<PartData>>& GetPartsOfSuit(std::vector<std::shared_ptr<PartData>>& list, const Suit& suit,
                                                         const std::set<std::string>& excludes) const;

  std::shared_ptr<RimData> Equip(const std::shared_ptr<RimData>& rim, PositionType position);
  std::shared_ptr<TireData> Equip(const std::shared_ptr<TireData>& tire);
  std::shared_ptr<EngineData> Equip(const std::shared_ptr<EngineData>& engine);
  std::shared_ptr<PartData> Equip(const std::shared_ptr<PartData>& part, PositionType position);
  std::shared_ptr<PartData> Takedown(PartType type, PositionType position);
  bool RemovePart(const std::shared_ptr<PartData>& part);

  bool IsNeedRepair() const;
  bool IsNeedTapRepair() const;
  Price GetRepairPrice() const;
  Price GetTapRepairPrice() const;
  void Repair();
  void TapRepair();

  Price GetBuyPrice(bool includePartsForGoldCar) const;
  Price GetSellPrice() const;

  void PlusLiverySyn() { ++liverySyn; }
  ServerLiveryInfo GetServerLiveryInfo() const { return {carSynID, liverySyn}; }

  /// Prepares a loaded, decoded or new car; `owner` is none for AI cars. False, with the reason, when the car
  /// lacks what a car in use must have (rims, tire, engine with kit).
  bool InitRuntime(const std::shared_ptr<PlayerData>& owner, std::string* error = nullptr);
  void AddE36FrontFaceFor037();
  void MarkEquips();

 private:
  std::shared_ptr<PlayerData> Owner() const { return player.lock(); }
};

/// The window livery given to the collaboration model, as a share code.
extern const char* const kVoskWindowDecal;

}  // namespace cs
