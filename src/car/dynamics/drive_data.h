#pragma once
// The controls of one frame, and the seam through which every driver (keys, touch, AI, replays) and every race
// rule hands them to a car.
#include <cstdint>
#include <string>

namespace cs {

class DriftCarV4;

/// The controls of one frame. A plain value, copied, never shared.
struct DriveData {
  float throttle = 0;     // 0 … 1; the player model only tests it for > 0
  float brake = 0;        // 0 … 1; braking from a standstill selects reverse
  float handBrake = 0;    // 0 … 1
  float steer = 0;        // −1 full left … 1 full right
  std::int32_t gear = 0;  // +1 up, −1 down, 0 none; no movement model reads it
  bool light0 = false;    // the light-mode button is held
  bool light1 = false;    // the pop-up headlight button is held

  /// Lets go of everything; `stop` holds both brakes instead. The light buttons keep their state.
  void Reset(bool stop);
  /// The drive byte: bits 0–2 the pedals pressed, bits 3–4 the light buttons.
  std::uint8_t NetEncode() const;
  /// Pedals become 1 or 0; steer and gear keep their values.
  void NetDecode(std::uint8_t b);
  std::string ToString() const;
};

/// Which movement model a driver needs.
enum class MovementType : std::int32_t { Player = 0, AI = 1, NetPredict = 2 };

/// A driver: produces the controls of each simulated frame.
class IDriverInput {
 public:
  virtual ~IDriverInput() = default;
  /// True when `steer` is the position of a steering device (tilt, on-screen wheel), false when it only says
  /// which way the driver pushes (keys, arrows).
  virtual bool Progressively() const = 0;
  /// Once per simulated frame, before Data, with the car's frame step in seconds.
  virtual void Tick(float deltaTime) = 0;
  virtual DriveData Data() const = 0;
  virtual MovementType movementType() const = 0;
};

/// A race rule that may rewrite a car's controls before each step.
class IDriverInputModifier {
 public:
  virtual ~IDriverInputModifier() = default;
  virtual DriveData Modify(DriftCarV4& carV3, DriveData origin, float dt) = 0;
};

/// The two light buttons of the race HUD. Every player driver copies them into its controls each frame.
struct GlobalPlayerInput {
  static inline bool light0 = false;
  static inline bool light1 = false;
};

/// The driver of a car that stands still and follows no player. One shared instance.
class NoneInput final : public IDriverInput {
 public:
  static NoneInput& Ins();

  bool Progressively() const override { return false; }
  void Tick(float deltaTime) override;
  DriveData Data() const override { return dv; }
  MovementType movementType() const override { return MovementType::Player; }

  DriveData dv;
};

/// Holds a car still whatever its driver does: both brakes on, the light buttons passed through.
class StopDriverInputModifier final : public IDriverInputModifier {
 public:
  DriveData Modify(DriftCarV4& carV3, DriveData origin, float dt) override;
};

}  // namespace cs
