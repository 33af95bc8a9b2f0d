/*
 * Checks the conversion between C++ records and JSON text. A record names its members in one
 * Fields method, and ToJson and FromJson both work from it, so a key is spelled once for writing
 * and reading. The tests write a filled Garage, read text back into new, stale or partly filled
 * ones, and compare the messages for text that does not fit. The last test works on JsonValue, the
 * parsed tree, without any record.
 */
#include "engine/base/json.h"

#include "engine/base/maths.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace cs {
namespace {

// Gravel is 3 and not 1, so the output shows that the enumerator's value is written and not its
// position.
enum class Surface : std::int32_t { Tarmac = 0, Gravel = 3 };

struct Wheel {
  std::string name;
  float grip = 1;
  void Fields(FieldVisitor& v) {
    v("name", name);
    v("grip", grip);
  }
};

struct Owner {
  std::string id;
  void Fields(FieldVisitor& v) { v("id", id); }
};

// Holds one member for each kind of value under test. The two optionals differ on purpose: Filled
// gives one an empty text and leaves the other absent.
struct Garage {
  std::int64_t coins = 0;
  std::uint64_t serial = 0;
  float ratio = 0;
  bool open = false;
  Surface surface = Surface::Tarmac;
  std::optional<std::string> nickname;
  std::optional<std::vector<int>> unlocked;
  std::vector<Wheel> wheels;
  std::map<std::string, int> best;
  std::vector<std::uint8_t> livery;
  std::array<int, 3> slots{};
  std::shared_ptr<Owner> owner;
  Vec3 spot{0};

  // The order of these calls is the order of the keys in the output.
  // WritesFieldsInOrderWithShortestFloats matches the first seven as one literal string, so moving
  // one of them breaks that test.
  void Fields(FieldVisitor& v) {
    v("coins", coins);
    v("serial", serial);
    v("ratio", ratio);
    v("open", open);
    v("surface", surface);
    v("nickname", nickname);
    v("unlocked", unlocked);
    v("wheels", wheels);
    v("best", best);
    v("livery", livery);
    v("slots", slots);
    v("owner", owner);
    v("spot", spot);
  }
};

// Sets all members but unlocked, which stays absent so that null gets written too.
Garage Filled() {
  Garage g;
  g.coins = -9'007'199'254'740'993;  // 2^53 + 1: lost if it ever passed through a double
  // Does not fit a signed 64-bit number, so it has to stay unsigned on the whole way out and back.
  g.serial = std::numeric_limits<std::uint64_t>::max();
  g.ratio = 0.1f;
  g.open = true;
  g.surface = Surface::Gravel;
  g.nickname = "";
  g.wheels = {{"front", 0.9f}, {"rear", 1.25f}};
  g.best = {{"harbour", 120}, {"airfield", 95}};
  g.livery = {0, 127, 255};
  g.slots = {4, 5, 6};
  g.owner = std::make_shared<Owner>(Owner{"p1"});
  g.spot = {1, 2.5f, -3};
  return g;
}

TEST(Json, RecordsRoundTripExactly) {
  const Garage original = Filled();
  for (JsonStyle style : {JsonStyle::Indented, JsonStyle::Compact}) {
    const std::string text = ToJson(original, style);
    Garage copy;
    // Both optionals start with wrong values. The reader has to replace the first with an empty
    // text and clear the second on null; with a fresh copy, a reader that skipped null would pass
    // unnoticed.
    copy.nickname = "stale";
    copy.unlocked = std::vector<int>{1};
    ASSERT_TRUE(FromJson(text, copy)) << text;
    EXPECT_EQ(copy.coins, original.coins);
    EXPECT_EQ(copy.serial, original.serial);
    // Compared exactly: the short decimal 0.1 must parse back to the very same float as 0.1f.
    EXPECT_EQ(copy.ratio, original.ratio);
    EXPECT_TRUE(copy.open);
    EXPECT_EQ(copy.surface, Surface::Gravel);
    EXPECT_EQ(copy.nickname, std::optional<std::string>(""));  // present but empty
    EXPECT_FALSE(copy.unlocked.has_value());                   // written as null: absent
    ASSERT_EQ(copy.wheels.size(), 2u);
    EXPECT_EQ(copy.wheels[1].name, "rear");
    EXPECT_EQ(copy.wheels[1].grip, 1.25f);
    EXPECT_EQ(copy.best, original.best);
    EXPECT_EQ(copy.livery, original.livery);
    EXPECT_EQ(copy.slots, original.slots);
    ASSERT_TRUE(copy.owner);
    EXPECT_EQ(copy.owner->id, "p1");
    EXPECT_EQ(copy.spot, original.spot);
  }
}

TEST(Json, WritesFieldsInOrderWithShortestFloats) {
  const std::string text = ToJson(Filled(), JsonStyle::Compact);
  EXPECT_NE(text.find(R"("coins":-9007199254740993,"serial":18446744073709551615,"ratio":0.1,"open":true,)"
                      R"("surface":3,"nickname":"","unlocked":null)"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find(R"("livery":[0,127,255])"), std::string::npos) << text;
  // Floats with a whole value keep their ".0", so 1 is written as 1.0, unlike the whole numbers in
  // livery.
  EXPECT_NE(text.find(R"("spot":{"x":1.0,"y":2.5,"z":-3.0})"), std::string::npos) << text;
  // Without a style the output is indented: each top-level key goes on its own line after two
  // spaces.
  EXPECT_NE(ToJson(Filled()).find("\n  \"serial\""), std::string::npos);
}

TEST(Json, ReadingFillsTheExistingObject) {
  Garage g = Filled();
  // The wheels shrink from two to one, slots gets one number too many, and "extra" matches no
  // field, so its nested value has to be skipped.
  ASSERT_TRUE(FromJson(R"({"coins": 5, "wheels": [{"grip": 2}], "slots": [9, 8, 7, 6], "extra": {"a": [1]},
                           "owner": null, "best": {"dock": 1}})",
                       g));
  EXPECT_EQ(g.coins, 5);
  EXPECT_EQ(g.serial, std::numeric_limits<std::uint64_t>::max());  // missing: kept
  EXPECT_EQ(g.nickname, std::optional<std::string>(""));
  ASSERT_EQ(g.wheels.size(), 1u);
  EXPECT_EQ(g.wheels[0].name, "front");  // the element kept its missing field
  EXPECT_EQ(g.wheels[0].grip, 2);
  EXPECT_EQ(g.slots, (std::array<int, 3>{9, 8, 7}));  // fixed arrays fill up to their length
  // A null in the text releases the Owner that Filled had set.
  EXPECT_FALSE(g.owner);
  EXPECT_EQ(g.best, (std::map<std::string, int>{{"dock", 1}}));  // a map is replaced, not merged

  Garage empty;
  ASSERT_TRUE(FromJson(R"({"slots": [1], "owner": {"id": "p2"}})", empty));
  // Only one number is given, so the other two slots are still 0 as in a new Garage.
  EXPECT_EQ(empty.slots, (std::array<int, 3>{1, 0, 0}));
  // The pointer was null before; an object in the text makes a new Owner to read into.
  ASSERT_TRUE(empty.owner);
  EXPECT_EQ(empty.owner->id, "p2");
  ASSERT_TRUE(FromJson(R"({"coins": 1e3, "ratio": 7})", empty));  // whole numbers written as floats, and back
  EXPECT_EQ(empty.coins, 1000);
  EXPECT_EQ(empty.ratio, 7.0f);
}

// A message leads with the path to the bad value: field names, [1] for a list element, ["dock"]
// for a map key, and "the document" for the root. Text that is not valid JSON has no such path and
// reports a JSON error instead.
TEST(Json, MismatchesNameTheKeyPath) {
  struct Case {
    const char* text;
    const char* message;
  };
  // 256 is one past what a byte holds and -1 one below the unsigned range; both must be refused,
  // not wrapped. 1.5 fails for coins although 1e3 is accepted elsewhere, because the value has to
  // be whole, not its spelling.
  const Case cases[] = {
      {R"({"wheels": [{}, {"name": 5}]})", "wheels[1].name: expected a text, found a number"},
      {R"({"best": {"dock": "fast"}})", "best[\"dock\"]: expected a whole number, found a text"},
      {R"({"livery": [1, 256]})", "livery[1]: expected a whole number from 0 to 255"},
      {R"({"coins": 1.5})", "coins: expected a whole number"},
      {R"({"serial": -1})", "serial: expected a whole number from 0 to 18446744073709551615"},
      {R"({"open": 1})", "open: expected a boolean, found a number"},
      {R"({"spot": [1, 2, 3]})", "spot: expected an object, found an array"},
      {R"({"nickname": 3})", "nickname: expected a text"},
      {"[]", "the document: expected an object, found an array"},
      {R"({"coins": 1,})", "JSON error at byte"},
      {"", "JSON error"},
  };
  for (const Case& c : cases) {
    // A new object per case, so a read that fails halfway leaves nothing behind for the next one.
    Garage g;
    const Status read = FromJson(c.text, g);
    EXPECT_FALSE(read) << c.text;
    EXPECT_NE(read.Message().find(c.message), std::string::npos) << c.text << " gave: " << read.Message();
  }
}

TEST(Json, TopLevelValuesAndBrokenTextAreHandled) {
  std::vector<std::int64_t> numbers;
  ASSERT_TRUE(FromJson("[1, -2, 9223372036854775807]", numbers));
  EXPECT_EQ(numbers.back(), std::numeric_limits<std::int64_t>::max());
  // C3 opens a two-byte sequence that never ends. It is written as U+FFFD, the bytes EF BF BD,
  // which keeps the output valid UTF-8.
  EXPECT_EQ(ToJson(std::string("caf\xC3"), JsonStyle::Compact), "\"caf\xEF\xBF\xBD\"");
  // JSON has no infinity, so null stands for it. Reading null into a float gives NaN, as checked
  // below, so an infinity does not come back as one.
  EXPECT_EQ(ToJson(std::numeric_limits<float>::infinity()), "null");
  float restored = 0;
  ASSERT_TRUE(FromJson("null", restored));
  EXPECT_TRUE(std::isnan(restored));
}

TEST(JsonValue, ParsesDocumentsAndRefusesDeepNesting) {
  JsonValue doc;
  ASSERT_TRUE(JsonValue::Parse(R"({"b": [1, 18446744073709551615, -3, 2.5, "x", null, true], "a": {}})", doc));
  ASSERT_TRUE(doc.IsObject());
  EXPECT_EQ(doc.Members()[0].first, "b");  // file order kept
  const JsonValue* b = doc.Find("b");
  ASSERT_TRUE(b && b->IsArray());
  EXPECT_EQ(b->Items()[1].AsUInt64(), std::numeric_limits<std::uint64_t>::max());
  // Above the signed maximum, so the signed reading has to come back empty instead of wrapping to
  // -1.
  EXPECT_FALSE(b->Items()[1].AsInt64());
  EXPECT_EQ(b->Items()[2].AsInt64(), -3);
  EXPECT_EQ(b->Items()[3].AsDouble(), 2.5);
  EXPECT_EQ(b->Items()[4].AsString(), "x");
  EXPECT_TRUE(b->Items()[5].IsNull());
  EXPECT_TRUE(b->Items()[6].AsBool());
  EXPECT_EQ(doc.Find("missing"), nullptr);

  // The brackets balance, so depth alone is the reason for refusal. Without a limit, a recursive
  // parser could run out of stack here.
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  JsonValue refused;
  const Status status = JsonValue::Parse(deep, refused);
  EXPECT_FALSE(status);
  EXPECT_NE(status.Message().find("nested deeper"), std::string::npos);
  // FF cannot occur in UTF-8. The parser refuses it, whereas the writer above replaces broken
  // bytes.
  EXPECT_FALSE(JsonValue::Parse("{\"a\": \"\xFF\"}", refused)) << "strings must be UTF-8";
}

}  // namespace
}  // namespace cs
