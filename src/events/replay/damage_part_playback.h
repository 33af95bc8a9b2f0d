#pragma once
// The replay track of one damageable body part: a ring of per-tick frames, index-aligned with its car's frame
// ring, each pointing to a shared key frame of the part's health and damage records, and carrying the part's
// world pose while it lies dropped on the road. A replay re-applies the key frames, so dents appear, drop off
// and are undone with the play position.
#include "core/circle_list.h"
#include "engine/base/maths.h"
#include "engine/scene/ref.h"
#include "wire/byte_stream.h"
#include "wire/damage_data.h"

#include <memory>
#include <optional>
#include <vector>

namespace cs {

class CarStructure;
class DamagePart;

/// The part's state at a change: never changed once taken, and shared by every tick until the next change.
struct DamagePartKeyFrame {
  bool active = true;  // the part's object was shown
  float hp = 100;
  /// Copies of the part's damage records; none when the part had no list.
  std::optional<std::vector<DamageData>> datas;

  static std::shared_ptr<const DamagePartKeyFrame> Record(const DamagePart& part);
  /// At most 255 records: the count is one byte.
  void WriteToStream(ByteWriter& w) const;
  static std::shared_ptr<const DamagePartKeyFrame> ReadFromStream(ByteReader& r);
};

/// World pose of a dropped part in one tick.
struct DamagePartDropFrame {
  Vec3 position{0};
  Quat rotation = glm::identity<Quat>();

  static std::shared_ptr<const DamagePartDropFrame> Record(const DamagePart& part);
};

struct DamagePartFrame {
  std::shared_ptr<const DamagePartKeyFrame> key;    // never none in a recorded frame
  std::shared_ptr<const DamagePartDropFrame> drop;  // none while attached
};

/// Owned by its car's Playback, one per damage part in ascending sync-id order.
class DamagePartPlayback {
 public:
  using Ring = CircleList<DamagePartFrame>;

  Ref<CarStructure> structure;
  Ref<DamagePart> part;
  Ring frames;
  /// The track has rendered into the part since the last reset.
  bool played = false;
  std::shared_ptr<const DamagePartKeyFrame> lastRecordedKey;
  std::shared_ptr<const DamagePartKeyFrame> lastRenderedKey;

  DamagePartPlayback();

  /// Binds the part; a part a replay has shown gets its saved damage back first.
  void Reset(CarStructure& cs, DamagePart& p);
  /// A new empty ring: a save being written may still read the old one.
  void Clear();
  /// One tick: a new key frame when the part's data changed, a drop pose while it lies dropped and shown. The
  /// part's changed mark is left for the car to clear once all its pieces have recorded (pieces share a record).
  void Record(float time, DamagePart& dp);
  /// Shows the pair of ticks i0, i1 (ring indices from the oldest) at factor t.
  void DoRender(float time, int i0, int i1, float t);

  void WriteToStream(ByteWriter& w) const { WriteRing(w, frames); }
  /// The damage-part block of a ring.
  static void WriteRing(ByteWriter& w, const Ring& frames);
  /// Fails unless the ring holds `expectedCount` frames (it must stay aligned with its car's frames).
  void ReadFromStream(ByteReader& r, std::int32_t expectedCount);
};

}  // namespace cs
