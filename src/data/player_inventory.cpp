// The garage slots and the five inventories of the profile.
#include "data/data_manager.h"
#include "data/player_data.h"
#include "engine/base/log.h"

#include <algorithm>

namespace cs {
namespace {

// Indexed by the number of slots already owned, not by the slot being bought.
constexpr int kSlotGold[] = {10, 15, 20, 25, 30, 40, 50};
constexpr int kSlotGoldAfter = 50;

// Compares pointers, so two parts with the same path count as different items. A list without a
// value contains nothing.
template <class T>
bool ListContains(const std::optional<std::vector<std::shared_ptr<T>>>& list, const std::shared_ptr<T>& item) {
  return list && std::find(list->begin(), list->end(), item) != list->end();
}

// Creates the list on first use and returns true only when the item was added. Null is refused
// silently and a pointer already in the list with a log line. In both cases nothing changes, and
// the callers rely on the result before they reset a position or raise an event.
template <class T>
bool Put(std::optional<std::vector<std::shared_ptr<T>>>& list, const std::shared_ptr<T>& item, const char* typeName) {
  if (!item) return false;
  if (ListContains(list, item)) {
    Log::Error("Runtime Error, already contained in inventory : {}", typeName);
    return false;
  }
  if (!list) list.emplace();
  list->push_back(item);
  item->equiped = false;
  return true;
}

// Erases the one entry with this pointer and keeps the order of the rest. Both failures return
// false, but only a list without a value is logged; an item that isn't in the list is not.
template <class T>
bool Remove(std::optional<std::vector<std::shared_ptr<T>>>& list, const std::shared_ptr<T>& item,
            const char* typeName) {
  if (!list) {
    Log::Error("Runtime Error, inventory null : {}", typeName);
    return false;
  }
  const auto found = std::find(list->begin(), list->end(), item);
  if (found == list->end()) return false;
  list->erase(found);
  return true;
}

// Copies the pointers, not the items. Callers may sort or shorten the result without touching the
// inventory, but a change to an item shows in both.
template <class T>
std::vector<std::shared_ptr<T>> Copy(std::optional<std::vector<std::shared_ptr<T>>>& list) {
  if (!list) list.emplace();
  return *list;
}

}  // namespace

std::shared_ptr<CarData> PlayerData::mainCar() const {
  // A negative saved index gives no car, like one beyond the slots.
  if (mainIndex < 0 || mainIndex >= carport || mainIndex >= static_cast<int>(cars.size())) return nullptr;
  return cars[static_cast<std::size_t>(mainIndex)];
}

int PlayerData::CarCount() const {
  return static_cast<int>(std::count_if(cars.begin(), cars.end(), [](const auto& car) { return !IsNullCar(car); }));
}

// Checks the range first, so any slot number may be passed, including a negative one or one past
// the end.
bool PlayerData::HasCar(int slot) const {
  return slot >= 0 && slot < static_cast<int>(cars.size()) && !IsNullCar(cars[static_cast<std::size_t>(slot)]);
}

// Turns the blank record of a loaded empty slot into null, so callers need just one test. Slots at
// or beyond carport also give null.
std::shared_ptr<CarData> PlayerData::GetCar(int slot) const {
  if (slot < 0 || slot >= carport || slot >= static_cast<int>(cars.size())) return nullptr;
  const auto& car = cars[static_cast<std::size_t>(slot)];
  return IsNullCar(car) ? nullptr : car;
}

// Looks for this very object, so a second car of the same model is not taken for it. Returns -1
// for null or a car outside the garage.
int PlayerData::GetCarIndex(const std::shared_ptr<CarData>& car) const {
  if (!car) return -1;
  const auto found = std::find(cars.begin(), cars.end(), car);
  return found == cars.end() ? -1 : static_cast<int>(found - cars.begin());
}

// Both names are put in upper case first, so "abc" and "ABC" count as the same model.
int PlayerData::HasCarCount(const std::string& modelName) const {
  const std::string wanted = ToUpperAscii(modelName);
  int count = 0;
  for (int slot = 0; slot < carport && slot < static_cast<int>(cars.size()); ++slot) {
    const auto& car = cars[static_cast<std::size_t>(slot)];
    if (!IsNullCar(car) && ToUpperAscii(car->modelName) == wanted) ++count;
  }
  return count;
}

// Picks the lowest slot that holds a car. HasCar also guards the case where cars is shorter than
// carport. With no car at all, mainIndex keeps its value and the result is -1.
int PlayerData::SetFirstAsMain() {
  for (int slot = 0; slot < carport; ++slot) {
    if (HasCar(slot)) {
      mainIndex = slot;
      return slot;
    }
  }
  Log::Error("No car!");
  return -1;
}

// Puts the car in the lowest empty slot and returns that slot: with carport 3 and cars in slots 0
// and 2, it returns 1. A null car, one already in the garage or a full garage gives -1 and changes
// nothing.
int PlayerData::AddCar(const std::shared_ptr<CarData>& car) {
  if (!car) return -1;
  if (GetCarIndex(car) >= 0) {
    Log::Error("The car is already in list : {}", car->carName);
    return -1;
  }
  if (CarCount() >= carport) {
    Log::Error("The carport is full {}/{}", CarCount(), carport);
    return -1;
  }
  for (int slot = 0; slot < carport && slot < static_cast<int>(cars.size()); ++slot) {
    if (IsNullCar(cars[static_cast<std::size_t>(slot)])) {
      cars[static_cast<std::size_t>(slot)] = car;
      // Hands the car this profile as its owner, which needs the profile to be held by a
      // shared_ptr.
      car->InitRuntime(shared_from_this());
      return slot;
    }
  }
  car->InitRuntime(shared_from_this());
  return -1;
}

bool PlayerData::RemoveCar(const std::shared_ptr<CarData>& car) {
  const int slot = GetCarIndex(car);
  if (slot < 0) return false;
  // Empties the slot instead of erasing it, so the other cars keep their slot numbers.
  cars[static_cast<std::size_t>(slot)] = nullptr;
  return true;
}

// Swaps the two slots, so a car in the target moves to the old place and an empty target simply
// leaves the old slot empty: moving A from slot 0 to 2 turns [A, null, B] into [B, null, A].
// Moving a car to its own slot returns false.
bool PlayerData::MoveCar(const std::shared_ptr<CarData>& car, int slot) {
  const int from = GetCarIndex(car);
  if (from < 0 || slot == from || slot < 0 || slot >= carport || slot >= static_cast<int>(cars.size())) return false;
  std::swap(cars[static_cast<std::size_t>(from)], cars[static_cast<std::size_t>(slot)]);
  return true;
}

void PlayerData::AddCarport(int count) {
  if (count <= 0) {
    Log::Error("Can't add : {}", count);
    return;
  }
  // The new slots start as null. Taking carport from the new size brings the two back in step: 2
  // slots and a count of 3 give 5 for both. The event comes last so that listeners see the final
  // number.
  cars.resize(cars.size() + static_cast<std::size_t>(count));
  carport = static_cast<std::int32_t>(cars.size());
  carportChanged.Invoke();
}

// With 1 slot owned the next costs 15 gold, with 6 it costs 50, and from 7 on kSlotGoldAfter
// applies.
int PlayerData::GetBuySlotGold() const {
  if (carport >= 0 && carport < static_cast<int>(std::size(kSlotGold))) return kSlotGold[carport];
  return kSlotGoldAfter;
}

// The position is cleared only when the part was really added, so a refused item, which may be
// null, is never touched.
void PlayerData::PutInventory(const std::shared_ptr<PartData>& item) {
  if (Put(inventory, item, "PartData")) item->equipedPosition = PositionType::NA;
}
void PlayerData::PutInventory(const std::shared_ptr<RimData>& item) {
  if (!Put(rimInventory, item, "RimData")) return;
  item->equipedPosition = PositionType::NA;
  // Raised last, so listeners find the rim in the list with its flag and position already cleared.
  rimInventoryChanged.Invoke();
}
// Put does all the work here, as for engines and kits: it clears the equiped flag, and no position
// is reset.
void PlayerData::PutInventory(const std::shared_ptr<TireData>& item) {
  Put(tireInventory, item, "TireData");
}
void PlayerData::PutInventory(const std::shared_ptr<EngineData>& item) {
  Put(engineInventory, item, "EngineData");
}
void PlayerData::PutInventory(const std::shared_ptr<IntakeKitData>& item) {
  Put(kitInventory, item, "IntakeKitData");
}

bool PlayerData::ConstainsInventory(const std::shared_ptr<PartData>& item) const {
  return ListContains(inventory, item);
}
bool PlayerData::ConstainsInventory(const std::shared_ptr<RimData>& item) const {
  return ListContains(rimInventory, item);
}
bool PlayerData::ConstainsInventory(const std::shared_ptr<TireData>& item) const {
  return ListContains(tireInventory, item);
}
bool PlayerData::ConstainsInventory(const std::shared_ptr<EngineData>& item) const {
  return ListContains(engineInventory, item);
}
bool PlayerData::ConstainsInventory(const std::shared_ptr<IntakeKitData>& item) const {
  return ListContains(kitInventory, item);
}

// Matches by path instead of by pointer, so any copy of the item will do. It looks through parts,
// rims, engines and kits; tires are not searched.
bool PlayerData::ConstainsInventory(const std::string& path) const {
  const auto has = [&](const auto& list) {
    return list &&
           std::any_of(list->begin(), list->end(), [&](const auto& item) { return item && item->path == path; });
  };
  return has(inventory) || has(rimInventory) || has(engineInventory) || has(kitInventory);
}

bool PlayerData::RemoveInventory(const std::shared_ptr<PartData>& item) {
  return Remove(inventory, item, "PartData");
}
bool PlayerData::RemoveInventory(const std::shared_ptr<RimData>& item) {
  // The result is kept so that the event can follow the removal, and listeners then read the list
  // without the rim.
  const bool removed = Remove(rimInventory, item, "RimData");
  rimInventoryChanged.Invoke();
  return removed;
}
bool PlayerData::RemoveInventory(const std::shared_ptr<TireData>& item) {
  return Remove(tireInventory, item, "TireData");
}
bool PlayerData::RemoveInventory(const std::shared_ptr<EngineData>& item) {
  return Remove(engineInventory, item, "EngineData");
}
bool PlayerData::RemoveInventory(const std::shared_ptr<IntakeKitData>& item) {
  return Remove(kitInventory, item, "IntakeKitData");
}

// Adds parts in inventory order until the list holds maxCount entries: with 1 already in it and a
// limit of 4, at most 3 are added. excludes holds pointers, so leaving out one part still lets
// another with the same path in. It may be null.
PlayerData::PartList& PlayerData::GetInventoryPartsOfPath(PartList& list, const std::string& path, int maxCount,
                                                          const std::set<std::shared_ptr<PartData>>* excludes) const {
  if (!inventory) return list;
  for (const auto& part : *inventory) {
    if (static_cast<int>(list.size()) >= maxCount) break;
    if (part && part->path == path && !(excludes && excludes->contains(part))) list.push_back(part);
  }
  return list;
}

PlayerData::RimList& PlayerData::GetInventoryRimsOfPath(RimList& list, const std::string& path, int maxCount,
                                                        const std::set<std::shared_ptr<RimData>>* excludes) const {
  if (!rimInventory) return list;
  for (const auto& rim : *rimInventory) {
    if (static_cast<int>(list.size()) >= maxCount) break;
    if (rim && rim->path == path && !(excludes && excludes->contains(rim))) list.push_back(rim);
  }
  return list;
}

// Works like GetInventoryRimsOfPath, but CompareRim decides the match in place of the path alone.
PlayerData::RimList& PlayerData::GetInventoryRimsOfData(RimList& list, const RimData& wanted, int maxCount,
                                                        const std::set<std::shared_ptr<RimData>>* excludes) const {
  if (!rimInventory) return list;
  for (const auto& rim : *rimInventory) {
    if (static_cast<int>(list.size()) >= maxCount) break;
    if (rim && wanted.CompareRim(rim.get()) && !(excludes && excludes->contains(rim))) list.push_back(rim);
  }
  return list;
}

// Here excludes holds paths, so naming one leaves out every copy of that part. There is no limit,
// and several copies of a part in the suit are all added.
PlayerData::PartList& PlayerData::GetInventoryPartsOfSuit(PartList& list, const Suit& suit,
                                                          const std::set<std::string>& excludes) const {
  if (!inventory) return list;
  for (const auto& part : *inventory) {
    if (part && !excludes.contains(part->path) && suit.ContainsPart(part->path)) list.push_back(part);
  }
  return list;
}

// Adds at most one part for the given path and one for its twin. What the player doesn't own is
// left out, so callers can't count on two entries. Without a database, just the first half is
// done.
PlayerData::PartList& PlayerData::GetInventoryPartsOfPair(PartList& list, const PartDefine& partDefine) const {
  if (auto part = GetInventoryPartOfPath(partDefine.path)) list.push_back(part);
  const TXDatabase* database = DataManager::Database();
  if (!database) return list;
  if (auto twin = database->pair().GetPair(partDefine)) {
    if (auto part = GetInventoryPartOfPath(*twin)) list.push_back(part);
  }
  return list;
}

// Returns the earliest match in the list, or null if there is none.
std::shared_ptr<PartData> PlayerData::GetInventoryPartOfPath(const std::string& path) const {
  if (!inventory) return nullptr;
  for (const auto& part : *inventory) {
    if (part && part->path == path) return part;
  }
  return nullptr;
}

PlayerData::PartList PlayerData::GetInventoryParts(const std::string& modelName, PartType type,
                                                   PositionType position) const {
  PartList list;
  if (!inventory) return list;
  const TXDatabase* database = DataManager::Database();
  if (!database) return list;
  for (const auto& part : *inventory) {
    // ContainsPart must come before the lookup below, whose result is used without a null test. A
    // part with a path the database doesn't know is skipped.
    if (!part || !database->ContainsPart(part->path) || part->type() != type) continue;
    const PartDefine* define = database->GetPartDefine(part->path);
    if (define->IsSuitForModel(modelName) && define->IsSuitForPlug(position)) list.push_back(part);
  }
  return list;
}

// Fitted parts come first, followed by the spare ones that suit the car's model and the position.
PlayerData::PartList PlayerData::GetEquiptAndInventoryParts(const CarData& car, PartType type,
                                                            PositionType position) const {
  PartList list = car.GetParts(type, position);
  for (auto& part : GetInventoryParts(car.modelName, type, position)) list.push_back(std::move(part));
  return list;
}

// Adds the whole rim inventory after the car's own rims, with no filter by model.
PlayerData::RimList PlayerData::GetEquiptAndInventoryRims(const CarData& car) const {
  RimList list = car.GetRims();
  if (rimInventory) list.insert(list.end(), rimInventory->begin(), rimInventory->end());
  return list;
}

std::vector<std::shared_ptr<TireData>> PlayerData::GetEquiptAndInventoryTires(const CarData& car) const {
  // Entry 0 is the tire on the car, or null if it has none, so the result is never empty.
  std::vector<std::shared_ptr<TireData>> list{car.tire};
  if (tireInventory) list.insert(list.end(), tireInventory->begin(), tireInventory->end());
  return list;
}

std::vector<std::shared_ptr<EngineData>> PlayerData::GetInventoryEngines(const std::string& modelName) const {
  std::vector<std::shared_ptr<EngineData>> list;
  if (!engineInventory) return list;
  for (const auto& engine : *engineInventory) {
    if (engine && engine->IsSuitForModel(modelName)) list.push_back(engine);
  }
  return list;
}

// Entry 0 is the car's engine, which may be null; the spare engines that suit the model follow.
std::vector<std::shared_ptr<EngineData>> PlayerData::GetEquiptAndInventoryEngines(const CarData& car) const {
  std::vector<std::shared_ptr<EngineData>> list{car.engine};
  for (auto& engine : GetInventoryEngines(car.modelName)) list.push_back(std::move(engine));
  return list;
}

// A kit fits only the engine definition it belongs to, compared by pointer. A null definition
// gives an empty list.
std::vector<std::shared_ptr<IntakeKitData>> PlayerData::GetInventoryIntakeKits(const EngineDefine* engineDefine) const {
  std::vector<std::shared_ptr<IntakeKitData>> list;
  if (!kitInventory) return list;
  for (const auto& kit : *kitInventory) {
    if (kit && engineDefine && kit->engineDef() == engineDefine) list.push_back(kit);
  }
  return list;
}

// Entry 0 is the kit on the car's engine, or null. Without an engine the result is that single
// null entry, because no definition means no matching kits.
std::vector<std::shared_ptr<IntakeKitData>> PlayerData::GetEquiptAndInventoryIntakeKits(const CarData& car) const {
  std::vector<std::shared_ptr<IntakeKitData>> list{car.engine ? car.engine->intakeKit : nullptr};
  for (auto& kit : GetInventoryIntakeKits(car.engine ? car.engine->def() : nullptr)) list.push_back(std::move(kit));
  return list;
}

PlayerData::RimList PlayerData::GetInventoryRims() {
  return Copy(rimInventory);
}
std::vector<std::shared_ptr<TireData>> PlayerData::GetInventoryTires() {
  return Copy(tireInventory);
}
std::vector<std::shared_ptr<EngineData>> PlayerData::GetInventoryEngines() {
  return Copy(engineInventory);
}
std::vector<std::shared_ptr<IntakeKitData>> PlayerData::GetKitInventory() {
  return Copy(kitInventory);
}

// Adds the buy prices of the five inventories and of the cars. Lists without a value, null items
// and empty slots add nothing, so it can be called on a profile that has never stored an item.
Price PlayerData::CountOwnsTotalValue() const {
  Price total;
  const auto add = [&](const auto& list) {
    if (!list) return;
    for (const auto& item : *list) {
      if (item) total = total + item->GetBuyPrice();
    }
  };
  add(inventory);
  add(rimInventory);
  add(tireInventory);
  add(engineInventory);
  add(kitInventory);
  for (const auto& car : cars) {
    if (!IsNullCar(car)) total = total + car->GetBuyPrice(false);
  }
  return total;
}

}  // namespace cs
