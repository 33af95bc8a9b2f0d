#pragma once
// One run of the consent flow at start-up: refreshes the player's ad-consent state, shows the consent form when
// the player's region needs it, and notes whether the settings pane must offer the privacy options.
#include "backend/ads/ad_clients.h"

#include <functional>
#include <string>

namespace cs {

class ConsentBootstrap {
 public:
  /// The consent client reports that a privacy-options entry is required. Set at the end of the flow.
  static inline bool needPrivacyEntry = false;
  /// The hashed test device registered when the device is treated as in the economic area for debugging.
  static constexpr const char* kTestDeviceHashedId = "5C0E1A7B3D9F2E4816A0C3B5D7E9F1A2";

  /// Developer setting: treat the device as in the European Economic Area (resets the stored state first).
  bool _forceEeaForDebug = false;
  std::function<void()> _onConsentFlowFinished;

  explicit ConsentBootstrap(IConsentClient* client) : client_(client) {}

  void Start(std::function<void()> callback);
  void RequestConsent();
  /// Opens the privacy-options form; on its close the held video is dropped and the network told the new consent.
  static void ShowPrivacyOptions();

 private:
  void FinishFlow();

  IConsentClient* client_;
};

}  // namespace cs
