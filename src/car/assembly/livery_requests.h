#pragma once
// Where a car asks for its liveries: the livery render queue that bakes a layer tree into a texture, and the
// download of a hosted livery image. The livery renderer and the backend client install themselves here.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace cs {

class CarDecal;
class CarStructure;
class Texture;

/// The livery render queue as a car sees it. Without an installed queue every request answers with none.
class DecalLoader {
 public:
  using Done = std::function<void(std::shared_ptr<Texture>)>;
  struct Queue {
    virtual ~Queue() = default;
    virtual bool IsBusy() = 0;
    virtual void Load(bool delay, CarStructure& car, const CarDecal& decal, bool glass, Done done) = 0;
    virtual void RecycleRenderTexture(const std::shared_ptr<Texture>& texture) = 0;
  };
  static void Install(Queue* queue) { queue_ = queue; }
  static bool IsBusy() { return queue_ && queue_->IsBusy(); }
  static void Load(bool delay, CarStructure& car, const CarDecal& decal, bool glass, Done done);
  static void RecycleRenderTexture(const std::shared_ptr<Texture>& texture);

 private:
  static inline Queue* queue_ = nullptr;
};

/// Downloads of hosted livery images, only from the backend's file host.
class LiveryDownloads {
 public:
  using Done = std::function<void(bool ok, std::vector<std::uint8_t> bytes, std::string error)>;
  using Getter = std::function<void(const std::string& url, Done done)>;
  /// The backend client installs its plain GET and names its file host ("files.example.net" or with a port).
  static void Install(Getter get, std::string fileHost) {
    get_ = std::move(get);
    fileHost_ = std::move(fileHost);
  }
  /// An http or https URL whose host is the configured file host: nothing else is ever fetched.
  static bool IsAllowed(const std::string& url);
  /// False (and no request) when the URL is not allowed or nobody can fetch.
  static bool Get(const std::string& url, Done done);

 private:
  static inline Getter get_;
  static inline std::string fileHost_;
};

}  // namespace cs
