/*
 * Keeps a warning as a countdown and shows it as an object above the car, hiding the object again
 * when the countdown has run out.
 */
#include "events/course/yellow_card.h"

namespace cs {

YellowCard::YellowCard(Ref<Node> cardObject) : card(cardObject) {
  Hide();
}

void YellowCard::Show(const JudgedCar& car, int raceTips) {
  if (raceTips >= 2 || !card) return;
  card->SetActive(true);
  card->SetPosition(car.position + Vec3(0, kHeight, 0));
}

void YellowCard::Hide() {
  if (card) card->SetActive(false);
}

bool YellowCard::CardShown() const {
  return card && card->Active();
}

void YellowCard::Tick(const JudgedCar& car, float dt, int raceTips) {
  if (!(countdown > 0)) {
    Hide();
    return;
  }
  countdown -= dt;
  Show(car, raceTips);
}

void YellowCard::Tick(const JudgedCar& car, float /*dt*/, bool show, int raceTips) {
  if (!show) {
    countdown = 0;
    Hide();
    return;
  }
  // The online form never counts down: any positive value keeps IsYellow true until the flag
  // drops.
  countdown = 1;
  Show(car, raceTips);
}

void YellowCard::Reset() {
  countdown = 0;
  Hide();
}

}  // namespace cs
