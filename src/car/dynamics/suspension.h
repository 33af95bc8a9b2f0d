#pragma once
// The vertical half of the car simulation: moves the car node up and down, pitches and rolls it from the four
// wheel forces, and reports ground contact, friction and type.
#include "car/dynamics/car_layout.h"
#include "car/dynamics/damper.h"
#include "car/dynamics/suspension_frame_data.h"
#include "engine/base/maths.h"

namespace cs {

class DriftCarV4;
struct AISimInfo;

/// Owned by the car controller, one per car.
class Suspension {
 public:
  explicit Suspension(DriftCarV4& car);

  void SetData(float damperStroke, float wheelTread, bool hasSkirt);
  void Start() { Reset(); }
  void Reset();
  void AddVelocityY(float vy);
  void Tick(float dt, const AISimInfo* aiinfo, bool render, bool online_prediction);
  void Render(float dlFL, float dlFR, float dlRL, float dlRR, bool dFLinSky, bool dFRinSky, bool dRLinSky,
              bool dRRinSky);
  void Render();
  void SnapState(SuspensionFrameData& fd) const;
  void ResetState(const SuspensionFrameData& fd);

  bool IsFrontOnground() const { return !dFL.insky || !dFR.insky; }
  bool IsRearOnground() const { return !dRL.insky || !dRR.insky; }
  float FrontGroundFric() const { return (dFL.groundFric + dFR.groundFric) / 2; }
  float RearGroundFric() const { return (dRL.groundFric + dRR.groundFric) / 2; }
  float RearGroundFricL() const { return dRL.groundFric; }
  float RearGroundFricR() const { return dRR.groundFric; }
  float GroundFric() const { return dRR.groundFric; }
  cs::GroundType GroundType() const { return Damper::GetGroundType(dRR.groundFric); }

  /// Brings an angle into (−180, 180].
  static float StandardDegree(float angle);
  static Vec3 StandardDegress(Vec3 v);

  DriftCarV4& car;
  Damper dFL, dFR, dRL, dRR;
  Vec3 gaccXZ{0};  // m/s², horizontal
  float velocityY = 0;
  Vec3 rearNormal{0};
  float AxleDistance = 0;
  float WheelTread = 0;
  float tdFL = 0, tdFR = 0, tdRL = 0, tdRR = 0;
  float hlFL = 0, hlFR = 0, hlRL = 0, hlRR = 0;
  float asx = 0;  // pitch speed, degrees per second
  float asz = 0;  // roll speed, degrees per second
  bool isTouge = false;
  float gForceMulti = 0;
  float lastVYAdd = 0;

 private:
  void CountRotateSpeed(float fFL, float fFR, float fRL, float fRR, float mass, float dt);
  const CarLayout& Layout() const;
};

}  // namespace cs
