#include "car/dynamics/drift_car_v4.h"
#include "engine/i18n/localization.h"
#include "engine/scene/node.h"
#include "engine/scene/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/element.h"
#include "engine/ui/graphic.h"
#include "engine/ui/theme.h"
#include "engine/ui/ui_system.h"
#include "events/race/game_intro.h"
#include "events/race/race_manager.h"
#include "events/race/solo_race.h"
#include "events/replay/playback_manager.h"
#include "events/replay/race_popups.h"
#include "events/replay/text_to_texture.h"
#include "support/key_driver.h"
#include "tour.h"
#include "ui/screens/screen_terms.h"

#include <stdexcept>

namespace cs::tour {
namespace {

RaceManager& TrackScene(test::GameHarness& game) {
  if (!game.WaitFor([] { return RaceManager::instance.Live(); }, 600)) throw std::runtime_error("no track scene");
  game.Frames(2);
  return RaceManager::instance.Get();
}

void MakeAtlas(test::GameHarness& game) {
  ScreenTerms::RegisterSources();  // a race started directly has loaded no words
  if (!TextToTexture::Regernerate(game.GetWorld())) throw std::runtime_error("no atlas template");
  if (!game.WaitFor([] { return TextToTexture::IsCompleted(); }, 10)) throw std::runtime_error("the atlas never came");
}

/// Every popup at once, as the scorers start them, `seconds` after they start.
void ShowPopups(test::GameHarness& game, float seconds) {
  RaceManager& manager = TrackScene(game);
  MakeAtlas(game);
  Popup::RacePopupManager& popups = manager.popups.Get();
  const ui::UiSystem* ui = ui::UiSystem::Of(game.GetWorld());
  const Vec2 screen = ui ? ui->ScreenSize() : Vec2(1280, 720);
  const float w = screen.x, h = screen.y;
  popups.perfectTransitionScore->SetData(124).StartPopup({0.52f, 0.98f, 0.43f, 1}, {w * 0.5f, h * 0.6111111f, 0}, 70,
                                                         10);
  popups.wallZoneScore->SetData(47, 96, 9, 10, 10).StartPopup({1, 0.83f, 0.13f, 1}, {w * 0.5f, h * 0.45f, 0}, 45, 10);
  popups.reverseEntryScore->StartPopup({0.52f, 0.98f, 0.43f, 1}, {w * 0.5f, h * 0.5416666f, 0}, 60, 10);
  popups.mimickingScore->SetData(35).StartPopup({0.52f, 0.98f, 0.43f, 1}, {w * 0.5f, h * 0.7083333f, 0}, 70, 10);
  game.Seconds(seconds);
}

/// The popups after the player has switched to a language with longer words, as the settings pane does it.
void ShowTranslatedPopups(test::GameHarness& game) {
  auto& terms = i18n::Localization::Instance();
  const auto error = terms.ImportCsv(
      "Key,English,Deutsch\n"
      "\"Race/Perfect Transition\",\"Perfect Transition\",\"Perfekter Übergang\"\n"
      "\"Race/Mimicking\",\"Mimicking\",\"Nachahmung\"\n"
      "\"Race/Reverse Entry\",\"Reverse Entry\",\"Rückwärts hinein\"\n"
      "\"Race/Angle\",\"Angle\",\"Winkel\"\n"
      "\"Race/Spd\",\"Spd\",\"Tempo\"\n"
      "\"Race/Dst\",\"Dst\",\"Abst\"\n"
      "\"Race/Score\",\"Score\",\"Punkte\"\n",
      "tour");
  if (error) throw std::runtime_error(*error);
  TrackScene(game);
  MakeAtlas(game);  // the English captions, as at start-up
  terms.SetLanguage("Deutsch");
  ShowPopups(game, 0.6f);
}

/// The atlas itself on a dark backdrop, one canvas unit per pixel.
void ShowAtlas(test::GameHarness& game) {
  TrackScene(game);
  MakeAtlas(game);
  World& world = game.GetWorld();
  Node& canvasNode = world.SceneRoot().AddChild("AtlasView");
  ui::ElementOf(canvasNode);
  canvasNode.Add<ui::Canvas>().SetSortingOrder(1000);
  Node& back = canvasNode.AddChild("Backdrop");
  ui::ElementOf(back).Fill();
  back.Add<ui::Image>().SetColour(theme::kDialog);
  Node& picture = canvasNode.AddChild("Atlas");
  ui::Element& element = ui::ElementOf(picture);
  element.SetSizeDelta({1024, 512});
  ui::Image& image = picture.Add<ui::Image>();
  image.SetSprite(ui::Sprite::FromTexture(TextToTexture::texture, 1024, 512));
  image.SetColour({1, 0.83f, 0.13f, 1});
  game.Frames(3);
}

/// The first seconds of a solo run on Dockside, ended there (drawing every frame of a whole run would take
/// minutes), then `seconds` into its replay.
void ShowReplay(test::GameHarness& game, float seconds) {
  RaceManager& manager = TrackScene(game);
  auto* race = dynamic_cast<SoloRace*>(manager.currentRace.TryGet());
  if (!race || !race->car) throw std::runtime_error("no solo race");
  game.Seconds(0.5f);
  manager.Intro->Begin();
  game.Seconds(3.1f);
  test::KeyDriver driver(game, race->car.Get(), *manager.scorerPath()->points, 0.2f);
  driver.DriveUntil([&] { return race->finished; }, 4 * 60);
  driver.ReleaseAll();
  if (!race->finished) race->DoPathFinished();
  game.Seconds(2.1f + seconds);
}

}  // namespace

void AddReplayShots(std::vector<Shot>& shots) {
  test::HarnessOptions solo;
  solo.race = "Solo";
  solo.track = "1";
  shots.push_back({"replay", "popups-settled", solo, [](test::GameHarness& game) { ShowPopups(game, 0.6f); }});
  shots.push_back({"replay", "popups-overshoot", solo, [](test::GameHarness& game) { ShowPopups(game, 0.09f); }});
  test::HarnessOptions small = solo;
  small.width = 853;
  small.height = 480;
  shots.push_back({"replay", "popups-853", small, [](test::GameHarness& game) { ShowPopups(game, 0.6f); }});
  shots.push_back({"replay", "popups-translated", solo, [](test::GameHarness& game) { ShowTranslatedPopups(game); }});
  shots.push_back({"replay", "atlas", solo, [](test::GameHarness& game) { ShowAtlas(game); }});
  shots.push_back({"replay", "solo-replay", solo, [](test::GameHarness& game) { ShowReplay(game, 2); }});
}

}  // namespace cs::tour
