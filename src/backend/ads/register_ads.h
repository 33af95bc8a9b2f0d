#pragma once
// The ads of this build: their templates, the stand-in clients, and the hooks by which start-up, the settings
// pane and the garage reach them.
#include <string>

namespace cs {

class PreferenceStore;
class Resources;
class StandInConsentClient;
class StandInFirstClient;
class StandInRewardedClient;
class StandInSecondClient;
class World;

/// The device's ad preferences (consent choice, location cache) in the data folder.
inline constexpr const char* kAdPreferencesFile = "ads_preferences.json";

/// The stand-in clients installed by the last RegisterAds (tests and the tour switch their failure modes).
struct StandInAds {
  StandInConsentClient* consent = nullptr;
  StandInRewardedClient* rewarded = nullptr;
  StandInFirstClient* first = nullptr;
  StandInSecondClient* second = nullptr;
  PreferenceStore* preferences = nullptr;
};
const StandInAds& InstalledAds();

/// Registers the ads' templates and installs fresh clients for a new game; the device's ad preferences live in
/// `dataFolder`.
void RegisterAds(Resources& resources, World& world, const std::string& dataFolder, bool android);
/// Takes the hooks out again when the game goes.
void UninstallAds();

}  // namespace cs
