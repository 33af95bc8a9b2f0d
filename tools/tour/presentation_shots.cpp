#include "car/assembly/body_roll.h"
#include "car/assembly/car_structure.h"
#include "car/camera/camera_group.h"
#include "car/camera/drift_camera.h"
#include "car/camera/secondary_camera.h"
#include "car/dynamics/drift_car_v4.h"
#include "car/presentation/omamori.h"
#include "car/presentation/pop_out_text.h"
#include "car/presentation/skidmarks.h"
#include "car/presentation/spark_particles.h"
#include "content/props/dev_scenes.h"
#include "data/car_data.h"
#include "data/data_manager.h"
#include "data/part_data.h"
#include "data/tx_database.h"
#include "driving.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/render/particle_emitter.h"
#include "engine/scene/node.h"
#include "engine/scene/world.h"
#include "engine/ui/element.h"
#include "engine/ui/ui_system.h"
#include "events/ai/drift_car_ai.h"
#include "events/race/battle_ai_race.h"
#include "events/race/free_run.h"
#include "events/race/game_intro.h"
#include "events/race/race_data.h"
#include "events/race/race_manager.h"
#include "events/replay/playback_manager.h"
#include "support/ai_free_run.h"
#include "support/key_driver.h"
#include "support/ui_driver.h"
#include "tour.h"
#include "ui/controls/ui_playback_bar.h"
#include "ui/controls/ui_setting_pane.h"
#include "ui/hud/battle_score_panes.h"
#include "ui/hud/ui_light_control.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <stdexcept>

namespace cs::tour {

namespace {

/// While a shot drives between its pictures the scene's cameras draw nothing (the HUD still does); they draw
/// again for each picture.
class Unseen {
 public:
  explicit Unseen(World& world) : world_(world) { Rest(); }
  ~Unseen() { Wake(); }
  void Rest() {
    std::vector<Camera*> cameras;
    world_.SceneRoot().GetAllInChildren(cameras);
    for (Camera* camera : cameras) {
      if (camera->onDemand) continue;
      camera->onDemand = true;
      resting_.emplace_back(*camera);
    }
  }
  void Wake() {
    for (Ref<Camera>& camera : resting_)
      if (camera.Live()) camera->onDemand = false;
    resting_.clear();
  }

 private:
  World& world_;
  std::vector<Ref<Camera>> resting_;
};

Unseen* unseen = nullptr;  // the shot playing now

/// A picture of the next frame, drawn in full, as <shot>-<suffix>.
void Take(test::GameHarness& game, const std::string& suffix) {
  if (unseen) unseen->Wake();
  game.Frames(1);
  Picture(game, suffix);
  if (unseen) unseen->Rest();
}

/// A picture of the next frame through the race camera stood where no view type puts it: `eye` and `target` are
/// in the car's space, so that it stands by the car wherever it drives. The lamp flares turn to it as to any view.
void CloseUp(test::GameHarness& game, const DriftCarV4& car, Vec3 eye, Vec3 target, const std::string& suffix) {
  DriftCamera& rig = DriftCamera::instance.Get();
  const CAMERA_TYPE view = rig.type;
  rig.type = static_cast<CAMERA_TYPE>(14);  // past the last view type: the rig leaves its wrapper where it is
  rig.SetCamera();
  if (Camera* lens = rig.mainCamera ? rig.mainCamera->Get<Camera>() : nullptr) lens->fieldOfView = 40;
  const Node& body = car.GetNode();
  // The car moves on by one step before the frame is drawn: stand where it will be.
  const Vec3 ahead = car.velocity() / 60.0f;
  const Vec3 from = body.TransformPoint(eye) + ahead, at = body.TransformPoint(target) + ahead;
  rig.camWraper().SetPosition(from);
  rig.camWraper().SetRotation(LookRotation(glm::normalize(at - from), body.TransformDirection(kUp)));
  Take(game, suffix);
  rig.type = view;
  rig.SetCamera();
}

/// Plays a shot with its cameras resting, and draws its last frame in full for the tour's own picture.
std::function<void(test::GameHarness&)> Quick(std::function<void(test::GameHarness&)> play) {
  return [play = std::move(play)](test::GameHarness& game) {
    {
      Unseen resting(game.GetWorld());
      unseen = &resting;
      try {
        play(game);
      } catch (...) {
        unseen = nullptr;
        throw;
      }
      unseen = nullptr;
    }
    game.Frames(1);
  };
}

/// Waits for the track scene; its cameras rest from then on when the shot is quick.
void WaitForTrack(test::GameHarness& game) {
  if (!game.WaitFor([] { return RaceManager::instance.Live(); }, 600))
    throw std::runtime_error("the track scene never loaded");
  game.Frames(1);
  if (unseen) unseen->Rest();
}

/// A free run on Dockside, past the intro and the countdown: the player's car under its race camera.
DriftCarV4& StartFreeRun(test::GameHarness& game) {
  WaitForTrack(game);
  RaceManager& manager = RaceManager::instance.Get();
  if (manager.Intro) manager.Intro->Begin();
  game.Seconds(3.3f);
  DriftCamera* rig = DriftCamera::instance.TryGet();
  if (!rig || !rig->TargetCar()) throw std::runtime_error("the race camera follows no car");
  return *rig->TargetCar();
}

/// Builds speed on the start straight, flicks the car into a left-hand power slide and holds it there with
/// counter-steer, for `frames` frames, or until `until` holds.
void PowerSlide(test::GameHarness& game, int frames, const std::function<bool(const DriftCarV4&)>& until = {}) {
  DriftCarV4& car = *DriftCamera::instance.Get().TargetCar();
  game.Hold(Key::Up);
  game.Seconds(3.0f);
  game.Hold(Key::Left);
  game.Hold(Key::Space);
  game.Seconds(0.3f);
  game.Release(Key::Space);
  for (int frame = 0; frame < frames; ++frame) {
    if (car.angleDrift < -25) {
      game.Release(Key::Left);
      game.Hold(Key::Right);
    } else if (car.angleDrift > -12) {
      game.Release(Key::Right);
      game.Hold(Key::Left);
    }
    game.Frames(1);
    if (until && until(car)) break;
  }
}

void Look(CAMERA_TYPE view) {
  DriftCamera& rig = DriftCamera::instance.Get();
  rig.type = view;
  rig.SetCamera();
}

BodyRoll& EffectsOf(DriftCarV4& car) {
  auto* effects = car.GetNode().Get<BodyRoll>();
  if (!effects) throw std::runtime_error("the car has no visual chassis");
  return *effects;
}

/// A long power slide on the start straight, until the smoke is at its thickest.
void DriftInSmoke(test::GameHarness& game) {
  DriftCarV4& car = StartFreeRun(game);
  BodyRoll& effects = EffectsOf(car);
  PowerSlide(game, 150, [&](const DriftCarV4&) { return effects.smokeMulti2 >= 0.99f; });
  game.Frames(20);
  // From higher up behind the slide: the marks the rear tyres leave stay on the road under the smoke.
  const Vec3 back = car.GetNode().InverseTransformDirection(-car.moveDirection);
  CloseUp(game, car, 9.0f * back + Vec3(0, 4.5f, 0), Vec3(0, 0, 0), "marks-behind");
}

/// The power slide at speed: the rear wheels throw sparks, seen close from beside and behind each rear wheel.
void DriftSparks(test::GameHarness& game) {
  DriftCarV4& car = StartFreeRun(game);
  BodyRoll& effects = EffectsOf(car);
  int sparking = 0;
  PowerSlide(game, 120, [&](const DriftCarV4& c) {
    const SparkParticles* rl = effects.sparkRL.TryGet();
    const SparkParticles* rr = effects.sparkRR.TryGet();
    sparking = rl && rr && rl->looping && rr->looping && c.speed > 10 ? sparking + 1 : 0;
    return sparking >= 12;
  });
  if (sparking < 12) throw std::runtime_error("the rear wheels never sparked");
  std::printf("sparks at %.1f m/s, %.0f degrees of drift; fronts %s\n", car.speed, car.angleDrift,
              effects.sparkFL->looping || effects.sparkFR->looping ? "sparking" : "not sparking");
  CloseUp(game, car, {-2.2f, 0.5f, -3.2f}, {-0.7f, 0.1f, -1.2f}, "rear-left");
  CloseUp(game, car, {2.2f, 0.5f, -3.2f}, {0.7f, 0.1f, -1.2f}, "rear-right");
}

/// Off the start straight to the left, across the kerb onto the grass verge (or on, over the verge, into the sand),
/// then a hand-brake slide there, seen from afar.
void SlideOff(test::GameHarness& game, GroundType surface) {
  DriftCarV4& car = StartFreeRun(game);
  BodyRoll& effects = EffectsOf(car);
  Look(CAMERA_TYPE::FOLLOW_FAR);
  game.Hold(Key::Up);
  game.Seconds(1.8f);
  const Vec3 ahead = car.GetNode().TransformDirection({0, 0, 1});
  game.Hold(Key::Left);
  // Turn some 20 degrees off the straight, then run straight at the edge.
  for (int frame = 0; frame < 120 && glm::dot(car.GetNode().TransformDirection({0, 0, 1}), ahead) > 0.94f; ++frame)
    game.Frames(1);
  game.Release(Key::Left);
  if (!game.WaitFor([&] { return car.groundType == surface && car.rearGrounded; }, 240))
    throw std::runtime_error("the car never reached that ground");
  // On the narrow verge the slide swings back toward the road; in the sand it carries on outward.
  const bool grass = surface == GroundType::Grass;
  if (!grass) game.Seconds(0.5f);  // well clear of the verge
  game.Hold(grass ? Key::Right : Key::Left);
  game.Hold(Key::Space);
  game.Seconds(grass ? 0.15f : 0.3f);
  game.Release(Key::Space);
  ParticleEmitter* spray = grass ? effects.grassL1.TryGet() : effects.smokeL1.TryGet();
  const int wanted = grass ? 8 : 25;
  int emitting = 0;
  for (int frame = 0; frame < 180 && emitting < wanted; ++frame) {
    game.Frames(1);
    emitting = car.groundType == surface && spray && spray->system->Emitting() ? emitting + 1 : 0;
  }
  if (emitting < wanted) throw std::runtime_error("nothing flew up from that ground");
}

/// The marks a power slide leaves on the tarmac, seen from above the car as the slide goes on.
void DriftMarks(test::GameHarness& game) {
  DriftCarV4& car = StartFreeRun(game);
  PowerSlide(game, 60);
  if (car.groundType != GroundType::Normal) throw std::runtime_error("the slide left the tarmac");
  // High over the car, looking back down its track.
  const Vec3 back = car.GetNode().InverseTransformDirection(-car.moveDirection);
  CloseUp(game, car, {0, 9, 0}, 6.0f * back, "above");
}

/// Full throttle for three seconds, then let go: the exhaust crackles and burns, seen from behind.
void ExhaustFire(test::GameHarness& game) {
  DriftCarV4& car = StartFreeRun(game);
  BodyRoll& effects = EffectsOf(car);
  if (effects.backfire.empty()) throw std::runtime_error("the car has no exhaust flames");
  game.Hold(Key::Up);
  game.Seconds(3);
  game.Release(Key::Up);
  game.Seconds(0.25f);
  ParticleEmitter* flame = effects.backfire.front().TryGet();
  if (!flame || !flame->system->Emitting()) throw std::runtime_error("no flames 0.25 s after letting go");
  const Vec3 mouth = car.GetNode().InverseTransformPoint(flame->GetNode().Position());
  CloseUp(game, car, mouth + Vec3(mouth.x < 0 ? -1.4f : 1.4f, 0.25f, -1.6f), mouth + Vec3(0, 0, -0.2f), "close");
}

/// The driver's view while the car swings from one lock to the other: the hands turn the wheel and the charm
/// swings. A picture at each lock.
void Cockpit(test::GameHarness& game, CAMERA_TYPE view) {
  DriftCarV4& car = StartFreeRun(game);
  Look(view);
  game.Hold(Key::Up);
  game.Seconds(2);
  game.Hold(Key::Left);
  game.Seconds(0.6f);
  Take(game, "left");
  game.Release(Key::Left);
  game.Hold(Key::Right);
  game.Seconds(0.6f);
  (void)car;
}

/// The lucky charm fitted as the garage fits it, then the driver's view while the car swings from one lock to the
/// other: the charm swings on its string under the mirror mount. A picture at each lock, and one close by.
void CockpitCharm(test::GameHarness& game) {
  DriftCarV4& car = StartFreeRun(game);
  auto* built = car.GetNode().Get<CarStructure>();
  if (!built || !built->data()) throw std::runtime_error("the car has no structure");
  const auto charms =
      DataManager::Database()->GetPartDefines(built->data()->modelName, PartType::Omamori, PositionType::NA);
  if (charms.empty()) throw std::runtime_error("no charm for the starter car");
  built->Install(PartData::Create(*charms.front()), PositionType::NA);
  game.Frames(2);
  Omamori* charm = car.GetNode().GetInChildren<Omamori>();
  if (!charm || !charm->omamori) throw std::runtime_error("the charm hangs nowhere");
  // How far the charm hangs from straight below its mount, in degrees, and to which side of the car.
  const auto swing = [&] {
    const Vec3 mount = charm->GetNode().Position(), at = charm->omamori->Position();
    const Vec3 local = car.GetNode().InverseTransformDirection(at - mount);
    return glm::degrees(std::atan2(local.x, -local.y));
  };
  Look(CAMERA_TYPE::DRIVER);
  game.Hold(Key::Up);
  game.Seconds(1.5f);
  float least = 0, most = 0;
  const auto watch = [&](float seconds) {
    for (int frame = 0; frame < static_cast<int>(seconds * 60); ++frame) {
      game.Frames(1);
      least = std::min(least, swing());
      most = std::max(most, swing());
    }
  };
  game.Hold(Key::Left);
  watch(0.7f);
  std::printf("charm: %.1f degrees from straight down at the left lock\n", swing());
  Take(game, "left");
  game.Release(Key::Left);
  game.Hold(Key::Right);
  watch(0.7f);
  std::printf("charm: %.1f degrees from straight down at the right lock; swung from %.1f to %.1f\n", swing(), least,
              most);
  Take(game, "right");
  const Vec3 mount = car.GetNode().InverseTransformPoint(charm->GetNode().Position());
  CloseUp(game, car, mount + Vec3(-0.25f, -0.02f, -0.35f), mount + Vec3(0, -0.08f, 0), "close");
  game.Release(Key::Right);
  game.Hold(Key::Left);
  game.Seconds(0.35f);
  CloseUp(game, car, mount + Vec3(-0.25f, -0.02f, -0.35f), mount + Vec3(0, -0.08f, 0), "close-back");
  game.Release(Key::Left);
  if (most - least < 5) throw std::runtime_error("the charm never swung");
}

/// Driving on the straight with R held: the follow view looks back past the car.
void LookBack(test::GameHarness& game) {
  StartFreeRun(game);
  game.Hold(Key::Up);
  game.Seconds(2);
  game.Hold(Key::R);
  game.Frames(3);
}

/// Presses (or holds for `seconds`) the HUD's light button, as a player's finger does.
void PressLightButton(test::GameHarness& game, float seconds) {
  RaceManager& manager = RaceManager::instance.Get();
  std::vector<UILightControl*> controls;
  if (manager.uiRoot) manager.uiRoot->GetAllInChildren(controls);
  UILightControlButton* button = nullptr;
  for (UILightControl* control : controls) {
    if (control->index == 0 && control->button && control->button->GetNode().ActiveInHierarchy())
      button = control->button.TryGet();
  }
  if (!button) throw std::runtime_error("no light button on the HUD");
  const Vec2 at = ui::UiSystem::ScreenCentre(*button->GetNode().Get<ui::Element>());
  game.GetInput().OnTouch(7, TouchAction::Down, at);
  game.Frames(1);
  if (seconds > 0) game.Seconds(seconds);
  game.GetInput().OnTouch(7, TouchAction::Up, at);
  game.Frames(1);
}

/// Close pictures of the car's front and rear lamps, as <shot>-<step>-front and -rear.
void Lamps(test::GameHarness& game, const DriftCarV4& car, const std::string& step) {
  std::printf("%s: light type %d, hazard mode %d, speed %.1f m/s\n", step.c_str(), car.lightStates.LightType,
              car.lightStates.HazardMode, car.speed);
  CloseUp(game, car, {1.6f, 0.9f, 5.2f}, {0, 0.55f, 1.9f}, step + "-front");
  CloseUp(game, car, {1.6f, 0.9f, -5.2f}, {0, 0.6f, -1.9f}, step + "-rear");
}

/// Rolling on the straight: the light button tapped through side lamps, headlights and off, then held for the
/// hazard signals (two pictures half a second apart); a stop on the brake and a roll backwards.
void LampsByButton(test::GameHarness& game) {
  DriftCarV4& car = StartFreeRun(game);
  game.Hold(Key::Up);
  game.Seconds(1);
  game.Release(Key::Up);
  const char* types[] = {"1-side", "2-head", "3-off"};
  for (const char* type : types) {
    PressLightButton(game, 0);
    game.Seconds(0.3f);
    Lamps(game, car, type);
  }
  PressLightButton(game, 1.6f);
  if (car.lightStates.HazardMode != 1) throw std::runtime_error("holding the button did not start the signals");
  game.Seconds(0.2f);
  Lamps(game, car, "4-signals-a");
  game.Seconds(0.5f);
  Lamps(game, car, "5-signals-b");
  PressLightButton(game, 1.6f);
  PressLightButton(game, 1.6f);  // round the hazard modes back to none
  PressLightButton(game, 0);     // side lamps again
  game.Hold(Key::Down);
  game.Seconds(0.5f);
  Lamps(game, car, "6-brake");
  // Stopped, a fresh press of the brake pedal engages reverse.
  game.WaitFor([&] { return car.speed == 0; }, 300);
  game.Release(Key::Down);
  game.Frames(3);
  game.Hold(Key::Down);
  game.WaitFor([&] { return car.speed < -1; }, 300);
  game.Release(Key::Down);
  game.Seconds(0.3f);
  Lamps(game, car, "7-reverse");
}

/// A solo run's start: a picture in each second of the intro shots, then the run's own view.
void StartShots(test::GameHarness& game) {
  WaitForTrack(game);
  RaceManager::instance->Intro->Begin();
  DriftCamera& rig = DriftCamera::instance.Get();
  for (int shot = 0; shot < 3; ++shot) {
    game.Seconds(shot == 0 ? 0.5f : 1);
    Take(game, fmt::format("{}-shot-{}", shot + 1, rig.readyGoType));
  }
  game.Seconds(1);
}

/// The drift seen through one camera view.
void Through(test::GameHarness& game, CAMERA_TYPE view) {
  DriftCarV4& car = StartFreeRun(game);
  Look(view);
  PowerSlide(game, 40);
  (void)car;
}

/// The player's choice of view: the camera key pressed `presses` times during the drive.
void PressC(test::GameHarness& game, int presses) {
  StartFreeRun(game);
  for (int i = 0; i < presses; ++i) {
    game.Tap(Key::C);
    game.Frames(2);
  }
  PowerSlide(game, 40);
}

/// Rolling to a stop on the brake with side lamps and headlights on, seen from behind and ahead.
void LampsOn(test::GameHarness& game, bool fromFront) {
  DriftCarV4& car = StartFreeRun(game);
  car.lightStates.LightType = 2;
  game.Hold(Key::Up);
  game.Seconds(1.5f);
  game.Release(Key::Up);
  game.Hold(Key::Down);
  game.Seconds(0.6f);
  if (fromFront) Look(CAMERA_TYPE::LEFT_FRONT_GOPRO);
  game.Frames(2);
}

void Popups(test::GameHarness& game) {
  StartFreeRun(game);
  game.Hold(Key::Up);
  game.Seconds(1.0f);
  RaceManager& manager = RaceManager::instance.Get();
  Node* ui = manager.uiRoot ? &*manager.uiRoot : nullptr;
  PopOutText::Create("+1250!", ui, {0.52f, 0.98f, 0.43f, 1}, {640, 510, 0}, 80, 1.5f);
  PopOutText::Create("12.5", ui, {1, 0, 0, 1}, {420, 400, 0}, 60, 0.5f);
  Node& tips = game.GetWorld().Instantiate("UI/PopOutImgTip", ui);
  game.Frames(1);
  tips.Get<PopOutImgTip>()->Find("straighten")->StartPop(1.5f);
  game.Seconds(0.35f);
}

/// A free run with two AI cars, driven for `seconds`, then its replay opened as the player opens it.
DriftCamera& AIReplay(test::GameHarness& game, float seconds) {
  WaitForTrack(game);
  test::LoadAIFreeRun(game, 1, 2);
  WaitForTrack(game);
  RaceManager& manager = RaceManager::instance.Get();
  auto* race = dynamic_cast<FreeRunAI*>(manager.currentRace.TryGet());
  if (!race || !manager.playbackManager) throw std::runtime_error("no AI free run");
  manager.Intro->Begin();
  if (!game.WaitFor([&] { return race->hai && !race->requst && race->hai->driving(); }, 600))
    throw std::runtime_error("the AI never drove");
  game.Seconds(seconds);
  race->PlaybackClick();
  game.Frames(2);
  if (manager.playbackManager->state != PlaybackState::Replaying) throw std::runtime_error("the replay did not open");
  return DriftCamera::instance.Get();
}

/// The track-side camera the replay shows now.
Node* TrackSideCamera(const DriftCamera& rig) {
  if (rig.type != CAMERA_TYPE::CCTV || rig.currentCCTVGroup >= static_cast<int>(rig.CCTV_GROUP.size())) return nullptr;
  const Node* group = rig.CCTV_GROUP[rig.currentCCTVGroup].TryGet();
  const CameraGroup* cameras = group ? group->Get<CameraGroup>() : nullptr;
  return cameras ? cameras->currentCamera.TryGet() : nullptr;
}

/// Waits for two cuts between track-side cameras while the replay goes on, a picture at each: the car followed
/// stays the one it was, and each camera watches it.
void CutTwice(test::GameHarness& game, DriftCamera& rig, const std::string& name) {
  const DriftCarV4* followed = rig.TargetCar();
  for (int cut = 1; cut <= 2; ++cut) {
    const Node* before = TrackSideCamera(rig);
    if (!game.WaitFor([&] { return TrackSideCamera(rig) && TrackSideCamera(rig) != before; }, 900))
      throw std::runtime_error("no cut to another track-side camera");
    game.Frames(20);
    if (rig.TargetCar() != followed) throw std::runtime_error("the cut changed the car followed");
    const auto* watching = TrackSideCamera(rig)->Get<SecondaryCamera>();
    if (!watching || watching->singleTarget.TryGet() != &followed->GetNode())
      throw std::runtime_error("the track-side camera watches another car");
    const Camera* lens = TrackSideCamera(rig)->Get<Camera>();
    std::printf("%s cut %d: %s, %.1f m from the car, field of view %.1f\n", name.c_str(), cut,
                TrackSideCamera(rig)->Name().c_str(),
                glm::distance(TrackSideCamera(rig)->Position(), followed->GetNode().Position()),
                lens ? lens->fieldOfView : 0.0f);
    Take(game, fmt::format("{}-cut-{}", name, cut));
  }
}

/// The replay bar's camera button tapped until the track-side cameras show.
void ToTrackSideCameras(test::UiDriver& ui, DriftCamera& rig) {
  for (int tap = 0; tap < 14 && rig.type != CAMERA_TYPE::CCTV; ++tap) {
    if (!ui.Tap("Replay/Camera")) throw std::runtime_error(ui.LastError());
  }
  if (rig.type != CAMERA_TYPE::CCTV) throw std::runtime_error("the camera button never reached the track-side view");
}

/// A replay's track-side cameras: a picture at each of two cuts on the first car, then the next-car button and
/// a picture at each of two cuts on the car it chose.
void TrackSideReplay(test::GameHarness& game) {
  DriftCamera& rig = AIReplay(game, 16);
  test::UiDriver ui(game);
  ToTrackSideCameras(ui, rig);
  CutTwice(game, rig, "1-first-car");
  const DriftCarV4* first = rig.TargetCar();
  if (!ui.Tap("Replay/Target")) throw std::runtime_error(ui.LastError());
  game.Frames(2);
  if (rig.TargetCar() == first) throw std::runtime_error("the next-car button kept the car");
  CutTwice(game, rig, "2-next-car");
}

/// Holds a finger on the upper left (rewind) or upper right (fast forward) of the screen for `seconds`, as a player
/// steers the replay's speed; the largest step the race camera made in one frame, in metres.
float HoldSpeedZone(test::GameHarness& game, bool rewind, float seconds) {
  const Vec2 screen = game.GetGame().GetPlatform().DrawableSize();  // pixels, the origin bottom left
  const Vec2 at{screen.x * (rewind ? 0.05f : 0.95f), screen.y * 0.75f};
  DriftCamera& rig = DriftCamera::instance.Get();
  game.GetInput().OnTouch(8, TouchAction::Down, at);
  Vec3 last = rig.camWraper().Position();
  float widest = 0;
  for (int frame = 0; frame < static_cast<int>(seconds * 60); ++frame) {
    game.Frames(1);
    const Vec3 now = rig.camWraper().Position();
    widest = std::max(widest, glm::distance(now, last));
    last = now;
  }
  game.GetInput().OnTouch(8, TouchAction::Up, at);
  game.Frames(1);
  return widest;
}

/// A battle against the AI driven to its end with the keys, both runs, then its replay opened from the final
/// pane: the track-side cameras cut as the car passes, the next-car button moves them to the other car, a
/// rewind at four times the speed lays no tyre marks, and four times forward keeps the camera steady.
void BattleReplay(test::GameHarness& game) {
  WaitForTrack(game);
  RaceManager& manager = RaceManager::instance.Get();
  auto* race = dynamic_cast<BattleAIRace*>(manager.currentRace.TryGet());
  if (!race || !race->heroCar || !race->scorer) throw std::runtime_error("no battle");
  manager.Intro->Begin();
  game.Seconds(3.1f);
  for (int run = 1; run <= 2; ++run) {
    auto path = manager.scorerPath();
    if (!path) throw std::runtime_error("no course path");
    test::KeyDriver driver(game, race->heroCar.Get(), *path->points, 0.2f);
    if (!driver.DriveUntil([&] { return race->state == BattleAIRace::State::AfterTrack; }, 240 * 60))
      throw std::runtime_error("a run never ended");
    driver.ReleaseAll();
    if (!game.WaitFor([&] { return race->toggledToPlayback; }, 600)) throw std::runtime_error("no turn pane");
    // The turn pane, tapped once all of it is shown.
    std::vector<BattleTurnScorePane*> panes;
    const auto shown = [&] {
      panes.clear();
      game.GetWorld().FindAll(panes);
      return !panes.empty();
    };
    if (!game.WaitFor([&] { return shown() && panes.front()->allshown; }, 20 * 60))
      throw std::runtime_error("the turn pane never showed all");
    panes.front()->ClickBG();
    if (!game.WaitFor([&] { return !shown(); }, 120)) throw std::runtime_error("the turn pane stayed");
    if (run == 1) game.Seconds(3.1f);
  }
  test::UiDriver ui(game);
  if (!ui.WaitFor([&] { return ui.Reachable("Replay").empty(); }, 20 * 60))
    throw std::runtime_error("the final pane's replay button: " + ui.Reachable("Replay"));
  game.Seconds(1);
  if (!ui.Tap("Replay")) throw std::runtime_error(ui.LastError());
  game.Frames(2);
  if (!manager.playbackManager || manager.playbackManager->state != PlaybackState::Replaying)
    throw std::runtime_error("the replay did not open");
  std::vector<UIPlaybackBar*> bars;
  game.GetWorld().FindAll(bars);
  if (bars.empty()) throw std::runtime_error("the battle's replay has no bar");
  Take(game, "1-bar");
  DriftCamera& rig = DriftCamera::instance.Get();
  ToTrackSideCameras(ui, rig);
  CutTwice(game, rig, "2-first-car");
  const DriftCarV4* first = rig.TargetCar();
  if (!ui.Tap("Replay/Target")) throw std::runtime_error(ui.LastError());
  game.Frames(2);
  if (rig.TargetCar() == first) throw std::runtime_error("the next-car button kept the car");
  CutTwice(game, rig, "3-next-car");

  // Back to the chase view for the speeds.
  Look(CAMERA_TYPE::CHASER);
  Skidmarks* marks = manager.skidmarks.TryGet();
  if (!marks) throw std::runtime_error("no tyre marks");
  game.Seconds(4);  // the cars drift on in the replay, laying marks
  const int laidBefore = marks->markIndex;
  const float from = manager.playbackManager->position;
  const float rewindStep = HoldSpeedZone(game, true, 2);
  const float back = from - manager.playbackManager->position;
  std::printf("rewind: %.1f s of the replay back in 2 s, marks %d before and %d after, camera step at most %.2f m\n",
              back, laidBefore, marks->markIndex, rewindStep);
  if (back < 4) throw std::runtime_error("the replay did not rewind fast");
  if (marks->markIndex != laidBefore) throw std::runtime_error("rewinding laid tyre marks");
  Take(game, "4-rewound");
  const float at = manager.playbackManager->position;
  const Vec3 carBefore = rig.TargetCar()->GetNode().Position();
  const float forwardStep = HoldSpeedZone(game, false, 2);
  std::printf("fast forward: %.1f s of the replay in 2 s, the car moved %.0f m, camera step at most %.2f m\n",
              manager.playbackManager->position - at, glm::distance(carBefore, rig.TargetCar()->GetNode().Position()),
              forwardStep);
  Take(game, "5-fast");
  const float gap = glm::distance(rig.camWraper().Position(), rig.TargetCar()->GetNode().Position());
  std::printf("fast forward: the camera ends %.1f m from the car\n", gap);
  if (gap > 30) throw std::runtime_error("the camera fell behind at four times the speed");
}

/// The replay's drone panel: a picture hovering after a climb, one in flight, and the orbit as the last.
void Drones(test::GameHarness& game) {
  DriftCamera& rig = AIReplay(game, 6);
  test::UiDriver ui(game);
  if (!ui.Tap("Replay/Drone")) throw std::runtime_error(ui.LastError());
  game.Frames(2);
  if (!rig.DroneMode) throw std::runtime_error("the drone did not start");
  if (!ui.Tap("Drone/Hover")) throw std::runtime_error(ui.LastError());
  const float startY = rig.camWraper().Position().y;
  game.Hold(Key::W);
  game.Seconds(1.2f);
  game.Release(Key::W);
  std::printf("hover: climbed %.1f m\n", rig.camWraper().Position().y - startY);
  Take(game, "1-hover");
  if (!ui.Tap("Drone/Fly")) throw std::runtime_error(ui.LastError());
  const Vec3 from = rig.camWraper().Position();
  game.Seconds(1.5f);
  std::printf("flight: %.1f m in 1.5 s\n", glm::length(rig.camWraper().Position() - from));
  Take(game, "2-fly");
  if (!ui.Tap("Drone/Orbit")) throw std::runtime_error(ui.LastError());
  game.Seconds(1.5f);
  std::printf("orbit: %.2f m out\n", rig.orbit.distance);
}

/// The frame-rate setting switched on in the settings pane during a run, as a player does, and the pane closed:
/// the counter shows "FPS n".
void FrameRateCounter(test::GameHarness& game) {
  StartFreeRun(game);
  UISettingPane& pane = UISettingPane::Show(RaceManager::instance.TryGet());
  game.Frames(3);
  if (!pane.fpsOn || !pane.nextButton) throw std::runtime_error("the settings pane has no frame-rate choice");
  pane.fpsOn->GetNode().SetName("FrameRate/On");  // "On" names several choices
  pane.nextButton->GetNode().SetName("Settings/Next");
  test::UiDriver ui(game);
  if (!ui.Tap("FrameRate/On")) throw std::runtime_error(ui.LastError());
  game.Frames(2);
  if (!ui.Tap("Settings/Next")) throw std::runtime_error(ui.LastError());
  game.Seconds(2.2f);
}

test::HarnessOptions FreeRun(int width = 1280, int height = 720) {
  return {.draw = true, .width = width, .height = height, .race = "FreeRun", .track = "1"};
}

/// The camera views are many: smaller pictures keep the tour quick.
test::HarnessOptions SmallFreeRun() {
  return FreeRun(800, 450);
}

}  // namespace

void AddPresentationShots(std::vector<Shot>& shots) {
  shots.push_back({"presentation", "drift-in-smoke", FreeRun(), Quick(DriftInSmoke)});
  shots.push_back({"presentation", "drift-sparks", SmallFreeRun(), Quick(DriftSparks)});
  shots.push_back({"presentation", "drift-marks", SmallFreeRun(), Quick(DriftMarks)});
  shots.push_back({"presentation", "grass-spray", SmallFreeRun(),
                   Quick([](test::GameHarness& g) { SlideOff(g, GroundType::Grass); })});
  shots.push_back({"presentation", "sand-dust", SmallFreeRun(),
                   Quick([](test::GameHarness& g) { SlideOff(g, GroundType::Sand); })});
  shots.push_back({"presentation", "exhaust-fire", SmallFreeRun(), Quick(ExhaustFire)});
  shots.push_back({"presentation", "cockpit-driver", SmallFreeRun(),
                   Quick([](test::GameHarness& g) { Cockpit(g, CAMERA_TYPE::DRIVER); })});
  shots.push_back({"presentation", "cockpit-charm", SmallFreeRun(), Quick(CockpitCharm)});
  shots.push_back({"presentation", "look-back", SmallFreeRun(), Quick(LookBack)});
  shots.push_back({"presentation", "lamps-button", SmallFreeRun(), Quick(LampsByButton)});
  {
    // The same at night in the city, where the lamps carry the picture.
    test::HarnessOptions night = SmallFreeRun();
    night.track = "7";
    shots.push_back({"presentation", "lamps-night", night, Quick(LampsByButton)});
  }
  shots.push_back({"presentation", "replay-track-side", SmallFreeRun(), Quick(TrackSideReplay)});
  shots.push_back({"presentation",
                   "battle-replay",
                   {.draw = true, .width = 800, .height = 450, .race = "Battle", .track = "1"},
                   Quick(BattleReplay)});
  shots.push_back({"presentation", "drones", SmallFreeRun(), Quick(Drones)});
  shots.push_back({"presentation", "frame-rate", SmallFreeRun(), Quick(FrameRateCounter)});
  shots.push_back({"presentation",
                   "start",
                   {.draw = true, .width = 800, .height = 450, .race = "Solo", .track = "1"},
                   Quick(StartShots)});
  struct View {
    CAMERA_TYPE type;
    const char* name;
  };
  const View views[] = {{CAMERA_TYPE::CHASER, "chaser"},
                        {CAMERA_TYPE::HOOD, "hood"},
                        {CAMERA_TYPE::FOLLOW_NEAR_ORIGIN, "follow-near-origin"},
                        {CAMERA_TYPE::FOLLOW_NEAR, "follow-near"},
                        {CAMERA_TYPE::FOLLOW_FAR, "follow-far"},
                        {CAMERA_TYPE::DRIVER, "driver"},
                        {CAMERA_TYPE::DRIVER2, "driver2"},
                        {CAMERA_TYPE::IN_CAR, "in-car"},
                        {CAMERA_TYPE::HELICOPTER, "helicopter"},
                        {CAMERA_TYPE::LEFT_FRONT_GOPRO, "left-front-gopro"},
                        {CAMERA_TYPE::RIGHT_FRONT_GOPRO, "right-front-gopro"},
                        {CAMERA_TYPE::LEFT_REAR_GOPRO, "left-rear-gopro"},
                        {CAMERA_TYPE::RIGHT_REAR_GOPRO, "right-rear-gopro"},
                        {CAMERA_TYPE::CCTV, "track-side"}};
  for (const View& view : views)
    shots.push_back({"presentation", fmt::format("view-{}", view.name), SmallFreeRun(),
                     Quick([type = view.type](test::GameHarness& game) { Through(game, type); })});
  // The track-side cameras of the other venues.
  for (const char* track : {"4", "5"}) {
    test::HarnessOptions options = SmallFreeRun();
    options.track = track;
    shots.push_back({"presentation", fmt::format("view-track-side-track-{}", track), options,
                     Quick([](test::GameHarness& game) { Through(game, CAMERA_TYPE::CCTV); })});
  }
  shots.push_back(
      {"presentation", "camera-key-five-presses", SmallFreeRun(), Quick([](test::GameHarness& g) { PressC(g, 5); })});
  shots.push_back({"presentation", "lamps-braking-rear", FreeRun(), [](test::GameHarness& g) { LampsOn(g, false); }});
  shots.push_back({"presentation", "lamps-front", FreeRun(), [](test::GameHarness& g) { LampsOn(g, true); }});
  shots.push_back({"presentation", "popups", FreeRun(), Popups});
  shots.push_back({"presentation", "dev-props", {.draw = true, .scene = props::kPropsScene}, [](test::GameHarness& g) {
                     g.Seconds(3.5f);
                   }});
  shots.push_back(
      {"presentation", "dev-steering-rig", {.draw = true, .scene = props::kSteeringScene}, [](test::GameHarness& g) {
         g.Seconds(1);
       }});
}

}  // namespace cs::tour
