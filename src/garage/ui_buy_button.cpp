/*
 * Formats a cash and gold price as label text, leaving out gold when there is none.
 */
#include "garage/ui_buy_button.h"

#include <fmt/format.h>

namespace cs {

std::string UI_BuyButton::PriceText(std::int32_t cash, std::int32_t gold) {
  // With no gold, cash is shown even at zero, so (0, 0) gives "$0".
  if (gold <= 0) return fmt::format("${0}", cash);
  if (cash <= 0) return fmt::format("<color=#FFEE00>^{0}</color>", gold);
  return fmt::format("${0} <color=#FFEE00>^{1}</color>", cash, gold);
}

void UI_BuyButton::SetPrice(Price p) {
  price = p;
  SetPrice(p.cash, p.gold);
}

void UI_BuyButton::SetPrice(std::int32_t cash, std::int32_t gold) {
  if (coinsText.Live()) coinsText->SetText(PriceText(cash, gold));
}

}  // namespace cs
