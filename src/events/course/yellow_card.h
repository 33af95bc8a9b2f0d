#pragma once
// The two-second warning card of a tandem battle.
#include "engine/scene/node.h"
#include "engine/scene/ref.h"
#include "events/course/judged_car.h"

namespace cs {

/// A card the scorer gives a car it charges with a fault; held for two seconds and shown floating above the car.
/// The scorer makes one for the leader and one for the chaser, with the card object made from "YellowCard".
class YellowCard {
 public:
  static constexpr float YELLOW_TIME = 2;  // s
  static constexpr float kHeight = 1.5f;   // m above the car

  YellowCard() = default;
  /// Keeps the card object and hides it at once.
  explicit YellowCard(Ref<Node> card);

  void GiveYellow() { countdown = YELLOW_TIME; }
  /// Offline form: counts down and floats the card above the car unless the race tips hide it.
  void Tick(const JudgedCar& car, float dt, int raceTips);
  /// Online form: mirrors the rival's flag.
  void Tick(const JudgedCar& car, float dt, bool show, int raceTips);
  void Reset();
  bool IsYellow() const { return countdown > 0; }
  bool IsShowing() const { return countdown > 0; }
  bool CardShown() const;

  float countdown = 0;  // s left
  Ref<Node> card;

 private:
  void Show(const JudgedCar& car, int raceTips);
  void Hide();
};

}  // namespace cs
