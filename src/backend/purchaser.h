#pragma once
// The content packs the game can grant by product id, and how one grant is applied to the profile and told to
// the player. The operators' compensation grants go through it.
#include <functional>
#include <optional>
#include <string>

namespace cs {

class MessageBox;

/// One grant: money, garage slots and perhaps a car.
struct PurchaseContent {
  std::string productID;
  int gold = 0;
  int cash = 0;
  int slot = 0;
  /// A car model id; empty for none.
  std::string car;
  std::string carName;

  bool IsEmpty() const { return cash == 0 && gold == 0 && slot == 0 && car.empty(); }
};

class Purchaser {
 public:
  static inline const std::string pid_cash30k = "cash30k";
  static inline const std::string pid_cash82k = "cash82k";
  static inline const std::string pid_cash420k = "cash420k";
  static inline const std::string pid_cash3m = "cash3m";
  static inline const std::string pid_gold60 = "gold60";
  static inline const std::string pid_gold165 = "gold165";
  static inline const std::string pid_gold830 = "gold830";
  static inline const std::string pid_gold6k = "gold6k";
  static inline const std::string pid_pack18 = "pack18";
  static inline const std::string pid_pack96 = "pack96";
  static inline const std::string pid_voskfc = "voskfc";

  /// The grant of a product id; none for an id the game does not know. The packs' slots depend on the garage's
  /// size at the moment of the look-up.
  static std::optional<PurchaseContent> GetContent(const std::string& productID);
  /// Applies one grant to the profile: money (never below 0), slots, and the car as the new main car, after
  /// which the garage reloads. Returns the error message to show when the car model is missing; the money and
  /// slots stay granted then.
  static std::optional<std::string> ProcessContent(const PurchaseContent& content);
  /// The grant's message text: the heading and a line of what was given; empty when nothing positive was.
  static std::string ContentMessage(const PurchaseContent& content, const std::string& heading,
                                    const std::string& comment = {});
  /// Shows the grant's message box, kept across scene loads; OK runs `onOK`.
  static MessageBox& ShowContentMessage(const PurchaseContent& content, const std::string& heading,
                                        std::function<void()> onOK, const std::string& comment = {});
};

}  // namespace cs
