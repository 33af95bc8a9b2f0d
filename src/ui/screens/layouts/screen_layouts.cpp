#include "ui/screens/layouts/screen_layouts.h"

#include "car/camera/scene_camera_aids.h"
#include "data/data_services.h"
#include "engine/render/image.h"
#include "engine/render/texture.h"
#include "engine/scene/node.h"
#include "engine/ui/canvas.h"
#include "engine/ui/element.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/theme.h"
#include "ui/controls/ui_loop_image.h"
#include "ui/framework/layouts/dialog_layouts.h"
#include "ui/framework/safe_area.h"
#include "ui/framework/toggle_button.h"
#include "ui/framework/ui_stepper.h"
#include "ui/screens/cloud_save_dialog.h"
#include "ui/screens/menu_pictures.h"
#include "ui/screens/menu_stage.h"
#include "ui/screens/page_loader.h"
#include "ui/screens/page_main.h"
#include "ui/screens/page_manager.h"
#include "ui/screens/page_play.h"
#include "ui/screens/page_track.h"
#include "ui/screens/panel_credits.h"
#include "ui/screens/panel_tutorial.h"
#include "ui/screens/reward_panel.h"
#include "ui/screens/ui_logo_effects.h"
#include "ui/screens/whatsnew.h"

namespace cs {
namespace {

using ui::ElementOf;
using ui::Layout;

constexpr float kLogoSize = 56;
constexpr Vec2 kMainButton{36 * theme::kGrid, 10 * theme::kGrid};
constexpr Vec2 kModeCard{36 * theme::kGrid, 31 * theme::kGrid};
constexpr int kModeColumns = 4;
constexpr Vec2 kTrackCard{38 * theme::kGrid, 44 * theme::kGrid};
constexpr Vec2 kTutorialPanel{110 * theme::kGrid, 62 * theme::kGrid};
constexpr int kTutorialOrder = 9000;
constexpr Vec2 kTutorialPicture{58.5f * theme::kGrid, 22.5f * theme::kGrid};  // a page's picture, 13 : 5
constexpr Vec2 kLogo{60 * theme::kGrid, 10 * theme::kGrid};
constexpr Vec2 kCreditsPanel{90 * theme::kGrid, 64 * theme::kGrid};
constexpr Vec2 kWhatsnewCard{44 * theme::kGrid, 22 * theme::kGrid};
constexpr Vec2 kRewardPanel{44 * theme::kGrid, 12 * theme::kGrid};
constexpr int kWhatsnewPages = 3;
constexpr float kSplitAlpha = 0.7f;

ui::Text& AddText(Node& node, std::string_view term, float size, ui::FontRole role, Vec4 colour) {
  auto& text = node.Add<ui::Text>();
  if (!term.empty()) text.SetTerm(std::string(term));
  text.SetFontSize(size);
  text.SetRole(role);
  text.SetColour(colour);
  text.SetTakesPointer(false);
  return text;
}

ui::Image& AddPanel(Node& node, Vec4 colour, float slant) {
  auto& image = node.Add<ui::Image>();
  image.SetSprite(theme::PanelSprite());
  image.SetColour(colour);
  image.SetSlant(slant);
  return image;
}

/// The 3D backdrop of the menus: the lit stand with the car on its locator.
Ref<Node> Venue(Node& root, bool showsCar = false) {
  return BuildMenuStage(root, showsCar);
}

/// A root canvas weighted by the safe width, and the safe area inside it.
Node& SafeCanvas(Node& root, std::string name, int order = 0) {
  Node& canvas = root.AddChild(std::move(name));
  ElementOf(canvas);
  canvas.Add<ui::Canvas>().SetSortingOrder(order);
  canvas.Add<CanvasRatioScaler>();
  Node& safe = canvas.AddChild("Safe");
  ElementOf(safe).Fill();
  safe.Add<SafeAreaContainer>();
  return safe;
}

/// A screen with header and body laid inside the safe area.
ui::ScreenLayout SafeScreen(Node& root, std::string_view title) {
  ui::ScreenLayout screen = ui::Screen(root, title);
  screen.root->Add<CanvasRatioScaler>();
  Node& safe = screen.root->AddChild("Safe");
  ElementOf(safe).Fill();
  safe.Add<SafeAreaContainer>();
  screen.header.GetNode().SetParent(&safe, false);
  screen.body.GetNode().SetParent(&safe, false);
  return screen;
}

Ref<ui::Button> SettingsButton(ui::ScreenLayout& screen) {
  Node* bar = screen.header.GetNode().Find("Row");
  Layout row(bar ? *bar : screen.header.GetNode());
  row.Spacer().Grow();
  return row.IconButton(theme::kIconSettings);
}

Ref<ui::Text> Caption(Node& parent, std::string name, std::string_view term, float size, ui::FontRole role,
                      Vec4 colour) {
  Node& node = parent.AddChild(std::move(name));
  ElementOf(node);
  return Ref<ui::Text>(AddText(node, term, size, role, colour));
}

/// The what's-new card: a tap turns the page; after two rounds it puts itself away.
Ref<Node> BuildWhatsnew(Node& safe) {
  Node& card = safe.AddChild("Whatsnew");
  ElementOf(card).Pin({1, 1}, {-theme::kPadding, -theme::kPadding - theme::kTouchTarget - theme::kGap}, kWhatsnewCard);
  ElementOf(card).SetPivot({1, 1});
  ui::Image& face = AddPanel(card, theme::kPanel, theme::kSlant);
  auto& pager = card.Add<Whatsnew>();
  Ref<Whatsnew> owner(pager);
  auto& button = card.Add<ui::Button>();
  button.SetTarget(Ref<ui::Graphic>(face));
  button.SetColours(theme::QuietColours());
  button.onClick.Connect(owner, [owner] { owner->next(); });

  Ref<ui::Text> heading =
      Caption(card, "Heading", "Whatsnew/Title", theme::kSmallSize, ui::FontRole::Heading, theme::kAccent);
  ElementOf(heading->GetNode()).SetAnchors({0, 1}, {1, 1});
  ElementOf(heading->GetNode()).SetPivot({0.5f, 1});
  ElementOf(heading->GetNode()).SetOffsets({theme::kPadding, -5 * theme::kGrid}, {-theme::kGap, -theme::kGrid});
  heading->SetAlignment(ui::HorizontalAlign::Left, ui::VerticalAlign::Middle);
  for (int i = 1; i <= kWhatsnewPages; ++i) {
    const std::string key = "Whatsnew/Page" + std::to_string(i);
    Node& page = card.AddChild("Page" + std::to_string(i));
    ElementOf(page).SetAnchors({0, 0}, {1, 1});
    ElementOf(page).SetOffsets({theme::kPadding, theme::kGrid}, {-theme::kGap, -6 * theme::kGrid});
    Ref<ui::Text> title = Caption(page, "Title", key + " title", theme::kBodySize, ui::FontRole::Heading, theme::kText);
    ElementOf(title->GetNode()).SetAnchors({0, 1}, {1, 1});
    ElementOf(title->GetNode()).SetPivot({0.5f, 1});
    ElementOf(title->GetNode()).SetSizeDelta({0, 4 * theme::kGrid});
    title->SetAlignment(ui::HorizontalAlign::Left, ui::VerticalAlign::Middle);
    Ref<ui::Text> body = Caption(page, "Body", key, theme::kSmallSize, ui::FontRole::Body, theme::kTextDim);
    ElementOf(body->GetNode()).SetAnchors({0, 0}, {1, 1});
    ElementOf(body->GetNode()).SetOffsets({0, 0}, {0, -5 * theme::kGrid});
    body->SetAlignment(ui::HorizontalAlign::Left, ui::VerticalAlign::Top);
    body->SetWrap(true);
    pager.contents.push_back(Ref<Node>(page));
  }
  return Ref<Node>(card);
}

/// The credits over a scrim, shut until its button opens it.
Ref<PanelCredits> BuildCredits(Node& safe) {
  Node& root = safe.AddChild("Credits");
  ElementOf(root).Fill();
  auto& credits = root.Add<PanelCredits>();
  Ref<PanelCredits> owner(credits);
  Node& scrim = root.AddChild("Scrim");
  ElementOf(scrim).Fill(-ui::kReferenceSize.x);  // reaches past the safe area to the screen's edges
  scrim.Add<ui::Image>().SetColour(theme::kScrim);
  Node& panel = root.AddChild("Panel");
  ElementOf(panel).Pin({0.5f, 0.5f}, {0, 0}, kCreditsPanel);
  credits.img = Ref<ui::Image>(AddPanel(panel, theme::kDialog, theme::kSlant));
  credits.rt = Ref<ui::Element>(ElementOf(panel));
  Layout column = Layout(panel).Column().Pad(theme::kPadding).Gap(theme::kGap).Stretch();
  column.GetElement().Fill();
  column.Heading("Credits/Title");
  for (const char* line : {"Credits/Made by", "Credits/Driving", "Credits/Art", "Credits/Sound", "Credits/Thanks"}) {
    Ref<ui::Text> text = column.Label(line);
    text->SetWrap(true);
  }
  column.Spacer().Grow();
  Layout buttons = column.Row().Centred();
  buttons.GetElement().SetPreferredSize({0, theme::kTouchTarget});
  Ref<ui::Button> close = buttons.Button("Credits/Close", theme::kIconCheck);
  close->onClick.Connect(owner, [owner] { owner->close(); });
  root.SetActive(false);
  return owner;
}

}  // namespace

void BuildRewardPanel(Node& root) {
  ElementOf(root).Pin({0.5f, 0.5f}, {0, 0}, kRewardPanel);
  auto& panel = root.Add<RewardPanel>();
  AddPanel(root, theme::kPanelRaised, theme::kSlant).SetTakesPointer(false);
  Node& accent = root.AddChild("Accent");
  ElementOf(accent).SetAnchors({0, 0}, {1, 0});
  ElementOf(accent).SetPivot({0.5f, 0});
  ElementOf(accent).SetSizeDelta({0, theme::kGrid / 2});
  AddPanel(accent, theme::kAccent, 0).SetTakesPointer(false);
  panel.text = Caption(root, "Amount", "", theme::kHeadingSize, ui::FontRole::Heading, theme::kText);
  ElementOf(panel.text->GetNode()).Fill(theme::kGrid);
  panel.text->SetAlignment(ui::HorizontalAlign::Centre, ui::VerticalAlign::Middle);
}

void BuildSceneLoader(Node& root) {
  root.Add<SceneLoader>();
}

/// A bar of slanted orange stripes that runs sideways for as long as the screen waits.
void RunningStripes(Node& parent, Vec2 position) {
  constexpr int kTile = 32;  // texels: one stripe and its gap
  constexpr Vec2 kBar{60 * theme::kGrid, 2 * theme::kGrid};
  Image tile(kTile, kTile);
  for (int y = 0; y < kTile; ++y)
    for (int x = 0; x < kTile; ++x) {
      const bool stripe = (x + y) % kTile < kTile * 3 / 8;
      tile.Set(x, y, stripe ? Rgba8{255, 255, 255, 255} : Rgba8{255, 255, 255, 0});
    }
  auto texture =
      Texture::FromImage(tile, {.filter = TextureFilter::Linear, .wrap = TextureWrap::Repeat, .mips = false});
  ui::Sprite sprite;
  sprite.texture = std::move(texture);
  sprite.uv = {0, 0, kBar.x / kBar.y, 1};  // square tiles along the bar
  sprite.nativeSize = kBar;
  Node& bar = parent.AddChild("Stripes");
  ElementOf(bar).Pin({0.5f, 0.5f}, position, kBar);
  auto& image = bar.Add<ui::Image>();
  image.SetSprite(sprite);
  image.SetColour(theme::kAccent);
  image.SetTakesPointer(false);
  bar.Add<UILoopImage>().speedX = -20;
}

void BuildLoaderScene(Node& root) {
  root.AddChild("Loader").Add<PageLoader>();
  Node& safe = SafeCanvas(root, "Canvas");
  Node& back = safe.Parent()->AddChild("Background");
  back.SetParent(safe.Parent(), false);
  ElementOf(back).Fill();
  back.Add<ui::Image>().SetColour(theme::kDialog);
  Node& logo = safe.AddChild("Logo");
  ElementOf(logo).Pin({0.5f, 0.5f}, {0, 12 * theme::kGrid}, kLogo);
  ui::Text& title = AddText(logo, {}, kLogoSize, ui::FontRole::Heading, theme::kText);
  title.SetText("COUNTER<color=#FF6B0F>STEER</color>");
  title.SetAlignment(ui::HorizontalAlign::Centre, ui::VerticalAlign::Middle);
  logo.Add<UI_LOGO_SPIN>();
}

void BuildWaitScene(Node& root) {
  auto& page = root.AddChild("Wait").Add<PageWait>();
  Node& safe = SafeCanvas(root, "Canvas");
  Ref<ui::Text> text = Caption(safe, "Text", "", theme::kTitleSize, ui::FontRole::Heading, theme::kText);
  ElementOf(text->GetNode()).Pin({0.5f, 0.5f}, {0, 0}, {ui::kReferenceSize.x * 0.8f, theme::kHeaderHeight});
  text->SetAlignment(ui::HorizontalAlign::Centre, ui::VerticalAlign::Middle);
  page.text = text;
  RunningStripes(safe, {0, -8 * theme::kGrid});
}

void BuildMainScene(Node& root) {
  Ref<Node> locator = Venue(root, true);
  auto& page = root.AddChild("Main").Add<PageMain>();
  page.carLocator = locator;
  if (Node* eye = root.Find("Camera"); eye && ScreenHooks::attachMenuOrbit) {
    // The orbit moves this camera; it does not breathe.
    if (auto* breath = eye->Get<CameraUIBreath>()) breath->Destroy();
    page.orbit = ScreenHooks::attachMenuOrbit(*eye);
  }
  Node& safe = SafeCanvas(root, "Canvas");

  // The logo glitches now and then: a cyan and an orange copy split off behind it and close again.
  auto logoCopy = [&safe](std::string name, std::string_view text, Vec4 colour) -> Node& {
    Node& node = safe.AddChild(std::move(name));
    ElementOf(node).Pin({0, 1}, {theme::kPadding, -theme::kPadding}, kLogo);
    ElementOf(node).SetPivot({0, 1});
    ui::Text& title = AddText(node, {}, kLogoSize, ui::FontRole::Heading, colour);
    title.SetText(std::string(text));
    title.SetAlignment(ui::HorizontalAlign::Left, ui::VerticalAlign::Middle);
    return node;
  };
  Node& splitCool =
      logoCopy("LogoSplitCool", "COUNTERSTEER", {theme::kCool.r, theme::kCool.g, theme::kCool.b, kSplitAlpha});
  Node& splitHot =
      logoCopy("LogoSplitHot", "COUNTERSTEER", {theme::kAccent.r, theme::kAccent.g, theme::kAccent.b, kSplitAlpha});
  Node& logo = logoCopy("Logo", "COUNTER<color=#FF6B0F>STEER</color>", theme::kText);
  auto& flash = logo.Add<UI_LOGO_FLASH>();
  flash.OBJ1 = Ref<Node>(splitCool);
  flash.OBJ2 = Ref<Node>(splitHot);

  Node& menu = safe.AddChild("Menu");
  auto& menuElement = ElementOf(menu);
  menuElement.Pin({0, 0}, {theme::kPadding, theme::kPadding}, {kMainButton.x, 3 * kMainButton.y + 2 * theme::kGap});
  menuElement.SetPivot({0, 0});
  Layout column = Layout(menu).Column().Gap(theme::kGap).Stretch();
  column.GetElement().Fill();
  page.playButton = column.Button("Main/Play", theme::kIconPlay);
  page.garageButton = column.QuietButton("Main/Garage", theme::kIconWrench);
  page.settingButton = column.QuietButton("Main/Settings", theme::kIconSettings);
  for (const auto& button : {page.playButton, page.garageButton, page.settingButton}) {
    ElementOf(button->GetNode()).SetPreferredSize(kMainButton);
  }

  Node& corner = safe.AddChild("Corner");
  ElementOf(corner).Pin({1, 1}, {-theme::kPadding, -theme::kPadding}, {60 * theme::kGrid, theme::kTouchTarget});
  ElementOf(corner).SetPivot({1, 1});
  Layout tools = Layout(corner).Row().Gap(theme::kGap);
  tools.GetElement().Fill();
  if (auto* group = tools.GetNode().Get<ui::LayoutGroup>()) group->SetChildAlignment({1, 0.5f});
  page.adminButton = tools.QuietButton("Main/Admin", theme::kIconUser);
  page.hideButton = tools.QuietButton("Main/Hide", theme::kIconCar);

  Ref<Node> whatsnew = BuildWhatsnew(safe);

  Ref<ui::Text> version = Caption(safe, "Version", "", theme::kSmallSize, ui::FontRole::Body, theme::kTextDim);
  ElementOf(version->GetNode()).Pin({1, 0}, {-theme::kPadding, theme::kPadding}, {40 * theme::kGrid, 4 * theme::kGrid});
  ElementOf(version->GetNode()).SetPivot({1, 0});
  version->SetAlignment(ui::HorizontalAlign::Right, ui::VerticalAlign::Bottom);
  version->SetText("v" + Services().AppVersion());

  Node& creditsCorner = safe.AddChild("CreditsCorner");
  ElementOf(creditsCorner)
      .Pin({1, 0}, {-theme::kPadding, theme::kPadding + 5 * theme::kGrid}, {theme::kButtonWidth, theme::kTouchTarget});
  ElementOf(creditsCorner).SetPivot({1, 0});
  Ref<ui::Button> creditsButton = Layout(creditsCorner).QuietButton("Main/Credits", theme::kIconTrophy);
  ElementOf(creditsButton->GetNode()).Fill();
  page.versionText = version;
  page.hideUIObjects = {Ref<Node>(logo), Ref<Node>(splitCool),         Ref<Node>(splitHot),
                        Ref<Node>(menu), page.adminButton->GetNode(),  Ref<Node>(creditsCorner),
                        whatsnew,        Ref<Node>(version->GetNode())};

  Ref<PanelCredits> credits = BuildCredits(safe);
  creditsButton->onClick.Connect(credits, [credits] { credits->open(); });
}

void BuildPlayScene(Node& root) {
  Venue(root);
  auto& page = root.AddChild("Play").Add<PagePlay>();
  ui::ScreenLayout screen = SafeScreen(root, "Play/Choose a mode");
  page.backButton = screen.back;
  page.settingButton = SettingsButton(screen);
  // Two rows of picture cards: the car is put away on this screen, so the modes may fill it.
  Layout grid = screen.body.Grid(kModeColumns, kModeCard);
  if (auto* group = grid.GetNode().Get<ui::LayoutGroup>()) group->SetChildAlignment({0.5f, 0.5f});
  // The grid stands in the middle of the body, so that a taller screen leaves room above and below it alike.
  constexpr int kModeRows = 2;
  ElementOf(grid.GetNode())
      .Pin({0.5f, 0.5f}, {0, 0},
           {kModeColumns * kModeCard.x + (kModeColumns - 1) * theme::kGap,
            kModeRows * kModeCard.y + (kModeRows - 1) * theme::kGap});
  auto card = [&grid](std::string_view term, std::string_view picture) {
    Ref<ui::Button> made = grid.Card(term, picture);
    ElementOf(made->GetNode()).SetPreferredSize(kModeCard);
    ElementOf(made->GetNode()).SetSizeDelta(kModeCard);
    return made;
  };
  page.soloButton = card("RaceType/SOLO", "Modes/solo");
  page.battleButton = card("RaceType/BATTLE", "Modes/battle");
  page.tougeAttackButton = card("RaceType/TOUGE", "Modes/touge");
  page.cymkhanaButton = card("RaceType/GYMKHANA", "Modes/gymkhana");
  page.practiceButton = card("RaceType/PRACTICE", "Modes/practice");
  page.multiplayerButton = card("Play/Multiplayer", "Modes/multiplayer");
  page.champoinshipButton = card("Play/Championship", "Modes/championship");
  page.tutorialButton = card("Play/Tutorial", "Modes/tutorial");
}

void BuildTrackItem(Node& root) {
  auto& element = ElementOf(root);
  element.SetSizeDelta(kTrackCard);
  element.SetPreferredSize(kTrackCard);
  auto& item = root.Add<UI_TrackItem>();
  ui::Image& face = AddPanel(root, theme::kPanelRaised, theme::kSlant);
  auto& toggle = root.Add<ToggleButton>();
  toggle.selectedSprite = theme::PanelSprite();
  toggle.selectedImageColor = theme::kPanelRaised;
  toggle.selectedTextColor = theme::kCool;
  toggle.disabledImageColor = face.Colour();
  item.toggle = Ref<ToggleButton>(toggle);

  Node& picture = root.AddChild("Picture");
  ElementOf(picture).SetAnchors({0, 0}, {1, 1});
  ElementOf(picture).SetOffsets({theme::kGrid, 8 * theme::kGrid}, {-theme::kGrid, -theme::kGrid});
  auto& image = picture.Add<ui::Image>();
  image.SetSprite(theme::ShadeSprite());
  image.SetColour({theme::kCool.r, theme::kCool.g, theme::kCool.b, 0.35f});
  image.SetSlant(theme::kSlant * 0.8f);
  item.background = Ref<ui::Image>(image);

  Node& titleNode = root.AddChild("Title");
  ElementOf(titleNode).SetAnchors({0, 0}, {1, 0});
  ElementOf(titleNode).SetPivot({0.5f, 0});
  ElementOf(titleNode).SetSizeDelta({-2 * theme::kGap, 8 * theme::kGrid});
  ui::Text& title = AddText(titleNode, {}, theme::kBodySize, ui::FontRole::Heading, theme::kText);
  title.SetAlignment(ui::HorizontalAlign::Centre, ui::VerticalAlign::Middle);
  title.SetBestFit(true, theme::kSmallSize);
  item.title = Ref<ui::Text>(title);

  Node& mark = root.AddChild("Selected");
  ElementOf(mark).Fill(-theme::kGrid * 0.5f);
  auto& frame = mark.Add<ui::Image>();
  frame.SetSprite(theme::FrameSprite());
  frame.SetType(ui::ImageType::Sliced);
  frame.SetFillCentre(false);
  frame.SetColour(theme::kCool);
  frame.SetSlant(theme::kSlant);
  frame.SetTakesPointer(false);
  mark.SetActive(false);
  toggle.selectedShower = Ref<Node>(mark);

  Node& reward = root.AddChild("Reward");
  ElementOf(reward).SetAnchors({0, 0}, {1, 1});
  ElementOf(reward).SetOffsets({2 * theme::kGrid, 9 * theme::kGrid}, {-theme::kGrid, -2 * theme::kGrid});
  AddPanel(reward, theme::kPanel, theme::kSlant * 0.6f).SetTakesPointer(false);
  item.reward = Ref<Node>(reward);
  item.rewardTitle = Caption(reward, "RewardTitle", "", theme::kBodySize, ui::FontRole::Heading, theme::kAccent);
  ElementOf(item.rewardTitle->GetNode()).SetAnchors({0, 1}, {1, 1});
  ElementOf(item.rewardTitle->GetNode()).SetPivot({0.5f, 1});
  ElementOf(item.rewardTitle->GetNode()).SetSizeDelta({-2 * theme::kGap, 5 * theme::kGrid});
  item.rewardTitle->SetAlignment(ui::HorizontalAlign::Centre, ui::VerticalAlign::Middle);
  for (const bool left : {true, false}) {
    Ref<ui::Text> column = Caption(reward, left ? "Scores" : "Amounts", "", theme::kBodySize, ui::FontRole::Body,
                                   left ? theme::kTextDim : theme::kText);
    auto& columnElement = ElementOf(column->GetNode());
    columnElement.SetAnchors({left ? 0.0f : 0.5f, 0}, {left ? 0.5f : 1.0f, 1});
    columnElement.SetOffsets({theme::kGap, theme::kGrid}, {-theme::kGap, -4 * theme::kGrid});
    column->SetAlignment(left ? ui::HorizontalAlign::Left : ui::HorizontalAlign::Right, ui::VerticalAlign::Top);
    column->SetWrap(false);
    (left ? item.scoreText : item.rewardText) = column;
  }

  Node& locker = root.AddChild("Locker");
  ElementOf(locker).Fill();
  AddPanel(locker, theme::kScrim, theme::kSlant);
  Ref<ui::Text> lockIcon = Caption(locker, "Lock", "", theme::kHeadingSize, ui::FontRole::Body, theme::kTextDim);
  lockIcon->SetText(theme::kIconLock);
  ElementOf(lockIcon->GetNode()).Pin({0.5f, 0.5f}, {0, 6 * theme::kGrid}, {theme::kTouchTarget, theme::kTouchTarget});
  lockIcon->SetAlignment(ui::HorizontalAlign::Centre, ui::VerticalAlign::Middle);
  Layout lockInside(locker);
  item.unlockButton = lockInside.Button("");
  auto& unlockElement = ElementOf(item.unlockButton->GetNode());
  unlockElement.Pin({0.5f, 0.5f}, {0, -4 * theme::kGrid}, {kTrackCard.x - 6 * theme::kGrid, theme::kTouchTarget});
  item.unlockButton->GetNode().SetName("Unlock");
  Ref<ui::Text> price =
      Caption(item.unlockButton->GetNode(), "Price", "", theme::kBodySize, ui::FontRole::Heading, theme::kText);
  ElementOf(price->GetNode()).SetAnchors({0, 0}, {1, 1});
  ElementOf(price->GetNode()).SetOffsets({theme::kGrid, 0}, {-theme::kGrid, 0});
  price->SetAlignment(ui::HorizontalAlign::Centre, ui::VerticalAlign::Middle);
  price->SetBestFit(true, theme::kSmallSize);
  item.price = price;
  item.locker = Ref<Node>(locker);
}

void BuildTrackScene(Node& root) {
  Venue(root);
  auto& page = root.AddChild("Track").Add<PageTrack>();
  ui::ScreenLayout screen = SafeScreen(root, "Track/Choose a track");
  page.backButton = screen.back;
  page.settingButton = SettingsButton(screen);
  Node& body = screen.body.GetNode();

  Node& list = body.AddChild("List");
  ElementOf(list).SetAnchors({0, 0}, {1, 1});
  ElementOf(list).SetOffsets({0, 12 * theme::kGrid}, {0, 0});
  list.Add<ui::Image>().SetColour({1, 1, 1, 0});  // takes drags between the cards
  list.Add<ui::RectClip>();
  Node& content = list.AddChild("Content");
  auto& contentElement = ElementOf(content);
  contentElement.SetAnchors({0, 0}, {0, 1});
  contentElement.SetPivot({0, 1});
  contentElement.SetSizeDelta({0, 0});
  auto& row = content.Add<ui::HorizontalLayout>();
  row.SetSpacing(theme::kGap);
  row.SetPadding(Vec4{theme::kGrid, theme::kGrid, theme::kGrid, theme::kGrid});
  row.SetChildAlignment({0, 0.5f});
  row.SetFitContent(true, true);
  auto& scroll = list.Add<ui::ScrollView>();
  scroll.SetContent(Ref<ui::Element>(contentElement));
  scroll.SetAxes(true, false);
  page.scrollRect = Ref<ui::ScrollView>(scroll);
  auto& group = content.Add<ToggleButtonGroup>();
  group.allowSwitchOff = true;
  page.trackGroup = Ref<ToggleButtonGroup>(group);
  page.itemTemplate = Template<UI_TrackItem>("UI/TrackItem");
  page.trackItem = Ref<UI_TrackItem>(page.itemTemplate.Instantiate(content));

  Node& bar = body.AddChild("Options");
  ElementOf(bar).SetAnchors({0, 0}, {1, 0});
  ElementOf(bar).SetPivot({0.5f, 0});
  ElementOf(bar).SetSizeDelta({0, 10 * theme::kGrid});
  Layout options = Layout(bar).Row().Gap(theme::kGap);
  options.GetElement().Fill();
  if (auto* layout = options.GetNode().Get<ui::LayoutGroup>()) layout->SetChildAlignment({0, 0.5f});

  // Battle class: arrows round the class name and its description.
  Node& classNode = options.GetNode().AddChild("Class");
  ElementOf(classNode).SetPreferredSize({80 * theme::kGrid, 10 * theme::kGrid});
  AddPanel(classNode, theme::kPanel, theme::kSlant).SetTakesPointer(false);
  auto& selector = classNode.Add<UIDifficutly>();
  Layout classInside(classNode);
  selector.left = classInside.IconButton("\uf053");
  ElementOf(selector.left->GetNode()).Pin({0, 0.5f}, {theme::kGrid, 0}, {theme::kTouchTarget, theme::kTouchTarget});
  selector.right = classInside.IconButton("\uf054");
  ElementOf(selector.right->GetNode()).Pin({1, 0.5f}, {-theme::kGrid, 0}, {theme::kTouchTarget, theme::kTouchTarget});
  selector.left->GetNode().SetName("ClassDown");
  selector.right->GetNode().SetName("ClassUp");
  selector.text = Caption(classNode, "ClassName", "", theme::kBodySize, ui::FontRole::Heading, theme::kCool);
  ElementOf(selector.text->GetNode()).SetAnchors({0, 0.5f}, {1, 1});
  ElementOf(selector.text->GetNode()).SetOffsets({10 * theme::kGrid, 0}, {-10 * theme::kGrid, -theme::kGrid});
  selector.text->SetAlignment(ui::HorizontalAlign::Centre, ui::VerticalAlign::Bottom);
  selector.textDESC = Caption(classNode, "ClassText", "", theme::kSmallSize, ui::FontRole::Body, theme::kTextDim);
  ElementOf(selector.textDESC->GetNode()).SetAnchors({0, 0}, {1, 0.5f});
  ElementOf(selector.textDESC->GetNode()).SetOffsets({10 * theme::kGrid, theme::kGrid}, {-10 * theme::kGrid, 0});
  selector.textDESC->SetAlignment(ui::HorizontalAlign::Centre, ui::VerticalAlign::Top);
  selector.textDESC->SetBestFit(true, 14);
  page.difficulty = Ref<UIDifficutly>(selector);

  // AI cars of a free run.
  Node& aiNode = options.GetNode().AddChild("AiCars");
  ElementOf(aiNode).SetPreferredSize({52 * theme::kGrid, 10 * theme::kGrid});
  AddPanel(aiNode, theme::kPanel, theme::kSlant).SetTakesPointer(false);
  auto& stepper = aiNode.Add<UIStepper>();
  Layout aiInside(aiNode);
  stepper.left = aiInside.IconButton("\uf068");
  stepper.right = aiInside.IconButton("\uf067");
  stepper.left->GetNode().SetName("AiFewer");
  stepper.right->GetNode().SetName("AiMore");
  ElementOf(stepper.left->GetNode()).Pin({0, 0.5f}, {theme::kGrid, 0}, {theme::kTouchTarget, theme::kTouchTarget});
  ElementOf(stepper.right->GetNode()).Pin({1, 0.5f}, {-theme::kGrid, 0}, {theme::kTouchTarget, theme::kTouchTarget});
  Ref<ui::Text> aiLabel =
      Caption(aiNode, "AiLabel", "Track/AI cars", theme::kSmallSize, ui::FontRole::Body, theme::kTextDim);
  ElementOf(aiLabel->GetNode()).SetAnchors({0, 0.5f}, {1, 1});
  ElementOf(aiLabel->GetNode()).SetOffsets({10 * theme::kGrid, 0}, {-10 * theme::kGrid, -theme::kGrid});
  aiLabel->SetAlignment(ui::HorizontalAlign::Centre, ui::VerticalAlign::Bottom);
  stepper.text = Caption(aiNode, "AiCount", "", theme::kTitleSize, ui::FontRole::Heading, theme::kCool);
  ElementOf(stepper.text->GetNode()).SetAnchors({0, 0}, {1, 0.5f});
  ElementOf(stepper.text->GetNode()).SetOffsets({10 * theme::kGrid, theme::kGrid}, {-10 * theme::kGrid, 0});
  stepper.text->SetAlignment(ui::HorizontalAlign::Centre, ui::VerticalAlign::Top);
  page.aiNumbers = Ref<UIStepper>(stepper);

  // Touge ghost.
  Node& ghost = options.GetNode().AddChild("Ghost");
  ElementOf(ghost).SetPreferredSize({70 * theme::kGrid, 10 * theme::kGrid});
  Layout ghostRow = Layout(ghost).Row().Gap(theme::kGap);
  ghostRow.GetElement().Fill();
  if (auto* layout = ghostRow.GetNode().Get<ui::LayoutGroup>()) layout->SetChildAlignment({0, 0.5f});
  page.ghostCheck = ghostRow.Toggle("Track/Ghost");
  page.deleteGhostRecordButton = ghostRow.QuietButton("Track/Delete ghost", theme::kIconClose);
  page.ghostPane = Ref<Node>(ghost);

  options.Spacer().Grow();
  page.nextButton = options.Button("Track/Next", theme::kIconPlay);
}

void BuildTutorial(Node& root) {
  ElementOf(root).Fill();
  root.Add<ui::Canvas>().SetSortingOrder(kTutorialOrder);
  root.Add<CanvasRatioScaler>();
  auto& tutorial = root.Add<PanelTutorial>();
  Node& scrim = root.AddChild("Scrim");
  ElementOf(scrim).Fill();
  scrim.Add<ui::Image>().SetColour(theme::kScrim);
  Node& panel = root.AddChild("Panel");
  ElementOf(panel).Pin({0.5f, 0.5f}, {0, 0}, kTutorialPanel);
  AddPanel(panel, theme::kDialog, theme::kSlant);
  Node& accent = panel.AddChild("Accent");
  ElementOf(accent).SetAnchors({0, 1}, {1, 1});
  ElementOf(accent).SetPivot({0.5f, 1});
  ElementOf(accent).SetSizeDelta({0, theme::kGrid / 2});
  AddPanel(accent, theme::kAccent, 0).SetTakesPointer(false);

  for (int i = 1; i <= kTutorialPages; ++i) {
    const std::string key = "Tutorial/Page" + std::to_string(i);
    Node& page = panel.AddChild("Page" + std::to_string(i));
    ElementOf(page).SetAnchors({0, 0}, {1, 1});
    ElementOf(page).SetOffsets({theme::kPadding + theme::kSlant, 12 * theme::kGrid},
                               {-theme::kPadding, -theme::kPadding});
    Ref<ui::Text> heading =
        Caption(page, "Heading", key + " title", theme::kTitleSize, ui::FontRole::Heading, theme::kText);
    ElementOf(heading->GetNode()).SetAnchors({0, 1}, {1, 1});
    ElementOf(heading->GetNode()).SetPivot({0.5f, 1});
    ElementOf(heading->GetNode()).SetSizeDelta({0, 6 * theme::kGrid});
    Ref<ui::Text> body = Caption(page, "Body", key, theme::kBodySize, ui::FontRole::Body, theme::kTextDim);
    ElementOf(body->GetNode()).SetAnchors({0, 0}, {1, 1});
    ElementOf(body->GetNode()).SetOffsets({0, 0}, {0, -8 * theme::kGrid});
    body->SetAlignment(ui::HorizontalAlign::Left, ui::VerticalAlign::Top);
    body->SetWrap(true);
    // The move the page teaches, drawn from above under its words.
    Node& picture = page.AddChild("Picture");
    ElementOf(picture).Pin({0.5f, 0}, {0, 0}, kTutorialPicture);
    ui::Image& image = picture.Add<ui::Image>();
    if (auto sprite = root.GetWorld().GetResources().Load<ui::Sprite>("Tutorial/page" + std::to_string(i)))
      image.SetSprite(*sprite);
    image.SetSlant(theme::kSlant * 0.8f);
    image.SetTakesPointer(false);
    tutorial.tutorials.push_back(Ref<Node>(page));
  }
  tutorial.pageNumber = Caption(panel, "PageNumber", "", theme::kSmallSize, ui::FontRole::Body, theme::kTextDim);
  ElementOf(tutorial.pageNumber->GetNode())
      .Pin({1, 1}, {-theme::kPadding, -theme::kPadding}, {20 * theme::kGrid, 6 * theme::kGrid});
  tutorial.pageNumber->SetAlignment(ui::HorizontalAlign::Right, ui::VerticalAlign::Middle);
  Layout inside(panel);
  tutorial.prevButton = inside.QuietButton("Tutorial/Prev", theme::kIconBack);
  tutorial.nextButton = inside.Button("Tutorial/Next", theme::kIconPlay);
  tutorial.backButton = inside.Button("Tutorial/Close", theme::kIconCheck);
  const Vec2 size{theme::kButtonWidth, theme::kTouchTarget};
  ElementOf(tutorial.prevButton->GetNode()).Pin({0, 0}, {theme::kPadding + theme::kSlant, theme::kPadding}, size);
  ElementOf(tutorial.nextButton->GetNode()).Pin({1, 0}, {-theme::kPadding, theme::kPadding}, size);
  ElementOf(tutorial.backButton->GetNode())
      .Pin({1, 0}, {-theme::kPadding - size.x - theme::kGap, theme::kPadding}, size);
}

void BuildCloudSaveDialog(Node& root) {
  ElementOf(root).Fill();
  root.Add<ui::Canvas>().SetSortingOrder(kMessageBoxCanvasOrder);
  root.Add<CanvasRatioScaler>();
  auto& dialog = root.Add<CloudSaveDialog>();
  Node& scrim = root.AddChild("Scrim");
  ElementOf(scrim).Fill();
  scrim.Add<ui::Image>().SetColour(theme::kScrim);
  Node& panel = root.AddChild("Panel");
  ElementOf(panel).Pin({0.5f, 0.5f}, {0, 0}, {100 * theme::kGrid, 48 * theme::kGrid});
  AddPanel(panel, theme::kDialog, theme::kSlant);
  Layout column = Layout(panel).Column().Pad(theme::kPadding).Gap(theme::kGap).Stretch();
  dialog.titleText = column.Heading("");
  dialog.cloudText = column.Label("");
  dialog.overText = column.Label("");
  dialog.localText = column.Label("");
  for (const auto& text : {dialog.titleText, dialog.cloudText, dialog.overText, dialog.localText}) {
    text->SetAlignment(ui::HorizontalAlign::Centre, ui::VerticalAlign::Middle);
  }
  dialog.overText->SetColour(theme::kCool);
  Layout buttons = column.Row().Centred().Gap(theme::kGap);
  buttons.GetElement().SetPreferredSize({0, theme::kTouchTarget});
  dialog.cancelButton = buttons.QuietButton("Cancel");
  dialog.okButton = buttons.Button("OK");
}

}  // namespace cs
