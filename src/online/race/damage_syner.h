#pragma once
// Carries one car's damage between the members of an online race. The local car's copy queues its dents,
// dropped parts, repairs and quick fixes and writes each into the next two or three relay frames (frames may be
// lost); a remote member's copy reads the same block from that member's frames and applies each event once, in
// order per part. The member (`Player`) owns it for as long as its car is in the race scene. Main thread only.
#include "engine/base/event.h"
#include "engine/scene/ref.h"
#include "wire/damage_data.h"

#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <vector>

namespace cs::Quarlo::Net {
class Packet;
}

namespace cs {
class CarStructure;
class DamagePart;
}  // namespace cs

namespace cs::Online {

class Player;

class DamageSyner {
 public:
  static constexpr int MaxDamageRecords = 5;
  static constexpr int MaxDropRecords = 3;
  static constexpr int DamageRecordSize = 1 + 4 + static_cast<int>(DamageData::kPackedSize);
  static constexpr int DropRecordSize = 1 + 4 + static_cast<int>(DropData::kPackedSize);
  /// The largest block: both counts and every record.
  static constexpr int MaxBlockSize = 2 + MaxDamageRecords * DamageRecordSize + MaxDropRecords * DropRecordSize;
  /// Frames in which a dent is sent, and a drop, repair or quick fix.
  static constexpr int DeformSendTimes = 2;
  static constexpr int DropSendTimes = 3;
  /// Sync id 0 is no part: it carries whole-car repairs and quick fixes.
  static constexpr std::uint8_t RepairSyncId = 0;

  struct SyningDamageData {
    int SendTimes = 0;
    std::uint8_t syncID = 0;
    std::int32_t frame = 0;
    DamageData data;
  };
  struct SyningDropData {
    int SendTimes = 0;
    std::uint8_t syncID = 0;
    std::int32_t frame = 0;
    DropData data;
  };

  explicit DamageSyner(Player& player);
  ~DamageSyner();
  DamageSyner(const DamageSyner&) = delete;
  DamageSyner& operator=(const DamageSyner&) = delete;

  /// Collects the car's parts by sync id; a sender also hears every dent and drop. Both hear repairs.
  void Init(bool sender);
  /// Writes the damage block into the packet; true when drop records were queued.
  bool CollectToSend(Quarlo::Net::Packet& packet);
  /// Reads one damage block at the packet's position and applies what is new. A block that runs past the
  /// packet, holds more records than a sender writes or a non-finite force is skipped whole.
  void PushReceived(Quarlo::Net::Packet& packet);
  void AddRepairMessage();
  void AddTapRepairMessage();
  /// Unhooks the car's events and forgets its parts.
  void Dispose();

  /// The length of a sound damage block starting at `position` and ending by `end`, or none.
  static std::optional<int> CheckBlock(const Quarlo::Net::Packet& packet, int position, int end);

  Player& player() const { return *player_; }
  const std::deque<SyningDamageData>& damageList() const { return damageList_; }
  const std::deque<SyningDropData>& dropList() const { return dropList_; }
  std::size_t PartCount() const { return parts_.size(); }

 private:
  void QueueDamage(std::uint8_t syncId, int sendTimes, const DamageData& data);
  void ApplyDamage(std::uint8_t syncId, const DamageData& data);
  void ApplyDrop(std::uint8_t syncId, const DropData& data);
  static std::int32_t CurrentFrame();

  Player* player_;
  Ref<CarStructure> carStructure;
  std::map<std::uint8_t, Ref<DamagePart>> parts_;
  std::deque<SyningDamageData> damageList_;
  std::deque<SyningDropData> dropList_;
  std::map<std::uint8_t, std::int32_t> receivedDamageMap;
  std::map<std::uint8_t, std::int32_t> receivedDropMap;
  std::vector<Subscription> hooks_;
};

}  // namespace cs::Online
