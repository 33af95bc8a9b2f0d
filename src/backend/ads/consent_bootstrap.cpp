/*
 * Drives the ad-consent sequence: update the consent information, show the form if required, then
 * record and log the outcome and call back. Success, a failed update, a failed form and a missing
 * client all end in FinishFlow, so start-up is not held up by an error. The privacy-options form
 * is a separate entry that works on the shared services instead of an instance.
 */
#include "backend/ads/consent_bootstrap.h"

#include "backend/ads/ads_mix.h"
#include "backend/ads/rewarded_ad_manager.h"
#include "engine/base/log.h"

namespace cs {
namespace {

const char* Name(ConsentStatus status) {
  switch (status) {
    case ConsentStatus::NotRequired:
      return "NotRequired";
    case ConsentStatus::Required:
      return "Required";
    case ConsentStatus::Obtained:
      return "Obtained";
    case ConsentStatus::Unknown:
      break;
  }
  return "Unknown";
}

const char* Name(PrivacyOptionsRequirement requirement) {
  switch (requirement) {
    case PrivacyOptionsRequirement::NotRequired:
      return "NotRequired";
    case PrivacyOptionsRequirement::Required:
      return "Required";
    case PrivacyOptionsRequirement::Unknown:
      break;
  }
  return "Unknown";
}

}  // namespace

void ConsentBootstrap::Start(std::function<void()> callback) {
  // Stored before the request, because without a client the flow finishes inside this very call.
  _onConsentFlowFinished = std::move(callback);
  RequestConsent();
}

void ConsentBootstrap::RequestConsent() {
  if (!client_) {
    FinishFlow();
    return;
  }
  ConsentRequest request;
  request.tagForUnderAgeOfConsent = false;
  if (_forceEeaForDebug) {
    request.debugGeographyEea = true;
    request.testDeviceHashedIds = {kTestDeviceHashedId};
    client_->Reset();
  }
  // Both callbacks capture `this`, so the object must stay alive until the client has answered.
  // The form is asked for only after the update succeeded.
  client_->RequestConsentInfoUpdate(request, [this](const std::optional<AdError>& error) {
    if (error) {
      Log::Warning("Consent update failed: {}", error->message);
      FinishFlow();
      return;
    }
    client_->LoadAndShowConsentFormIfRequired([this](const std::optional<AdError>& formError) {
      FinishFlow();
      if (formError) Log::Warning("Consent form failed: {}", formError->message);
    });
  });
}

// The state is read from the client rather than from the errors, so a failed update still reports
// what the client holds. needPrivacyEntry is set before the callback, which may therefore rely on
// it. The callback is not cleared: another RequestConsent would run it again.
void ConsentBootstrap::FinishFlow() {
  const ConsentStatus status = client_ ? client_->GetConsentStatus() : ConsentStatus::Unknown;
  const bool canRequest = client_ && client_->CanRequestAds();
  const PrivacyOptionsRequirement privacy =
      client_ ? client_->GetPrivacyOptionsRequirementStatus() : PrivacyOptionsRequirement::Unknown;
  needPrivacyEntry = privacy == PrivacyOptionsRequirement::Required;
  Log::Info("Consent settled: status {}, can request ads {}, privacy options {}", Name(status), canRequest,
            Name(privacy));
  if (_onConsentFlowFinished) _onConsentFlowFinished();
}

void ConsentBootstrap::ShowPrivacyOptions() {
  IConsentClient* client = AdsMix::Services().consent;
  if (!client) return;
  // The steps below run even when the form reports an error. CanRequestAds is asked inside the
  // callback, so it reflects the state after the form closed.
  client->ShowPrivacyOptionsForm([client](const std::optional<AdError>& error) {
    Log::Info("Privacy options closed: {}", error ? error->message : std::string("none"));
    if (RewardedAdManager* ads = RewardedAdManager::Instance()) ads->DisposeAd();
    if (IRewardedAdClient* rewarded = AdsMix::Services().rewarded)
      rewarded->SetMediationConsent("gdpr.consent", client->CanRequestAds());
  });
}

}  // namespace cs
