/*
 * Fixes the binary format of NanoBuf with small records whose expected bytes can be worked out by
 * hand. An encoding is an optional two-byte length, a head byte, a presence byte, a mask of the
 * fields written, and then those fields in order. Fields equal to those of a newly built record
 * are left out, so the default values here are part of the format, and so is the order in which
 * Fields visits them. Decode takes the offset behind the leading bytes: 1 without the length, 3
 * with it.
 */
#include "wire/nano_buf.h"

#include "core/color32.h"
#include "engine/base/maths.h"
#include "livery/model/car_decal.h"
#include "support/log_guard.h"
#include "wire/damage_data.h"

#include <gtest/gtest.h>

namespace cs::Pelnet {
namespace {

// Stored as 32 bits in memory but written as a single byte.
enum class TireSide : std::int32_t { Small = 0, Normal = 1, Wide = 2 };

struct TireData {
  std::string tireName;
  TireSide side = TireSide::Normal;
  std::int32_t health = 100;
  // The order of the calls assigns the mask bits: tireName is 0x01, side 0x02 and health 0x04.
  // Swapping two lines changes the bytes.
  void Fields(FieldVisitor& v) {
    v("tireName", tireName);
    v("side", side);
    v("health", health);
  }
};

struct PartData {
  std::string path;
  float health = 100;
  // A pointer to a list, so the list itself can be absent, and so can each element.
  std::shared_ptr<std::vector<std::shared_ptr<DamageData>>> deforms;
  std::int32_t equipedPosition = 0;
  bool IsDataChanged = true;
  void Fields(FieldVisitor& v) {
    v("path", path);
    v("health", health);
    v("deforms", deforms);
    v("equipedPosition", equipedPosition);
    v("IsDataChanged", IsDataChanged);
  }
};

struct ColorData {
  std::int32_t matType = 0;
  std::string matPath;
  Color32 body{255, 255, 255, 255};
  void Fields(FieldVisitor& v) {
    v("matType", matType);
    v("matPath", matPath);
    v("body", body);
  }
};

/// Shaped like the car record: 21 fields, the list fourth, everything else absent or default when new.
struct Car {
  std::string carName, modelName;
  std::uint32_t carSynID = 0;
  std::vector<std::shared_ptr<PartData>> parts;
  std::shared_ptr<PartData> mainBody, trunkDoor;
  std::shared_ptr<TireData> tire;
  std::shared_ptr<ColorData> rimFL, rimFR, rimRL, rimRR, color;
  bool leftRudder = false;
  std::shared_ptr<ColorData> appliqueData;
  std::shared_ptr<CarDecal> bodyDecal, windowDecal;
  std::uint32_t liverySyn = 0;
  std::string liveryUrl;
  bool vosk_modified = false;
  std::shared_ptr<ColorData> config, engine;
  // The comma operator runs these calls from left to right, so the fields keep their bit order
  // just as separate statements would. With 21 fields the mask takes four bytes.
  void Fields(FieldVisitor& v) {
    v("carName", carName), v("modelName", modelName), v("carSynID", carSynID), v("parts", parts);
    v("mainBody", mainBody), v("trunkDoor", trunkDoor), v("tire", tire), v("rimFL", rimFL), v("rimFR", rimFR);
    v("rimRL", rimRL), v("rimRR", rimRR), v("color", color), v("leftRudder", leftRudder);
    v("appliqueData", appliqueData), v("bodyDecal", bodyDecal), v("windowDecal", windowDecal);
    v("liverySyn", liverySyn), v("liveryUrl", liveryUrl), v("vosk_modified", vosk_modified), v("config", config);
    v("engine", engine);
  }
};

using Bytes = std::vector<std::uint8_t>;

TEST(NanoBuf, AFreshCarIsEightBytes) {
  const Bytes bytes = NanoBuf::Encode(Car{}, 0, false);
  // Head 0, presence 1, mask 8, 0, 0, 0 and a two-byte count of 0. Bit 3 belongs to parts: a list
  // held by value is written even when empty.
  EXPECT_EQ(bytes, (Bytes{0, 1, 8, 0, 0, 0, 0, 0}));
  const auto back = NanoBuf::Decode<Car>(bytes, 1);
  ASSERT_TRUE(back);
  EXPECT_TRUE(back->parts.empty());
  EXPECT_FALSE(back->tire);
}

TEST(NanoBuf, OnlyFieldsThatDifferFromANewRecordAreWritten) {
  EXPECT_EQ(NanoBuf::Encode(TireData{}, 0, false), (Bytes{0, 1, 0}));
  TireData tire;
  tire.side = static_cast<TireSide>(300);  // an enumeration keeps its low 8 bits
  // 300 is 256 + 44, so 44 is what remains, and a reader would get 44 back.
  EXPECT_EQ(NanoBuf::Encode(tire, 0, false), (Bytes{0, 1, 0x02, 44}));
  ColorData colour;
  colour.matType = 0;
  colour.body = {0, 255, 255, 255};
  // matPath empty and matType 0 equal the reference; body differs and is written against zeros.
  EXPECT_EQ(NanoBuf::Encode(colour, 0, false), (Bytes{0, 1, 0x04, 0x0E, 255, 255, 255}));
  DamageData hit;
  // Negative zero compares equal to the default zero, so the field is left out and its sign is
  // lost.
  hit.range = -0.0f;
  EXPECT_EQ(NanoBuf::Encode(hit, 0, false), (Bytes{0, 1, 0}));
}

struct Owned {
  TireData tire;                 // a record with identity held by value: always written, with presence
  std::vector<DamageData> hits;  // its elements likewise
  std::vector<Vec3> points;      // value types: no presence bytes
  void Fields(FieldVisitor& v) {
    v("tire", tire);
    v("hits", hits);
    v("points", points);
  }
};

TEST(NanoBuf, RecordsHeldByValueKeepTheirPresenceByte) {
  Owned owned;
  owned.hits.resize(1);
  owned.points = {Vec3(0, 1, 0)};
  const Bytes bytes = NanoBuf::Encode(owned, 0, false);
  // After mask 0x07: the tire as presence 1 and mask 0, one hit as count 1, 0 with presence 1 and
  // mask 0, then one point as count 1, 0, component mask 0x02 and the four bytes of 1.0f.
  EXPECT_EQ(bytes, (Bytes{0, 1, 0x07, 1, 0, 1, 0, 1, 0, 1, 0, 0x02, 0, 0, 0x80, 0x3F}));
  const auto back = NanoBuf::Decode<Owned>(bytes, 1);
  ASSERT_EQ(back->hits.size(), 1u);
  EXPECT_EQ(back->points, owned.points);
}

TEST(NanoBuf, AnEmptyByteArrayIsWrittenAndReadsBackAbsent) {
  CarDecal decal;
  decal.binary.emplace();
  const Bytes bytes = NanoBuf::Encode(decal, 0, false);
  EXPECT_EQ(bytes, (Bytes{0, 1, 0x04, 0, 0}));
  const auto back = NanoBuf::Decode<CarDecal>(bytes, 1);
  // An empty array and an absent one cannot be told apart after a round trip.
  EXPECT_FALSE(back->binary);
  EXPECT_EQ(back->capacity, 10);
}

TEST(NanoBuf, RoundTripsNestedRecordsListsAndTexts) {
  Car car;
  car.carName = "Σ13 ドリフト";
  car.carSynID = 0xA1B2C3D4;
  auto part = std::make_shared<PartData>();
  part->path = "S13/S13_BUMPER_F.prefab";
  part->health = 37.5f;
  part->deforms = std::make_shared<std::vector<std::shared_ptr<DamageData>>>();
  auto hit = std::make_shared<DamageData>();
  hit->point = {0.1f, -0.2f, 0.3f};
  hit->damage = 0.75f;
  part->deforms->push_back(hit);
  // A null element keeps its place in the list, so the indexes of its neighbours do not shift.
  part->deforms->push_back(nullptr);
  car.parts = {part, std::make_shared<PartData>()};
  car.tire = std::make_shared<TireData>();
  car.tire->tireName = "Stock";
  car.bodyDecal = std::make_shared<CarDecal>();
  car.bodyDecal->binary = Bytes{2, 1, 0, 9};
  car.bodyDecal->revision = 3;
  // Too long for a length of one byte, which holds seven bits; this makes the length run over two.
  car.liveryUrl = std::string(300, 'u');
  car.vosk_modified = true;

  const Bytes bytes = NanoBuf::Encode(car, 7, true);
  // The length header has its high byte first and does not count its own two bytes.
  EXPECT_EQ((bytes[0] << 8 | bytes[1]), static_cast<int>(bytes.size()) - 2);
  EXPECT_EQ(bytes[2], 7);
  const auto back = NanoBuf::Decode<Car>(bytes, 3);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->carName, car.carName);
  EXPECT_EQ(back->carSynID, car.carSynID);
  ASSERT_EQ(back->parts.size(), 2u);
  EXPECT_EQ(back->parts[0]->path, part->path);
  EXPECT_EQ(back->parts[0]->health, 37.5f);
  ASSERT_TRUE(back->parts[0]->deforms);
  ASSERT_EQ(back->parts[0]->deforms->size(), 2u);
  EXPECT_EQ((*back->parts[0]->deforms)[0]->point, hit->point);
  EXPECT_EQ((*back->parts[0]->deforms)[0]->damage, 0.75f);
  EXPECT_EQ((*back->parts[0]->deforms)[1], nullptr);
  EXPECT_FALSE(back->parts[1]->deforms);
  EXPECT_TRUE(back->parts[1]->IsDataChanged);
  EXPECT_EQ(back->tire->tireName, "Stock");
  EXPECT_EQ(back->tire->health, 100);
  EXPECT_EQ(back->bodyDecal->binary, car.bodyDecal->binary);
  EXPECT_EQ(back->bodyDecal->revision, 3);
  EXPECT_FALSE(back->windowDecal);
  EXPECT_EQ(back->liveryUrl, car.liveryUrl);
  EXPECT_TRUE(back->vosk_modified);

  // The same bytes read from the middle of a longer stream leave the reader just past them.
  Bytes stream = {0xAA};
  // Drops the length and the head, because ReadClass starts directly at the presence byte.
  stream.insert(stream.end(), bytes.begin() + 3, bytes.end());
  stream.push_back(0x55);
  ByteReader reader(stream, 1);
  ASSERT_TRUE(NanoBuf::ReadClass<Car>(reader));
  EXPECT_EQ(reader.Remaining(), 1u);
}

TEST(NanoBuf, DamagedInputThrowsAndNeverReadsPastTheEnd) {
  Car car;
  car.carName = "thirteen";
  car.parts = {std::make_shared<PartData>()};
  car.color = std::make_shared<ColorData>();
  car.color->matPath = "Material/CarPaintMatte";
  const Bytes bytes = NanoBuf::Encode(car, 0, false);
  // Each proper prefix must throw. A cut of 1 leaves just the head, so reading starts exactly at
  // the end of the input.
  for (std::size_t cut = 1; cut < bytes.size(); ++cut) {
    EXPECT_ANY_THROW(NanoBuf::Decode<Car>(std::span(bytes).first(cut), 1)) << cut;
  }
  // A list count or a text length far beyond the input is refused before anything is allocated.
  EXPECT_THROW(NanoBuf::Decode<Car>(Bytes{0, 1, 8, 0, 0, 0, 0xFF, 0xFF, 1}, 1), EndOfInput);
  // Each length byte carries seven bits and a flag for more to come, so these four announce
  // 268435455 characters.
  EXPECT_THROW(NanoBuf::Decode<Car>(Bytes{0, 1, 1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F}, 1), EndOfInput);
  // Here the flag is set in every length byte, so the number does not end within the size a length
  // may have.
  EXPECT_THROW(NanoBuf::Decode<Car>(Bytes{0, 1, 1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, 1),
               std::runtime_error);
  // A presence byte of 0 is a valid null record, not damage.
  EXPECT_EQ(NanoBuf::Decode<Car>(Bytes{0, 0}, 1), nullptr);
  EXPECT_THROW(NanoBuf::Decode<Car>(Bytes{0}, 5), EndOfInput);
}

TEST(NanoBuf, SingleValuesFollowTheFieldRules) {
  ByteWriter writer;
  NanoBuf::Write(writer, std::string("ab"));
  NanoBuf::Write(writer, TireSide::Wide);
  NanoBuf::Write(writer, Vec3(0, 2, 0));
  NanoBuf::Write(writer, std::make_shared<TireData>());
  EXPECT_EQ(writer.Buffer(), (Bytes{2, 'a', 'b', 2, 0x02, 0, 0, 0, 0x40, 1, 0}));
  ByteReader reader(writer.Buffer());
  std::string text;
  TireSide side{};
  // Fills all three components with 9, so that the ones absent from the input can be recognised
  // afterwards.
  Vec3 vector{9};
  std::shared_ptr<TireData> tire;
  NanoBuf::Read(reader, text);
  NanoBuf::Read(reader, side);
  NanoBuf::Read(reader, vector);
  NanoBuf::Read(reader, tire);
  EXPECT_EQ(text, "ab");
  EXPECT_EQ(side, TireSide::Wide);
  EXPECT_EQ(vector, Vec3(9, 2, 9));  // unwritten components keep what the target held
  ASSERT_TRUE(tire);
  EXPECT_EQ(tire->health, 100);
  EXPECT_EQ(reader.Remaining(), 0u);
}

struct Text {
  std::string text;
  void Fields(FieldVisitor& v) { v("text", text); }
};

TEST(NanoBuf, LengthHeaderHoldsAtMost65534Bytes) {
  // head, presence, mask, a three-byte length, then the text: 6 bytes besides the text.
  Text fits{std::string(65534 - 6, 'x')};
  const Bytes bytes = NanoBuf::Encode(fits, 0, true);
  // 65534 is 0xFFFE, high byte first.
  EXPECT_EQ(bytes[0], 0xFF);
  EXPECT_EQ(bytes[1], 0xFE);
  Text over{std::string(65535 - 6, 'x')};
  EXPECT_THROW(NanoBuf::Encode(over, 0, true), std::runtime_error);
  // The limit comes from the length header alone; without it the same record can be written.
  EXPECT_NO_THROW(NanoBuf::Encode(over, 0, false));
}

// One field more than a 32-bit mask can mark. The values equal their defaults, yet the record is
// refused.
struct Wide {
  std::array<std::int32_t, 33> values{};
  void Fields(FieldVisitor& v) {
    for (auto& value : values) v("value", value);
  }
};

// The entry is the same in a new record, so the map is refused for its type and not because its
// value differs.
struct Mapped {
  std::map<std::string, int> table{{"a", 1}};
  void Fields(FieldVisitor& v) { v("table", table); }
};

TEST(NanoBuf, RecordsBeyondThirtyTwoFieldsAndMapsCannotBeWritten) {
  try {
    NanoBuf::Encode(Wide{}, 0, false);
    ADD_FAILURE();
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(), "no more desire!");
  }
  test::ExpectedError expected("Unsupported encode type");
  EXPECT_THROW(NanoBuf::Encode(Mapped{}, 0, false), std::runtime_error);
}

}  // namespace
}  // namespace cs::Pelnet
