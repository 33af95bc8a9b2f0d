#pragma once
// The looping ghost car of the online free run on its ghost track: a recorded lap that every member sees at the
// same point, because its loop is counted from a fixed date on the server's clock.
#include "engine/base/clock.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace cs {
class DriftCarV4;
class Playback;
class PlaybackManager;
class Resources;
}  // namespace cs

namespace cs::Online {

/// The bytes of a replay stream shipped with the game.
struct GhostRecord {
  std::vector<std::uint8_t> bytes;
};

/// Made by the online free run on the ghost track; destroyed with the scene.
class OnlineGhost final : public Component {
 public:
  static constexpr std::int32_t kTrackId = 21;
  static constexpr const char* kRecord = "Records/ghost";
  /// 29 March 2021 00:00 UTC: every member's loop started then.
  static constexpr Ticks kLoopEpoch = 637'525'728'000'000'000;

  std::shared_ptr<Playback> ghostPlay;
  Ref<DriftCarV4> ghostCar;
  bool ghostBegun = false;
  double ghostFrameTime = 0;  // real time of the last step, s
  /// The server's clock in UTC ticks (the lobby's estimate); set by whoever makes the ghost.
  std::function<Ticks()> serverTime;

  /// Seconds from the loop's epoch to `serverTicks`, kept in double: about 1.5e8 s, which a float holds only to
  /// the nearest 8 s.
  static double SecondsSinceEpoch(Ticks serverTicks);
  /// The point of a recording running from `starttime` to `rectime` that a loop begun at the epoch has reached
  /// after `seconds`, wrapped in double so that it is exact to the frame.
  static float LoopPosition(double seconds, float starttime, float rectime);

  /// Decodes the ghost record into a hidden car; starts it at once when Begin came first.
  void Load();
  /// Shows the ghost and starts its loop at the server's time.
  void Begin();

 protected:
  void Update() override;
  void OnDestroy() override;

 private:
  void Decoded(const std::shared_ptr<PlaybackManager>& manager);
  void Start();

  std::shared_ptr<PlaybackManager> decoded_;
  bool beginAsked_ = false;
};

/// Registers "Records/ghost", read from `folder` + "records/ghost.bin".
void RegisterGhost(Resources& resources, const std::string& folder);

}  // namespace cs::Online
