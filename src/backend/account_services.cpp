/*
 * Binds one logged-in service to the code that reaches storage, records, livery downloads and ads
 * through static entry points. The two function-local statics own the storage and the ad backend,
 * and only bare pointers to them are handed out.
 */
#include "backend/account_services.h"

#include "backend/account_storage.h"
#include "backend/ads/backend_ads.h"
#include "backend/backend_service.h"
#include "backend/livery_server.h"
#include "backend/pf_account.h"

#include <memory>

namespace cs {
namespace {

std::unique_ptr<BackendAccountStorage>& Storage() {
  static std::unique_ptr<BackendAccountStorage> storage;
  return storage;
}

std::unique_ptr<BackendAds>& Ads() {
  static std::unique_ptr<BackendAds> ads;
  return ads;
}

}  // namespace

void AccountServices::Install(BackendService& service, HttpClient& http, const std::string& backendUrl) {
  // Keeps references to `service` and `http`, so both must live until Reset.
  Storage() = std::make_unique<BackendAccountStorage>(service, http);
  AccountStorage::Install(Storage().get());
  PFAccount::SetRecords(&service);
  PFAccount::SetAccountId(service.AccountId());
  LiveryServer::InstallDownloads(http, backendUrl);
  Ads() = std::make_unique<BackendAds>(service);
  AdsMix::Services().backend = Ads().get();
}

void AccountServices::Reset() {
  LiveryServer::Reset();
  PFAccount::compensation.reset();
  PFAccount::SetRecords(nullptr);
  PFAccount::SetAccountId({});
  // The published pointer is cleared before its object is destroyed, here and for the ads below,
  // so no caller can pick up a dead one.
  AccountStorage::Install(nullptr);
  Storage().reset();
  AdsMix::Services().backend = nullptr;
  Ads().reset();
}

}  // namespace cs
