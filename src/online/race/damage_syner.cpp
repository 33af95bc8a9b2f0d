/*
 * Queues a car's damage events and packs them into relay frames, and on the receiving end checks,
 * decodes and applies such blocks. Init binds to the player's car and hooks its events; the hooks
 * fill two queues, which CollectToSend drains over several frames. PushReceived runs the other
 * way: CheckBlock measures the block, TakeIfNewer discards repeats by sync id and frame number,
 * and ApplyDamage or ApplyDrop changes the car. Init needs the player's car to exist already.
 */
#include "online/race/damage_syner.h"

#include "car/assembly/car_structure.h"
#include "car/assembly/damage_part.h"
#include "car/dynamics/drift_car_v4.h"
#include "data/car_data.h"
#include "engine/base/clock.h"
#include "engine/base/log.h"
#include "engine/scene/node.h"
#include "online/player.h"
#include "wire/packet.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace cs::Online {
namespace {

// ApplyDamage takes range 0 for a full repair, so this record leaves range alone and sets damage,
// which keeps it apart from the quick fix below.
DamageData RepairRecord() {
  DamageData data;
  data.damage = 1;
  return data;
}

DamageData QuickFixRecord() {
  DamageData data;
  data.range = 1;
  return data;
}

/// Writes up to `limit` records, oldest first; each one sent its last time leaves the queue.
template <class Record>
void WriteRecords(Quarlo::Net::Packet& packet, std::deque<Record>& queue, int limit) {
  // With 7 dents queued and a limit of 5, the first 5 go out in this packet and again in the next;
  // having used both sends they are erased, and the last 2 follow in the third.
  const int count = std::min(static_cast<int>(queue.size()), limit);
  packet.Write(static_cast<std::uint8_t>(count));
  for (int i = 0; i < count; ++i) {
    Record& record = queue[static_cast<std::size_t>(i)];
    packet.Write(record.syncID);
    packet.Write(record.frame);
    record.data.EncodeOnline(packet);
    --record.SendTimes;
  }
  const auto sent = queue.begin() + count;
  queue.erase(std::remove_if(queue.begin(), sent, [](const Record& r) { return r.SendTimes <= 0; }), sent);
}

/// True when the record is newer than the last one applied for its sync id, which it then becomes.
bool TakeIfNewer(std::map<std::uint8_t, std::int32_t>& received, std::uint8_t syncId, std::int32_t frame) {
  // The repeats of one event carry the same frame, so after frame 120 is taken, further copies of
  // 120 and a late 119 are refused.
  const auto it = received.find(syncId);
  if (it != received.end() && it->second >= frame) return false;
  received[syncId] = frame;
  return true;
}

}  // namespace

DamageSyner::DamageSyner(Player& player) : player_(&player) {}

DamageSyner::~DamageSyner() {
  Dispose();
}

std::int32_t DamageSyner::CurrentFrame() {
  return static_cast<std::int32_t>(Clock::Current().FrameCount());
}

// Starts with Dispose so that a second call does not hook the same events twice. A player without
// a car is left with no parts and no hooks.
void DamageSyner::Init(bool sender) {
  Dispose();
  DriftCarV4* car = player_->car.TryGet();
  CarStructure* structure = car ? car->GetNode().Get<CarStructure>() : nullptr;
  if (!structure) {
    Log::Warning("{} has no car whose damage could be synchronised", player_->name);
    return;
  }
  carStructure = *structure;
  for (DamagePart* part : structure->GetRootDamageParts()) {
    if (!part) continue;
    parts_[part->syncID()] = *part;
    if (!sender) continue;
    hooks_.push_back(part->OnDeformed.Add(
        [this](DamagePart& p, const DamageData& data) { QueueDamage(p.syncID(), DeformSendTimes, data); }));
    hooks_.push_back(part->OnDropeed.Add([this](DamagePart& p, const DropData& data) {
      dropList_.push_back({DropSendTimes, p.syncID(), CurrentFrame(), data});
    }));
  }
  hooks_.push_back(structure->OnRepair.Add([this] { AddRepairMessage(); }));
  hooks_.push_back(structure->OnTapRepair.Add([this] { AddTapRepairMessage(); }));
}

// Stamps the frame of the event, not of the sending, so its copies match and TakeIfNewer can drop
// the repeats.
void DamageSyner::QueueDamage(std::uint8_t syncId, int sendTimes, const DamageData& data) {
  damageList_.push_back({sendTimes, syncId, CurrentFrame(), data});
}

void DamageSyner::AddRepairMessage() {
  QueueDamage(RepairSyncId, DropSendTimes, RepairRecord());
}

void DamageSyner::AddTapRepairMessage() {
  QueueDamage(RepairSyncId, DropSendTimes, QuickFixRecord());
}

bool DamageSyner::CollectToSend(Quarlo::Net::Packet& packet) {
  WriteRecords(packet, damageList_, MaxDamageRecords);
  // Read before writing, since a drop on its last send leaves the queue there and would no longer
  // count.
  const bool hadDrops = !dropList_.empty();
  WriteRecords(packet, dropList_, MaxDropRecords);
  return hadDrops;
}

// Walks the block without moving the packet's position: a count byte, the damage records, a second
// count byte, the drop records. An empty block is therefore 2 bytes long.
std::optional<int> DamageSyner::CheckBlock(const Quarlo::Net::Packet& packet, int position, int end) {
  end = std::min(end, packet.Length());
  const auto* bytes = packet.data.data();
  int at = position;
  if (at < 0 || at >= end) return std::nullopt;
  const int damageCount = bytes[at++];
  // The extra 1 reserves the drop count byte, which is read next without another bounds check.
  if (damageCount > MaxDamageRecords || end - at < damageCount * DamageRecordSize + 1) return std::nullopt;
  at += damageCount * DamageRecordSize;
  const int dropCount = bytes[at++];
  if (dropCount > MaxDropRecords || end - at < dropCount * DropRecordSize) return std::nullopt;
  for (int i = 0; i < dropCount; ++i) {
    // The force follows the sync id, the frame and the damage byte.
    const int force = at + i * DropRecordSize + 6;
    for (int axis = 0; axis < 3; ++axis) {
      float value;
      std::memcpy(&value, bytes + force + static_cast<std::ptrdiff_t>(axis) * 4, sizeof value);
      if (!std::isfinite(value)) return std::nullopt;
    }
  }
  return at + dropCount * DropRecordSize - position;
}

void DamageSyner::PushReceived(Quarlo::Net::Packet& packet) {
  // Checked before anything is applied, so the reads below stay inside the packet; on failure the
  // position stays put.
  if (!CheckBlock(packet, packet.Position, packet.Length())) {
    Log::Warning("Skipped a damage block from {} that does not hold what it announces", player_->name);
    return;
  }
  const int damageCount = packet.ReadByte();
  for (int i = 0; i < damageCount; ++i) {
    const std::uint8_t syncId = packet.ReadByte();
    const std::int32_t frame = packet.ReadInt32();
    DamageData data;
    // Decoded even if the record turns out to be a repeat, because the next one starts where this
    // one ends.
    data.DecodeOnline(packet);
    if (TakeIfNewer(receivedDamageMap, syncId, frame)) ApplyDamage(syncId, data);
  }
  const int dropCount = packet.ReadByte();
  for (int i = 0; i < dropCount; ++i) {
    const std::uint8_t syncId = packet.ReadByte();
    const std::int32_t frame = packet.ReadInt32();
    DropData data;
    data.DecodeOnline(packet);
    if (TakeIfNewer(receivedDropMap, syncId, frame)) ApplyDrop(syncId, data);
  }
}

void DamageSyner::ApplyDamage(std::uint8_t syncId, const DamageData& data) {
  const auto part = parts_.find(syncId);
  if (part != parts_.end()) {
    if (DamagePart* p = part->second.TryGet()) p->ApplyDataMsg(&data, nullptr);
    return;
  }
  CarStructure* structure = carStructure.TryGet();
  // Only sync id 0 repairs: a part this copy of the car lacks must not repair it.
  if (syncId != RepairSyncId || !structure) {
    Log::Warning("Can not find synID : {}", syncId);
    return;
  }
  const auto& carData = structure->data();
  // Range 0 is a full repair, another range with damage 0 a quick fix, and anything else changes
  // nothing.
  if (data.range == 0) {
    structure->CollectDropedParts(false);
    if (carData) carData->Repair();
    structure->ClearDeforms();
  } else if (data.damage == 0) {
    structure->CollectDropedParts(false);
    if (carData) carData->TapRepair();
    structure->TapRepair();
  } else {
    Log::Warning("Can not find synID : {}", syncId);
  }
}

void DamageSyner::ApplyDrop(std::uint8_t syncId, const DropData& data) {
  const auto part = parts_.find(syncId);
  DamagePart* p = part != parts_.end() ? part->second.TryGet() : nullptr;
  if (!p) {
    Log::Warning("Can not find synID : {}", syncId);
    return;
  }
  p->ApplyDataMsg(nullptr, &data);
}

// The hooks capture this, so they must go before the object does. Queued records and the received
// frame maps are kept.
void DamageSyner::Dispose() {
  for (Subscription& hook : hooks_) hook.Unsubscribe();
  hooks_.clear();
  parts_.clear();
  carStructure.Reset();
}

}  // namespace cs::Online
