#pragma once
// The consent client of this build: it keeps the player's choice in the device's preference store and asks
// with the game's own consent form on a first start, as the rules of the strictest regions want. The choice can
// be changed later from the privacy form that the settings pane opens.
#include "backend/ads/ad_clients.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/ui/selectable.h"

#include <functional>

namespace cs {

class PreferenceStore;
namespace ui {
class Text;
}

class StandInConsentClient final : public IConsentClient {
 public:
  static constexpr const char* kStatusKey = "consent.status";
  static constexpr const char* kPersonalisedKey = "consent.personalised";

  explicit StandInConsentClient(PreferenceStore& store) : store_(store) {}

  /// Test switch: the next updates fail as if the service could not be reached.
  bool failUpdates = false;
  /// The region's rules ask for consent (the stand-in's answer to every update).
  bool regionRequiresConsent = true;

  void RequestConsentInfoUpdate(const ConsentRequest& request, AdErrorCallback done) override;
  ConsentStatus GetConsentStatus() const override;
  bool CanRequestAds() const override;
  PrivacyOptionsRequirement GetPrivacyOptionsRequirementStatus() const override;
  void Reset() override;
  void LoadAndShowConsentFormIfRequired(AdErrorCallback dismissed) override;
  void ShowPrivacyOptionsForm(AdErrorCallback dismissed) override;

  bool Personalised() const;
  /// What the forms report.
  void Choose(bool personalised);

 private:
  PreferenceStore& store_;
  bool updated_ = false;
};

/// The consent form: personalised adverts, or adverts that use nothing about the player.
class UIConsentForm : public Component {
 public:
  static constexpr const char* PREFAB_PATH = "UI/Ads/ConsentForm";
  Ref<ui::Button> agreeButton, declineButton, policyButton;
  std::function<void(bool personalised)> chosen;

  void Choose(bool personalised);

 protected:
  void OnCreate() override;
};

/// The privacy form: shows the current choice and lets the player change it.
class UIPrivacyForm : public Component {
 public:
  static constexpr const char* PREFAB_PATH = "UI/Ads/PrivacyForm";
  Ref<ui::Text> choiceText;
  Ref<ui::Button> personalisedButton, limitedButton, closeButton;
  bool personalised = true;
  std::function<void(bool personalised)> closed;

  void Show(bool current);
  void Close();

 protected:
  void OnCreate() override;
};

}  // namespace cs
