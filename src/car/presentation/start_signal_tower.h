#pragma once
// The five-light start tower: lights one more lamp each second with a beep and goes dark with the go sound, or
// mirrors the count another player's tower shows.
#include "engine/scene/component.h"
#include "engine/scene/ref.h"

#include <array>
#include <cstdint>
#include <functional>

namespace cs {

class Node;

class StartSignalTower : public Component {
 public:
  Ref<Node> L1ON, L1OFF, L2ON, L2OFF, L3ON, L3OFF, L4ON, L4OFF, L5ON, L5OFF;
  bool start = false;
  float startTime = 0;  // s since the sequence started
  /// The race element that owns the tower; told the count every frame of the sequence. Unset: none.
  std::function<void(std::int32_t signal)> raceElement;
  std::int32_t signal = 0;  // lit lamps, 0 … 5

  void startRace();
  void SetSignal(std::int32_t i);
  std::int32_t GetSignal() const { return signal; }
  void NoticeParent(std::function<void(std::int32_t signal)> element) { raceElement = std::move(element); }
  void setL1(bool lit) { SetLamp(0, lit); }
  void setL2(bool lit) { SetLamp(1, lit); }
  void setL3(bool lit) { SetLamp(2, lit); }
  void setL4(bool lit) { SetLamp(3, lit); }
  void setL5(bool lit) { SetLamp(4, lit); }

 protected:
  void OnStart() override;
  void Update() override;

 private:
  void SetLamp(int k, bool lit);
  bool LampDark(int k) const;
  void AllDark();
  void Beep(bool go);
};

}  // namespace cs
