/*
 * Records the damage state of one car part per frame, plays it back and converts it to and from a
 * byte stream. Each frame in the ring points to a key, which holds health, visibility and
 * deformation, and to a drop pose while the part lies loose. Frames between two damage changes
 * share one key, which keeps memory small and lets playback skip unchanged damage by comparing
 * pointers. WriteRing and ReadFromStream must keep the same field order.
 */
#include "events/replay/damage_part_playback.h"

#include "car/assembly/car_structure.h"
#include "car/assembly/damage_part.h"
#include "engine/base/log.h"
#include "engine/scene/node.h"
#include "events/replay/playback_manager.h"
#include "events/replay/replay_io.h"

#include <algorithm>

namespace cs {
namespace {

constexpr std::size_t kMaxRecordsPerKey = 255;  // the stream's count is one byte
constexpr std::size_t kKeyFrameMinBytes = 6;    // active, hp, count
constexpr std::size_t kSlotMinBytes = 5;        // key index, drop flag
// A position of three floats and a rotation of four: 7 * 4 = 28 bytes.
constexpr std::size_t kDropPoseBytes = std::size_t{7} * 4;

DamagePartPlayback::Ring NewRing() {
  return {std::make_shared<std::vector<DamagePartFrame>>(), PlaybackManager::MAX_FRAMES};
}

}  // namespace

std::shared_ptr<const DamagePartKeyFrame> DamagePartKeyFrame::Record(const DamagePart& part) {
  auto key = std::make_shared<DamagePartKeyFrame>();
  key->hp = part.health;
  key->active = part.GetNode().Active();
  // The deformations are copied, so later hits on the part do not change a key already recorded.
  // Without any, datas stays empty.
  if (part.data && part.data->deforms) key->datas = *part.data->deforms;
  return key;
}

void DamagePartKeyFrame::WriteToStream(ByteWriter& w) const {
  replay_io::WriteBool(w, active);
  w.Write(hp);
  // The cap keeps the count byte and the records in agreement. Without it, 256 records would be
  // announced as 0 and the reader would lose its place in the stream.
  const std::size_t n = datas ? std::min(datas->size(), kMaxRecordsPerKey) : 0;
  w.Write(static_cast<std::uint8_t>(n));
  for (std::size_t i = 0; i < n; ++i) (*datas)[i].EncodeOnline(w);
}

std::shared_ptr<const DamagePartKeyFrame> DamagePartKeyFrame::ReadFromStream(ByteReader& r) {
  auto key = std::make_shared<DamagePartKeyFrame>();
  key->active = replay_io::ReadBool(r);
  key->hp = r.Read<float>();
  const std::size_t n = r.Read<std::uint8_t>();
  if (n > 0) {
    // Checked before the list is allocated, so a short stream is caught before any record is
    // decoded.
    r.Need(n * DamageData::kPackedSize, "damage records");
    key->datas.emplace(n);
    for (DamageData& record : *key->datas) record.DecodeOnline(r);
  }
  return key;
}

std::shared_ptr<const DamagePartDropFrame> DamagePartDropFrame::Record(const DamagePart& part) {
  auto drop = std::make_shared<DamagePartDropFrame>();
  drop->position = part.GetNode().Position();
  drop->rotation = part.GetNode().Rotation();
  return drop;
}

DamagePartPlayback::DamagePartPlayback() : frames(NewRing()) {}

void DamagePartPlayback::Reset(CarStructure& cs, DamagePart& p) {
  structure = cs;
  part = p;
  // Playback has overwritten the part's look, so its saved damage is put back before a new
  // recording starts. The deformations are copied first, so the reset does not work from the list
  // it may be changing.
  if (played) {
    const std::vector<DamageData> saved = p.data && p.data->deforms ? *p.data->deforms : std::vector<DamageData>{};
    p.ResetDamageData(cs, saved, p.data ? p.data->health : p.health);
    played = false;
  }
  // Forgetting both keys makes the next Record take a fresh one and the next DoRender apply its
  // damage even if it was shown before.
  lastRecordedKey.reset();
  lastRenderedKey.reset();
  frames = NewRing();
}

void DamagePartPlayback::Clear() {
  // Only the frames go; the last recorded key stays, so the next frame shares it unless the damage
  // has changed.
  frames = NewRing();
}

void DamagePartPlayback::Record(float /*time*/, DamagePart& dp) {
  DamagePartFrame frame;
  // The first frame takes a key even on an undamaged part. If the changed flag is then up in just
  // one of 600 frames, the ring holds two keys in all.
  if ((dp.data && dp.data->IsDataChanged) || !lastRecordedKey) lastRecordedKey = DamagePartKeyFrame::Record(dp);
  // A pose is stored only while the part is both dropped and visible; otherwise the frame's drop
  // stays null.
  if (dp.IsDroped() && dp.GetNode().Active()) frame.drop = DamagePartDropFrame::Record(dp);
  frame.key = lastRecordedKey;
  frames.Add(frame);
}

void DamagePartPlayback::DoRender(float /*time*/, int i0, int i1, float t) {
  DamagePart* target = part.TryGet();
  CarStructure* car = structure.TryGet();
  if (!target || !car || frames.Count() == 0) return;
  const DamagePartFrame& a = frames.Item(i0);
  const DamagePartFrame& b = frames.Item(i1);
  // Damage is not blended: frame i0 alone decides it. Comparing pointers is enough, because frames
  // with unchanged damage share one key, and it saves applying the deformations again each frame.
  if (a.key && a.key != lastRenderedKey) {
    lastRenderedKey = a.key;
    target->GetNode().SetActive(a.key->active);
    static const std::vector<DamageData> kNone;
    target->PlaybackApplyDamage(*car, a.key->hp, a.key->datas ? *a.key->datas : kNone);
  }
  if (a.drop && target->IsDroped()) {
    // When the next frame has no pose, the part is blended from its pose to the same pose and so
    // stands still.
    const DamagePartDropFrame& to = b.drop ? *b.drop : *a.drop;
    target->PlaybackApplyDrop(a.drop->position, a.drop->rotation, to.position, to.rotation, t);
  }
  played = true;
}

void DamagePartPlayback::WriteRing(ByteWriter& w, const Ring& frames) {
  const auto& slots = frames.InnerList();
  w.Write(frames.Count());
  w.Write(frames.MaxLength());
  w.Write(frames.Head());
  w.Write(frames.Tail());
  replay_io::WriteBool(w, frames.Full());

  // Keys are numbered in storage order; a key that comes back after another (the run wrapping from the last
  // slot to slot 0) is written again.
  std::vector<const DamagePartKeyFrame*> keys;
  std::vector<std::int32_t> indexOfSlot(slots.size(), 0);
  const DamagePartKeyFrame* previous = nullptr;
  for (std::size_t i = 0; i < slots.size(); ++i) {
    const DamagePartKeyFrame* key = slots[i].key.get();
    // Slots with keys A A B B A give the list A, B, A and the indices 0 0 1 1 2. The empty test is
    // needed because a first key that is null would equal the initial previous and never be added,
    // leaving index -1.
    if (keys.empty() || key != previous) keys.push_back(key);
    indexOfSlot[i] = static_cast<std::int32_t>(keys.size()) - 1;
    previous = key;
  }
  w.Write(static_cast<std::int32_t>(keys.size()));
  static const DamagePartKeyFrame kUndamaged;
  // A slot without a key is written as a default key, so the reader gets a valid index for every
  // slot.
  for (const DamagePartKeyFrame* key : keys) (key ? *key : kUndamaged).WriteToStream(w);
  for (std::size_t i = 0; i < slots.size(); ++i) {
    w.Write(indexOfSlot[i]);
    replay_io::WriteBool(w, slots[i].drop != nullptr);
    if (slots[i].drop) {
      replay_io::WriteVec3(w, slots[i].drop->position);
      replay_io::WriteQuat(w, slots[i].drop->rotation);
    }
  }
}

void DamagePartPlayback::ReadFromStream(ByteReader& r, std::int32_t expectedCount) {
  const std::int32_t count = replay_io::ReadCount(r, kSlotMinBytes, "damage frame count");
  // Damage frames are matched to the car's frames by position, so a different count cannot be
  // played and is refused.
  if (count != expectedCount) {
    throw replay_io::BadStream("damage frame count " + std::to_string(count) + " differs from the car's " +
                               std::to_string(expectedCount) + " frames");
  }
  const auto capacity = r.Read<std::int32_t>();
  const auto head = r.Read<std::int32_t>();
  const auto tail = r.Read<std::int32_t>();
  const bool full = replay_io::ReadBool(r);
  const std::int32_t keyCount = replay_io::ReadCount(r, kKeyFrameMinBytes, "damage key frame count");
  std::vector<std::shared_ptr<const DamagePartKeyFrame>> keys;
  keys.reserve(static_cast<std::size_t>(keyCount));
  for (std::int32_t i = 0; i < keyCount; ++i) keys.push_back(DamagePartKeyFrame::ReadFromStream(r));
  // A slot takes at least 5 bytes, so 100 slots need 500 left in the stream before memory is
  // reserved for them. Drop poses come on top and are checked one by one.
  r.Need(static_cast<std::size_t>(count) * kSlotMinBytes, "damage frames");
  auto list = std::make_shared<std::vector<DamagePartFrame>>();
  list->reserve(static_cast<std::size_t>(count));
  for (std::int32_t i = 0; i < count; ++i) {
    const auto keyIndex = r.Read<std::int32_t>();
    if (keyIndex < 0 || keyIndex >= keyCount) {
      const std::string text = "KeyIndex = " + std::to_string(keyIndex);
      Log::Error("{}", text);
      throw replay_io::BadStream(text);
    }
    DamagePartFrame frame;
    // Slots with the same index share one key object again, which DoRender relies on to skip
    // unchanged damage.
    frame.key = keys[static_cast<std::size_t>(keyIndex)];
    if (replay_io::ReadBool(r)) {
      r.Need(kDropPoseBytes, "a drop pose");
      auto drop = std::make_shared<DamagePartDropFrame>();
      drop->position = replay_io::ReadVec3(r);
      drop->rotation = replay_io::ReadQuat(r);
      frame.drop = std::move(drop);
    }
    list->push_back(std::move(frame));
  }
  // The ring is replaced only after everything has been read, so an exception on the way leaves
  // the former frames in place.
  frames = Ring(std::move(list), capacity, head, tail, full);
}

}  // namespace cs
