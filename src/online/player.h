#pragma once
// One member of a room as this client knows it: who, which car, the car data the member uploaded and, during an
// online race, the member's car and the frames from which it is drawn. Frames arrive late and irregularly: the
// car is drawn on the sender's clock through an offset estimate, predicted a little beyond the newest frame,
// shown idle when frames stop, and pulled back smoothly when they resume.
#include "car/dynamics/frame_data.h"
#include "engine/base/maths.h"
#include "engine/scene/ref.h"
#include "online/splitted_bytes.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace cs {
class CarData;
class DriftCarV4;
class RaceManager;
class Node;
}  // namespace cs

namespace cs::Online {

class DamageSyner;

class Player {
 public:
  static constexpr int EstimateSamples = 45;

  std::uint64_t id = 0;
  std::string name;
  std::int16_t ping = 0;
  std::uint8_t carModel = 0;
  std::string carName;
  std::uint16_t carPower = 0;
  std::uint8_t id_scene = 0;
  Quarlo::Net::SplittedBytes carSB;
  float synWaitTime = 0;
  int initPositionIndex = 0;
  Ref<DriftCarV4> car;
  float time = 0;
  std::shared_ptr<CarData> carData;
  bool began = false;
  bool offline = false;
  bool idle = true;
  std::shared_ptr<FrameData> f0, f1;
  FrameData renderFrame;
  FrameData lerpOrigin;
  std::array<std::shared_ptr<FrameData>, EstimateSamples> estimateFrames{};
  std::array<float, EstimateSamples> estimateDeltas{};
  int estimateCount = 0;
  float deltaTime = 0;
  float travalTime = 0;
  /// The car's damage sync: the local car's sends, a remote member's applies what its frames carry.
  std::shared_ptr<DamageSyner> damageSyner;

  /// The local player as a member, as a created room lists it first.
  static std::shared_ptr<Player> CreateLocal();

  /// Decodes the member's uploaded car data. A damaged payload, an unknown model or a resource path that leaves
  /// the resource tree is logged and leaves the member without car data (null).
  std::shared_ptr<CarData> DecodeCarData(const std::string& displayName) const;
  /// Spawns the member's car at the locator, raised 2 m when `lift`; false (logged) without usable car data.
  bool InitCar(RaceManager& raceManager, Node& locator, const std::string& displayName, bool showcase, bool lift);
  void InitAsSender(DriftCarV4& ownCar);

  void Begin();
  /// Takes a received frame stamped with the sender's lobby clock; false when it is not newer than the newest.
  bool PushFrame(const std::shared_ptr<FrameData>& frame, float localTime);
  /// Places the car for this frame; `checkBlock` hides members on either side of a block.
  void UpdateCar(float localTime, bool checkBlock);
  /// Marks the member offline once; true when this call changed it.
  bool SetOffline();
  bool HasDataRecieved() const { return f0 != nullptr; }
  void ClearData();
  void ForceRecountDelta();

  /// Our own lobby ping in ms; the lobby installs it.
  static inline std::int16_t (*ownPingSource)() = nullptr;

  float DeltaCorrection() const { return _deltaCorrection; }
  float SmoothPullTime() const { return _smoothPullTime; }

 private:
  /// Our own lobby ping, which with the member's gives the travel time.
  static std::int16_t OwnPing();

  float _deltaCorrection = 0;
  bool _lastIdle = true;
  std::optional<Vec3> _lastIdlePredictPos;
  Quat _lastIdlePredictRot{1, 0, 0, 0};
  float _smoothPullTime = 0;
  float _smoothProgress = 0;
};

}  // namespace cs::Online
