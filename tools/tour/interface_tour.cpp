#include "interface_tour.h"

#include "engine/base/log.h"
#include "engine/platform/platform.h"
#include "engine/render/render_device.h"
#include "engine/scene/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/element.h"
#include "engine/ui/font_library.h"
#include "engine/ui/layout.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/ui_system.h"

#include <filesystem>
#include <memory>

namespace cs::tour {
namespace {

using ui::Canvas;
using ui::ContentType;
using ui::Element;
using ui::ElementOf;
using ui::FillMethod;
using ui::FontLibrary;
using ui::HorizontalAlign;
using ui::ImageType;
using ui::InputField;
using ui::Layout;
using ui::PointerSample;
using ui::Screen;
using ui::TextOverflow;
using ui::TextSettings;
using ui::UiSystem;

constexpr Vec2 kScreen{1280, 720};

/// A stand-in for the garage behind the menus: a dusky gradient and a warm floor glow.
void Backdrop(Node& root) {
  Node& back = root.AddChild("Backdrop");
  ElementOf(back);
  back.Add<Canvas>().SetSortingOrder(-100);
  Node& sky = back.AddChild("Sky");
  ElementOf(sky).Fill();
  ui::Image& skyImage = sky.Add<ui::Image>();
  skyImage.SetColour({0.16f, 0.22f, 0.34f, 1});
  skyImage.SetTakesPointer(false);
  Node& glow = back.AddChild("Glow");
  ElementOf(glow).Fill();
  ui::Image& glowImage = glow.Add<ui::Image>();
  glowImage.SetSprite(theme::ShadeSprite());
  glowImage.SetColour({0.85f, 0.45f, 0.22f, 0.75f});
  glowImage.SetTakesPointer(false);
}

class Shooter {
 public:
  explicit Shooter(std::string folder) : folder_(std::move(folder)) {
    std::string error;
    platform_ = Platform::Create({.width = int(kScreen.x),
                                  .height = int(kScreen.y),
                                  .display = DisplayMode::Offscreen,
                                  .vsync = false,
                                  .dataFolder = (std::filesystem::temp_directory_path() / "cs-tour").string()},
                                 error);
    if (!platform_) {
      Log::Error("tour: no offscreen window: {}", error);
      return;
    }
    device_ = std::make_unique<RenderDevice>(platform_->AssetsFolder() + "shaders");
  }
  bool Ready() const { return device_ && device_->Ready(); }

  /// Builds a scene with `build`, runs a few frames with `pointers` held, and saves the picture.
  bool Shoot(const std::string& name, const std::function<void(World&, UiSystem&)>& build,
             const std::function<std::vector<PointerSample>(UiSystem&)>& pointers = {}) {
    Resources resources;
    World world(resources);
    const glm::ivec2 size = platform_->DrawableSize();
    UiSystem ui(world, device_.get(), FontLibrary::Shared());
    ui.SetScreenSize(Vec2(size));
    world.AddHook(
        Stage::Draw,
        [&](const FrameTime&) {
          device_->SetTarget(nullptr, size);
          device_->Clear({0.05f, 0.05f, 0.06f, 1});
        },
        -100);
    build(world, ui);
    for (int frame = 0; frame < 4; ++frame) {
      if (pointers && frame >= 1) ui.SetPointers(pointers(ui));
      world.Step(1.0f / 60.0f);
    }
    const auto picture = device_->ReadScreen(size);
    Log::Info("tour: {} drawn in {} batches, {} triangles", name, ui.Stats().batches, ui.Stats().triangles);
    platform_->Present();
    return SavePng(picture, folder_ + "/" + name + ".png");
  }

 private:
  std::string folder_;
  std::unique_ptr<Platform> platform_;
  std::unique_ptr<RenderDevice> device_;
};

struct Sheet {
  Ref<ui::Button> hovered, pressed;
  Ref<InputField> focused;
};

Sheet BuildWidgetSheet(World& world) {
  Sheet sheet;
  Node& root = world.SceneRoot();
  Backdrop(root);
  auto screen = Screen(root, "WIDGETS");
  Layout columns = screen.body.Row().Gap(theme::kPadding);

  Layout left = columns.Column().Gap(theme::kGrid);
  left.Note("Buttons: normal, highlighted, pressed, selected, disabled");
  Layout loud = left.Row().Gap(theme::kGrid);
  loud.Button("NORMAL", theme::kIconPlay)->GetNode();
  sheet.hovered = loud.Button("HOVER", theme::kIconCar);
  sheet.pressed = loud.Button("PRESSED", theme::kIconCheck);
  Layout loud2 = left.Row().Gap(theme::kGrid);
  loud2.Button("SELECTED", theme::kIconTrophy)->SetSelected(true);
  loud2.Button("DISABLED", theme::kIconLock)->SetInteractable(false);
  Layout quiet = left.Row().Gap(theme::kGrid);
  quiet.QuietButton("QUIET", theme::kIconSettings);
  quiet.QuietButton("CHOSEN", theme::kIconPaint)->SetSelected(true);
  quiet.QuietButton("OFF", theme::kIconWrench)->SetInteractable(false);
  quiet.IconButton(theme::kIconClose);

  left.Note("Toggles and a tab bar");
  Layout toggles = left.Row().Gap(theme::kGrid);
  toggles.Toggle("Sound")->SetIsOn(true);
  toggles.Toggle("Vibration");
  toggles.Toggle("Locked")->SetInteractable(false);
  Layout tabs = left.Row().Gap(theme::kGrid * 0.5f);
  auto group = tabs.Group();
  tabs.Tab("PAINT", group)->SetIsOn(true);
  tabs.Tab("PARTS", group);
  tabs.Tab("TUNING", group);
  tabs.Tab("SHOP", group)->SetInteractable(false);

  left.Note("Sliders: empty, half, full, disabled");
  Layout sliders = left.Row().Gap(theme::kGrid);
  sliders.Slider(0, 1, 0);
  sliders.Slider(0, 1, 0.5f);
  Layout sliders2 = left.Row().Gap(theme::kGrid);
  sliders2.Slider(0, 10, 10);
  sliders2.Slider(0, 1, 0.3f)->SetInteractable(false);

  left.Note("Fields: placeholder, text, focused with selection, password, limited");
  Layout fields = left.Row().Gap(theme::kGrid);
  fields.Field("Driver name");
  fields.Field("Room key")->SetText("K7-DRIFT");
  Layout fields2 = left.Row().Gap(theme::kGrid);
  sheet.focused = fields2.Field("Chat");
  sheet.focused->SetText("Sideways at ^150 a run");
  auto password = fields2.Field("Password", ContentType::Password);
  password->SetText("hunter22");

  Layout right = columns.Column().Gap(theme::kGrid);
  right.Note("Cards: normal and selected");
  Layout cards = right.Row().Gap(theme::kGap);
  cards.Card("SOLO", "Modes/solo");
  cards.Card("BATTLE", "Modes/battle")->SetSelected(true);
  right.Note("Images: sliced, horizontal, vertical and radial fills, turned in 3D");
  Layout images = right.Row().Gap(theme::kGap);
  auto sliced = images.Picture(theme::PanelSprite(), {120, 72});
  sliced->SetType(ImageType::Sliced);
  sliced->SetSlant(theme::kSlant);
  sliced->SetColour(theme::kCool);
  auto horizontal = images.Picture(theme::PanelSprite(), {120, 24});
  horizontal->SetType(ImageType::Filled);
  horizontal->SetFillAmount(0.65f);
  horizontal->SetColour(theme::kAccent);
  auto vertical = images.Picture(theme::PanelSprite(), {32, 72});
  vertical->SetType(ImageType::Filled);
  vertical->SetFill(FillMethod::Vertical);
  vertical->SetFillAmount(0.4f);
  vertical->SetColour(theme::kAccent);
  auto radial = images.Picture(theme::DiscSprite(), {72, 72});
  radial->SetType(ImageType::Filled);
  radial->SetFill(FillMethod::Radial);
  radial->SetFillAmount(0.7f);
  radial->SetColour(theme::kCool);
  auto turned = images.Picture(theme::PanelSprite(), {96, 72});
  turned->SetType(ImageType::Sliced);
  turned->SetColour(theme::kPanelRaised);
  turned->GetNode().SetLocalEulerAngles({0, 40, 12});

  right.Note("A scroll view, clipped, part way down");
  Layout listBox = right.Row();
  listBox.GetElement().SetPreferredSize({2 * theme::kCardSize.x + theme::kGap, 200});
  Layout panel = listBox.Panel();
  Layout list = panel.Scroll();
  list.GetNode().Parent()->Get<Element>()->Fill(theme::kGrid);
  for (const char* row :
       {"Harbour run", "Mountain pass", "Night docks", "Gymkhana yard", "Airfield", "Quarry", "Riverside", "Old town"})
    list.QuietButton(row);
  return sheet;
}

void BuildTextSample(World& world) {
  Node& root = world.SceneRoot();
  Backdrop(root);
  auto screen = Screen(root, "TEXT SAMPLE");
  Layout column = screen.body.Panel().Column().Pad(theme::kPadding).Gap(theme::kGrid).Stretch();
  const char* lines[] = {
      "DRIFT KING: Latin headings and body in Play",
      "漂移之王 · 涂装 · 这是一段中文文字",
      "ملك الانجراف: نص عربي من اليمين إلى اليسار 2024",
      "Ratings ★★★☆ · gear ▲ ▼ · price $9999 ^19",
      "<color=#FF6B10>orange</color> <b>bold</b> <i>italic</i> <size=34>big</size> <color=#1AD6FFCC>cyan</color>",
      "Broken tags stay: <color=#12>x</color> <b>left open",
      "Broken UTF-8: ok\xE2\x82 \xF0\x9F end · unknown glyph: \U0001F6F8",
      "A line far too long for its box is cut with an ellipsis at the end of what fits in it",
  };
  for (const char* line : lines) {
    auto label = column.Label({});
    label->SetText(line);
    TextSettings settings = label->Settings();
    settings.bestFit = false;
    settings.overflow = TextOverflow::Ellipsis;
    label->SetSettings(settings);
    label->GetNode().Get<Element>()->SetPreferredSize({0, 40});
  }
  auto wrapped = column.Label({});
  wrapped->SetText(
      "Wrapped and centred: hold the slide through the clipping zone, keep the angle high and the line clean, "
      "and the judges reward every metre.");
  TextSettings settings = wrapped->Settings();
  settings.wrap = true;
  settings.bestFit = false;
  settings.horizontal = HorizontalAlign::Centre;
  wrapped->SetSettings(settings);
  wrapped->GetNode().Get<Element>()->SetPreferredSize({0, 70});
  auto fitted = column.Heading({});
  fitted->SetText("BEST FIT SHRINKS A HEADING UNTIL IT FITS ITS BOX WHATEVER ITS LENGTH");
  fitted->GetNode().Get<Element>()->SetPreferredSize({0, 44});
}

}  // namespace

int TourInterface(const std::string& folder) {
  Shooter shooter(folder);
  if (!shooter.Ready()) return 1;
  int failures = 0;
  Sheet sheet;
  failures += !shooter.Shoot(
      "interface-widgets", [&](World& world, UiSystem&) { sheet = BuildWidgetSheet(world); },
      [&](UiSystem& ui) {
        if (sheet.focused && ui.Focused() != &*sheet.focused) {
          ui.Focus(&*sheet.focused);
          sheet.focused->Select(11, 17);
        }
        return std::vector<PointerSample>{
            {1, UiSystem::ScreenCentre(ElementOf(sheet.hovered->GetNode())), false},
            {2, UiSystem::ScreenCentre(ElementOf(sheet.pressed->GetNode())), true},
        };
      });
  failures += !shooter.Shoot("interface-text", [](World& world, UiSystem&) { BuildTextSample(world); });
  return failures;
}

}  // namespace cs::tour
