#pragma once
// The one livery render queue: bakes the layer bytes of every car's body and window livery into textures, one job
// at a time, with the runtime drawer, and keeps the pools of livery-sized render textures that the editor also
// borrows from. A component on the dispatcher's kept node, so it outlives scene loads.
#include "engine/render/command_list.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "livery/render/decal_drawer.h"
#include "livery/render/livery_texture_pools.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace cs {

class CarDecal;
class CarStructure;
class DLayerRoot;
class RenderDevice;

class DecalQueueDrawer : public Component {
 public:
  using Callback = std::function<void(std::shared_ptr<RenderTexture>)>;

  /// One bake: decoded at its start, its images loaded (10 leaves a step when delayed), drawn in one go.
  class Job : public ILayerTextureLoader {
   public:
    DecalQueueDrawer* master = nullptr;
    std::optional<std::vector<std::uint8_t>> binary;
    Vec4 backgroundColor{1, 1, 1, 1};
    std::shared_ptr<Texture> apImage;
    Vec2 apTiling{1, 1}, apOffset{0, 0};
    bool hasApplique = false;
    bool glass = false;
    Callback callback;
    std::shared_ptr<DLayerRoot> _root;
    std::vector<std::shared_ptr<DecalData>> _rawList;
    bool _delay = false;
    std::size_t _loadIndex = 0, _rawCount = 0;
    int _maxCapacity = 0;
    std::map<std::uint16_t, std::shared_ptr<Texture>> _txtCache;
    bool IsCompleted = false, IsLoaded = false;

    std::shared_ptr<Texture> LoadTexture2D(DecalData& layer) override;
    void Start();
    void LoadStep();
    void RenderStep();

   private:
    /// Calls back once, with the texture or with none.
    void Finish(std::shared_ptr<RenderTexture> texture);
  };

  static constexpr int kBodyCapacity = DecalDrawer::MAX_BODY_LAYER_COUNT + 10;
  static constexpr int kWindowCapacity = DecalDrawer::MAX_WINDOW_LAYER_COUNT + 10;
  static constexpr std::size_t kLoadsPerStep = 10;  // leaves whose images a delayed job loads per step

  /// Adds the queue to the dispatcher's kept node when there is none.
  static void Init();
  static DecalQueueDrawer* Ins();

  static bool IsBusy();
  /// Queues a bake and runs one step at once; with an idle queue and no delay the callback runs inside.
  void AddJob(bool delay, Vec4 backgroundColor, const AppliqueApplier* ap,
              std::optional<std::vector<std::uint8_t>> binary, bool glass, Callback callback);
  /// The car's side of a bake: its livery's bytes over its paint (times the model's colour factor).
  void Load(bool delay, CarStructure& car, const CarDecal& decal, bool glass, Callback callback);
  std::shared_ptr<RenderTexture> PullRenderTexture(bool glass, bool mipmap) { return pools_.Pull(glass, mipmap); }
  void RecycleRenderTexture(const std::shared_ptr<RenderTexture>& texture) { pools_.Recycle(texture); }
  /// A texture handed to a car goes back by its colour texture.
  void RecycleRenderTexture(const std::shared_ptr<Texture>& texture);
  /// Executes the list at once and leaves the device as it was.
  void RenderOnce(const CommandList& list);
  /// The render texture behind a colour texture this queue handed out, or null.
  std::shared_ptr<RenderTexture> Owner(const std::shared_ptr<Texture>& texture) const;

  DecalDrawer* drawer() { return drawer_.get(); }
  LiveryTexturePools& pools() { return pools_; }
  RenderDevice* device() { return device_; }
  std::size_t QueuedCount() const { return _jobs.size(); }
  bool Working() const { return static_cast<bool>(_workingJob); }
  /// Render textures handed out to cars (and the editor) that have not come back.
  std::size_t HandedOutCount() const { return handedOut_.size(); }

  void Step();

 protected:
  void OnCreate() override;
  void Update() override { Step(); }
  void OnDestroy() override;

 public:
  /// Notes a pooled texture given to a car, so that the car can hand it back by its colour texture.
  void Track(const std::shared_ptr<RenderTexture>& texture);

 private:
  static inline Ref<DecalQueueDrawer> ins_;
  RenderDevice* device_ = nullptr;
  std::unique_ptr<DecalDrawer> drawer_;
  std::deque<std::shared_ptr<Job>> _jobs;
  std::shared_ptr<Job> _workingJob;
  LiveryTexturePools pools_;
  std::shared_ptr<CommandList> _commandBuffer;
  std::map<const Texture*, std::shared_ptr<RenderTexture>> handedOut_;
};

}  // namespace cs
