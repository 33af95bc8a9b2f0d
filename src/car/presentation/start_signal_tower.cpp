/*
 * Runs the start lamps either from its own clock or from a count set from outside. startRace arms
 * the clock, and Update then lights lamps as whole seconds pass, sounds the go after kGoAfter and
 * reports the count to raceElement. SetSignal takes over instead: it stops the clock and shows the
 * given count.
 */
#include "car/presentation/start_signal_tower.h"

#include "car/presentation/drift_audio.h"
#include "engine/scene/node.h"
#include "engine/scene/world.h"

namespace cs {

namespace {
constexpr const char* kBeep = "Sound/UI/COUNTDOWN1";
constexpr const char* kGo = "Sound/UI/COUNTDOWNGO";
constexpr int kLamps = 5;
constexpr float kGoAfter = 6;  // s
}  // namespace

void StartSignalTower::SetLamp(int k, bool lit) {
  const std::array<Ref<Node>*, kLamps> on{&L1ON, &L2ON, &L3ON, &L4ON, &L5ON};
  const std::array<Ref<Node>*, kLamps> off{&L1OFF, &L2OFF, &L3OFF, &L4OFF, &L5OFF};
  if (*on[k]) (*on[k])->SetActive(lit);
  if (*off[k]) (*off[k])->SetActive(!lit);
}

bool StartSignalTower::LampDark(int k) const {
  const std::array<const Ref<Node>*, kLamps> off{&L1OFF, &L2OFF, &L3OFF, &L4OFF, &L5OFF};
  // The tower's dark object doubles as the record of the lamp's state.
  return *off[k] && (*off[k])->Active();
}

void StartSignalTower::AllDark() {
  for (int k = 0; k < kLamps; ++k) SetLamp(k, false);
}

void StartSignalTower::Beep(bool go) {
  DriftAudio::PlayOnceUI(GetWorld(), go ? kGo : kBeep, go ? 0.5f : 0.3f, 1);
}

void StartSignalTower::OnStart() {
  AllDark();
}

void StartSignalTower::startRace() {
  start = true;
  startTime = 0;
  AllDark();
}

void StartSignalTower::SetSignal(std::int32_t i) {
  if (i == signal) return;
  // The go sound belongs only to the step from 5 to 0; other changes beep.
  Beep(i == 0 && signal == 5);
  signal = i;
  start = false;
  AllDark();
  // Replays and peers send this: light only the lamps there are.
  for (int k = 0; k < kLamps && k < i; ++k) SetLamp(k, true);
}

void StartSignalTower::Update() {
  if (!start) return;
  startTime += GetWorld().Time().delta;
  for (int k = 1; k <= kLamps; ++k) {
    // Lamps already passed are visited again, so a slow frame skips none: at 2.5 s lamps 1 and 2
    // are lit and signal ends at 2.
    if (startTime <= static_cast<float>(k)) continue;
    signal = k;
    // Asked before the lamp is lit, so each lamp beeps once.
    if (LampDark(k - 1)) Beep(false);
    SetLamp(k - 1, true);
  }
  if (startTime > kGoAfter) {
    Beep(true);
    signal = 0;
    start = false;
    AllDark();
  }
  if (raceElement) raceElement(signal);
}

}  // namespace cs
