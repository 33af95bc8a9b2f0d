/*
 * Builds the ads' node trees in code: the consent and privacy dialogs, the advert video screen,
 * the inspector, and the billboards in the world. The interface builders add a component to the
 * given root and fill its references with the widgets they create; the behaviour lives in those
 * components. The three dialogs share one frame, and the video screen uses the same canvas order.
 * For billboards, the group is built first and each slot is then added below it, with one face per
 * client wired to its controller.
 */
#include "backend/ads/layouts/ads_layouts.h"

#include "backend/ads/billboards.h"
#include "backend/ads/stand_in_consent.h"
#include "backend/ads/stand_in_rewarded.h"
#include "engine/physics/collider.h"
#include "engine/render/look.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/primitives.h"
#include "engine/render/renderer.h"
#include "engine/render/scene_renderer.h"
#include "engine/scene/node.h"
#include "engine/scene/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/element.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"
#include "engine/ui/theme.h"
#include "garage/layouts/layout_parts.h"
#include "ui/framework/layouts/dialog_layouts.h"
#include "ui/framework/safe_area.h"

#include <string>

namespace cs {
namespace {

using layout_parts::Box;
using layout_parts::Panel;
using ui::ElementOf;

// Over the start-up's wait overlay (the consent form comes while it shows), under the black side margins.
constexpr int kAdsOrder = kWaitOverlayOrder + 100;
// Thickness of the frame; the posts are centred on its rear plane, so they stand partly behind it.
constexpr float kBoardDepth = 0.12f;  // m
constexpr Vec3 kPostColour{0.18f, 0.19f, 0.21f};

/// A canvas over everything with a scrim, and a dialog panel in its middle; returns the panel's column.
ui::Layout Dialog(Node& root, Vec2 size) {
  // The canvas sits on the root itself, so a caller needs only to hand over an empty node. The
  // scrim fills the whole canvas, while the panel takes the given size around the centre.
  ElementOf(root).Fill();
  root.Add<ui::Canvas>().SetSortingOrder(kAdsOrder);
  root.Add<CanvasRatioScaler>();
  Node& scrim = root.AddChild("Scrim");
  ElementOf(scrim).Fill();
  scrim.Add<ui::Image>().SetColour(theme::kScrim);
  Node& panel = Box(root, "Panel", {0.5f, 0.5f}, {0, 0}, size);
  Panel(panel, theme::kDialog, theme::kSlant);
  ui::Layout column = ui::Layout(panel).Column().Gap(theme::kGap).Pad(theme::kPadding).Stretch();
  column.GetElement().Fill();
  return column;
}

/// A label that wraps onto `lines` lines across the dialog.
Ref<ui::Text> Paragraph(ui::Layout& column, std::string_view term, float width, int lines, bool note = false) {
  Ref<ui::Text> text = note ? column.Note(term) : column.Label(term);
  text->SetWrap(true);
  text->SetAlignment(ui::HorizontalAlign::Left, ui::VerticalAlign::Top);
  const float size = note ? theme::kSmallSize : theme::kBodySize;
  // The height is reserved from the line count, not measured: 3 lines at a text size of 20 give 3
  // * 20 * 1.35 = 81. A longer translation needs a larger `lines` value, or it outgrows its space.
  ElementOf(text->GetNode()).SetPreferredSize({width, lines * size * 1.35f});
  return text;
}

}  // namespace

void BuildConsentForm(Node& root) {
  auto& form = root.Add<UIConsentForm>();
  // Shared by the dialog and its paragraphs, which subtract the padding on both sides. With a grid
  // of 8 and a padding of 24, the dialog would be 800 wide and its text 752.
  constexpr float kWidth = 100 * theme::kGrid;
  ui::Layout column = Dialog(root, {kWidth, 50 * theme::kGrid});
  column.Heading("Ads/Consent title");
  Paragraph(column, "Ads/Consent body", kWidth - 2 * theme::kPadding, 3);
  Paragraph(column, "Ads/Consent note", kWidth - 2 * theme::kPadding, 2, true);
  ui::Layout buttons = column.Row().Gap(theme::kGap).Centred();
  buttons.Size({90 * theme::kGrid, theme::kTouchTarget});
  form.policyButton = buttons.QuietButton("Settings/Privacy policy");
  form.declineButton = buttons.QuietButton("Ads/Consent decline");
  form.agreeButton = buttons.Button("Ads/Consent agree", theme::kIconCheck);
}

// The label for the current choice is kept in the form, so it can be changed when one of the two
// choice buttons is pressed. Closing has a row of its own, apart from the choices.
void BuildPrivacyForm(Node& root) {
  auto& form = root.Add<UIPrivacyForm>();
  ui::Layout column = Dialog(root, {90 * theme::kGrid, 46 * theme::kGrid});
  column.Heading("Ads/Privacy title");
  form.choiceText = column.Label("Ads/Privacy personalised");
  column.Note("Ads/Privacy note");
  ui::Layout choices = column.Row().Gap(theme::kGap).Centred();
  choices.Size({80 * theme::kGrid, theme::kTouchTarget});
  form.personalisedButton = choices.QuietButton("Ads/Privacy choose personalised");
  form.limitedButton = choices.QuietButton("Ads/Privacy choose limited");
  ui::Layout close = column.Row().Centred();
  close.Size({80 * theme::kGrid, theme::kTouchTarget});
  form.closeButton = close.Button("Ads/Privacy save", theme::kIconCheck);
}

// Fills the screen directly instead of using the dialog frame. The car, texts, bar and close
// button are handed to UIAdVideoScreen as references; the note is fixed text and needs none.
void BuildAdVideoScreen(Node& root) {
  ElementOf(root).Fill();
  root.Add<ui::Canvas>().SetSortingOrder(kAdsOrder);
  root.Add<CanvasRatioScaler>();
  root.Add<ui::Image>().SetColour({0.1f, 0.1f, 0.1f, 1});  // the advert's own colour comes at its start
  auto& screen = root.Add<UIAdVideoScreen>();

  // The sponsor's car: a low coupé seen from the side, sliding through the frame.
  Node& stage = Box(root, "Car", {0.5f, 0.5f}, {0, 0}, {360, 110});
  ElementOf(stage).SetPivot({0.5f, 0.5f});
  Node& body = Box(stage, "Body", {0.5f, 0}, {0, 26}, {360, 54});
  Panel(body, {0.95f, 0.95f, 0.93f, 1}, theme::kSlant);
  Node& cabin = Box(stage, "Cabin", {0.45f, 0}, {0, 78}, {170, 34});
  Panel(cabin, {0.08f, 0.10f, 0.14f, 1}, theme::kSlant * 2);
  // The wheels lie 110 to either side of the middle, and their bottom pivot puts them on the
  // stage's lower edge.
  for (const float x : {-110.0f, 110.0f}) {
    Node& wheel = Box(stage, "Wheel", {0.5f, 0}, {x, 0}, {64, 64});
    ElementOf(wheel).SetPivot({0.5f, 0});
    Panel(wheel, {0.05f, 0.05f, 0.05f, 1});
  }
  Node& smoke = Box(stage, "Smoke", {0, 0}, {-150, 0}, {150, 70});
  Panel(smoke, {1, 1, 1, 0.35f}, theme::kSlant * 3);
  screen.stage = Ref<Node>(stage);

  Node& brand = Box(root, "Brand", {0.5f, 1}, {0, -110}, {1100, 110});
  screen.brandText = Ref<ui::Text>(layout_parts::Label(brand, 88, ui::FontRole::Heading, theme::kText));
  Node& line = Box(root, "Line", {0.5f, 1}, {0, -210}, {1100, 60});
  screen.lineText = Ref<ui::Text>(layout_parts::Label(line, theme::kTitleSize, ui::FontRole::Body, theme::kText));
  Node& note = Box(root, "Note", {0, 0}, {theme::kPadding, theme::kPadding + 24}, {600, 40});
  layout_parts::Label(note, theme::kSmallSize, ui::FontRole::Body, {1, 1, 1, 0.7f}).SetTerm("Ads/Video note");
  ElementOf(note).SetPivot({0, 0});

  Node& track = Box(root, "Progress", {0.5f, 0}, {0, theme::kPadding}, {ui::kReferenceSize.x - 2 * theme::kPadding, 8});
  track.Add<ui::Image>().SetColour({1, 1, 1, 0.25f});
  Node& bar = track.AddChild("Bar");
  // Both anchors lie on the track's left edge and span its height, so with a zero size delta the
  // bar starts with no width, which is zero progress.
  ElementOf(bar).SetAnchors({0, 0}, {0, 1});
  ElementOf(bar).SetSizeDelta({0, 0});
  auto& fill = bar.Add<ui::Image>();
  fill.SetColour(theme::kAccent);
  screen.progressBar = Ref<ui::Image>(fill);

  // The offset leaves room for the close button in the same corner: padding, the button's width,
  // then a gap. With 24, 96 and 16 the time would sit 136 from the right edge.
  Node& time = Box(root, "Time", {1, 1}, {-theme::kPadding - theme::kTouchTarget - theme::kGap, -theme::kPadding},
                   {260, theme::kTouchTarget});
  auto& timeText = layout_parts::Label(time, theme::kTitleSize, ui::FontRole::Heading, theme::kText);
  timeText.SetAlignment(ui::HorizontalAlign::Right, ui::VerticalAlign::Middle);
  screen.timeText = Ref<ui::Text>(timeText);
  Node& close =
      Box(root, "Close", {1, 1}, {-theme::kPadding, -theme::kPadding}, {theme::kTouchTarget, theme::kTouchTarget});
  Ref<ui::Button> closeButton = ui::Layout(close).IconButton(theme::kIconClose);
  ElementOf(closeButton->GetNode()).Fill();
  screen.closeButton = closeButton;
}

// The report has a fixed area inside the dialog and starts at its top left, so text of varying
// length grows downwards.
void BuildAdInspector(Node& root) {
  auto& inspector = root.Add<UIAdInspector>();
  ui::Layout column = Dialog(root, {130 * theme::kGrid, 72 * theme::kGrid});
  column.Heading("Ads/Inspector title");
  Node& report = column.GetNode().AddChild("Report");
  ElementOf(report).SetPreferredSize({124 * theme::kGrid, 46 * theme::kGrid});
  auto& text = layout_parts::Label(report, theme::kSmallSize, ui::FontRole::Body, theme::kText);
  text.SetAlignment(ui::HorizontalAlign::Left, ui::VerticalAlign::Top);
  inspector.reportText = Ref<ui::Text>(text);
  ui::Layout close = column.Row().Centred();
  close.Size({80 * theme::kGrid, theme::kTouchTarget});
  inspector.closeButton = close.Button("OK", theme::kIconCheck);
}

// ---- billboards ----

Node& BuildBillboardGroup(Node& parent) {
  // The group only carries the component that passes on the client choice; slots must be added
  // below this node to be found by it.
  Node& group = parent.AddChild("Billboards");
  group.Add<AdsMixGroup>();
  return group;
}

// Builds one slot at the given place, with posts, frame and a face for each client. Positions
// below the root are local, so the slot's position and yaw (in degrees) move and turn the whole
// board.
Node& BuildBillboardSlot(Node& group, const BillboardSlot& slot) {
  World& world = group.GetWorld();
  SceneRenderer* scene = SceneRenderer::For(world);
  // Without a scene renderer there is no device: the nodes and components are still made, but no
  // meshes, and the surface references stay empty.
  RenderDevice* device = scene ? &scene->GetRenderer().Device() : nullptr;

  Node& root = group.AddChild("Billboard " + std::to_string(slot.bannerNumber));
  root.SetLocalPosition(slot.position);
  root.SetLocalRotation(glm::angleAxis(glm::radians(slot.yaw), kUp));
  auto& controller = root.Add<AdsMixController>();
  controller.bannerNumber = slot.bannerNumber;
  // Set on the controller only; the controller copies it to the first client's placement when it
  // is created.
  controller.allowVideo = slot.allowVideo;

  // slot.height is the lower edge of the picture. With a height of 2 and a picture 3 high, the
  // centre is at 3.5 and the picture spans 2 to 5.
  const float boardCentre = slot.height + slot.size.y / 2;
  // The posts and the frame belong to the slot, so a switched-off slot still stands empty.
  auto piece = [&](Node& parent, const char* name, Vec3 at, Vec3 size, Vec3 colour) -> MeshRenderer* {
    Node& node = parent.AddChild(name);
    node.SetLocalPosition(at);
    if (!device) return nullptr;
    auto& renderer = node.Add<MeshRenderer>();
    renderer.mesh = MakeBox(size);
    renderer.materials = {MakeMatte(*device, colour)};
    return &renderer;
  };
  // The posts run from the ground to the board's centre: for a centre at 3.5 they are 3.5 long and
  // placed at 1.75. On a board 4 wide they stand 1.4 to either side.
  for (const float side : {-1.0f, 1.0f}) {
    piece(root, "Post", {side * slot.size.x * 0.35f, boardCentre / 2, kBoardDepth}, {0.14f, boardCentre, 0.14f},
          kPostColour);
  }
  // The extra 0.2 leaves a rim of 0.1 around the picture. Its front lies at z = 0, where the back
  // of the 0.04-thick face, centred at -0.02, meets it.
  piece(root, "Frame", {0, boardCentre, kBoardDepth * 0.5f}, {slot.size.x + 0.2f, slot.size.y + 0.2f, kBoardDepth},
        kPostColour);

  // One face per client; the face looks along the slot's -z, towards whoever stands in front of it.
  auto face = [&](const char* name) -> std::pair<Node*, Ref<MeshRenderer>> {
    Node& child = root.AddChild(name);
    MeshRenderer* surface =
        piece(child, "Surface", {0, boardCentre, -0.02f}, {slot.size.x, slot.size.y, 0.04f}, {1, 1, 1});
    return {&child, surface ? Ref<MeshRenderer>(*surface) : Ref<MeshRenderer>()};
  };
  auto [first, firstSurface] = face("FirstClient");
  auto& placement = first->Add<FirstClientPlacement>();
  // Banner 3 with picture 2 becomes "billboard-3-2". Clicks are reported by this id, so two slots
  // sharing both numbers cannot be told apart by it.
  placement.id = "billboard-" + std::to_string(slot.bannerNumber) + "-" + std::to_string(slot.picture);
  placement.surface = firstSurface;
  placement.picture = slot.picture;
  // Validation works on the same mesh as the placement, so the white surface stays hidden until an
  // advert is there, while posts and frame remain visible.
  auto& validation = first->Add<FirstClientAdsValidation>();
  validation.adPlacement = Ref<FirstClientPlacement>(placement);
  validation.meshRenderer = firstSurface;
  controller.firstClient = Ref<Node>(*first);
  controller.firstClientPlacement = Ref<FirstClientPlacement>(placement);

  // This face gets no validation, so its surface shows whenever the controller activates the
  // child.
  auto [second, secondSurface] = face("SecondClient");
  auto& surface = second->Add<SecondClientSurface>();
  surface.surface = secondSurface;
  surface.picture = slot.picture;
  controller.secondClient = Ref<Node>(*second);

  // Only a slot with a tap surface reacts to touches. That surface is the interface graphic
  // allowed to lie over the board; other graphics block the tap.
  if (slot.tapSurface) {
    // The collider sits where the board is, so a tap on the picture reaches it.
    first->Add<Collider>(BoxShape{Vec3(slot.size.x / 2, slot.size.y / 2, 0.05f)}).SetCenter({0, boardCentre, 0});
    auto& raycaster = first->Add<UiRaycaster>();
    raycaster.surface = Ref<Node>(*slot.tapSurface);
    auto& clickable = first->Add<MyFirstClientClickable>();
    clickable.raycaster = Ref<UiRaycaster>(raycaster);
    clickable._adPlacement = Ref<FirstClientPlacement>(placement);
    // Placed on the second client's own child, so its tap switch follows that child rather than
    // the slot.
    second->Add<EnableSecondClientInteraction>();
  }
  return root;
}

}  // namespace cs
