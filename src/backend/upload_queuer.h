#pragma once
// The cloud save's queue: at most one waiting upload, held back so that frequent saves cost few uploads, one
// upload at a time, rolling backups after uploads and the totals report after each progress upload.
#include "backend/upload_server_player_data.h"
#include "engine/scene/component.h"

#include <functional>
#include <memory>

namespace cs {

class World;

class UploadQueuer : public Component {
 public:
  static constexpr float kGarageDelay = 600;    // s
  static constexpr float kDefaultDelay = 3600;  // s
  static constexpr float kGap = 30;             // s between upload starts
  static constexpr float kFastest = 5;          // s

  /// Game seconds when the last upload started; far enough back that the first is never held.
  float lastUploadTime = -660;
  float countdown = 0;
  std::function<void()> flushCallback;

  /// Names the world the queue is made in; a new game calls it, which also lifts the quit mark of an old one.
  static void SetWorld(World* world);
  /// Null once the queue was destroyed (the application quits); else the instance, made on first use.
  static UploadQueuer* Ins();

  void UploadLater(const std::vector<std::uint8_t>& bytes, const std::string& name);
  void UploadImmediately(const std::vector<std::uint8_t>& bytes, const std::string& name);
  void Flush(std::function<void()> callback);
  void Fastest();
  void Clear();
  bool IsUploading() const { return uploader != nullptr; }
  bool IsDataWaiting() const { return data != nullptr; }
  /// The name of the active scene, its path's last piece ("Garage" for "Scenes/UI/Garage").
  std::string ActiveSceneName() const;

  std::shared_ptr<UploadData> data;
  std::shared_ptr<UploadServerPlayerData> uploader;

 protected:
  void Update() override;
  void OnDestroy() override;
  void OnApplicationPause(bool paused) override;

 private:
  void DoUpload();
  void __Uploaded(const std::shared_ptr<UploadData>& uploaded, const std::optional<std::string>& error);
  void CheckUploadBackup();
  float Now() const;

  static UploadQueuer* _ins;
  static bool _applicationIsQuitting;
};

}  // namespace cs
