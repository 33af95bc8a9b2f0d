#pragma once
// What the game's data asks of the layers above it: dialogs, terms, the backend account, the upload queue,
// music, the frame-rate counter and the display. The app installs the real ones; until then none of them acts.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace cs {

/// Applies backend grants (cash, gold, slots, products) to the profile.
class IGrantApplier {
 public:
  virtual ~IGrantApplier() = default;
};

class DataServices {
 public:
  virtual ~DataServices() = default;

  /// A one-button message box. `keepAcrossScenes` keeps it open over scene loads; a `fontSize` of 0 keeps the default.
  virtual void ShowMessage(const std::string& /*text*/, bool /*keepAcrossScenes*/, int /*fontSize*/) {}
  /// Builds the visible main car once a profile is loaded; the car layer answers it.
  virtual void LoadMainCar() {}
  /// Rebuilds the visible main car after the profile was replaced (a cloud copy, a conflict choice, a reset).
  virtual void ReloadMainCar() {}
  /// The message for a save written by a newer version; its OK button opens the update prompt.
  virtual void ShowNewerVersionMessage(const std::string& /*text*/) {}
  /// The translation of a "Category/Term" key; empty when there is none.
  virtual std::string Translate(const std::string& /*term*/) { return {}; }

  virtual bool IsAuthenticated() { return false; }
  virtual std::string GetBackendID() { return {}; }
  virtual std::string DeviceID() { return {}; }
  /// How the settings name the account: "NA (Offline)" while not logged in.
  virtual std::string AccountDisplayName() { return "NA (Offline)"; }
  /// The account can be logged in to from another device.
  virtual bool IsAccountLinked() { return false; }
  /// Opens the registration pane; `done(true)` after a registration.
  virtual void ShowLinkPane(std::function<void(bool)> /*done*/) {}  // NOLINT(performance-unnecessary-value-param)
  /// Runs the login flow again for an offline player; `done(dataReloaded)` once it enters.
  virtual void GoOnline(std::function<void(bool)> /*done*/) {}  // NOLINT(performance-unnecessary-value-param)
  /// Once per run on phones: offers the update when the title data names a newer version.
  virtual void CheckAppUpdate() {}
  /// Queues save bytes for upload as the named cloud file; false when there is no upload queue.
  virtual bool UploadLater(const std::vector<std::uint8_t>& /*bytes*/, const std::string& /*name*/) { return false; }
  virtual std::shared_ptr<IGrantApplier> Purchaser() { return nullptr; }

  virtual void SetMusicMute(bool /*mute*/) {}
  virtual void SetFpsCounterVisible(bool /*visible*/) {}
  virtual void SetListenerVolume(float /*volume*/) {}
  virtual void SetQualityLevel(int /*level*/) {}
  virtual void SetTargetFrameRate(int /*framesPerSecond*/) {}
  virtual void KeepRunningInBackground() {}
  /// The native screen size in pixels.
  virtual int ScreenWidth() { return 1280; }
  virtual int ScreenHeight() { return 720; }
  virtual void SetResolution(int /*width*/, int /*height*/, bool /*fullScreen*/) {}
  virtual bool IsPhone() { return false; }
  virtual bool IsIos() { return false; }
  /// Opens a web page in the system browser; false when it could not.
  virtual bool OpenUrl(const std::string& /*url*/) { return false; }
  virtual std::string DeviceModel() { return {}; }
  virtual std::string AppVersion() { return "1.0.0"; }
};

/// The installed services (a do-nothing set until one is installed).
DataServices& Services();
void InstallServices(std::shared_ptr<DataServices> services);

}  // namespace cs
