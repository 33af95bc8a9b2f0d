#pragma once
// A car's visible state in one frame (replays, online cars), and the full snapshot the AI's look-ahead saves
// and restores around its trial steps.
#include "car/dynamics/drive_data.h"
#include "car/dynamics/ground_type.h"
#include "car/dynamics/suspension_frame_data.h"
#include "engine/base/maths.h"

#include <array>
#include <cstdint>
#include <optional>

namespace cs::Quarlo::Net {
class Packet;
}

namespace cs {

struct FrameData {
  float time = 0;
  DriveData dv;
  Vec3 position{0};
  Quat rotation{0, 0, 0, 0};
  Vec3 moveDirection{0};
  float speed = 0;
  float frontWheelAngle = 0;  // −65 … 65 degrees
  std::int16_t rpm = 0;
  std::uint8_t ratio = 0;
  std::uint8_t turbo = 0;
  std::int32_t gear = 0;  // 0 in neutral; −1 … 6 survive the byte form
  GroundType groundType = GroundType::Normal;
  bool isTurboBlow = false;
  bool throttlePedal = false;
  bool toggleDrift = false;
  bool offline = false;
  bool grounded = false;
  bool isBurnOut = false;
  bool isNeutral = false;
  bool dFLinSky = false, dFRinSky = false, dRLinSky = false, dRRinSky = false;
  Vec2 gforce{0};  // −2 … 2 survive the byte form
  float lightUpRatio = 0;
  std::int32_t lightType = 0;
  std::int32_t lightHazardMode = 0;
  bool isFullLocked = false;
  bool isFrontAtTheEdge = false;
  float dlFL = 0, dlFR = 0, dlRL = 0, dlRR = 0;  // damper lengths 0.32 … 0.86
  bool idle = false;

  static constexpr int kSize = 52;
  static constexpr int kSizeWithExtra = 57;

  const std::optional<SuspensionFrameData>& suspensionFrame() const { return suspensionFrame_; }
  void suspensionFrame(std::optional<SuspensionFrameData> frame) { suspensionFrame_ = frame; }

  /// Appends the byte form; `extra` adds the four damper lengths and the idle flag.
  void Encode(Quarlo::Net::Packet& wr, float ptime, bool extra) const;
  /// Reads the byte form into this record. A record that is cut short, holds a non-finite number or a rotation
  /// of no length is refused whole: false, the record unchanged and the read position where it was.
  bool Decode(Quarlo::Net::Packet& rd, bool extra);

  static FrameData& Lerp(const FrameData& f0, const FrameData& f1, FrameData& o, float t);
  /// Every field but `time`.
  static FrameData& SetTo(const FrameData& f1, FrameData& o);
  /// Moves o's wheel angle, damper lengths and headlight ratio half way back toward f.
  static FrameData& LerpDetails(const FrameData& f, FrameData& o);

 private:
  std::optional<SuspensionFrameData> suspensionFrame_;
};

/// Everything a look-ahead changes: the controller's pose and state and the player model's state.
struct PredictFrameData {
  DriveData dv;
  Vec3 position{0};
  Quat rotation{0, 0, 0, 0};
  Vec3 moveDirection{0};
  float speed = 0;
  float rpm = 0;
  int gear = 0;
  bool toggleDrift = false;
  float frontWheelAngle = 0;
  bool grounded = false;
  Vec3 extraVelocity{0};
  float rpmRate = 0;
  float score_path = 0, score_speed = 0, score_angle = 0, score_extra = 0, score_moveDir = 0;
  Vec3 cmVelocity{0};
  float steeringNow = 0;
  bool rearSlipRate = false;  // the model was drifting
  float tireGrip = 10;
  float GforceRight = 0, GforceForward = 0, driftAngle = 0, rotateSpeed = 0;
  float justStartDrifting = 0, justStartDriftingRotateSpeed = 0;
  bool justBrake = false;
  float cDSteerSpeed = 0, cDSteerSpeed2 = 0, steeringAngle = 0, steerFactor = 0, justEndDrifting = 0;
  bool isFrontAtTheEdge = false, toStraight = false;
  float toStraightSteering = 0, toStraightJustEndTimer = 0, maxRotateSpeedExtra = 0, steerCenterTimer = 0;
  bool handbrakeInitial = false;
  std::array<float, 5> steerInputArray{};
  float steerInputArrayTimer = 0, SumDeltaSteerInput = 0;
  float extraSteerLeftFootBraking = 0, extraSteerSpeedLeftFootBraking = 0, leftFootBrakingTimer = 0;
  float throttleInput = 0, throttleInputDelta = 0, brakeInput = 0, brakeInputDelta = 0;
};

}  // namespace cs
