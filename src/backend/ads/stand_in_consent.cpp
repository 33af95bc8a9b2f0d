/*
 * Answers consent questions from the stored choice and shows the forms that change it. An update
 * request must succeed before the region's rules count, but a stored choice is valid from the
 * start. Each form reports through a callback to StandInConsentClient::Choose, which saves the
 * answer before the caller hears that the form was dismissed. The two forms know nothing of the
 * store and merely pass on a yes or no.
 */
#include "backend/ads/stand_in_consent.h"

#include "core/reflection.h"
#include "core/updater.h"
#include "data/data_services.h"
#include "engine/base/log.h"
#include "engine/base/preferences.h"
#include "engine/scene/node.h"
#include "engine/ui/graphic.h"
#include "ui/framework/script_localization.h"

namespace cs {
namespace {

constexpr const char* kPrivacyPolicyUrl = "https://countersteer.invalid/privacy";

void Later(std::function<void()> call) {
  Updater::Later(UpdaterAction(std::move(call)), 0);
}

}  // namespace

void StandInConsentClient::RequestConsentInfoUpdate(const ConsentRequest& request, AdErrorCallback done) {
  // Read now and not when the answer is delivered, so flipping the switch in between does not
  // change a request already made.
  const bool fail = failUpdates;
  // Only ever turns the rule on: a later request without the debug flag leaves it on.
  if (request.debugGeographyEea) regionRequiresConsent = true;
  Later([this, fail, done = std::move(done)] {
    if (fail) {
      done(AdError{"the consent service could not be reached"});
      return;
    }
    updated_ = true;
    done(std::nullopt);
  });
}

ConsentStatus StandInConsentClient::GetConsentStatus() const {
  const int stored = store_.GetInt(kStatusKey, 0);
  // The stored choice comes first, so a returning player counts as having answered even before an
  // update or when the update fails.
  if (stored == static_cast<int>(ConsentStatus::Obtained)) return ConsentStatus::Obtained;
  if (!updated_) return ConsentStatus::Unknown;
  return regionRequiresConsent ? ConsentStatus::Required : ConsentStatus::NotRequired;
}

bool StandInConsentClient::CanRequestAds() const {
  const ConsentStatus status = GetConsentStatus();
  return status == ConsentStatus::Obtained || status == ConsentStatus::NotRequired;
}

PrivacyOptionsRequirement StandInConsentClient::GetPrivacyOptionsRequirementStatus() const {
  if (!updated_) return PrivacyOptionsRequirement::Unknown;
  return regionRequiresConsent ? PrivacyOptionsRequirement::Required : PrivacyOptionsRequirement::NotRequired;
}

void StandInConsentClient::Reset() {
  store_.DeleteKey(kStatusKey);
  store_.DeleteKey(kPersonalisedKey);
  if (Status saved = store_.Save(); !saved) Log::Warning("The consent state was not saved: {}", saved.Message());
  // Puts the status back to Unknown until the next successful update, even if the save above
  // failed.
  updated_ = false;
}

bool StandInConsentClient::Personalised() const {
  return store_.GetInt(kPersonalisedKey, 0) != 0;
}

// The status becomes Obtained for both answers, because it records that the player has chosen.
// Declining therefore still lets CanRequestAds return true; the refusal itself is kept under the
// personalised key.
void StandInConsentClient::Choose(bool personalised) {
  store_.SetInt(kStatusKey, static_cast<int>(ConsentStatus::Obtained));
  store_.SetInt(kPersonalisedKey, personalised ? 1 : 0);
  if (Status saved = store_.Save(); !saved) Log::Warning("The consent choice was not saved: {}", saved.Message());
}

void StandInConsentClient::LoadAndShowConsentFormIfRequired(AdErrorCallback dismissed) {
  // Unknown also ends here, with no form and no error, so the form can appear only after a
  // successful update.
  if (GetConsentStatus() != ConsentStatus::Required) {
    Later([dismissed = std::move(dismissed)] { dismissed(std::nullopt); });
    return;
  }
  auto* form = Reflection::Reflect<UIConsentForm>(UIConsentForm::PREFAB_PATH);
  if (!form) {
    Later([dismissed = std::move(dismissed)] { dismissed(AdError{"the consent form is missing"}); });
    return;
  }
  // The choice is stored before `dismissed` runs, so a caller that asks for the status there
  // already gets Obtained.
  form->chosen = [this, dismissed = std::move(dismissed)](bool personalised) {
    Choose(personalised);
    dismissed(std::nullopt);
  };
}

void StandInConsentClient::ShowPrivacyOptionsForm(AdErrorCallback dismissed) {
  auto* form = Reflection::Reflect<UIPrivacyForm>(UIPrivacyForm::PREFAB_PATH);
  if (!form) {
    dismissed(AdError{"the privacy form is missing"});
    return;
  }
  // With nothing stored, Personalised is false and the form opens on the limited choice.
  form->Show(Personalised());
  // Closing counts as an answer even if neither choice was pressed: the choice on display is saved
  // and the status becomes Obtained.
  form->closed = [this, dismissed = std::move(dismissed)](bool personalised) {
    Choose(personalised);
    dismissed(std::nullopt);
  };
}

// ---- the forms ----

void UIConsentForm::OnCreate() {
  Ref<UIConsentForm> self(*this);
  if (agreeButton.Live()) agreeButton->onClick.Connect(self, [this] { Choose(true); });
  if (declineButton.Live()) declineButton->onClick.Connect(self, [this] { Choose(false); });
  if (policyButton.Live()) {
    policyButton->onClick.Connect(self, [] {
      if (!Services().OpenUrl(kPrivacyPolicyUrl)) Log::Warning("The privacy policy page could not be opened");
    });
  }
}

void UIConsentForm::Choose(bool personalised) {
  GetNode().Destroy();
  // Taken out of the member before it is called, so a second press finds nothing to report and the
  // choice is given once.
  auto report = std::move(chosen);
  chosen = nullptr;
  if (report) report(personalised);
}

void UIPrivacyForm::OnCreate() {
  Ref<UIPrivacyForm> self(*this);
  if (personalisedButton.Live()) personalisedButton->onClick.Connect(self, [this] { Show(true); });
  if (limitedButton.Live()) limitedButton->onClick.Connect(self, [this] { Show(false); });
  if (closeButton.Live()) closeButton->onClick.Connect(self, [this] { Close(); });
}

// Used both to open the form and to answer its buttons; nothing is stored until Close. The button
// of the current choice is disabled, so with `current` true only the limited one can be pressed.
void UIPrivacyForm::Show(bool current) {
  personalised = current;
  if (choiceText.Live()) {
    choiceText->SetText(ScriptLocalization::Get(current ? "Ads/Privacy personalised" : "Ads/Privacy limited"));
  }
  if (personalisedButton.Live()) personalisedButton->SetInteractable(!current);
  if (limitedButton.Live()) limitedButton->SetInteractable(current);
}

void UIPrivacyForm::Close() {
  GetNode().Destroy();
  // Reports the choice last shown, and only once, since the member is emptied before the call.
  auto report = std::move(closed);
  closed = nullptr;
  if (report) report(personalised);
}

}  // namespace cs
