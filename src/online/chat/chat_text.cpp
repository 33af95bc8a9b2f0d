#include "online/chat/chat_text.h"

#include "core/string_utils.h"
#include "online/udp_connector.h"
#include "ui/framework/script_localization.h"

#include <fmt/format.h>

#include <cctype>
#include <charconv>
#include <regex>

namespace cs::Online {
namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(text[i])) != std::tolower(static_cast<unsigned char>(prefix[i])))
      return false;
  }
  return true;
}

}  // namespace

std::string_view ChatColourTag(ChatType type) {
  switch (type) {
    case ChatType::OtherPlayer:
      return "<color='green'>";
    case ChatType::Self:
      return "<color='cyan'>";
    case ChatType::System:
      break;
  }
  return "<color='white'>";
}

void ChatHistory::Add(std::string_view name, std::string_view message, ChatType type) {
  if (lineCount_ >= MaxLines) DropFirstLine();
  builder_ += ChatColourTag(type);
  builder_ += name;
  builder_ += ":</color> ";
  builder_ += message;
  builder_ += '\n';
  ++lineCount_;
}

void ChatHistory::DropFirstLine() {
  std::size_t end = builder_.find('\n');
  end = end == std::string::npos ? builder_.size() : end + 1;
  if (end < builder_.size() && builder_[end] == '\r') ++end;
  builder_.erase(0, end);
  --lineCount_;
}

void ChatHistory::Clear() {
  builder_.clear();
  lineCount_ = 0;
}

std::string StripTags(std::string_view text) {
  static const std::regex HtmlRegex("<.*?>");
  return std::regex_replace(std::string(text), HtmlRegex, "");
}

std::string StripReceived(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  bool inTag = false;
  for (const char c : text) {
    if (c == '<') {
      inTag = true;
      continue;
    }
    if (c == '>') {
      inTag = false;
      continue;
    }
    if (inTag) continue;
    out += (c == '\n' || c == '\r' || c == '\v' || c == '\f') ? ' ' : c;
  }
  // An unclosed "<" swallowed the rest: keep that rest as plain text rather than lose it.
  if (inTag) {
    const auto open = text.rfind('<');
    out += StripReceived(text.substr(open + 1));
  }
  return out;
}

std::string CutBulletin(std::string_view text) {
  return StringUtils::RestrictBytes(StringUtils::RestrictLength(text, 256, 400), kWireStringBytes);
}

std::optional<std::int32_t> TryParseCmd(std::string_view text, std::string_view command, std::string* typed) {
  if (!StartsWithNoCase(text, command)) return std::nullopt;
  std::string_view rest = Trim(text.substr(command.size()));
  std::string_view digits = rest;
  if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
  if (digits.empty() || digits.front() == '+') return std::nullopt;
  std::int32_t value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  if (typed) *typed = std::string(rest);
  return value;
}

std::string FormatMemberLine(const MemberLine& member) {
  std::string line;
  if (member.blocking) {
    line += "<color=#FFFF00>" + ScriptLocalization::Online::BLOCKING() + " </color>";
  } else if (member.blockedBy) {
    line += "<color=#FF0000>" + ScriptLocalization::Online::BLOCKED_BY() + " </color>";
  }
  const std::string who = fmt::format("#{}  {}", member.sceneId, member.name);
  line += member.host ? "<color=orange>*" + who + "</color>" : who;
  line += "      ";
  line += fmt::format("{:>4}", member.carPower) + ScriptLocalization::HP() + "  ";
  const Color32 colour = UdpConnector::GetPingColor(member.ping);
  line += fmt::format("<color=#{:02X}{:02X}{:02X}>{:>4}</color>", colour.r, colour.g, colour.b,
                      UdpConnector::PingText(member.ping));
  return line;
}

std::string FormatTerm(const std::string& term, const std::string& value) {
  const auto at = term.find("{0}");
  if (at == std::string::npos) return term + " " + value;
  return term.substr(0, at) + value + term.substr(at + 3);
}

std::string HexId(std::uint64_t id) {
  return fmt::format("{:X}", id);
}

}  // namespace cs::Online
