#pragma once
// The text side of the room chat: the history of at most 51 coloured lines, what a peer's text may carry
// into it, the command lines ("kick#3") and the lengths the wire allows. Pure functions and one small buffer,
// so the chat overlay's rules can be checked without a screen.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace cs::Online {

/// Who a chat line comes from; it picks the line's colour and whether it is filtered.
enum class ChatType { System = 0, Self = 1, OtherPlayer = 2 };

/// The chat history as one rich text, one line per message, never more than `MaxLines`.
class ChatHistory {
 public:
  static constexpr int MaxLines = 51;

  /// Appends "<colour>name:</color> message" and a line break, dropping the oldest line when full.
  void Add(std::string_view name, std::string_view message, ChatType type);
  void Clear();
  const std::string& Text() const { return builder_; }
  int LineCount() const { return lineCount_; }

 private:
  void DropFirstLine();
  std::string builder_;
  int lineCount_ = 0;
};

/// The colour tag that opens a line of this type.
std::string_view ChatColourTag(ChatType type);

/// Text that came from another player or the server, made safe for the history, the strip and the member
/// list: tags and stray angle brackets are removed and line breaks become blanks, so that nobody can forge a
/// System line, colour other lines or add lines of their own.
std::string StripReceived(std::string_view text);

/// Every "<…>" tag removed, as a typed line is before it is sent.
std::string StripTags(std::string_view text);

/// The longest text the room server carries in one string.
inline constexpr int kWireStringBytes = 255;

/// A bulletin as it is sent: at most 256 UTF-16 units and 400 bytes as edited, then cut at a character
/// boundary to what one wire string holds.
std::string CutBulletin(std::string_view text);

/// The number after a chat command: `text` must start with `command` (any case) and the rest read as a whole
/// 32-bit number, blanks around it and a sign allowed. `typed` receives the rest as typed, trimmed.
std::optional<std::int32_t> TryParseCmd(std::string_view text, std::string_view command, std::string* typed = nullptr);

/// One member's line of the member list (without the line break).
struct MemberLine {
  std::string name;
  std::uint8_t sceneId = 0;
  std::uint16_t carPower = 0;
  int ping = 0;
  bool host = false;
  bool blocking = false;
  bool blockedBy = false;
};
std::string FormatMemberLine(const MemberLine& member);

/// `term` with its "{0}" replaced by `value`, or followed by a blank and `value` when it has none.
std::string FormatTerm(const std::string& term, const std::string& value);

/// An account id as the block list and the id# command show it: upper-case hexadecimal, no leading zeros.
std::string HexId(std::uint64_t id);

}  // namespace cs::Online
