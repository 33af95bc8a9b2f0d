#pragma once
// The price label of a garage button.
#include "core/price.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/ui/graphic.h"

#include <string>

namespace cs {

class UI_BuyButton : public Component {
 public:
  Ref<ui::Text> coinsText;
  Price price;

  void SetPrice(Price p);
  /// Shows a price without storing it.
  void SetPrice(std::int32_t cash, std::int32_t gold);
  Price GetPrice() const { return price; }
  static std::string PriceText(Price p) { return PriceText(p.cash, p.gold); }
  static std::string PriceText(std::int32_t cash, std::int32_t gold);
};

}  // namespace cs
