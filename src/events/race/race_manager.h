#pragma once
// The controller of a track scene: turns the race request into a running event and is the hub the race modes,
// the HUD and the cars reach through RaceManager::instance.
#include "core/race_flags.h"
#include "engine/base/maths.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "events/race/race_data.h"
#include "events/scoring/drift_race_parameters.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace cs {

class DriftCamera;
class PopOutImgTip;
class DriftCarV4;
class DriftEvironment;
class GameIntro;
class PlaybackManager;
struct PathTrainningData;
struct RoadwayData;
struct ScorerScene;
class QualityHiddenManager;
class Race;
class Skidmarks;
class UIDial;
class UIGForceDial;
class UIInputManager;
namespace Popup {
class RacePopupManager;
}

/// A course path asked for by LoadAIPath: poll `isDone`, then take `asset` (none when it could not be loaded).
struct AIPathRequest {
  bool isDone = false;
  std::shared_ptr<PathTrainningData> asset;
};

/// One per track scene, set up by the track's builder. Owns the race component on its own node.
class RaceManager final : public Component, public RaceFlags {
 public:
  /// Before the race component and the intro, in every pass.
  static constexpr int kUpdateOrder = -10;
  static constexpr const char* kGarageScene = "Scenes/UI/Garage";
  static constexpr const char* kMapFolder = "Scenes/Map/";

  // The current request; it survives scene loads and serves retries.
  static inline std::shared_ptr<RaceData> raceData;
  static inline Ref<RaceManager> instance;
  /// Loads a scene by path: the game sets it to its scene navigation.
  static inline std::function<void(const std::string&)> sceneLoader;
  /// Stands in for the built main car when set (a bare car on a test rig).
  static inline std::function<DriftCarV4*(Node& locator, float lift)> mainCarLocator;
  /// Puts the player's main car at the locator, `lift` metres above the ground, and returns its controller;
  /// none when there is no main car.
  static DriftCarV4* LocateMainCar(Node& locator, float lift);

  // Set on the track scene.
  Ref<Node> startSign, finishSign;
  Ref<QualityHiddenManager> qualityHidden;
  Ref<DriftCamera> driftCamera;
  std::shared_ptr<RoadwayData> roadwayData;
  bool roadwayReverse = false;
  std::string CircuitName;
  Ref<Node> scoreTriggers;
  Ref<Node> pathArrows;
  std::vector<AIPathData> aiPaths;
  DriftRaceParameters driftRaceParameters;
  std::vector<Ref<Node>> dynamicObjects;
  Ref<Node> headCarLocator, backCarLocator, tougeLocator;
  std::vector<Ref<Node>> multiLocators;
  std::vector<Ref<Node>> onlineLocators;
  /// Root of the race HUD canvas.
  Ref<Node> uiRoot;
  /// The dashboard of the race HUD: it zooms in when the run starts.
  Ref<Node> dashboard;
  /// The touch steering controls, shown when the race begins.
  Ref<Node> control;
  /// The skid-mark renderer bound to every car.
  Ref<Skidmarks> skidmarks;
  /// The HUD's dashboard dial and g-force dial (none when the HUD has no g-force dial).
  Ref<UIDial> uIDial;
  Ref<UIGForceDial> gfDial;
  /// The HUD's touch-input manager: the player's car becomes the car of its steering schemes.
  Ref<UIInputManager> inputManager;

  // Made by the controller.
  std::vector<Vec3> initialDynamicPositions;
  std::vector<Quat> initialDynamicRotations;
  Ref<Race> currentRace;
  Ref<GameIntro> Intro;
  /// The picture tips (hit wall, straighten, finish, fail, …), made under the HUD before the first frame.
  Ref<PopOutImgTip> popOutImgTip;
  /// The replay recorder and player of this scene (a loaded replay's own manager when watching one).
  std::shared_ptr<PlaybackManager> playbackManager;
  std::shared_ptr<DriftEvironment> evironment;
  Ref<Popup::RacePopupManager> popups;
  float recordDt = 0;
  std::int32_t recordInterval = 0;
  std::int32_t RecordIntervalCount = 1;

  /// "Scenes/Map/" and the track's scene path without its extension.
  static std::string ScenePathOf(const TrackDefine& track);
  static void LoadRace(std::shared_ptr<RaceData> rd);
  static void LoadRace();

  Race* CreateRace(RaceType t);
  /// Race components that layers above this one make (the online races), by type: each adds its component to
  /// the node it is given.
  static inline std::map<RaceType, std::function<Race*(Node&)>> raceFactories;
  void Begin();
  void Pause();
  void JustPause() { Paused = true; }
  void JustResume() { Paused = false; }
  /// Starts the replay; puts the props back and hides the score objects, the arrows and the HUD.
  void Playback(bool showCtrBar, float startPosition);
  void Retry();
  void ActiveCar(DriftCarV4& c, bool showcase, bool mainCar);
  /// Makes `c` the car the dials show.
  void BindMainCar(DriftCarV4& c);
  /// Opens the replay bar over a replay started with its controls; supplied by the interface likewise.
  static inline std::function<void(RaceManager&)> openPlaybackBar;
  void ApplyQualityHiddens();
  void RestoreDynamicObjects();
  void HideDashboardUI();
  void ShowDashboardUI();
  /// Takes the whole driving HUD (dashboard and touch controls) off the screen or puts it back.
  void HideDashboardRoot();
  void ShowDashboardRoot();
  void SetUserBeginEnabled(bool b);

  /// The entry of `paths` for that role whose HP is nearest `hp` (the earlier one on a tie); none when none fits.
  static const AIPathData* ChooseAIPath(const std::vector<AIPathData>& paths, float hp, bool isLeader);
  /// The AI driving path for a car of `hp` N·m in that role; none when the track lists none.
  std::shared_ptr<PathTrainningData> GetAIPath(float hp, bool isLeader);
  /// The same choice as a request to poll; none when the track lists no path for the role.
  std::shared_ptr<AIPathRequest> LoadAIPath(float hp, bool isLeader);
  /// The scored course path, loaded on first use.
  std::shared_ptr<PathTrainningData> scorerPath();
  /// Gives a race's scorer what this track holds: the course path, its triggers, road edges and arrows, and the HUD
  /// root. False, with nothing filled, when the track has no course path.
  bool FillScorerScene(ScorerScene& scene);

  /// The kept request's frames per recorded replay frame: 1 for battles, else 2.
  static std::int32_t RecordIntervalFor(RaceType type) { return RaceData::IsBattle(type) ? 1 : 2; }

 protected:
  void OnCreate() override;
  void OnDestroy() override;
  void OnStart() override;
  void Update() override;
  void LateUpdate() override;

 private:
  bool ready_ = false;
  std::shared_ptr<PathTrainningData> _scorePath;
};

}  // namespace cs
