/*
 * Runs start-up as a chain spread over frames and callbacks. Consent sets the flags that let
 * Update start the Load routine. When Load ends it lowers `transfering`, and the next Update
 * starts the login. From there each step starts the next through its hook's callback: translation
 * check, ads, labels, then the main scene. The default hooks answer at once, so the chain also
 * completes without a backend.
 */
#include "ui/screens/page_loader.h"

#include "core/simple_star_mask_filter.h"
#include "core/updater.h"
#include "data/data_manager.h"
#include "data/data_resources.h"
#include "data/data_services.h"
#include "data/setting_data.h"
#include "engine/base/log.h"
#include "engine/scene/node.h"
#include "engine/scene/world.h"
#include "ui/framework/safe_area.h"
#include "ui/framework/script_localization.h"
#include "ui/framework/ui_please_wait.h"
#include "ui/screens/page_manager.h"
#include "ui/screens/screen_terms.h"

#include <exception>

namespace cs {
namespace {

constexpr int kTargetFrameRate = 60;

}  // namespace

std::function<void(std::function<void()>)> StartupHooks::initConsent = [](const std::function<void()>& done) {
  done();
};
std::function<void(std::function<void(bool)>)> StartupHooks::startLogin = [](const std::function<void(bool)>& done) {
  done(false);  // offline play
};
std::function<void()> StartupHooks::loadLocalLocalization = [] {};
std::function<void(std::function<void()>)> StartupHooks::checkLocalizationUpdate =
    [](const std::function<void()>& done) { done(); };
std::function<void(std::function<void()>)> StartupHooks::initAdsMix = [](const std::function<void()>& done) { done(); };
std::function<void()> StartupHooks::regenerateLabels = [] {};
std::function<bool()> StartupHooks::labelsCompleted = [] { return true; };

// Stays empty until Load0 finds a safe-area margin, so both accessors test Live() first and do
// nothing on screens without one.
Ref<Node> PageLoader::BlackMargin;

bool PageLoader::BlackMarginVisible() {
  return BlackMargin.Live() && BlackMargin->Active();
}

void PageLoader::SetBlackMarginVisible(bool visible) {
  if (BlackMargin.Live()) BlackMargin->SetActive(visible);
}

void PageLoader::OnCreate() {
  Services().SetTargetFrameRate(kTargetFrameRate);
  SafeAreaContainer::InitSafeAreaAtApplicationStart();
  Updater::Init(GetWorld());
  // The overlay's "Loading" is read before the loading steps run.
  ScreenTerms::RegisterSources();
}

void PageLoader::ShowWait() {
  UIPleaseWait::Show(Ref<SceneObject>(*this), ScriptLocalization::Loading() + "......");
}

// An exception from the overlay or from a hook that throws straight away is logged here. If it
// comes before consent is settled, `inited` stays false and Update never starts loading.
void PageLoader::OnStart() {
  try {
    ShowWait();
    Ref<PageLoader> self(*this);
    StartupHooks::initConsent([self] {
      if (self.Live()) self->__umpFinished();
    });
  } catch (const std::exception& e) {
    Log::Error("Start-up stopped before loading: {}", e.what());
  }
}

// `transfering` starts out true to hold the login back until Load has finished.
void PageLoader::__umpFinished() {
  transfering = true;
  inited = true;
}

void PageLoader::DoStart() {
  __umpFinished();
}

void PageLoader::LoadLocalization() {
  StartupHooks::loadLocalLocalization();
}

// The flags go through two passes. After consent (`inited` and `transfering` true) only Load is
// started. Once Load has lowered `transfering`, the login starts and the flag is raised again
// before the hook is called, so a login lasting many frames is not started a second time.
void PageLoader::Update() {
  if (!inited) return;
  if (!transfering) {
    UIPleaseWait::Dispose(Ref<SceneObject>(*this));
    transfering = true;
    Ref<PageLoader> self(*this);
    StartupHooks::startLogin([self](bool reloaded) {
      if (self.Live()) self->__AfterLogin(reloaded);
    });
  }
  if (!transferStarted) {
    transferStarted = true;
    StartRoutine(Load());
  }
}

void PageLoader::Load0() {
  if (!SettingData::Load()) {
    Log::Info("No settings were read; the defaults stay");
    if (Services().IsIos()) SettingData::Save();
  }
  if (SafeAreaContainer::HasSafeAreaMargin()) {
    Node& margin = GetWorld().Instantiate("UI/BlackMargin");
    GetWorld().KeepAcrossLoads(margin);
    BlackMargin = Ref<Node>(margin);
  }
}

Routine PageLoader::Load() {
  co_await Frames{1};
  Load0();
  co_await Frames{1};
  if (Resources* resources = DataResources()) SimpleStarMaskFilter::Instance.LoadFromResources(*resources, kWordList);
  co_await Frames{1};
  SettingData::ApplySetting();
  co_await Frames{1};
  DataManager::Ins().Init();
  co_await Frames{1};
  DataManager::Ins().InitLoad();
  co_await Frames{1};
  ScreenTerms::RegisterSources();
  co_await Frames{1};
  StartupHooks::loadLocalLocalization();
  // This must stay the last step: it is the signal on which Update starts the login, which relies
  // on the settings and data loaded above.
  transfering = false;
}

void PageLoader::__AfterLogin(bool) {
  ShowWait();
  Ref<PageLoader> self(*this);
  StartupHooks::checkLocalizationUpdate([self] {
    if (self.Live()) self->__CheckAdsMix();
  });
}

void PageLoader::__CheckAdsMix() {
  // Hooks may answer many frames later, so the callback holds a Ref and checks it instead of
  // capturing `this`.
  Ref<PageLoader> self(*this);
  StartupHooks::initAdsMix([self] {
    if (self.Live()) self->__EnterGame();
  });
}

void PageLoader::__EnterGame() {
  StartRoutine(EnterGame());
}

// The labels have to be requested before they are polled. The overlay stays up during the wait and
// goes just before the scene changes.
Routine PageLoader::EnterGame() {
  co_await Frames{1};
  StartupHooks::regenerateLabels();
  while (!StartupHooks::labelsCompleted()) co_await Frames{1};
  UIPleaseWait::Dispose(Ref<SceneObject>(*this));
  PageManager::LoadScene("Scenes/UI/Main");
}

}  // namespace cs
