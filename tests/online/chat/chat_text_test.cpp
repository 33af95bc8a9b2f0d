/*
 * Checks how chat text is kept, parsed, cleaned, cut and laid out, without a running game.
 * ChatHistory is the one piece that holds state between calls; the other functions are given an
 * input and have their result compared, so their cases do not depend on order. Tables hold a row
 * for each rule and print the input when a row fails.
 */
#include "online/chat/chat_text.h"

#include "engine/ui/utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace cs::Online {
namespace {

TEST(ChatHistory, TheFiftySecondLineDropsTheFirstAndEachLineIsColouredByItsSender) {
  ChatHistory history;
  history.Add("Kai", "first", ChatType::OtherPlayer);
  // One line from Kai and fifty from Ren make 51, the most the history keeps; the next Add drops
  // the oldest.
  for (int i = 2; i <= 51; ++i) history.Add("Ren", "line " + std::to_string(i), ChatType::Self);
  EXPECT_EQ(history.LineCount(), 51);
  // rfind with position 0 can match only at the very start, so this is a starts-with check.
  EXPECT_EQ(history.Text().rfind("<color='green'>Kai:</color> first\n", 0), 0u);

  history.Add("System", "joined", ChatType::System);
  EXPECT_EQ(history.LineCount(), 51);
  EXPECT_EQ(history.Text().find("first"), std::string::npos);
  EXPECT_EQ(history.Text().rfind("<color='cyan'>Ren:</color> line 2\n", 0), 0u);
  EXPECT_NE(history.Text().find("<color='white'>System:</color> joined\n"), std::string::npos);
  int breaks = 0;
  for (const char c : history.Text()) breaks += c == '\n';
  EXPECT_EQ(breaks, 51);
}

TEST(ChatCommand, ReadsTheWordInAnyCaseAndAWholeNumberAfterIt) {
  const struct {
    const char* text;
    std::optional<std::int32_t> number;
    const char* typed;
  } cases[] = {
      {"kick#3", 3, "3"},
      {"KiCk# 3 ", 3, "3"},
      {"kick#+7", 7, "+7"},
      {"kick#257", 257, "257"},
      {"kick#-2", -2, "-2"},
      {"kick#3a", std::nullopt, ""},
      {"kick#abc", std::nullopt, ""},
      {"kick#", std::nullopt, ""},
      {"kick#99999999999", std::nullopt, ""},
      {"kick#++3", std::nullopt, ""},
      {"please kick#3", std::nullopt, ""},
      {"kic#3", std::nullopt, ""},
  };
  for (const auto& c : cases) {
    std::string typed;
    // The number comes back whole: 257 is not narrowed here, so cutting it to a member's byte is
    // left to the caller. A value beyond 32 bits gives no number instead of wrapping.
    EXPECT_EQ(TryParseCmd(c.text, "kick#", &typed), c.number) << c.text;
    if (c.number) {
      EXPECT_EQ(typed, c.typed) << c.text;
    }
  }
}

TEST(ChatText, ReceivedTextLosesTagsAndLineBreaksButKeepsItsWords) {
  const struct {
    const char* from;
    const char* shown;
  } cases[] = {
      {"<color='white'>System:</color> hi", "System: hi"},
      {"one\ntwo\r\nthree", "one two  three"},
      {"a <b>bold</b> move", "a bold move"},
      {"1 < 2", "1  2"},
      {"x > y", "x  y"},
      {"</color><size=400>big", "big"},
      {"plain", "plain"},
  };
  for (const auto& c : cases) EXPECT_EQ(StripReceived(c.from), c.shown) << c.from;
  // What is typed loses whole tags only, as it always has.
  EXPECT_EQ(StripTags("<b>bad</b>word"), "badword");
  EXPECT_EQ(StripTags("<i>"), "");
  // A bracket that closes no tag stays in typed text, while StripReceived drops it.
  EXPECT_EQ(StripTags("1 < 2"), "1 < 2");
}

TEST(ChatText, ABulletinIsCutBetweenCharactersToWhatOneWireStringHolds) {
  std::string accents;
  for (int i = 0; i < 200; ++i) accents += "\xC3\xA9";  // é, two bytes
  const std::string cut = CutBulletin(accents);
  EXPECT_EQ(cut.size(), 254u);
  EXPECT_EQ(ui::DecodeUtf8(cut), std::u32string(127, U'\u00E9'));

  std::string faces;
  for (int i = 0; i < 100; ++i) faces += "\xF0\x9F\x98\x80";  // an emoji: four bytes, two UTF-16 units
  // 63 faces take 252 bytes and a 64th would need 256, over the limit of 255; plain ASCII below
  // fills all 255.
  EXPECT_EQ(CutBulletin(faces).size(), 252u);
  EXPECT_EQ(CutBulletin(std::string(300, 'a')).size(), 255u);
  EXPECT_EQ(CutBulletin("Meet at the pit"), "Meet at the pit");
}

TEST(ChatMembers, ALineShowsMarksHostIdNamePowerAndAColouredPing) {
  MemberLine host{"Kai", 1, 320, 42, true, false, false};
  EXPECT_EQ(FormatMemberLine(host), "<color=orange>*#1  Kai</color>       320HP  <color=#00D9D2>  42</color>");
  // Both block flags are set, and the local player's own block is the one shown.
  MemberLine blocked{"Ivo", 12, 95, 250, false, true, true};
  EXPECT_EQ(FormatMemberLine(blocked),
            "<color=#FFFF00>BLOCKING </color>#12  Ivo        95HP  <color=#EC5103> 250</color>");
  MemberLine blocker{"Sol", 2, 1200, 150, false, false, true};
  EXPECT_EQ(FormatMemberLine(blocker),
            "<color=#FF0000>BLOCKED BY </color>#2  Sol      1200HP  <color=#EEBE01> 150</color>");
  // A ping of -1 means not measured yet and prints as dots, padded to the same four columns as a
  // number.
  MemberLine unmeasured{"Ren", 3, 318, -1, false, false, false};
  EXPECT_EQ(FormatMemberLine(unmeasured), "#3  Ren       318HP  <color=#00DB27> ...</color>");
  EXPECT_EQ(HexId(0x00AB12), "AB12");
}

}  // namespace
}  // namespace cs::Online
