#pragma once
// The application-wide account state: the block list and counters of whichever account is logged in.
#include "backend/blacklist.h"

#include <memory>
#include <string>

namespace cs {

class CheckCompensation;

class PFAccount {
 public:
  static cs::Blacklist Blacklist;
  static IncreseStatists KickedStatists;
  static IncreseStatists BlockedStatists;

  /// Points the block list and counters at the service (null when there is none).
  static void SetRecords(PlayerRecords* records);
  /// The service behind them; null when there is none.
  static PlayerRecords* Records() { return records_; }
  /// Takes the logged-in account's id. When it differs from the last one, the block list and both counters are
  /// emptied, so another account's blocks no longer apply and its counts never overwrite this one's.
  static void UpdateAccountInfo(const std::string& accountId);
  static const std::string& AccountId() { return accountId_; }

  /// Once per run, when the account storage is authenticated: reads, removes and grants the operators' keys.
  static void CheckCompensation();
  /// The check of this run; set once started.
  static std::shared_ptr<cs::CheckCompensation> compensation;

 private:
  static std::string accountId_;
  static PlayerRecords* records_;
};

}  // namespace cs
