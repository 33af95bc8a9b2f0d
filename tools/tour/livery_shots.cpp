// Liveries: the decal library as one sheet, the starter car wearing designed liveries from every side, and the
// blend modes over a coloured layer.
#include "car/assembly/car_objects.h"
#include "car/assembly/car_structure.h"
#include "data/catalogue.h"
#include "data/data_manager.h"
#include "data/tx_database.h"
#include "engine/physics/collider.h"
#include "engine/render/look.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/primitives.h"
#include "engine/render/render_device.h"
#include "engine/render/scene_renderer.h"
#include "engine/scene/node.h"
#include "engine/scene/world.h"
#include "garage/color_picker.h"
#include "garage/page_garage.h"
#include "garage/ui_garage_color_pane.h"
#include "garage/ui_garage_point_looker.h"
#include "livery/editor/decal_editor_view.h"
#include "livery/editor/decal_library.h"
#include "livery/editor/ui_decal_pane.h"
#include "livery/model/car_decal.h"
#include "livery/render/decal_queue_drawer.h"
#include "studio.h"
#include "support/ui_driver.h"
#include "tour.h"
#include "ui/framework/message_box.h"
#include "ui/framework/toggle_button.h"
#include "ui/framework/ui_please_wait.h"
#include "walk.h"

#include <glm/gtc/quaternion.hpp>

namespace cs::tour {
namespace {

void ToStage(test::GameHarness& game, const View& view) {
  World& world = game.GetWorld();
  game.WaitFor([&] { return world.ScenePath() == "Scenes/UI/Main" && UIPleaseWait::map.empty(); }, 1800);
  game.Frames(2);
  OpenEmptyStage(game, "Tour/LiveryStudio");
  LightStudio(world);
  AddCameraAndFloor(world, view);
}

/// The starter car in its paint, wearing the share code's livery.
void Car(test::GameHarness& game, const View& view, const std::string& code, Color32 paint) {
  ToStage(game, view);
  World& world = game.GetWorld();
  Node& ground = world.SceneRoot().AddChild("Ground");
  ground.SetLayer(1);
  ground.SetLocalPosition({0, -0.5f, 0});
  ground.Add<Collider>(BoxShape{{40, 0.5f, 40}});
  const TXDatabase* db = DataManager::Database();
  if (!db) return;
  auto car = db->GetCarDefine(0, true).CreateCar();
  std::string error;
  if (car->player.expired()) car->InitRuntime(nullptr, &error);
  if (car->color) car->color->body = paint;
  car->bodyDecal = std::make_shared<CarDecal>();
  car->bodyDecal->UpdateData(CarDecal::EncodeToBytes(CarDecal::Decode(code)));
  car_objects::CreateCarObject(world, car, false, false);
  game.WaitFor([] { return UIPleaseWait::map.empty() && !DecalQueueDrawer::IsBusy(); }, 900);
  game.Frames(3);
}

/// One share-code line.
std::string Line(int id, int px, int py, int sx, int sy, int rt, Color32 c, int bm = 0, int flags = 1) {
  return fmt::format("{:04X}{:04X}{:04X}{:04X}{:04X}{:04X}{:02X}{:02X}{:02X}{:02X}{:02X}{:02X}\n", id,
                     static_cast<std::uint16_t>(px), static_cast<std::uint16_t>(py), static_cast<std::uint16_t>(sx),
                     static_cast<std::uint16_t>(sy), static_cast<std::uint16_t>(rt), c.r, c.g, c.b, c.a, bm, flags);
}
constexpr int kMirrorY = 1 | 4;

/// Lettering on both flanks: the right flank's picture stands upside down in the livery, so its copy is turned
/// half a turn rather than mirrored (a mirror would read backwards).
std::string Both(int id, int px, int py, int scale, Color32 c) {
  return Line(id, px, py, scale, scale, 0, c) + Line(id, px, -py, scale, scale, 180, c);
}

/// Orange and black flank stripes with a race number and sponsors, on both sides.
std::string Livery1() {
  const Color32 orange{255, 120, 20, 255}, black{20, 20, 24, 255}, white{255, 255, 255, 255};
  std::string s;
  s += Line(100, 0, 400, 160, 36, 0, orange, 0, kMirrorY);
  s += Line(103, 0, 340, 160, 24, 0, black, 0, kMirrorY);
  s += Line(2102, -60, 380, 24, 24, 0, white);
  s += Line(2107, 10, 380, 24, 24, 0, white);
  s += Line(2102, 10, -380, 24, 24, 180, white);
  s += Line(2107, -60, -380, 24, 24, 180, white);
  s += Both(3001, 420, 320, 22, black);
  s += Both(3002, -330, 300, 16, black);
  s += Line(2, -560, 0, 30, 70, 0, orange, 0, 1);
  return s;
}

/// Cyan fade from the nose with a big chevron, white digits on the doors and a dark roof.
std::string Livery2() {
  const Color32 cyan{20, 200, 230, 255}, dark{24, 26, 34, 255}, white{255, 255, 255, 255};
  std::string s;
  s += Line(200 + 1, -380, 380, 160, 40, 0, cyan, 0, kMirrorY);
  s += Line(22, -80, 380, 30, 30, 0, dark, 0, kMirrorY);
  s += Both(2109, 90, 380, 22, white);
  s += Both(3007, 440, 320, 20, white);
  s += Line(2, 40, 0, 90, 70, 0, dark, 0, 1);
  return s;
}

/// Chequered bands and flames over a pale paint, mixed by Multiply.
std::string Livery3() {
  const Color32 red{220, 30, 30, 255}, black{20, 20, 24, 255}, grey{150, 150, 150, 255};
  std::string s;
  s += Line(112, 0, 440, 160, 30, 0, black, 0, kMirrorY);
  s += Line(118, -300, 360, 90, 40, 0, red, 0, kMirrorY);
  s += Both(3015, 300, 320, 22, black);
  s += Line(201, 0, 0, 300, 60, 0, grey, 3, 1);
  return s;
}

std::string Sheet() {
  // An opaque backing: the board shows the texture's colour without its alpha.
  std::string s = Line(2, 0, 0, 800, 800, 0, {40, 44, 52, 255});
  const TXDatabase* db = DataManager::Database();
  if (!db || !db->dBDecal.decalFolders) return s;
  int at = 0;
  for (const auto& folder : *db->dBDecal.decalFolders) {
    if (!folder.decals) continue;
    for (const auto& decal : *folder.decals) {
      const int column = at % 12, row = at / 12;
      // Cells of 1/6 of a unit: images of 256 at 60% fit one.
      const int scale = decal.id >= 3000 ? 14 : decal.id >= 100 && decal.id < 300 ? 18 : 28;  // wide pictures
      s += Line(static_cast<int>(decal.id), -1024 + 85 + column * 170, -1024 + 85 + row * 170, scale, scale, 0,
                {255, 255, 255, 255});
      ++at;
    }
  }
  return s;
}

/// A livery texture baked by the queue on a board in front of the camera.
void Board(test::GameHarness& game, std::string (*design)(), Vec4 background) {
  ToStage(game, {{0, 1.2f, -2.45f}, {0, 1.2f, 0}, 45});
  const std::string code = design();
  World& world = game.GetWorld();
  DecalQueueDrawer::Init();
  DecalQueueDrawer* queue = DecalQueueDrawer::Ins();
  SceneRenderer* scene = SceneRenderer::For(world);
  if (!queue || !scene) return;
  std::shared_ptr<RenderTexture> baked;
  queue->AddJob(false, background, nullptr, CarDecal::EncodeToBytes(CarDecal::Decode(code)), false,
                [&](std::shared_ptr<RenderTexture> texture) { baked = std::move(texture); });
  if (!baked) return;
  auto board = Mesh::Create();
  board->SetPositions({{-1, 1, 0}, {1, 1, 0}, {1, -1, 0}, {-1, -1, 0}});
  // The picture as the editor sees it: target +y down the board.
  board->SetUvs({{0, 1}, {1, 1}, {1, 0}, {0, 0}});
  board->SetColours(std::vector<Rgba8>(4, Rgba8{}));
  board->SetIndices(0, {0, 1, 2, 0, 2, 3});
  auto material = scene->GetRenderer().Device().MakeMaterial("shaders/unlit");
  material->SetTexture("uMainTex", baked->Colour());
  material->SetColour("uColour", Vec4(1));
  material->cull = CullMode::Off;
  Node& node = world.SceneRoot().AddChild("Board");
  node.SetLocalPosition({0, 1.2f, 0});
  auto& renderer = node.Add<MeshRenderer>();
  renderer.mesh = board;
  renderer.materials = {material};
  game.Frames(3);
}

/// Into the garage, the car's modify page and its paint section, which opens the body livery in the editor.
UI_DecalPane* ToEditor(test::GameHarness& game, bool window = false) {
  PageGarage* page = IntoGarage(game);
  if (!page) return nullptr;
  page->ClickedCar();
  game.Frames(20);
  if (page->colorTab.Live()) page->colorTab->SetIsOn(true);
  game.Frames(40);
  // The paint section's body livery button opens the editor on the body.
  const Ref<ui::Button>& button = window ? page->windowButton : page->decalButton;
  if (button.Live()) button->Press();
  game.Frames(20);
  return FindFirst<UI_DecalPane>(game.GetWorld());
}

void Editor(test::GameHarness& game, const std::function<void(UI_DecalPane&)>& edit, bool window = false) {
  UI_DecalPane* pane = ToEditor(game, window);
  if (!pane) return;
  edit(*pane);
  game.Frames(6);
}

/// Adds the library's first letter from the editor's camera side, turns on Mirror Y, then applies the livery
/// and leaves the editor; the garage camera then looks at the car from `yaw` degrees.
void MirroredLetter(test::GameHarness& game, float yaw) {
  UI_DecalPane* pane = ToEditor(game);
  if (!pane) return;
  pane->ShowLibraryAdd();
  game.Frames(4);
  if (DecalLibrary* library = pane->library.TryGet()) {
    const auto letters = std::find(library->tags.begin(), library->tags.end(), "Letters");
    library->GotoTag(static_cast<int>(letters - library->tags.begin()));
    library->Pick(0);
    library->OK();
  }
  game.Frames(4);
  // Where a player would drag it: low on the flank, a hand high.
  if (const auto layer = pane->list.SelectedLayer()) {
    layer->Position({-0.1f, 0.36f});
    layer->Scale(Vec2(0.32f));
    pane->dirty = true;
  }
  game.Frames(4);
  test::UiDriver driver(game);
  driver.Tap("MirrorY");
  game.Frames(4);
  pane->__ApplyAndReturn();
  driver.WaitFor([&] { return !UI_DecalPane::isEditing && !DecalQueueDrawer::IsBusy(); }, 600);
  game.Frames(40);
  if (PageGarage* page = FindFirst<PageGarage>(game.GetWorld()); page && page->orbit()) {
    UIMouseOrbit& orbit = *page->orbit();
    orbit.ApplyOrbit({yaw, 12, 5.6f, orbit.data.focus});
  }
  game.Frames(4);
}

/// Imports a livery in the editor, applies it and leaves: the garage shows the car as saved.
void AppliedLivery(test::GameHarness& game) {
  UI_DecalPane* pane = ToEditor(game);
  if (!pane) return;
  pane->ImportCode(Livery1(), true);
  game.Frames(4);
  pane->__ApplyAndReturn();
  test::UiDriver(game).WaitFor([&] { return !UI_DecalPane::isEditing && !DecalQueueDrawer::IsBusy(); }, 600);
  game.Frames(40);
}

/// A few seconds into the race that the harness started, seen from the chase camera.
void Racing(test::GameHarness& game) {
  game.WaitFor([] { return UIPleaseWait::map.empty() && !DecalQueueDrawer::IsBusy(); }, 1800);
  game.Frames(420);
  // Off the line and into a slide, so that the chase camera sees a flank.
  game.Hold(Key::Up);
  game.Seconds(4.5f);
  game.Hold(Key::Space);
  game.Hold(Key::Right);
  game.Seconds(0.7f);
  game.Release(Key::Space);
  game.Release(Key::Right);
  game.Release(Key::Up);
}

/// The saved car in the garage, with a new body paint picked under its livery.
void Repainted(test::GameHarness& game) {
  PageGarage* page = IntoGarage(game);
  if (!page) return;
  page->ClickedCar();
  game.Frames(30);
  page->modifyPage()->__SectionChanged(2);
  game.Frames(30);
  for (auto& node : page->looker()->nodesPaint) {
    if (node.Live() && node->paintPosition == PaintPosition::BODY) page->modifyPage()->color.OnColorClick(*node);
  }
  game.Frames(30);
  if (!page->colorPane.Live()) return;
  page->colorPane->palletButton->SetSelected(true, true);
  page->colorPane->colorPicker->SetColor(Vec4{0.05f, 0.55f, 0.9f, 1}, true, true, true, true);
  game.Frames(120);
}

void AddCar(std::vector<Shot>& shots, const std::string& name, View view, std::string (*code)(), Color32 paint) {
  shots.push_back({"livery", name, {}, [=](test::GameHarness& game) { Car(game, view, code(), paint); }});
}

}  // namespace

void AddLiveryShots(std::vector<Shot>& shots) {
  shots.push_back({"livery", "decal-sheet", {}, [](test::GameHarness& game) {
                     Board(game, Sheet, {0.16f, 0.18f, 0.22f, 1});
                   }});
  shots.push_back({"livery", "editor-open", {}, [](test::GameHarness& game) { Editor(game, [](UI_DecalPane&) {}); }});
  shots.push_back({"livery", "editor-layers", {}, [](test::GameHarness& game) {
                     Editor(game, [](UI_DecalPane& pane) {
                       pane.ImportCode(Livery1(), true);
                       pane.list.TapRow(pane.layerRoot()->children->at(2));
                     });
                   }});
  shots.push_back({"livery", "editor-group", {}, [](test::GameHarness& game) {
                     Editor(game, [](UI_DecalPane& pane) {
                       pane.ImportCode(Livery2(), true);
                       pane.list.TapRow(pane.layerRoot()->children->at(1));
                       pane.list.SelectionMoveUp();
                       pane.TryDuplicate();
                       pane.controls.GotoTag(DLayerControls::kColour);
                       pane.controls.colorer.ColourChanged({1, 0.42f, 0.06f, 1});
                       pane.controls.colorer.BlendChanged(3);
                     });
                   }});
  shots.push_back({"livery", "editor-colour", {}, [](test::GameHarness& game) {
                     Editor(game, [](UI_DecalPane& pane) {
                       pane.ImportCode(Livery1(), true);
                       pane.list.TapRow(pane.layerRoot()->children->at(1));
                       pane.controls.GotoTag(DLayerControls::kColour);
                       pane.controls.UpdateInfo();
                     });
                   }});
  shots.push_back({"livery", "editor-scale-entry", {}, [](test::GameHarness& game) {
                     Editor(game, [](UI_DecalPane& pane) {
                       pane.ImportCode(Livery1(), true);
                       pane.list.TapRow(pane.layerRoot()->children->at(0));
                       pane.controls.GotoTag(DLayerControls::kScale);
                       pane.controls.scaler.__Input();
                     });
                   }});
  shots.push_back({"livery", "editor-share-code", {}, [](test::GameHarness& game) {
                     Editor(game, [](UI_DecalPane& pane) {
                       pane.ImportCode(Livery2(), true);
                       pane.__Export();
                     });
                   }});
  shots.push_back({"livery", "editor-focus", {}, [](test::GameHarness& game) {
                     Editor(game, [](UI_DecalPane& pane) {
                       pane.ImportCode(Livery1() + "FFFF00000000006400640000FFFFFFFF0001\n<\n" + Livery2() + ">\n",
                                       true);
                       for (const auto& layer : *pane.layerRoot()->children) {
                         if (!layer->IsGroup()) continue;
                         pane.list.IntoGroup(layer);
                         break;
                       }
                       pane.SetFocusMode(true);
                     });
                   }});
  shots.push_back({"livery", "editor-windows", {}, [](test::GameHarness& game) {
                     Editor(
                         game, [](UI_DecalPane&) {}, true);
                   }});
  shots.push_back({"livery", "editor-exit-dialog", {}, [](test::GameHarness& game) {
                     Editor(game, [](UI_DecalPane& pane) {
                       pane.ImportCode(Livery3(), true);
                       pane.Return();
                     });
                   }});
  shots.push_back({"livery", "editor-library", {}, [](test::GameHarness& game) {
                     Editor(game, [](UI_DecalPane& pane) {
                       pane.ImportCode(Livery1(), true);
                       pane.ShowLibraryAdd();
                       if (DecalLibrary* library = pane.library.TryGet()) {
                         const auto shapes = std::find(library->tags.begin(), library->tags.end(), "Shapes");
                         library->GotoTag(static_cast<int>(shapes - library->tags.begin()));
                         library->Pick(4);
                       }
                     });
                   }});
  shots.push_back({"livery", "mirror-y-left", {}, [](test::GameHarness& game) { MirroredLetter(game, 90); }});
  shots.push_back({"livery", "mirror-y-right", {}, [](test::GameHarness& game) { MirroredLetter(game, -90); }});
  // Apply, restart, race: the livery travels with the saved car, without the editor's selection frame.
  test::HarnessOptions applying;
  applying.dataDir = std::filesystem::temp_directory_path() / "countersteer-tour-applied-livery";
  std::filesystem::remove_all(applying.dataDir);
  std::filesystem::create_directories(applying.dataDir);
  shots.push_back({"livery", "applied-1-garage", applying, AppliedLivery});
  test::HarnessOptions racing;
  racing.dataDir = applying.dataDir;
  racing.race = "Solo";
  racing.track = "1";
  shots.push_back({"livery", "applied-2-race", racing, Racing});
  test::HarnessOptions repainting;
  repainting.dataDir = applying.dataDir;
  shots.push_back({"livery", "applied-3-repainted", repainting, Repainted});
  const Color32 blue{30, 70, 150, 255};
  AddCar(shots, "car1-left", {{-8.5f, 0.75f, 0}, {0, 0.62f, 0}, 34}, Livery1, blue);
  AddCar(shots, "car1-right", {{8.5f, 0.75f, 0}, {0, 0.62f, 0}, 34}, Livery1, blue);
  AddCar(shots, "car1-three-quarter", {{4.6f, 1.35f, 5.4f}, {0, 0.55f, 0.1f}, 36}, Livery1, blue);
  AddCar(shots, "car1-top", {{0.01f, 9.0f, 0}, {0, 0, 0}, 34}, Livery1, blue);
  AddCar(shots, "car2-three-quarter", {{4.6f, 1.35f, 5.4f}, {0, 0.55f, 0.1f}, 36}, Livery2, {235, 235, 240, 255});
  AddCar(shots, "car2-left-rear", {{-4.4f, 1.5f, -5.2f}, {0, 0.6f, -0.2f}, 36}, Livery2, {235, 235, 240, 255});
  AddCar(shots, "car3-three-quarter", {{4.6f, 1.35f, 5.4f}, {0, 0.55f, 0.1f}, 36}, Livery3, {250, 210, 60, 255});
}

}  // namespace cs::tour
