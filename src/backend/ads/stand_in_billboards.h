#pragma once
// The two billboard clients of this build, and the components they put on billboard objects. Both paint the
// game's own invented adverts ("Ads/Billboards/First/…" and "…/Second/…" pictures) on the slot's surface; a tap
// on a first-client billboard shows its advert's text. Nothing leaves the machine.
#include "backend/ads/ad_clients.h"
#include "engine/base/event.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/scene/routine.h"

#include <memory>
#include <string>
#include <vector>

namespace cs {

class MeshRenderer;
class Texture;

/// Paints pictures from the registered set on a slot's surface.
class BillboardSurface {
 public:
  static constexpr const char* kFirstPictures = "Ads/Billboards/First/";
  static constexpr const char* kSecondPictures = "Ads/Billboards/Second/";
  static constexpr int kPictureCount = 3;
  /// Shows picture `index` of the set on `surface`; false when it is not registered or nothing is drawn.
  static bool Paint(MeshRenderer& surface, const std::string& set, int index);
  /// The advert's line of the first client's picture `index`.
  static std::string AdvertLine(int index);
};

/// One billboard the first client fills. It is inactive until the client has an advert for it.
class FirstClientPlacement : public Component {
 public:
  static constexpr float kRefreshSeconds = 20;  // s between adverts while refresh is on

  std::string id;
  bool active = false;
  bool allowVideo = false;
  Event<> onActivated;
  /// Where the picture goes.
  Ref<MeshRenderer> surface;
  int picture = 0;

  static const std::vector<Ref<FirstClientPlacement>>& All();

 protected:
  void OnCreate() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void Show(int index);
  float shownFor_ = 0;
};

/// The first client watches the world through the cameras that carry these.
class FirstClientLooper : public Component {};
class FirstClientViewabilityCheck : public Component {};

/// The first client's loader object: starts the client from its start routine, which a game may override.
class FirstClientLoader : public Component {
 protected:
  void OnStart() override;
  virtual Routine StartClient();
};

class StandInFirstClient final : public IFirstBillboardClient {
 public:
  void Start(const FirstClientLaunch& launch) override;
  bool Started() const override { return started_; }
  void SetAdRefresh(bool on) override { refresh_ = on; }
  bool AdRefresh() const override { return refresh_; }
  void Click(const std::string& placementId) override;

  const FirstClientLaunch& Launch() const { return launch_; }
  int Clicks() const { return clicks_; }
  /// The settings asset of the client.
  std::string apiKey = "cs-house-billboards";
  bool sandbox = true;

 private:
  FirstClientLaunch launch_;
  bool started_ = false;
  bool refresh_ = false;
  int clicks_ = 0;
};

/// A billboard surface of the second client: shows its advert once the client is started.
class SecondClientSurface : public Component {
 public:
  Ref<MeshRenderer> surface;
  int picture = 0;

 protected:
  void OnCreate() override;
  void Update() override;

 private:
  bool shown_ = false;
};

class StandInSecondClient final : public ISecondBillboardClient {
 public:
  Settings& GetSettings() override { return settings_; }
  void Initialize() override { initialized_ = true; }
  bool Initialized() const override { return initialized_; }

 private:
  Settings settings_;
  bool initialized_ = false;
};

}  // namespace cs
