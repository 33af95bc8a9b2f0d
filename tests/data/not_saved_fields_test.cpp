/*
 * Pins down that the damage mark of a part is left out of JSON in both directions but survives the
 * binary wire format.
 */
#include "data/part_data.h"
#include "engine/base/json.h"
#include "wire/nano_buf.h"

#include <gtest/gtest.h>

namespace cs {
namespace {

TEST(PartDataFields, DamageMarkTravelsOnTheWireButIsNotSaved) {
  PartData part;
  part.path = "S13/S13_BUMPER_F.prefab";
  // False differs from the value a fresh part has, so the decoded false below can only have come
  // from the bytes.
  part.IsDataChanged = false;

  const std::string saved = ToJson(part);
  EXPECT_EQ(saved.find("IsDataChanged"), std::string::npos) << saved;
  PartData reloaded;
  ASSERT_TRUE(FromJson(R"({"path": "x", "IsDataChanged": false})", reloaded));
  EXPECT_TRUE(reloaded.IsDataChanged) << "a save must not set the mark";

  const auto bytes = Pelnet::NanoBuf::Encode(part, 0, false);
  const auto received = Pelnet::NanoBuf::Decode<PartData>(bytes, 1);
  ASSERT_TRUE(received);
  EXPECT_FALSE(received->IsDataChanged);
}

}  // namespace
}  // namespace cs
