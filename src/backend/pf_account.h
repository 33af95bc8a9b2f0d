#pragma once
// The application-wide account state: the block list and counters of whichever account is logged in.
#include "backend/blacklist.h"

#include <string>

namespace cs {

class PFAccount {
 public:
  static cs::Blacklist Blacklist;
  static IncreseStatists KickedStatists;
  static IncreseStatists BlockedStatists;

  /// Points the block list and counters at the service (null when there is none).
  static void SetRecords(PlayerRecords* records);
  /// Takes the logged-in account's id. When it differs from the last one, the block list and both counters are
  /// emptied, so another account's blocks no longer apply and its counts never overwrite this one's.
  static void UpdateAccountInfo(const std::string& accountId);
  static const std::string& AccountId() { return accountId_; }

 private:
  static std::string accountId_;
};

}  // namespace cs
