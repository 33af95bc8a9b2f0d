#pragma once
// One car's suspension state in one frame, and its 16-byte form in the online relay packets.
#include "engine/base/maths.h"

namespace cs::Quarlo::Net {
class Packet;
}

namespace cs {

struct SuspensionFrameData {
  float asx = 0;                                 // pitch speed, degrees per second
  float asz = 0;                                 // roll speed, degrees per second
  Vec3 gaccXZ{0};                                // horizontal wheel acceleration; not carried on the wire
  float velocityY = 0;                           // m/s
  Vec3 rearNormal{0, 1, 0};                      // not carried on the wire
  float dlFL = 0, dlFR = 0, dlRL = 0, dlRR = 0;  // damper lengths, metres
  float pyFL = 0, pyFR = 0, pyRL = 0, pyRR = 0;  // world height of each wheel's joint, metres
  bool skyFL = false, skyFR = false, skyRL = false, skyRR = false;

  static constexpr int kWireSize = 16;

  /// Appends the 16 bytes.
  void Encode(Quarlo::Net::Packet& p) const;
  /// Reads the 16 bytes; `rearNormal` becomes up and `gaccXZ` is kept. False, with nothing changed, when
  /// fewer than 16 bytes are left.
  bool Decode(Quarlo::Net::Packet& p);
};

}  // namespace cs
