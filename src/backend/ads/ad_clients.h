#pragma once
// The ad services the game talks to, as small interfaces: the consent client, the rewarded-video client and the
// two billboard clients. This build carries stand-ins for all four (stand_in_*.h) that show the game's own
// invented adverts and never leave the machine. Their callbacks may come on any thread.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace cs {

class Camera;

struct AdError {
  std::string message;
};
using AdErrorCallback = std::function<void(const std::optional<AdError>& error)>;

// ---- consent ----

enum class ConsentStatus { Unknown, NotRequired, Required, Obtained };
enum class PrivacyOptionsRequirement { Unknown, NotRequired, Required };

struct ConsentRequest {
  bool tagForUnderAgeOfConsent = false;
  /// Debug settings: treat the device as in the European Economic Area and know these hashed test devices.
  bool debugGeographyEea = false;
  std::vector<std::string> testDeviceHashedIds;
};

class IConsentClient {
 public:
  virtual ~IConsentClient() = default;
  virtual void RequestConsentInfoUpdate(const ConsentRequest& request, AdErrorCallback done) = 0;
  virtual ConsentStatus GetConsentStatus() const = 0;
  virtual bool CanRequestAds() const = 0;
  virtual PrivacyOptionsRequirement GetPrivacyOptionsRequirementStatus() const = 0;
  /// Forgets the stored consent state.
  virtual void Reset() = 0;
  /// Shows the consent form when the player's region needs one; `dismissed` runs either way.
  virtual void LoadAndShowConsentFormIfRequired(AdErrorCallback dismissed) = 0;
  virtual void ShowPrivacyOptionsForm(AdErrorCallback dismissed) = 0;
};

// ---- rewarded videos ----

struct AdapterStatus {
  std::string name;
  bool ready = false;
  int latencyMs = 0;
  std::string description;
};

/// One loaded rewarded video.
class IRewardedAd {
 public:
  virtual ~IRewardedAd() = default;
  virtual bool CanShowAd() const = 0;
  /// Plays it; `rewardEarned` runs when the player watched enough.
  virtual void Show(std::function<void()> rewardEarned) = 0;
  virtual void Destroy() = 0;

  std::function<void()> onAdOpened;
  std::function<void()> onAdClosed;
  std::function<void(const AdError&)> onAdFailedToShow;
};

class IRewardedAdClient {
 public:
  virtual ~IRewardedAdClient() = default;
  virtual void Initialize(std::function<void(const std::vector<AdapterStatus>&)> done) = 0;
  virtual void SetRequestConfiguration(bool childDirected, bool underAgeOfConsent) = 0;
  /// A consent value of the mediated network, such as "gdpr.consent".
  virtual void SetMediationConsent(const std::string& key, bool value) = 0;
  /// Loads one video for the unit; answers with the video or an error.
  virtual void Load(const std::string& adUnitId,
                    std::function<void(std::shared_ptr<IRewardedAd>, const std::optional<AdError>&)> done) = 0;
  /// The client's diagnostic inspector.
  virtual void OpenAdInspector(AdErrorCallback closed) = 0;
};

// ---- billboards ----

/// Who sees the billboards, as the first client's start-up wants it.
struct BillboardUser {
  std::string gender = "male";
  int yearOfBirth = -1;
  bool childDirected = false;
  bool consented = true;
  std::string consentText;
  std::string usPrivacy;
  int sectionId = 0;
};

struct FirstClientLaunch {
  std::string apiKey;
  bool sandbox = false;
  BillboardUser user;
  std::string engineName, engineVersion, graphicsDevice;
};

class IFirstBillboardClient {
 public:
  virtual ~IFirstBillboardClient() = default;
  virtual void Start(const FirstClientLaunch& launch) = 0;
  virtual bool Started() const = 0;
  virtual void SetAdRefresh(bool on) = 0;
  virtual bool AdRefresh() const = 0;
  virtual void Click(const std::string& placementId) = 0;
};

class ISecondBillboardClient {
 public:
  virtual ~ISecondBillboardClient() = default;
  struct Settings {
    bool interactionEnabled = true;
    bool childDirected = false;
    std::string userGender;
    Camera* camera = nullptr;
    float videoAdVolume = 1;
  };
  virtual Settings& GetSettings() = 0;
  virtual void Initialize() = 0;
  virtual bool Initialized() const = 0;
};

}  // namespace cs
