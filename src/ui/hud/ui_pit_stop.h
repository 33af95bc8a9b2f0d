#pragma once
// The pit-stop pane: a full repair, a quick fix and new tires for the player's car, each paid after a
// confirmation, saved at once and, in an online room, told to the other players.
#include "core/price.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"

#include <cstdint>
#include <functional>
#include <string>

namespace cs {

class CarStructure;
namespace ui {
class Button;
class Image;
}  // namespace ui

/// Made under the race HUD root by Show and removed by FadeOut, both called by the pit spot. A message box
/// opened by the pane outlives it: its OK still pays and fixes the car, and only the button refresh is skipped.
class UIPITStop final : public Component {
 public:
  static constexpr const char* kTemplate = "UI/UIPITStop";
  static constexpr float kSlideSeconds = 1;  // s to scale in or out
  static constexpr int kLingerFrames = 60;   // frames from the fade-out to its removal
  static constexpr float kLift = 0.2f;       // m the car is raised after a service
  static constexpr float kTirePriceFactor = 1.2f;

  /// The battle messages of the online room.
  enum class BattleMessageType : std::uint8_t { TireRepair = 3, TapRepair = 4, Repair = 5 };

  /// What the pane tells an online room; the online play installs it, and without it the pane tells no one.
  struct Room {
    std::function<bool()> EnabledWithRoom;
    std::function<void(BattleMessageType)> SendBattleMessage;
    std::function<void(bool)> SendMyCarData;
    /// A system chat line: sender and text.
    std::function<void(const std::string&, const std::string&)> AddSystemMessage;
  };
  static inline Room room;

  Ref<ui::Button> repairButton, taprepairButton, tireButton;
  Ref<ui::Image> taprepairImage, repairImage;
  Ref<CarStructure> car;
  Price tirePrice;
  bool disposed = false;

  static UIPITStop* Show();
  void FadeOut();
  void SetCar(CarStructure& c);

  void Repair();
  void TapRepair();
  void Tire();

  /// The price of new tires for a tire at `health` of `maxHealth` that costs `buyPrice` new.
  static Price TirePrice(Price buyPrice, float health, float maxHealth);
  /// "$12", "^3" or both, as the buy buttons show prices.
  static std::string PriceText(Price price);

 protected:
  void OnCreate() override;

 private:
  enum class Service { Repair, TapRepair, Tires };
  /// Asks, then pays and fixes; the box holds only weak handles to the pane and the car.
  void Confirm(Service service);
  /// Pays and fixes `target`; refreshes `pane` when it is still there.
  static void Perform(Service service, Ref<CarStructure> target, Ref<UIPITStop> pane, Price storedTirePrice);
};

}  // namespace cs
