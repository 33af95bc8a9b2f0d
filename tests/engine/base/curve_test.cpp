#include "engine/base/curve.h"

#include <gtest/gtest.h>

namespace cs {
namespace {

TEST(Curve, TunedDataIsLinearBetweenKeysAndHeldOutside) {
  // GripSpeedSteer and SpeedBrake as the movement data has them.
  JsonValue steer;
  ASSERT_TRUE(
      JsonValue::Parse("[[0, 1.0], [13, 0.95], [17, 0.55], [20, 0.5], [30, 0.3], [45, 0.16], [70, 0.08]]", steer));
  Curve curve;
  ASSERT_TRUE(Curve::FromJson(steer, curve));
  EXPECT_FLOAT_EQ(curve.Evaluate(-5), 1.0f);
  EXPECT_FLOAT_EQ(curve.Evaluate(13), 0.95f);
  EXPECT_FLOAT_EQ(curve.Evaluate(15), 0.75f);
  EXPECT_FLOAT_EQ(curve.Evaluate(25), 0.4f);
  EXPECT_FLOAT_EQ(curve.Evaluate(70), 0.08f);
  EXPECT_FLOAT_EQ(curve.Evaluate(500), 0.08f);

  const Curve brake{{2, 4.5f}, {5, 2.3f}, {9, 1.35f}};
  EXPECT_FLOAT_EQ(brake.Evaluate(0), 4.5f);  // the first key is not at 0: held before it
  EXPECT_FLOAT_EQ(brake.Evaluate(7), 1.825f);
}

TEST(Curve, SmoothKeysFollowTheirTangents) {
  const Curve ease({{.time = 0, .value = 0, .smooth = true}, {.time = 2, .value = 1, .smooth = true}});
  EXPECT_FLOAT_EQ(ease.Evaluate(1), 0.5f);
  EXPECT_FLOAT_EQ(ease.Evaluate(0.5f), 0.15625f);  // 3s² − 2s³ at s = 1/4
  // Slope 1 at both ends of a span from (0, 0) to (1, 1) is the straight line.
  const Curve line({{.time = 0, .value = 0, .outTangent = 1, .smooth = true},
                    {.time = 1, .value = 1, .inTangent = 1, .smooth = true}});
  EXPECT_FLOAT_EQ(line.Evaluate(0.3f), 0.3f);
  // One smooth key next to a plain one leaves that span straight.
  const Curve mixed({{.time = 0, .value = 0, .smooth = true}, {.time = 1, .value = 1}});
  EXPECT_FLOAT_EQ(mixed.Evaluate(0.25f), 0.25f);
}

TEST(Curve, KeysAreSortedAndEqualTimesStep) {
  const Curve curve{{1, 10}, {0, 0}, {1, 20}, {2, 30}};
  EXPECT_FLOAT_EQ(curve.Evaluate(0.5f), 5);
  EXPECT_FLOAT_EQ(curve.Evaluate(1), 20);
  EXPECT_FLOAT_EQ(curve.Evaluate(1.5f), 25);
  EXPECT_FLOAT_EQ(Curve().Evaluate(3), 0);
  EXPECT_FLOAT_EQ((Curve{{4, 7}}).Evaluate(-1), 7);
}

TEST(Curve, MalformedDataIsRefusedWithTheKey) {
  for (const char* text : {R"({"a": 1})", "[[0, 1], [2]]", R"([[0, 1], [2, "x"]])", "[[0, 1, 2]]"}) {
    JsonValue value;
    ASSERT_TRUE(JsonValue::Parse(text, value)) << text;
    Curve curve{{0, 5}};
    const Status read = Curve::FromJson(value, curve);
    EXPECT_FALSE(read) << text;
    EXPECT_FLOAT_EQ(curve.Evaluate(0), 5) << "a refused curve is left as it was";
  }
  JsonValue value;
  ASSERT_TRUE(JsonValue::Parse("[[0, 1], [2]]", value));
  Curve curve;
  EXPECT_NE(Curve::FromJson(value, curve).Message().find("key 1"), std::string::npos);
}

}  // namespace
}  // namespace cs
