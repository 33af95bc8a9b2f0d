/*
 * Bakes car liveries one at a time with a single shared drawer and hands each result to a
 * callback. A request becomes a job in a queue, and repeated steps take the front job through
 * decoding, optional image loading, one draw and retirement. Finished textures requested through
 * Load are remembered by their colour texture, so they return to the pool when given back or when
 * their holders let go. The drawer and the command list are shared between jobs, so a job must be
 * done with both before its callback runs.
 */
#include "livery/render/decal_queue_drawer.h"

#include "car/assembly/car_structure.h"
#include "car/assembly/color_part.h"
#include "core/updater.h"
#include "data/car_define.h"
#include "engine/base/log.h"
#include "engine/render/render_device.h"
#include "engine/render/renderer.h"
#include "engine/render/scene_renderer.h"
#include "engine/scene/node.h"
#include "engine/scene/world.h"
#include "livery/model/car_decal.h"
#include "ui/framework/message_box.h"

#include <fmt/format.h>

#include <stdexcept>

namespace cs {

void DecalQueueDrawer::Init() {
  if (ins_.Live()) return;
  ins_ = Ref<DecalQueueDrawer>(Updater::Ins().GetNode().Add<DecalQueueDrawer>());
}

DecalQueueDrawer* DecalQueueDrawer::Ins() {
  return ins_.TryGet();
}

// A finished job still counts as busy until a later Step retires it.
bool DecalQueueDrawer::IsBusy() {
  const DecalQueueDrawer* queue = Ins();
  return queue && (queue->_workingJob || !queue->_jobs.empty());
}

void DecalQueueDrawer::OnCreate() {
  if (SceneRenderer* scene = SceneRenderer::For(GetWorld())) device_ = &scene->GetRenderer().Device();
  if (!device_) return;  // a world that draws nothing bakes nothing: cars show their paint alone
  drawer_ = std::make_unique<DecalDrawer>(*device_, pools_, GetWorld().GetResources());
  pools_.Fill();
}

// The drawer goes first, since its texture loader can be a raw pointer to the working job. Jobs
// still waiting are dropped without their callbacks being called.
void DecalQueueDrawer::OnDestroy() {
  if (drawer_) drawer_->Release();
  drawer_.reset();
  _commandBuffer.reset();
  _jobs.clear();
  _workingJob.reset();
  pools_.Clear();
  handedOut_.clear();
}

// Receivers hold the colour texture while the pool takes the render texture, so the map leads from
// one back to the other.
void DecalQueueDrawer::Track(const std::shared_ptr<RenderTexture>& texture) {
  if (texture) handedOut_[texture->Colour().get()] = texture;
}

std::shared_ptr<RenderTexture> DecalQueueDrawer::Owner(const std::shared_ptr<Texture>& texture) const {
  const auto found = handedOut_.find(texture.get());
  return found == handedOut_.end() ? nullptr : found->second;
}

void DecalQueueDrawer::RecycleRenderTexture(const std::shared_ptr<Texture>& texture) {
  if (!texture) return;
  const auto found = handedOut_.find(texture.get());
  if (found == handedOut_.end()) return;
  // Copied before the erase, which destroys the map's own reference. A second call for the same
  // texture finds no entry and does nothing.
  const auto owner = found->second;
  handedOut_.erase(found);
  pools_.Recycle(owner);
}

void DecalQueueDrawer::RenderOnce(const CommandList& list) {
  if (device_) device_->Execute(list);
}

void DecalQueueDrawer::Load(bool delay, CarStructure& car, const CarDecal& decal, bool glass, Callback callback) {
  if (decal.IsEmpty()) {
    if (callback) callback(nullptr);
    return;
  }
  // Tracking comes before the callback, so the receiver can already recycle the texture from
  // inside it.
  auto tracked = [this, callback = std::move(callback)](std::shared_ptr<RenderTexture> texture) {
    Track(texture);
    if (callback) callback(std::move(texture));
  };
  if (glass) {
    AddJob(delay, Vec4(1), car.appliqueApplier(), decal.binary, true, std::move(tracked));
    return;
  }
  Vec4 background(1);
  if (const auto& paint = car.colorData()) {
    background = Vec4(paint->body.r, paint->body.g, paint->body.b, paint->body.a) / 255.0f;
  }
  if (const CarDefine* model = car.data() ? car.data()->def() : nullptr) {
    // Paint channels are scaled to 0..1, then tinted per channel: a red of 51 gives 0.2, and a
    // model factor of 0.5 makes it 0.1. Without paint the tint applies to white.
    background *= Vec4(model->colorAdd.r, model->colorAdd.g, model->colorAdd.b, model->colorAdd.a);
  }
  AddJob(delay, background, car.appliqueApplier(), decal.binary, false, std::move(tracked));
}

void DecalQueueDrawer::AddJob(bool delay, Vec4 backgroundColor, const AppliqueApplier* ap,
                              std::optional<std::vector<std::uint8_t>> binary, bool glass, Callback callback) {
  if (!_commandBuffer) _commandBuffer = std::make_shared<CommandList>();
  auto job = std::make_shared<Job>();
  job->master = this;
  job->_delay = delay;
  job->_maxCapacity = glass ? kWindowCapacity : kBodyCapacity;
  job->binary = std::move(binary);
  job->backgroundColor = backgroundColor;
  if (ap) {
    job->apImage = ap->t2d;
    job->apTiling = ap->tiling;
    job->apOffset = ap->offset;
    job->hasApplique = true;
  }
  job->callback = std::move(callback);
  job->glass = glass;
  _jobs.push_back(std::move(job));
  // With no working job and nothing else queued, an undelayed job is decoded, drawn and called
  // back before AddJob returns.
  Step();
}

// Moves the working job on by one stage. A delayed job whose leaves fit one load batch takes four
// calls: start, load, find nothing left and draw, retire. The next job starts on the call after
// that.
void DecalQueueDrawer::Step() {
  // Textures whose holders dropped them without handing them back (a car destroyed with its scene).
  for (auto it = handedOut_.begin(); it != handedOut_.end();) {
    // A count of 1 means only the render texture itself still holds its colour texture. Sweeping
    // first lets a bake in this same step reuse it.
    if (it->second->Colour().use_count() == 1) {
      pools_.Recycle(it->second);
      it = handedOut_.erase(it);
    } else {
      ++it;
    }
  }
  // A callback may queue the next job, which re-enters here: hold the job being worked on.
  std::shared_ptr<Job> job = _workingJob;
  if (!job) {
    if (_jobs.empty()) return;
    job = _jobs.front();
    _jobs.pop_front();
    // Set before Start, which may already finish the job and run its callback. A nested Step then
    // sees a completed job and retires it instead of starting another.
    _workingJob = job;
    job->Start();
  } else if (job->IsCompleted) {
    if (_workingJob == job) _workingJob.reset();
    return;
  } else if (!job->IsLoaded) {
    job->LoadStep();
  }
  job->RenderStep();
}

// Serves the draw of a delayed job from the images LoadStep gathered; an image that failed to load
// gives null.
std::shared_ptr<Texture> DecalQueueDrawer::Job::LoadTexture2D(DecalData& layer) {
  const auto found = _txtCache.find(layer.id);
  return found == _txtCache.end() ? nullptr : found->second;
}

// Marks the job completed before calling out, so re-entry can't run it again, and moves the
// callback away so it is called at most once. With no callback the texture goes straight back to
// the pool.
void DecalQueueDrawer::Job::Finish(std::shared_ptr<RenderTexture> texture) {
  IsCompleted = true;
  _txtCache.clear();
  auto call = std::move(callback);
  callback = nullptr;
  if (!call) {
    if (texture && master) master->pools_.Recycle(texture);
    return;
  }
  try {
    call(std::move(texture));
  } catch (const std::exception& e) {
    // The queue goes on with the next car whatever this one's receiver did.
    Log::Error("livery bake's receiver failed: {}", e.what());
  }
}

// Any standard exception here ends the job with a null texture, and the RenderStep that follows
// returns at once. A livery with exactly _maxCapacity children is still accepted.
void DecalQueueDrawer::Job::Start() {
  try {
    _root = binary ? CarDecal::Decode(*binary) : DLayerRoot::Create();
    if (!_root) throw std::runtime_error("livery layers of an unknown version");
    if (_root->childrenCount > _maxCapacity) {
      const std::string message = fmt::format("Out of max capacity : {}", _root->childrenCount);
      MessageBox::ShowDialog(message);
      throw std::runtime_error(message);
    }
    _root->RawList(_rawList);
    _rawCount = _rawList.size();
    DecalDrawer* drawer = master->drawer();
    if (!drawer) throw std::runtime_error("no livery drawer: the game draws nothing");
    if (_delay) {
      // The loader stays installed over several steps, which works because no other job starts
      // until this one completes.
      drawer->SetTextureLoader(this);
      IsLoaded = false;
    } else {
      drawer->SetTextureLoader(nullptr);
      IsLoaded = true;
    }
  } catch (const std::exception& e) {
    Log::Error("{}", e.what());
    Finish(nullptr);
  }
}

void DecalQueueDrawer::Job::LoadStep() {
  if (_loadIndex >= _rawCount) {
    IsLoaded = true;
    return;
  }
  const std::size_t end = std::min(_rawCount, _loadIndex + kLoadsPerStep);
  DecalDrawer* drawer = master->drawer();
  for (; _loadIndex < end; ++_loadIndex) {
    DecalData& leaf = *_rawList[_loadIndex];
    // Leaves sharing an id load once, though skipped leaves still use up the batch. With 5 leaves
    // and a batch of 2, three calls cover them and a fourth sets IsLoaded.
    if (leaf.IsEmpty() || _txtCache.contains(leaf.id)) continue;
    // The drawer's own cache loads and keeps the image; the job keeps it only until it is drawn.
    if (auto image = drawer ? drawer->LoadTexture2D(leaf) : nullptr) _txtCache[leaf.id] = std::move(image);
  }
}

void DecalQueueDrawer::Job::RenderStep() {
  if (IsCompleted || !IsLoaded) return;
  DecalDrawer* drawer = master->drawer();
  if (!_root || _root->childrenCount <= 0 || !drawer) {
    Finish(nullptr);
    return;
  }
  CommandList& list = *master->_commandBuffer;
  try {
    auto target = master->pools_.Pull(glass, true);
    drawer->InitAsRuntime(target, glass);
    if (glass) {
      drawer->SetBackgroundColor(Vec4(1));
      drawer->SetApplique(nullptr);
    } else {
      drawer->SetBackgroundColor(backgroundColor);
      AppliqueApplier ap{apImage, apTiling, apOffset};
      drawer->SetApplique(hasApplique ? &ap : nullptr);
    }
    // Layers are drawn into the buffer texture first, then DumpBuffer copies the result into the
    // target.
    drawer->Draw(list, *_root, drawer->bufferTexture);
    drawer->DumpBuffer(list, false);
    master->RenderOnce(list);
    // The list is emptied and the drawer reset before Finish, because the callback may queue jobs
    // whose nested steps draw with both.
    list.Clear();
    drawer->ReleaseBuffer();
    drawer->SetTextureLoader(nullptr);
    drawer->targetTexture.reset();  // the receiver owns it now
    Finish(std::move(target));
  } catch (const std::exception& e) {
    list.Clear();
    drawer->SetTextureLoader(nullptr);
    Log::Error("livery bake failed: {}", e.what());
    if (!IsCompleted) Finish(nullptr);
  }
}

}  // namespace cs
