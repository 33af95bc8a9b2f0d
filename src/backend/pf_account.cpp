#include "backend/pf_account.h"

namespace cs {

cs::Blacklist PFAccount::Blacklist;
IncreseStatists PFAccount::KickedStatists("_kicked");
IncreseStatists PFAccount::BlockedStatists("_blocked");
std::string PFAccount::accountId_;

void PFAccount::SetRecords(PlayerRecords* records) {
  Blacklist.SetRecords(records);
  KickedStatists.SetRecords(records);
  BlockedStatists.SetRecords(records);
}

void PFAccount::UpdateAccountInfo(const std::string& accountId) {
  if (accountId != accountId_) {
    Blacklist.Reset();
    KickedStatists.Reset();
    BlockedStatists.Reset();
  }
  accountId_ = accountId;
}

}  // namespace cs
