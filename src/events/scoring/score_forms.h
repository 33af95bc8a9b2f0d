#pragma once
// The results of drift events: one form per zone of a run, one per run, and the touge and gymkhana results.
#include "engine/scene/ref.h"
#include "events/course/big_fail.h"
#include "events/course/path_point.h"

#include <algorithm>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace cs {

class TouchAndGo;
class ClippingZone;
class ClippingPoint;

/// Why a zone scores nothing.
enum class SegmentFailType : std::int32_t {
  NotFail = 0,
  HitWall = 1,
  Straighten = 2,
  Daccel = 3,
  OppositeDrift = 4,
  BigFail = 5,
};

struct SegmentScore;
struct CircuitScore;

/// One zone of a leader run, in points; costs are negative. Shared by the zone, the run form and the HUD item.
struct SegmentScoreForm {
  static constexpr float kBasicScore = 5;  // points credited to a zone that was never driven

  std::int32_t zoneIndex = 0;
  std::int32_t zoneCount = 0;
  ZoneType zoneType = ZoneType::None;
  bool hasClippingZone = false;
  bool hasClippingPoint = false;
  bool hasTouchAndGo = false;
  float speed = 0;
  float angle = 0;
  float fluency = 0;
  float maxSpeed = 0;
  float perfectTransition = 0;
  float clippingZone = 0;
  float clippingPoint = 0;
  float touchAndGo = 0;
  std::vector<Ref<TouchAndGo>> tag;  // empty when the zone has none
  std::vector<Ref<ClippingZone>> cpz;
  std::vector<Ref<ClippingPoint>> cpp;
  float deaccel = 0;
  float oneWheelOut = 0;
  float twoWheelOut = 0;
  float threeWheelOut = 0;
  float fourWheelOut = 0;
  SegmentFailType failType = SegmentFailType::NotFail;
  bool past = false;
  bool madeBasic = false;
  float _avgSpeed = 0;  // km/h
  float _maxSpeed = 0;  // km/h

  /// The zone's score: 0 when failed, never below 0.
  float Total() const;
  float wheelsOut() const { return oneWheelOut + twoWheelOut + threeWheelOut + fourWheelOut; }
  bool failed() const { return failType != SegmentFailType::NotFail; }
  void SetFailed(SegmentFailType sft) { failType = sft; }
  float MakeBasicScore();
  SegmentScore CreateScore() const;
  /// The fail text of the zone pane.
  static std::string GetFailString(SegmentFailType sft);
};

/// A leader's whole run. Owns the zone forms added to it.
struct CircuitScoreForm {
  std::string racer;
  std::vector<std::shared_ptr<SegmentScoreForm>> segments;
  BigFailType bigFail = BigFailType::NotFail;
  float finalScore = 0;
  bool isBattle = false;

  explicit CircuitScoreForm(bool battle) : isBattle(battle) {}

  void AddSegment(const std::shared_ptr<SegmentScoreForm>& s, bool nonPassCountBasic);
  void SetBigFailed(BigFailType t);
  bool IsBigFailed() const { return bigFail != BigFailType::NotFail; }
  float InstantTotal() const { return finalScore; }
  CircuitScore CreateScore() const;
  static float CountSpeedScore(float kph) { return std::max(kph - 40, 0.0f) * 0.125f; }
  static float CountInstantSpeedScore(float kph) { return std::max(kph - 80, 0.0f) * 0.15f; }
};

/// One zone of a chase run.
struct ChaserSegmentScoreForm {
  std::int32_t zoneIndex = 0;
  ZoneType zoneType = ZoneType::None;
  float speed = 0;
  float maxSpeed = 0;
  bool failed = false;
  bool past = false;
  bool madeBasic = false;
  bool oppositeDriftScoreCounted = false;
  float _avgSpeed = 0;  // km/h
  float _maxSpeed = 0;  // km/h

  float Total() const { return failed ? 0 : speed + maxSpeed; }
  float MakeBasicScore();
};

namespace Quarlo::Net {
class Packet;
}

/// A chaser's whole run.
struct ChaseScoreForm {
  static constexpr std::int32_t kRecordLength = 23;  // bytes on the wire

  float chaseScore = 0;
  float flipSyncScore = 0;
  float speedScore = 0;
  float straighten = 0;
  float oppositeDrift = 0;
  float hitwall = 0;
  float hitcar = 0;
  float twoWheelOut = 0;
  float threeWheelOut = 0;
  float fourWheelOut = 0;
  std::string racer;
  float finalScore = 0;
  BigFailType bigFail = BigFailType::NotFail;

  void AddSegment(const std::shared_ptr<ChaserSegmentScoreForm>& s, bool nonPassCountBasic);
  void InitFinal(BigFailType bf);
  float CountFinalScore() const;
  float InstantTotal() const { return CountFinalScore(); }
  float wheelsOut() const { return twoWheelOut + threeWheelOut + fourWheelOut; }
  bool IsBigFailed() const { return bigFail != BigFailType::NotFail; }
  void Encode(Quarlo::Net::Packet& p) const;
  /// False, leaving the form as it was, when fewer than 23 bytes remain before the packet's Length.
  bool Decode(Quarlo::Net::Packet& p);
};

/// A touge time-attack run.
struct TougeScoreForm {
  std::string racer;
  std::int32_t trackID = 0;
  BigFailType bigFail = BigFailType::NotFail;
  float maxSpeed = 0;
  float avgSpeed = 0;
  float punishSeconds = 0;
  float drivedSeconds = 0;

  TougeScoreForm(std::string racerName, std::int32_t track) : racer(std::move(racerName)), trackID(track) {}

  void SetBigFailed(BigFailType t) { bigFail = t; }
  void AddSeconds(float sc) { drivedSeconds += sc; }
  void AddPunish(float sc) { punishSeconds += sc; }
  void UpdateMaxSpeed(float spd) { maxSpeed = std::max(maxSpeed, spd); }
  void SetAvgSpeed(float spd) { avgSpeed = spd; }
  float timeUsed() const { return drivedSeconds + punishSeconds; }
  std::string TimeString() const { return GetTimeString(timeUsed()); }
  bool IsBigFailed() const { return bigFail != BigFailType::NotFail; }
  /// Minutes, seconds and milliseconds as 01' 23" 457.
  static std::string GetTimeString(float seconds);
  static std::string GetShortTimeString(float seconds);
  static std::string GetNATimeString() { return "--' --\" ---"; }
  /// Five stars for index 0 down to one for index 4; empty otherwise.
  static std::string GetStarString(int index);
};

/// A gymkhana run: `total` is always the sum of the three element kinds.
struct GymkhanaScoreForm {
  std::string racer;
  std::int32_t trackID = 0;
  float total = 0;
  float donut = 0;
  float clipping = 0;
  float stop = 0;
  float drivedSeconds = 0;
  float maxSpeed = 0;  // km/h
  float avgSpeed = 0;  // km/h

  GymkhanaScoreForm(std::string driver, std::int32_t track) : racer(std::move(driver)), trackID(track) {}

  void AddDonut(float sc) { donut += sc, total += sc; }
  void AddClipping(float sc) { clipping += sc, total += sc; }
  void AddStop(float sc) { stop += sc, total += sc; }
  void AddSeconds(float sc) { drivedSeconds += sc; }
  void UpdateMaxSpeed(float spd) { maxSpeed = std::max(maxSpeed, spd); }
  void SetAvgSpeed(float spd) { avgSpeed = spd; }
};

}  // namespace cs
