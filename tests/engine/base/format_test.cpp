/*
 * Pins the exact text that numbers and placeholders turn into. A table runs single values through
 * one format each, covering rounding, grouping, padding, percent, exponents and special values;
 * the second test covers how whole patterns are filled in.
 */
#include "engine/base/format.h"

#include <gtest/gtest.h>

#include <limits>

namespace cs {
namespace {

TEST(Format, NumericFormatsMatchTheTable) {
  struct Case {
    FormatArg value;
    const char* format;
    const char* text;
  };
  // Floats and doubles are kept apart because the shortest text depends on the type. For example
  // 2.675f is really about 2.67499995, which would round to 2.67, but its shortest text "2.675"
  // rounds to 2.68.
  const Case cases[] = {
      {2.675f, "F2", "2.68"},  // rounded from the shortest text, half away from zero
      {0.125, "F2", "0.13"},
      {2.5f, "F0", "3"},
      {-2.5f, "F0", "-3"},
      {-2.25f, "F1", "-2.3"},
      {-0.004f, "F2", "0.00"},  // no negative zero
      {9.96f, "F1", "10.0"},
      {999.5, "F0", "1000"},
      {0.00001234, "F4", "0.0000"},
      {7, "F2", "7.00"},
      {1e20f, "F0", "100000000000000000000"},
      {1234567, "N0", "1,234,567"},
      {-1234.5, "N2", "-1,234.50"},
      {999.999, "N2", "1,000.00"},
      {std::numeric_limits<std::int64_t>::min(), "N0", "-9,223,372,036,854,775,808"},
      {5, "D2", "05"},
      {-5, "D2", "-05"},
      {123, "D2", "123"},
      {0.256f, "P0", "26 %"},
      {-0.5, "P1", "-50.0 %"},
      {0.1f, "", "0.1"},
      {0.1, "", "0.1"},
      {1e-7, "", "1E-07"},
      {0.0001f, "", "0.0001"},
      {0.00001f, "", "1E-05"},
      {1e15, "", "1E+15"},
      {123456.0f, "", "123456"},
      {-0.0f, "", "0"},
      {std::numeric_limits<float>::quiet_NaN(), "F2", "NaN"},
      {-std::numeric_limits<double>::infinity(), "F2", "-Infinity"},
      {3.14159f, "f3", "3.142"},
      {3.14159f, "X2", "3.14159"},  // unknown formats give the shortest text
      {"text", "F2", "text"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.value.ToString(c.format), c.text) << c.format << " " << c.text;
}

TEST(Format, PositionalPlaceholders) {
  EXPECT_EQ(Format("{0} of {1}", 3, 10), "3 of 10");
  EXPECT_EQ(Format("{1}{0}{1}", "a", "b"), "bab");
  EXPECT_EQ(Format("<color=#FFEE00>^{0}</color>", 250), "<color=#FFEE00>^250</color>");
  EXPECT_EQ(Format("+{0:F1}!", 2.25f), "+2.3!");
  // Doubled braces stand for single ones, so the first 0 is plain text and only the second is
  // replaced.
  EXPECT_EQ(Format("{{0}} {0}", 1), "{0} 1");
  // An index without an argument, a name that is no number and an unclosed brace all stay as
  // written.
  EXPECT_EQ(Format("{2} {x} {0", 1), "{2} {x} {0");
  EXPECT_EQ(Format("no places"), "no places");
}

}  // namespace
}  // namespace cs
