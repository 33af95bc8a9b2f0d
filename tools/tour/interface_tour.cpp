/*
 * Draws three sample sheets of the interface: widgets in their states, panels and pictures, and
 * text with awkward input. ShowSheet is the path they share: it loads the sheets' words, waits for
 * the game's first scene, calls a builder on the live world and runs four more frames, with
 * pointer input if a callback supplies it. The widget sheet needs that callback, because its
 * hovered, pressed and focused widgets get their state from input and focus. Its builder leaves
 * references to them in a Sheet that the callback then reads.
 */
#include "tour.h"

#include "engine/base/log.h"
#include "engine/i18n/localization.h"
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
using ui::Dialog;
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

/// The words of the tour's sheets, read like any other table of terms.
constexpr const char* kTourTerms =
    "Key,English\n"
    "\"Tour/WIDGETS\",\"WIDGETS\"\n"
    "\"Tour/PANELS\",\"PANELS AND PICTURES\"\n"
    "\"Tour/TEXT\",\"TEXT IN EVERY SCRIPT\"\n"
    "\"Tour/Buttons\",\"Buttons: normal, highlighted, pressed, selected, disabled\"\n"
    "\"Tour/NORMAL\",\"NORMAL\"\n"
    "\"Tour/HOVER\",\"HOVER\"\n"
    "\"Tour/PRESSED\",\"PRESSED\"\n"
    "\"Tour/SELECTED\",\"SELECTED\"\n"
    "\"Tour/DISABLED\",\"DISABLED\"\n"
    "\"Tour/QUIET\",\"QUIET\"\n"
    "\"Tour/CHOSEN\",\"CHOSEN\"\n"
    "\"Tour/OFF\",\"OFF\"\n"
    "\"Tour/Toggles\",\"Toggles: on, off\"\n"
    "\"Tour/Sound\",\"Sound\"\n"
    "\"Tour/Vibration\",\"Vibration\"\n"
    "\"Tour/Tabs\",\"Tabs: on, off, disabled\"\n"
    "\"Tour/PAINT\",\"PAINT\"\n"
    "\"Tour/PARTS\",\"PARTS\"\n"
    "\"Tour/SHOP\",\"SHOP\"\n"
    "\"Tour/Sliders\",\"Sliders: empty, half, full, disabled\"\n"
    "\"Tour/Fields\",\"Fields: hint, text, focused\"\n"
    "\"Tour/Driver name\",\"Driver name\"\n"
    "\"Tour/Room key\",\"Room key\"\n"
    "\"Tour/Chat\",\"Chat\"\n"
    "\"Tour/Password\",\"Password\"\n"
    "\"Tour/More\",\"Locked, lines, limit, password, read only\"\n"
    "\"Tour/Locked\",\"Locked\"\n"
    "\"Tour/Bulletin\",\"Bulletin\"\n"
    "\"Tour/Limited\",\"Six at most\"\n"
    "\"Tour/Off\",\"Read only\"\n"
    "\"Tour/Cards\",\"Cards: normal, selected\"\n"
    "\"Tour/SOLO\",\"SOLO\"\n"
    "\"Tour/BATTLE\",\"BATTLE\"\n"
    "\"Tour/Images\",\"Sliced, filled three ways, turned in 3D\"\n"
    "\"Tour/Scroll\",\"A clipped list, scrolled part way\"\n"
    "\"Tour/Harbour run\",\"Harbour run\"\n"
    "\"Tour/Mountain pass\",\"Mountain pass\"\n"
    "\"Tour/Night docks\",\"Night docks\"\n"
    "\"Tour/Gymkhana yard\",\"Gymkhana yard\"\n"
    "\"Tour/Airfield\",\"Airfield\"\n"
    "\"Tour/Quarry\",\"Quarry\"\n"
    "\"Tour/Riverside\",\"Riverside\"\n"
    "\"Tour/Old town\",\"Old town\"\n"
    "\"Tour/Ridge road\",\"Ridge road\"\n"
    "\"Dialogs/Not Enough Cash\",\"Not enough cash. Win a race or watch a video to earn more.\"\n"
    "\"Cancel\",\"CANCEL\"\n"
    "\"OK\",\"STORE\"\n";

/// A stand-in for the garage behind the menus: a dusky gradient and a warm floor glow.
void Backdrop(Node& root) {
  // The sky is added first and the glow after it, with an alpha of 0.75, so the blue shows through
  // the glow. Both fill the canvas, and neither takes the pointer, since an image of that size
  // could otherwise catch input meant for the widgets.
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

// Holds the three widgets that are driven by input or focus after the sheet is built. The
// references are empty until BuildWidgetSheet's result is stored, and the pointer callback reads
// them afterwards.
struct Sheet {
  Ref<ui::Button> hovered, pressed;
  Ref<InputField> focused;
};

/// Buttons, toggles, tabs, sliders and fields, each in every state.
Sheet BuildWidgetSheet(World& world) {
  Sheet sheet;
  Node& root = world.SceneRoot();
  Backdrop(root);
  auto screen = Screen(root, "Tour/WIDGETS");
  Layout columns = screen.body.Row().Gap(theme::kPadding);

  Layout buttons = columns.Column().Gap(theme::kGrid);
  buttons.Note("Tour/Buttons");
  Layout row1 = buttons.Row().Gap(theme::kGrid);
  row1.Button("Tour/NORMAL", theme::kIconPlay);
  // This button and the pressed one are kept so that pointers can be put on them later; the
  // selected and disabled states are set directly on their buttons.
  sheet.hovered = row1.Button("Tour/HOVER", theme::kIconCar);
  Layout row2 = buttons.Row().Gap(theme::kGrid);
  sheet.pressed = row2.Button("Tour/PRESSED", theme::kIconCheck);
  row2.Button("Tour/SELECTED", theme::kIconTrophy)->SetSelected(true);
  Layout row3 = buttons.Row().Gap(theme::kGrid);
  row3.Button("Tour/DISABLED", theme::kIconLock)->SetInteractable(false);
  row3.QuietButton("Tour/QUIET", theme::kIconSettings);
  Layout row4 = buttons.Row().Gap(theme::kGrid);
  row4.QuietButton("Tour/CHOSEN", theme::kIconPaint)->SetSelected(true);
  row4.QuietButton("Tour/OFF", theme::kIconWrench)->SetInteractable(false);
  buttons.Note("Tour/Toggles");
  Layout toggles = buttons.Row().Gap(theme::kGrid);
  toggles.Toggle("Tour/Sound")->SetIsOn(true);
  toggles.Toggle("Tour/Vibration");
  buttons.Note("Tour/Tabs");
  Layout tabs = buttons.Row().Gap(theme::kGrid * 0.5f);
  auto group = tabs.Group();
  tabs.Tab("Tour/PAINT", group)->SetIsOn(true);
  tabs.Tab("Tour/PARTS", group);
  tabs.Tab("Tour/SHOP", group)->SetInteractable(false);

  Layout values = columns.Column().Gap(theme::kGrid);
  values.Note("Tour/Sliders");
  values.Slider(0, 1, 0);
  values.Slider(0, 1, 0.5f);
  // This slider runs from 0 to 10, so the value 10 is full; on the 0 to 1 sliders, half is 0.5.
  values.Slider(0, 10, 10);
  values.Slider(0, 1, 0.3f)->SetInteractable(false);
  values.Note("Tour/Fields");
  values.Field("Tour/Driver name");
  values.Field("Tour/Room key")->SetText("K7-DRIFT");
  sheet.focused = values.Field("Tour/Chat");
  sheet.focused->SetText("Sideways for ^150");

  Layout more = columns.Column().Gap(theme::kGrid);
  more.Note("Tour/More");
  more.Toggle("Tour/Locked")->SetInteractable(false);
  auto bulletin = more.Field("Tour/Bulletin", ContentType::Standard, true);
  bulletin->SetText("Room rules:\nno ramming, lead car picks the line");
  auto limited = more.Field("Tour/Limited");
  // The limit is set before the text, so SetText is given nine characters with a limit of six
  // already in force.
  limited->SetCharacterLimit(6);
  limited->SetText("123456789");
  more.Field("Tour/Password", ContentType::Password)->SetText("hunter22");
  more.Field("Tour/Off")->SetInteractable(false);
  Layout icons = more.Row().Gap(theme::kGrid);
  icons.IconButton(theme::kIconClose);
  icons.IconButton(theme::kIconShop);
  icons.IconButton(theme::kIconGlobe)->SetInteractable(false);
  return sheet;
}

/// Cards, images, a clipped scroll view and a dialog over it all.
void BuildPanelSheet(World& world) {
  Node& root = world.SceneRoot();
  Backdrop(root);
  auto screen = Screen(root, "Tour/PANELS");
  Layout columns = screen.body.Row().Gap(theme::kPadding);

  Layout cards = columns.Column().Gap(theme::kGrid);
  cards.Note("Tour/Cards");
  Layout cardRow = cards.Row().Gap(theme::kGap);
  cardRow.Card("Tour/SOLO", "Modes/solo");
  cardRow.Card("Tour/BATTLE", "Modes/battle")->SetSelected(true);
  cards.Note("Tour/Images");
  Layout images = cards.Row().Gap(theme::kGap);
  auto sliced = images.Picture(theme::PanelSprite(), {112, 72});
  sliced->SetType(ImageType::Sliced);
  sliced->SetSlant(theme::kSlant);
  sliced->SetColour(theme::kCool);
  Layout bars = images.Column().Gap(theme::kGrid);
  // Fills over dark tracks, so that the empty part shows.
  auto filled = [](Layout& where, Vec2 size, FillMethod method, float amount, Vec4 colour) {
    auto track = where.Picture(theme::PanelSprite(), size);
    track->SetType(ImageType::Sliced);
    track->SetColour(theme::kPanelRaised);
    Layout inside(track->GetNode());
    auto fill = inside.Picture(theme::PanelSprite(), size);
    fill->GetNode().Get<Element>()->Fill();
    fill->SetType(ImageType::Filled);
    fill->SetFill(method);
    fill->SetFillAmount(amount);
    fill->SetColour(colour);
  };
  // On a width of 120 these amounts cover 30, 78 and 120, so the last bar hides its track
  // entirely.
  for (const float amount : {0.25f, 0.65f, 1.0f})
    filled(bars, {120, 16}, FillMethod::Horizontal, amount, theme::kAccent);
  filled(images, {24, 72}, FillMethod::Vertical, 0.4f, theme::kCool);
  auto radial = images.Picture(theme::DiscSprite(), {72, 72});
  radial->SetType(ImageType::Filled);
  radial->SetFill(FillMethod::Radial);
  radial->SetFillAmount(0.7f);
  radial->SetColour(theme::kCool);
  auto turned = images.Picture(theme::FrameSprite(), {96, 72});
  turned->SetType(ImageType::Sliced);
  turned->SetFillCentre(false);
  turned->SetColour(theme::kText);
  turned->GetNode().SetLocalEulerAngles({0, 50, 10});

  Layout side = columns.Column().Gap(theme::kGrid);
  side.Note("Tour/Scroll");
  Layout list = side.Panel().Size({360, 400}).Scroll();
  // Scroll returns the layout of the moving content; its parent is the node that carries the
  // ScrollView, which is why the fill here and the position below go through Parent().
  list.GetNode().Parent()->Get<Element>()->Fill(theme::kGrid);
  for (const char* track : {"Tour/Harbour run", "Tour/Mountain pass", "Tour/Night docks", "Tour/Gymkhana yard",
                            "Tour/Airfield", "Tour/Quarry", "Tour/Riverside", "Tour/Old town", "Tour/Ridge road"})
    list.QuietButton(track);
  // Set after the rows are in, since a normalised position depends on how far the content overruns
  // its view.
  list.GetNode().Parent()->Get<ui::ScrollView>()->SetNormalisedPosition({0, 0.6f});

  auto dialog = Dialog(root, "Dialogs/Not Enough Cash");
  dialog.buttons.QuietButton("Cancel", theme::kIconClose);
  dialog.buttons.Button("OK", theme::kIconShop);
  dialog.panel.GetElement().SetAnchoredPosition({300, -170});
}

void BuildTextSample(World& world) {
  Node& root = world.SceneRoot();
  Backdrop(root);
  auto screen = Screen(root, "Tour/TEXT");
  Layout column = screen.body.Panel().Column().Pad(theme::kPadding).Gap(theme::kGrid).Stretch();
  // The last two lines hold broken input: `#12` has too few digits for a colour, and the byte
  // escapes are cut-off UTF-8 sequences. Keep the space after each run of escapes: a hex escape in
  // C++ takes in all the hex digits that follow, so `\x9F` directly before `end` would swallow the
  // `e`.
  const char* lines[] = {
      "DRIFT KING: Latin headings and body in Play",
      "漂移之王 · 涂装 · 这是一段中文文字",
      "ملك الانجراف: نص عربي من اليمين إلى اليسار 2024",
      "Ratings ★★★☆ · gear ▲ ▼ · price $9999 ^19",
      "<color=#FF6B10>orange</color> <b>bold</b> <i>italic</i> <size=34>big</size> <color=#1AD6FFCC>cyan</color>",
      "Broken tags stay: <color=#12>x</color> <b>left open",
      "Broken UTF-8: ok\xE2\x82 \xF0\x9F end · unknown glyph: \U0001F6F8",
  };
  for (const char* line : lines) {
    auto label = column.Label({});
    label->SetText(line);
    // The settings are taken as a copy, changed and handed back; without SetSettings the label
    // would keep its old ones.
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
  // Unlike the lines above, this one wraps and sets no ellipsis, and its height of 70 against
  // their 40 leaves room for a second line.
  TextSettings settings = wrapped->Settings();
  settings.wrap = true;
  settings.bestFit = false;
  settings.horizontal = HorizontalAlign::Centre;
  wrapped->SetSettings(settings);
  wrapped->GetNode().Get<Element>()->SetPreferredSize({0, 70});
  // Narrow boxes: an ellipsis, a shrunk heading, and right and centre alignment.
  Layout boxes = column.Row().Gap(theme::kGap);
  boxes.GetElement().SetPreferredSize({0, 56});
  // Overflow is Ellipsis in every box, and `bestFit` decides whether the text may shrink instead.
  // Frames of the same 360 by 56 can so show both a cut label and a shrunk heading.
  auto addBox = [&](const char* text, bool heading, bool bestFit, HorizontalAlign align) {
    Layout frame = boxes.Panel();
    frame.Size({360, 56});
    frame.GetNode().Get<ui::Image>()->SetColour(theme::kPanelRaised);
    Ref<ui::Text> label = heading ? frame.Heading({}) : frame.Label({});
    label->GetNode().Get<Element>()->Fill(theme::kGrid);
    label->SetText(text);
    TextSettings settings = label->Settings();
    settings.bestFit = bestFit;
    settings.horizontal = align;
    settings.overflow = TextOverflow::Ellipsis;
    label->SetSettings(settings);
  };
  addBox("A track name far too long for its box is cut", false, false, HorizontalAlign::Left);
  addBox("BEST FIT SHRINKS A LONG HEADING", true, true, HorizontalAlign::Centre);
  addBox("Right: ^25 $1200", false, false, HorizontalAlign::Right);
}

/// Builds a sheet in the running game's world, lets it settle for a few frames (with `pointers` held, if
/// given) and draws the interface over the frame, ready for the harness's picture.
void ShowSheet(test::GameHarness& game, const std::function<void(World&)>& build,
               const std::function<std::vector<PointerSample>(UiSystem&)>& pointers = {}) {
  // Terms go in before the sheet is built, since the builders name their words by key. A new key
  // in a sheet therefore needs a row in kTourTerms. If the import fails, the error is logged and
  // no sheet is built.
  if (auto error = i18n::Localization::Instance().ImportCsv(kTourTerms, "tour terms")) {
    Log::Error("{}", *error);
    return;
  }
  game.Frames(3);  // the game's first scene is in place
  UiSystem& ui = game.GetGame().GetUi();
  build(game.GetWorld());
  // Pointers go in as the player's own input: the mouse hovers, a finger holds a press.
  bool pressed = false;
  for (int frame = 0; frame < 4; ++frame) {
    // The first frame runs without pointers, so the new elements have been through a frame before
    // their centres are asked for. The callback then runs in each of the three frames left, so it
    // must bear being repeated.
    if (pointers && frame >= 1) {
      for (const PointerSample& sample : pointers(ui)) {
        if (!sample.pressed) {
          game.GetInput().OnMouseMove(sample.position);
        } else if (!pressed) {
          // The finger goes down once and is not lifted here, so the press lasts through the
          // remaining frames. The flag is shared by all samples: a second pressed one would be
          // ignored. The id is always 7, whatever number the sample carries.
          game.GetInput().OnTouch(7, TouchAction::Down, sample.position);
          pressed = true;
        }
      }
    }
    game.Frames(1);
  }
  Log::Info("tour: interface drawn in {} batches, {} triangles", ui.Stats().batches, ui.Stats().triangles);
}

}  // namespace

void AddInterfaceShots(std::vector<Shot>& shots) {
  // Ownership is shared because the stored lambdas run after this function has returned. The build
  // step writes the sheet and the pointer step reads it, so both must hold the same one.
  auto sheet = std::make_shared<Sheet>();
  shots.push_back({"interface", "widgets", {}, [sheet](test::GameHarness& game) {
                     ShowSheet(
                         game, [sheet](World& world) { *sheet = BuildWidgetSheet(world); },
                         [sheet](UiSystem& ui) {
                           // Focus is asked for only while the field lacks it, so the repeated
                           // calls do not start the selection anew. The field's text has 17
                           // characters, which is the second bound given to Select; change the two
                           // together.
                           if (sheet->focused && ui.Focused() != &*sheet->focused) {
                             ui.Focus(&*sheet->focused);
                             sheet->focused->Select(11, 17);
                           }
                           return std::vector<PointerSample>{
                               {1, UiSystem::ScreenCentre(ElementOf(sheet->hovered->GetNode())), false},
                               {2, UiSystem::ScreenCentre(ElementOf(sheet->pressed->GetNode())), true},
                           };
                         });
                   }});
  // No pointer callback is given, so ShowSheet gets its default empty function and skips the input
  // step.
  shots.push_back({"interface", "panels", {}, [](test::GameHarness& game) { ShowSheet(game, BuildPanelSheet); }});
  shots.push_back({"interface", "text", {}, [](test::GameHarness& game) { ShowSheet(game, BuildTextSample); }});
}

}  // namespace cs::tour
