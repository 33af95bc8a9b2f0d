/*
 * Fills the billboards with the game's own pictures in place of fetched adverts. Starting a client
 * only sets a flag; the components on the boards poll that flag in Update and paint themselves
 * once it is set. First-client placements also register in a shared list, through which a tap
 * finds its board by id, and they move on to the next picture while refresh is on. Second-client
 * surfaces paint once and then stay as they are.
 */
#include "backend/ads/stand_in_billboards.h"

#include "backend/ads/ads_mix.h"
#include "engine/base/log.h"
#include "engine/render/image.h"
#include "engine/render/look.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/renderer.h"
#include "engine/render/scene_renderer.h"
#include "engine/render/texture.h"
#include "engine/scene/node.h"
#include "engine/scene/world.h"
#include "ui/framework/message_box.h"

#include <algorithm>
#include <array>

namespace cs {
namespace {

std::vector<Ref<FirstClientPlacement>>& Placements() {
  static std::vector<Ref<FirstClientPlacement>> all;
  return all;
}

constexpr std::array<const char*, BillboardSurface::kPictureCount> kFirstLines{
    "Grip Kings tyres: smoke that lasts. Ask your tuner.", "Harbour Energy: three cans, one long slide.",
    "Nightline Radio 98.4: the drift hour, every Friday."};

}  // namespace

// The index wraps round the three pictures, so 4 loads picture 1; it must not be negative. On a
// false return the surface keeps the materials it had.
bool BillboardSurface::Paint(MeshRenderer& surface, const std::string& set, int index) {
  World& world = surface.GetWorld();
  SceneRenderer* scene = SceneRenderer::For(world);
  if (!scene) return false;
  const std::string path = set + std::to_string(index % kPictureCount);
  const std::shared_ptr<Image> picture = world.GetResources().Load<Image>(path);
  if (!picture) {
    Log::Warning("No billboard picture {}", path);
    return false;
  }
  TextureSettings settings;
  settings.wrap = TextureWrap::Clamp;
  surface.materials = {MakeMatte(scene->GetRenderer().Device(), {1, 1, 1}, Texture::FromImage(*picture, settings))};
  return true;
}

// Wraps the index as Paint does, so a board's text matches its picture however far the count has
// run.
std::string BillboardSurface::AdvertLine(int index) {
  return kFirstLines[static_cast<std::size_t>(index % kPictureCount)];
}

// ---- first client ----

const std::vector<Ref<FirstClientPlacement>>& FirstClientPlacement::All() {
  auto& all = Placements();
  // Dead entries are dropped on each read, so callers can use the placements without checking them
  // first. The returned list is the shared one and changes as placements come and go.
  std::erase_if(all, [](const Ref<FirstClientPlacement>& p) { return !p.Live(); });
  return all;
}

void FirstClientPlacement::OnCreate() {
  Placements().push_back(Ref<FirstClientPlacement>(*this));
}

void FirstClientPlacement::OnDestroy() {
  std::erase_if(Placements(), [this](const Ref<FirstClientPlacement>& p) { return !p.Live() || p.TryGet() == this; });
}

void FirstClientPlacement::Show(int index) {
  // The raw index is stored without wrapping; Paint and AdvertLine each reduce it when they use
  // it.
  picture = index;
  if (surface.Live()) BillboardSurface::Paint(*surface, BillboardSurface::kFirstPictures, index);
  shownFor_ = 0;
}

void FirstClientPlacement::Update() {
  IFirstBillboardClient* client = AdsMix::Services().first;
  if (!client || !client->Started()) return;
  if (!active) {
    Show(picture);
    // Set before the event, so listeners already find the placement active.
    active = true;
    onActivated.Invoke();
    return;
  }
  // Time counts only while refresh is on, and switching it off keeps the count: a board stopped
  // after 12 s changes 8 s after refresh returns.
  if (!client->AdRefresh()) return;
  shownFor_ += GetWorld().Time().realDelta;
  if (shownFor_ >= kRefreshSeconds) Show(picture + 1);
}

void FirstClientLoader::OnStart() {
  StartRoutine(StartClient());
}

Routine FirstClientLoader::StartClient() {
  // The base routine ends at once without starting anything; an override has to supply the start.
  co_return;
}

void StandInFirstClient::Start(const FirstClientLaunch& launch) {
  launch_ = launch;
  started_ = true;
  Log::Info("First billboard client started ({}, sandbox {}), child-directed {}, consented {}", launch.apiKey,
            launch.sandbox, launch.user.childDirected, launch.user.consented);
}

void StandInFirstClient::Click(const std::string& placementId) {
  // Counts every tap reported, including one whose id matches no placement. The first placement
  // with the id answers.
  ++clicks_;
  for (const auto& placement : FirstClientPlacement::All()) {
    if (placement->id != placementId) continue;
    Log::Info("Billboard {} tapped", placementId);
    MessageBox::ShowDialog(BillboardSurface::AdvertLine(placement->picture));
    return;
  }
}

// ---- second client ----

void SecondClientSurface::OnCreate() {
  // Blank until the client is started, as an empty frame rather than a white board.
  if (surface.Live()) surface->SetEnabled(false);
}

void SecondClientSurface::Update() {
  ISecondBillboardClient* client = AdsMix::Services().second;
  if (shown_ || !client || !client->Initialized()) return;
  // Set before painting, so there is a single attempt: if Paint fails, the surface stays disabled
  // and is not tried again.
  shown_ = true;
  if (surface.Live() && BillboardSurface::Paint(*surface, BillboardSurface::kSecondPictures, picture))
    surface->SetEnabled(true);
}

}  // namespace cs
