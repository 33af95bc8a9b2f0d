/*
 * Carries the judges' messages to the running race: score popups and picture tips through
 * RaceManager::instance, sounds through the audio system, positions through the main camera. The
 * scene objects are looked up on each call, and a message whose target is absent is dropped
 * quietly. ScreenSize sets the pixel space that WorldToScreen projects into, and the popup calls
 * take their screen positions as given.
 */
#include "events/race/race_feedback.h"

#include "car/camera/drift_camera.h"
#include "car/presentation/pop_out_text.h"
#include "core/race_flags.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/clip.h"
#include "engine/render/camera.h"
#include "engine/scene/resources.h"
#include "engine/scene/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/element.h"
#include "engine/ui/graphic.h"
#include "events/race/race_manager.h"
#include "events/replay/race_popups.h"

#include <string>

namespace cs {
namespace {

const Vec4 kGold{1, 0.83f, 0.13f, 1};
const Vec4 kGreen{0.52f, 0.98f, 0.43f, 1};

// Null when there is no race manager or when its HUD has no popups; callers test for both at once.
Popup::RacePopupManager* Popups() {
  RaceManager* manager = RaceManager::instance.TryGet();
  return manager ? manager->popups.TryGet() : nullptr;
}

}  // namespace

Vec2 RaceFeedback::ScreenSize() const {
  Popup::RacePopupManager* popups = Popups();
  const ui::Canvas* canvas = popups ? ui::ElementOf(popups->GetNode()).GetCanvas() : nullptr;
  if (!canvas || canvas->Scale() <= 0) return CourseFeedback::ScreenSize();
  // Canvas units times scale gives pixels: 1280 x 720 units at scale 1.5 make 1920 x 1080. Without
  // a canvas or a positive scale, the base class's size is used.
  return canvas->UnitSize() * canvas->Scale();
}

void RaceFeedback::WallZoneScore(int angle, int speed, int distance, int score, int total, Vec2 screen) {
  Popup::RacePopupManager* popups = Popups();
  if (!popups || !popups->wallZoneScore.Live()) return;
  // The numbers are set before the popup starts, in one chained call.
  popups->wallZoneScore->SetData(angle, speed, distance, score, total).StartPopup(kGold, Vec3(screen, 0), 45, 2);
}

// The score is not passed on: this popup starts without SetData, unlike the other three.
void RaceFeedback::ReverseEntryScore(int /*score*/, Vec2 screen) {
  Popup::RacePopupManager* popups = Popups();
  if (!popups || !popups->reverseEntryScore.Live()) return;
  popups->reverseEntryScore->StartPopup(kGreen, Vec3(screen, 0), 60, 2);
}

void RaceFeedback::PerfectTransitionScore(int score, Vec2 screen) {
  Popup::RacePopupManager* popups = Popups();
  if (!popups || !popups->perfectTransitionScore.Live()) return;
  popups->perfectTransitionScore->SetData(score).StartPopup(kGreen, Vec3(screen, 0), 70, 1);
}

void RaceFeedback::MimickingScore(int score, Vec2 screen) {
  Popup::RacePopupManager* popups = Popups();
  if (!popups || !popups->mimickingScore.Live()) return;
  popups->mimickingScore->SetData(score).StartPopup(kGreen, Vec3(screen, 0), 70, 0.8f);
}

std::optional<Vec3> RaceFeedback::WorldToScreen(Vec3 world) const {
  const Camera* camera = Camera::Main(world_);
  if (!camera) return std::nullopt;
  const Vec2 size = ScreenSize();
  // The camera takes whole pixels, so the size is rounded, not cut: 1919.6 becomes 1920.
  return camera->WorldToScreen(world, glm::ivec2(glm::round(size)));
}

bool RaceFeedback::HoodCamera() const {
  const DriftCamera* rig = DriftCamera::instance.TryGet();
  // With no camera rig the answer is false.
  return rig && rig->type == CAMERA_TYPE::HOOD;
}

void RaceFeedback::PopOutText(std::string_view text, Vec4 colour, Vec2 screen, float fontSize, float lifeTime) {
  RaceManager* manager = RaceManager::instance.TryGet();
  Node* root = manager ? manager->uiRoot.TryGet() : nullptr;
  if (!root) return;
  // The qualifier is needed because this method's own name hides the class inside the body.
  cs::PopOutText::Create(text, root, colour, Vec3(screen, 0), fontSize, lifeTime);
}

int RaceFeedback::RaceTips() const {
  return RaceFlags::raceTips;
}

void RaceFeedback::PlaySound(std::string_view path, float volume, float pitch) {
  PlayOnceUI(world_, path, volume, pitch);
}

void RaceFeedback::ShowTip(std::string_view tip, float seconds) {
  PopTip(tip, seconds);
}

void RaceFeedback::PopTip(std::string_view tip, float seconds) {
  RaceManager* manager = RaceManager::instance.TryGet();
  PopOutImgTip* tips = manager ? manager->popOutImgTip.TryGet() : nullptr;
  // An unknown tip name finds no updater and shows nothing.
  if (PopOutImgTipUpdater* updater = tips ? tips->Find(tip) : nullptr) updater->StartPop(seconds);
}

void RaceFeedback::PlayOnceUI(World& world, std::string_view path, float volume, float pitch) {
  auto clip = world.GetResources().Load<Clip>(std::string(path));
  // A clip that fails to load is skipped without a log entry from here.
  if (!clip) return;
  OneShot settings;
  settings.volume = volume;
  settings.pitch = pitch;
  AudioSystem::Current().PlayOneShot(std::move(clip), settings);
}

}  // namespace cs
