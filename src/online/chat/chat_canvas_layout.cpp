// The "UI/ChatCanvas" template: the strip at the bottom left, the popup over the middle of the screen, and
// the contest tools and the watch or drive switch down the right edge.
#include "engine/scene/node.h"
#include "engine/scene/resources.h"
#include "engine/ui/canvas.h"
#include "engine/ui/element.h"
#include "engine/ui/font_library.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/text_layout.h"
#include "engine/ui/theme.h"
#include "online/chat/chat_canvas.h"
#include "ui/framework/safe_area.h"

namespace cs::Online {
namespace {

using ui::ElementOf;
using ui::Layout;

/// Above the screens and the race HUD, below dialogs and the pause pane.
constexpr int kChatOrder = 60;
constexpr Vec2 kStrip{72 * theme::kGrid, theme::kTouchTarget};
constexpr Vec2 kPopup{132 * theme::kGrid, 64 * theme::kGrid};
constexpr float kPopupRise = 3 * theme::kGrid;  // clear of the strip below it
constexpr float kSideWidth = 46 * theme::kGrid;
constexpr float kToolWidth = 30 * theme::kGrid;
constexpr float kHistoryInset = theme::kGrid;
constexpr const char* kIconChat = "\uf075";
constexpr const char* kIconSend = "\uf1d8";
constexpr const char* kIconEdit = "\uf040";

/// Grows a wrapped text's node to the height of its lines, so that the scroll view above it can scroll.
class FitTextHeight : public Component {
 public:
  Ref<ui::Text> text;

 protected:
  void LateUpdate() override {
    if (!text.Live()) return;
    ui::Element& element = ElementOf(GetNode());
    const float width = element.Size().x;
    if (width <= 0) return;
    if (text->GetText() == measured_ && width == width_) return;
    measured_ = text->GetText();
    width_ = width;
    const ui::TextLayout layout =
        ui::LayoutText(ui::FontLibrary::Shared(), measured_, text->Settings(), {width, 1.0e6f});
    element.SetPreferredSize({0, layout.extent.y + 2 * kHistoryInset});
  }

 private:
  std::string measured_;
  float width_ = -1;
};

ui::Text& AddText(Node& node, float size, Vec4 colour, bool wrap) {
  auto& text = node.Add<ui::Text>();
  ui::TextSettings settings = text.Settings();
  settings.style.size = size;
  settings.style.color = colour;
  settings.wrap = wrap;
  settings.horizontal = ui::HorizontalAlign::Left;
  settings.vertical = wrap ? ui::VerticalAlign::Top : ui::VerticalAlign::Middle;
  text.SetSettings(settings);
  text.SetColour(colour);
  text.SetTakesPointer(false);
  return text;
}

ui::Image& AddFace(Node& node, Vec4 colour, float slant) {
  auto& face = node.Add<ui::Image>();
  face.SetSprite(theme::PanelSprite());
  face.SetColour(colour);
  face.SetSlant(slant);
  return face;
}

void BuildStrip(Node& area, ChatCanvas& chat) {
  Node& strip = area.AddChild("Strip");
  chat.strip = Ref<Node>(strip);
  ElementOf(strip).Pin({0, 0}, {theme::kPadding, theme::kPadding}, kStrip);
  ElementOf(strip).SetPivot({0, 0});
  AddFace(strip, theme::kPanel, theme::kSlant * 0.5f).SetTakesPointer(false);
  Layout inside(strip);
  chat.bubbleButton = inside.IconButton(kIconChat);
  chat.bubbleButton->GetNode().SetName("ChatBubble");
  ElementOf(chat.bubbleButton->GetNode()).Pin({0, 0.5f}, {0, 0}, {theme::kTouchTarget, theme::kTouchTarget});
  ElementOf(chat.bubbleButton->GetNode()).SetPivot({0, 0.5f});
  Node& line = strip.AddChild("Line");
  ElementOf(line).Fill();
  ElementOf(line).SetOffsets({theme::kTouchTarget + theme::kGap, 0}, {-theme::kGap, 0});
  ui::Text& text = AddText(line, theme::kSmallSize, theme::kText, false);
  chat.lineText = Ref<ui::Text>(text);
}

void BuildHistory(Layout& column, ChatCanvas& chat) {
  Node& area = column.GetNode().AddChild("History");
  ElementOf(area).SetFlexible({1, 1});
  ElementOf(area).SetPreferredSize({0, 0});
  AddFace(area, theme::kPanelRaised, theme::kSlant * 0.25f).SetTakesPointer(false);
  Layout list = Layout(area).Scroll();
  if (Node* view = area.Find("Scroll")) chat.scrollRect = Ref<ui::ScrollView>(*view->Get<ui::ScrollView>());
  Node& lines = list.GetNode().AddChild("Lines");
  auto& fit = lines.Add<FitTextHeight>();
  Node& body = lines.AddChild("Text");
  ElementOf(body).Fill();
  ElementOf(body).SetOffsets({kHistoryInset + theme::kGrid, kHistoryInset}, {-kHistoryInset, -kHistoryInset});
  ui::Text& text = AddText(body, theme::kSmallSize, theme::kText, true);
  chat.textArea = Ref<ui::Text>(text);
  fit.text = chat.textArea;

  Layout input = column.Row().Gap(theme::kGap);
  input.GetElement().SetPreferredSize({0, theme::kTouchTarget});
  chat.inputField = input.Field("Online/Type a message");
  ElementOf(chat.inputField->GetNode()).SetFlexible({1, 0});
  chat.sendButton = input.Button("Online/Send", kIconSend);
  chat.sendButton->GetNode().SetName("Send");
}

void BuildSide(Layout& row, ChatCanvas& chat) {
  Layout side = row.Column().Gap(theme::kGap).Stretch();
  side.GetElement().SetPreferredSize({kSideWidth, 0});
  Layout notice = side.Row().Gap(theme::kGap);
  notice.GetElement().SetPreferredSize({0, theme::kTouchTarget});
  Ref<ui::Text> title = notice.Label("Online/Bulletin");
  ElementOf(title->GetNode()).SetFlexible({1, 0});
  title->SetColour(theme::kCool);
  chat.bulletinButton = notice.IconButton(kIconEdit);
  chat.bulletinButton->GetNode().SetName("EditBulletin");

  Node& board = side.GetNode().AddChild("Bulletin");
  ElementOf(board).SetPreferredSize({0, 17 * theme::kGrid});
  AddFace(board, theme::kPanelRaised, theme::kSlant * 0.25f).SetTakesPointer(false);
  Node& boardText = board.AddChild("Text");
  ElementOf(boardText).Fill(theme::kGrid);
  ui::Text& bulletin = AddText(boardText, theme::kSmallSize, theme::kText, true);
  ui::TextSettings settings = bulletin.Settings();
  settings.bestFit = true;
  settings.minSize = theme::kSmallSize * 0.7f;
  bulletin.SetSettings(settings);
  chat.bulletinText = Ref<ui::Text>(bulletin);

  Ref<ui::Text> members = side.Label("Online/Members");
  members->SetColour(theme::kCool);
  ElementOf(members->GetNode()).SetPreferredSize({0, 5 * theme::kGrid});
  Node& list = side.GetNode().AddChild("Members");
  ElementOf(list).SetFlexible({1, 1});
  ElementOf(list).SetPreferredSize({0, 0});
  ui::Text& listText = AddText(list, theme::kSmallSize * 0.9f, theme::kText, false);
  ui::TextSettings listSettings = listText.Settings();
  listSettings.vertical = ui::VerticalAlign::Top;
  listSettings.bestFit = true;
  listSettings.minSize = theme::kSmallSize * 0.6f;
  listText.SetSettings(listSettings);
  chat.listText = Ref<ui::Text>(listText);
}

void BuildPopup(Node& area, ChatCanvas& chat) {
  Node& popup = area.AddChild("Popup");
  ElementOf(popup).Fill();
  chat.popup = Ref<Node>(popup);
  Node& scrim = popup.AddChild("Scrim");
  ElementOf(scrim).Fill();
  scrim.Add<ui::Image>().SetColour(theme::kScrim);

  Node& panel = popup.AddChild("Panel");
  ElementOf(panel).Pin({0.5f, 0.5f}, {0, kPopupRise}, kPopup);
  AddFace(panel, theme::kDialog, theme::kSlant);
  Node& accent = panel.AddChild("Accent");
  ElementOf(accent).SetAnchors({0, 1}, {1, 1});
  ElementOf(accent).SetPivot({0.5f, 1});
  ElementOf(accent).SetSizeDelta({0, theme::kGrid / 2});
  AddFace(accent, theme::kAccent, 0).SetTakesPointer(false);

  Layout inside(panel);
  Layout column = inside.Column().Pad(theme::kPadding).Gap(theme::kGap).Stretch();
  column.GetElement().Fill();
  Layout header = column.Row().Gap(theme::kGap);
  header.GetElement().SetPreferredSize({0, theme::kTouchTarget});
  Ref<ui::Text> heading = header.Heading("Online/Chat");
  ElementOf(heading->GetNode()).SetFlexible({1, 0});
  heading->SetFontSize(theme::kTitleSize);
  chat.closeButton = header.IconButton(theme::kIconClose);
  chat.closeButton->GetNode().SetName("CloseChat");

  Layout body = column.Row().Gap(theme::kPadding).Stretch();
  body.GetElement().SetFlexible({1, 1});
  body.GetElement().SetPreferredSize({0, 0});
  Layout talk = body.Column().Gap(theme::kGap).Stretch();
  talk.GetElement().SetFlexible({1, 1});
  BuildHistory(talk, chat);
  BuildSide(body, chat);
}

void BuildTools(Node& area, ChatCanvas& chat) {
  Node& tools = area.AddChild("Tools");
  ElementOf(tools).Pin({1, 0.5f}, {-theme::kPadding, 0}, {kToolWidth, 5 * theme::kTouchTarget + 4 * theme::kGap});
  ElementOf(tools).SetPivot({1, 0.5f});
  Layout column = Layout(tools).Column().Gap(theme::kGap).Stretch();
  column.GetElement().Fill();

  Node& watch = column.GetNode().AddChild("WatchDrive");
  ElementOf(watch).SetPreferredSize({0, theme::kTouchTarget});
  Layout switcher(watch);
  chat.watchButton = switcher.QuietButton("Watch", "\uf06e");
  chat.watchButton->GetNode().SetName("WatchRace");
  ElementOf(chat.watchButton->GetNode()).Fill();
  chat.driveButton = switcher.Button("Online/Drive", theme::kIconCar);
  chat.driveButton->GetNode().SetName("DriveRace");
  ElementOf(chat.driveButton->GetNode()).Fill();
  chat.watchDrivePane = Ref<Node>(watch);

  Node& contest = column.GetNode().AddChild("Contest");
  ElementOf(contest).SetPreferredSize({0, 4 * theme::kTouchTarget + 3 * theme::kGap});
  Layout host = Layout(contest).Column().Gap(theme::kGap).Stretch();
  host.GetElement().Fill();
  chat.placeStartButton = host.QuietButton("Online/Place start", "\uf024");
  chat.placeEndButton = host.QuietButton("Online/Place end", "\uf11e");
  chat.signalButton = host.Button("Online/Start signal", theme::kIconPlay);
  chat.muteAudiencesToggle = host.Toggle("Online/Mute spectators");
  // Over the track the toggle needs a face of its own, as the buttons have.
  if (auto* catcher = chat.muteAudiencesToggle->GetNode().Get<ui::Image>()) {
    catcher->SetSprite(theme::PanelSprite());
    catcher->SetColour(theme::kPanel);
    catcher->SetSlant(theme::kSlant * 0.5f);
  }
  chat.contestPane = Ref<Node>(contest);
}

void BuildChatCanvas(Node& root) {
  auto& chat = root.Add<ChatCanvas>();
  Node& canvasNode = root.AddChild("Canvas");
  ElementOf(canvasNode).Fill();
  auto& canvas = canvasNode.Add<ui::Canvas>();
  canvas.SetSortingOrder(kChatOrder);
  canvasNode.Add<CanvasRatioScaler>();
  chat.canvas = Ref<ui::Canvas>(canvas);
  Node& area = canvasNode.AddChild("SafeArea");
  ElementOf(area).Fill();
  chat.safeArea = Ref<SafeAreaContainer>(area.Add<SafeAreaContainer>());
  BuildStrip(area, chat);
  BuildTools(area, chat);
  BuildPopup(area, chat);
}

}  // namespace

void RegisterChatTemplates(Resources& resources) {
  resources.AddTemplate(ChatCanvas::PREFAB_PATH, BuildChatCanvas);
}

}  // namespace cs::Online
