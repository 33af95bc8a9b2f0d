#pragma once
// The chat overlay of the current room: a one-line strip with the latest message, a popup with the history,
// the input and the member list, the room's bulletin, and during a race the contest host's tools and the
// watch or drive switch. There is at most one; it is made when the room screen or an online race starts,
// survives scene loads, and goes when the room is left. Typed lines are chat; "kick#", "block#", "id#" and
// "admin#" followed by a member's scene id also act on that member. Main thread only.
#include "engine/base/event.h"
#include "engine/scene/component.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/input_field.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/selectable.h"
#include "online/chat/chat_text.h"
#include "online/room.h"

#include <memory>
#include <string>

namespace cs {
class Resources;
class SafeAreaContainer;
namespace Quarlo::Net {
class Packet;
}
}  // namespace cs

namespace cs::Online {

class Lobby;

class ChatCanvas : public Component {
 public:
  static constexpr const char* PREFAB_PATH = "UI/ChatCanvas";
  static constexpr std::string_view kKick = "kick#";
  static constexpr std::string_view kBlock = "block#";
  static constexpr std::string_view kId = "id#";
  static constexpr std::string_view kAdmin = "admin#";
  /// The backend's answer when the player is already on the block list.
  static constexpr int kAlreadyFriend = 1183;

  // ---- The single overlay, reachable from any scene ----

  /// The overlay when none exists, made from "UI/ChatCanvas" for `room` and kept across scene loads; an
  /// existing one is returned as it is, still bound to its first room.
  static ChatCanvas& CreateChatCanvas(std::shared_ptr<Room> room);
  /// Unhooks the overlay from the lobby and its room and destroys it; nothing when there is none.
  static void DestroyChatCanvas();
  /// The overlay, or null.
  static ChatCanvas* Instance();
  static void SetVisible(bool flag);
  static bool IsVisible() { return isVisible_; }
  /// An overlay exists, is visible and its popup is open: the player is typing, not driving.
  static bool IsChating();
  static void AddMessageIfAvalable(const std::string& name, const std::string& msg, ChatType type);
  /// Rebuilds the member list now when the popup is open, else when it next opens.
  static void UpdatePing();
  /// The spectator count of the current room, written by every applied RoomUpdate.
  static int AudienceCount() { return Room::AudienceCount; }
  /// The command help line is printed once a run; tests start a new run.
  static void ResetRun() { kickoffUsageShown = false; }

  // ---- Scene references of the template ----
  Ref<ui::Canvas> canvas;
  Ref<SafeAreaContainer> safeArea;
  Ref<Node> strip;
  Ref<ui::Button> bubbleButton;
  Ref<ui::Text> lineText;
  Ref<Node> popup;
  Ref<ui::Button> closeButton;
  Ref<ui::ScrollView> scrollRect;
  Ref<ui::Text> textArea;
  Ref<ui::Text> listText;
  Ref<ui::InputField> inputField;
  Ref<ui::Button> sendButton;
  Ref<ui::Text> bulletinText;
  Ref<ui::Button> bulletinButton;
  Ref<Node> contestPane;
  Ref<ui::Button> placeStartButton, placeEndButton, signalButton;
  Ref<ui::Toggle> muteAudiencesToggle;
  Ref<Node> watchDrivePane;
  Ref<ui::Button> watchButton, driveButton;

  // ---- State ----
  Lobby* lobby = nullptr;
  std::shared_ptr<Room> room;
  ChatHistory builder;
  std::string listbuilder;
  bool textUpdated = false;
  bool listUpdated = true;
  bool disposed = false;
  bool IsRaceRunning = false;
  bool mutedAudiences = false;
  /// Raised with the popup's new state when it opens or closes.
  Event<bool> onPopupChanged;

  int lineCount() const { return builder.LineCount(); }
  bool PopupOpen() const;

  void AddMessage(const std::string& name, const std::string& msg, ChatType type, bool quickLine);
  /// Lays the overlay out over the whole screen, ignoring the safe-area margins (races do).
  ChatCanvas& IgnoreMargin();
  void SetRaceRunning();
  bool IsWatching() const { return isWatching_; }
  void SetWatching(bool watching);
  void ClickClose();
  void ClearMessages();

  void __Popup();
  void __Send();
  void __SendBulletin();
  void __Message(const std::string& name, const std::string& text);
  void __BattleMessage(Quarlo::Net::Packet& packet);
  void __Bulletin(const std::string& text);
  void __Kick(const KickData& notice);
  void CheckPrivilege();
  /// Whether the local spectator is muted now; says so in the history when that changed. Send follows it.
  bool CheckMuteAudiences();
  /// Acts on a typed line that is one of the commands; false when it is plain chat.
  bool TryCommands(const std::string& text);
  void AddToBacklist(const std::shared_ptr<Player>& member);
  void RebuildMemberList();

 protected:
  void OnCreate() override;
  void OnStart() override;
  void OnDestroy() override;

 private:
  void Bind(std::shared_ptr<Room> room);
  void Unsubscribe();
  void RefreshHistory();
  void ScrollToBottom();
  /// A System line, shown in the strip too.
  void SystemLine(const std::string& text);
  /// The member a command names; null (after the not-exists line) when nobody has that scene id.
  std::shared_ptr<Player> CommandTarget(std::int32_t number, const std::string& typed);
  bool IsLocalHost() const;

  bool isWatching_ = false;
  Subscription chatSub_, battleSub_, updatedSub_, comeinSub_, quitSub_, bulletinSub_, roomChangedSub_;

  static inline Ref<ChatCanvas> instance_;
  static inline bool isVisible_ = true;
  static inline bool kickoffUsageShown = false;
};

/// Registers the "UI/ChatCanvas" template.
void RegisterChatTemplates(Resources& resources);

}  // namespace cs::Online
