#pragma once
// The operators' grants to a player: user data keys on the backend account, read once per run when the garage
// opens, removed from the account, applied to the profile and then told to the player one message at a time.
#include "backend/player_records.h"
#include "backend/purchaser.h"

#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace cs {

class AccountStorage;

/// Owned by `PFAccount` for the rest of the run once started; its replies hold it only weakly.
class CheckCompensation : public std::enable_shared_from_this<CheckCompensation> {
 public:
  static inline const std::string GOLD = "gold";
  static inline const std::string CASH = "cash";
  static inline const std::string SLOT = "slot";
  static inline const std::string PRODUCTS = "products";

  /// A decimal 32-bit integer (spaces around it allowed); anything else counts as 0.
  static int ParseInt(const std::string& text);

  explicit CheckCompensation(AccountStorage& storage) : storage_(storage) {}
  /// Asks for every user data record of the account.
  CheckCompensation& Start();
  void __Result(const std::optional<BackendError>& error, const std::map<std::string, std::string>& records);
  /// Shows the next grant's message; its OK shows the one after.
  void ProcessNext();

  /// Grants in the order they are applied: the direct grant of the amount keys, then the products.
  std::deque<PurchaseContent> contents;

 private:
  void GrantAll();

  /// A grant's own message, or a plain text (the "already has" and missing-model messages).
  struct Message {
    std::optional<PurchaseContent> content;
    std::string text;
  };

  AccountStorage& storage_;
  std::deque<Message> messages_;
};

}  // namespace cs
