#pragma once
// One hit on a body part, in the part's own frame, and one part falling off. Owned parts keep their hits
// (saved with the profile); replays and the online damage sync carry them in the forms below.
#include "engine/base/fields.h"
#include "engine/base/maths.h"
#include "wire/byte_stream.h"
#include "wire/packet.h"

#include <memory>

namespace cs {

/// Packet and stream form, 15 bytes: point in millimetres and direction in 1/10000 as int16 (ties to even),
/// then range, damage and scratch times 255 rounded up, one byte each (not limited: callers keep them in 0 … 1).
struct DamageData {
  Vec3 point{0};      // m, part frame
  Vec3 direction{0};  // unit length when made by a hit
  float range = 0;    // m, 0 … 0.5 in practice
  float damage = 0;   // 0 … 1
  float scratch = 0;  // 0 … 1

  static constexpr std::size_t kPackedSize = 15;

  void Fields(FieldVisitor& v) {
    v("point", point);
    v("direction", direction);
    v("range", range);
    v("damage", damage);
    v("scratch", scratch);
  }

  std::shared_ptr<DamageData> Clone() const { return std::make_shared<DamageData>(*this); }
  /// Points and directions within a squared distance of 1e-10, the three strengths exactly equal.
  bool IsEqual(const DamageData& other) const;

  void EncodeOnline(Quarlo::Net::Packet& packet) const;
  void DecodeOnline(Quarlo::Net::Packet& packet);
  void EncodeOnline(ByteWriter& writer) const;
  void DecodeOnline(ByteReader& reader);
};

/// Packet form, 13 bytes: damage times 255 rounded up and limited to 0 … 255, then the force as three floats.
struct DropData {
  float damage = 0;  // of the hit that dropped the part, 0 … 1
  Vec3 force{0};     // world-space impulse on the loose part

  static constexpr std::size_t kPackedSize = 13;

  void Fields(FieldVisitor& v) {
    v("damage", damage);
    v("force", force);
  }

  void EncodeOnline(Quarlo::Net::Packet& packet) const;
  void DecodeOnline(Quarlo::Net::Packet& packet);
};

}  // namespace cs
