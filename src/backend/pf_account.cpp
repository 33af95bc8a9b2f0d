#include "backend/pf_account.h"

#include "backend/account_storage.h"
#include "backend/check_compensation.h"

namespace cs {

cs::Blacklist PFAccount::Blacklist;
IncreseStatists PFAccount::KickedStatists("_kicked");
IncreseStatists PFAccount::BlockedStatists("_blocked");
std::string PFAccount::accountId_;
PlayerRecords* PFAccount::records_ = nullptr;
std::shared_ptr<cs::CheckCompensation> PFAccount::compensation;

void PFAccount::SetRecords(PlayerRecords* records) {
  records_ = records;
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

namespace cs {

void PFAccount::CheckCompensation() {
  AccountStorage* storage = AccountStorage::Current();
  if (compensation || !storage || !storage->IsAuthenticated()) return;
  compensation = std::make_shared<cs::CheckCompensation>(*storage);
  compensation->Start();
}

}  // namespace cs
