#include "car/camera/drift_camera.h"
#include "car/dynamics/drift_car_v4.h"
#include "car/presentation/pop_out_text.h"
#include "content/props/dev_scenes.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "engine/scene/node.h"
#include "engine/scene/world.h"
#include "events/race/game_intro.h"
#include "events/race/race_manager.h"
#include "tour.h"

#include <fmt/format.h>

#include <functional>
#include <stdexcept>

namespace cs::tour {

namespace {

/// A free run on Dockside, past the intro and the countdown: the player's car under its race camera.
DriftCarV4& StartFreeRun(test::GameHarness& game) {
  if (!game.WaitFor([] { return RaceManager::instance.Live(); }, 600))
    throw std::runtime_error("the track scene never loaded");
  game.Frames(1);
  RaceManager& manager = RaceManager::instance.Get();
  if (manager.Intro) manager.Intro->Begin();
  // The generated track's ground is one collider whose friction reads as sand; the pictures need tarmac.
  if (Node* ground = game.GetWorld().SceneRoot().Find("Ground")) {
    if (auto* collider = ground->Get<Collider>()) collider->SetMaterial({.friction = 1});
  }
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

void DriftInSmoke(test::GameHarness& game) {
  StartFreeRun(game);
  PowerSlide(game, 45);
}

/// The power slide on a surface of this friction: 0.7 reads as grass, 0.8 as sand.
void SlideOn(test::GameHarness& game, float friction) {
  StartFreeRun(game);
  if (Node* ground = game.GetWorld().SceneRoot().Find("Ground")) {
    if (auto* collider = ground->Get<Collider>()) collider->SetMaterial({.friction = friction});
  }
  Look(CAMERA_TYPE::FOLLOW_FAR);
  PowerSlide(game, 40);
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

test::HarnessOptions FreeRun(int width = 1280, int height = 720) {
  return {.draw = true, .width = width, .height = height, .race = "FreeRun", .track = "1"};
}

/// The camera views are many: smaller pictures keep the tour quick.
test::HarnessOptions SmallFreeRun() {
  return FreeRun(800, 450);
}

}  // namespace

void AddPresentationShots(std::vector<Shot>& shots) {
  shots.push_back({"presentation", "drift-in-smoke", FreeRun(), DriftInSmoke});
  shots.push_back({"presentation", "grass-spray", FreeRun(), [](test::GameHarness& g) { SlideOn(g, 0.7f); }});
  shots.push_back({"presentation", "sand-dust", FreeRun(), [](test::GameHarness& g) { SlideOn(g, 0.8f); }});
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
                     [type = view.type](test::GameHarness& game) { Through(game, type); }});
  // The track-side cameras of the other venues.
  for (const char* track : {"4", "5"}) {
    test::HarnessOptions options = SmallFreeRun();
    options.track = track;
    shots.push_back({"presentation", fmt::format("view-track-side-track-{}", track), options,
                     [](test::GameHarness& game) { Through(game, CAMERA_TYPE::CCTV); }});
  }
  shots.push_back(
      {"presentation", "camera-key-five-presses", SmallFreeRun(), [](test::GameHarness& g) { PressC(g, 5); }});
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
