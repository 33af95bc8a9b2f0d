/*
 * Compares the running version with the one in the title data and, on phones, raises a pane whose
 * buttons open a store or download page. CheckUpdate makes the decision, NewestVersion supplies
 * the version text and Show builds the pane. OnStart reads newVersion for its label, so Show has
 * to have filled it in by then.
 */
#include "backend/account/ask_update_pane.h"

#include "backend/account/pane_canvas.h"
#include "backend/pf_account.h"
#include "data/data_manager.h"
#include "data/data_services.h"
#include "engine/base/format.h"
#include "engine/base/log.h"
#include "engine/ui/element.h"

namespace cs {
namespace {

void Open(const std::string& url) {
  if (url.empty()) return;
  if (!Services().OpenUrl(url)) Log::Warning("The store page could not be opened");
}

}  // namespace

bool AskUpdatePane::updateChecked = false;

// Later sources override earlier ones: the running version, then "version", then the platform's
// own key. With version 1.4 and ios_version 1.5, iOS gets 1.5, while Android without its own key
// gets 1.4.
std::string AskUpdatePane::NewestVersion() {
  if (!PFAccount::TitleData) return {};
  const auto& data = *PFAccount::TitleData;
  std::string version = Services().AppVersion();
  if (auto found = data.find("version"); found != data.end()) version = found->second;
  const char* platformKey = PFAccount::loginKind == DeviceLoginKind::Ios       ? "ios_version"
                            : PFAccount::loginKind == DeviceLoginKind::Android ? "android_version"
                                                                               : nullptr;
  if (platformKey)
    if (auto found = data.find(platformKey); found != data.end()) version = found->second;
  return version;
}

void AskUpdatePane::CheckUpdate() {
  if (PFAccount::loginKind == DeviceLoginKind::Custom || updateChecked) return;
  updateChecked = true;
  if (!PFAccount::TitleData) return;
  const std::string version = NewestVersion();
  // Compared as numbers and strictly greater, so an equal or older version shows nothing. Title
  // data with no matching key yields the running version itself, which also compares equal.
  if (DataManager::CountIntVersion(version) > DataManager::CountIntVersion(Services().AppVersion())) Show(version);
}

AskUpdatePane& AskUpdatePane::Show(const std::string& version) {
  Ref<Node> made;
  auto& pane = ShowOnPaneCanvas<AskUpdatePane>(PREFAB_PATH, kCanvasLowering, made);
  // Kept because __Close needs the canvas as well as the pane to take both to ClosePane.
  pane.canvas = made;
  pane.newVersion = version;
  return pane;
}

void AskUpdatePane::OnCreate() {
  Ref<AskUpdatePane> self(*this);
  if (googleButton.Live()) googleButton->onClick.Connect(self, [this] { __Google(); });
  if (appleButton.Live()) appleButton->onClick.Connect(self, [this] { __Apple(); });
  if (apkButton.Live()) apkButton->onClick.Connect(self, [this] { __Apk(); });
  if (closeButton.Live()) closeButton->onClick.Connect(self, [this] { __Close(); });
}

void AskUpdatePane::OnStart() {
  if (versionText.Live()) versionText->SetText(Format("v{0}  to  {1}", Services().AppVersion(), newVersion));
  if (apkButton.Live()) apkButton->GetNode().SetActive(false);
  if (googleButton.Live() && PFAccount::IsInstalledFromGooglePlay())
    ui::ElementOf(googleButton->GetNode()).SetAnchoredPosition({0, 0});
  // Each phone platform hides the other's store button. Other login kinds hide neither here, but
  // both store handlers check the login kind and do nothing there.
  if (PFAccount::loginKind == DeviceLoginKind::Ios && googleButton.Live()) googleButton->GetNode().SetActive(false);
  if (PFAccount::loginKind == DeviceLoginKind::Android && appleButton.Live()) appleButton->GetNode().SetActive(false);
}

void AskUpdatePane::__Google() {
  if (PFAccount::loginKind == DeviceLoginKind::Android) Open(PFAccount::googlePlayUrl);
}

void AskUpdatePane::__Apple() {
  if (PFAccount::loginKind == DeviceLoginKind::Ios) Open(PFAccount::appStoreUrl);
}

void AskUpdatePane::__Apk() {
  Open(PFAccount::downloadPageUrl);
}

void AskUpdatePane::__Close() {
  ClosePane(*this, canvas);
}

}  // namespace cs
