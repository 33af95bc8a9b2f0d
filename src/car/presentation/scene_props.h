#pragma once
// Small components on the props of track and garage scenes: the pit stop, spectators, the garage dog, seasonal
// decorations, a spinning repair icon, a rotator, a timed self-destruction and a plain engine data holder.
#include "engine/base/curve.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace cs {

class Animation;
class CarStructure;
class Node;

/// Opens the pit-stop pane while the main car stands within 2 m of it.
class PITStop : public Component {
 public:
  static constexpr float kRadius = 2;  // m
  static constexpr float kHold = 2;    // s a pane stays, and stays shut

  Ref<CarStructure> car;
  Ref<Node> stopUI;                   // the pane shown, or none
  double showTime = 0, hideTime = 0;  // engine seconds

  /// The pane's show and fade-out, given by the screens; unset shows nothing.
  static inline std::function<Node*()> ShowPane;
  static inline std::function<void(Node& pane)> FadeOutPane;

 protected:
  void OnStart() override;
  void LateUpdate() override;
};

/// A spectator that watches the followed car, moving at the replay's pace.
class Audience : public Component {
 public:
  static constexpr const char* kHeadPath = "KOVA_NO1/Controller_Body/spine/chest/neck/head";

  std::string animationName;
  Ref<Node> head;
  Ref<Animation> ani;

 protected:
  void OnStart() override;
  void LateUpdate() override;
};

/// The garage dog: sleeps, wakes, stands and sits by turns.
class DOG : public Component {
 public:
  std::vector<std::string> sitAnim, sleepAnim, toIdleAnim, idleAnim;  // clip names, set by the scene's author
  std::int32_t state = 0;                                             // 0 sleeping, 1 seated, 2 waking up, 3 standing
  float sleepTime = 10;                                               // s
  float timeElapsed = 0;                                              // s in the state
  std::string currentAnim;

  void toSleep();
  void toIdleAction();
  void toStand();
  void toSit();

 protected:
  void OnStart() override;
  void Update() override;

 private:
  void Enter(std::int32_t next, const std::vector<std::string>& clips);
};

/// A seasonal decoration, shown while the process-wide switch is on.
class ChristmasTree : public Component {
 public:
  static inline bool isON = false;
  bool myOn = true;

 protected:
  void OnStart() override;
  void Update() override;

 private:
  void Apply();
};

/// Flips the decorations; bound to a control by the scene's author.
class ChristmasFunction : public Component {
 public:
  void setChristmas() { ChristmasTree::isON = !ChristmasTree::isON; }
};

/// Turns 60 degrees per second about the world's vertical axis.
class RepairIcon : public Component {
 protected:
  void Update() override;
};

/// Turns `speed` degrees every frame about the world's vertical axis.
class YAxisRotator : public Component {
 public:
  float speed = 18;  // degrees per frame

 protected:
  void Update() override;
};

/// Destroys its object after `life` seconds.
class SelfDestroy : public Component {
 public:
  float life = 5;  // s

 protected:
  void Update() override;
};

/// Engine figures for a scene that shows an engine without a car.
class SimpleEngineDataProvider : public Component {
 public:
  float rpmMin = 1000, rpmMax = 8000, maxPowerRpm = 7000, torque = 205;
  Curve torqueCurve;  // rpm → share of the torque
};

}  // namespace cs
