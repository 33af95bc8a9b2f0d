#include "core/simple_star_mask_filter.h"

#include "engine/scene/resources.h"
#include "support/log_guard.h"

#include <gtest/gtest.h>

namespace cs {
namespace {

SimpleStarMaskFilter With(std::vector<std::string> terms) {
  SimpleStarMaskFilter filter;
  filter.Build(terms);
  return filter;
}

TEST(SimpleStarMaskFilter, SeesThroughDisguises) {
  const auto filter = With({"bad"});
  struct Case {
    const char* text;
    const char* masked;
  };
  const Case cases[] = {
      {"b.a.d", "*****"},
      {"B.4.d", "*****"},
      {"b a d", "*****"},
      {"B4D", "***"},
      {"\xEF\xBD\x82\xEF\xBD\x81\xEF\xBD\x84", "***"},  // full-width letters
      {"b\xE2\x80\x8B"
       "ad",
       "****"},  // a zero-width space inside
      {"b\xD0\x90"
       "d",
       "***"},  // Cyrillic capital a
      {"\xD0\x92"
       "ad",
       "\xD0\x92"
       "ad"},              // Cyrillic capital ve is no look-alike
      {"baaad", "baaad"},  // stretched past two: not the term
      {"so bad!", "so ***!"},
      {"badbad", "******"},
  };
  for (const auto& c : cases) EXPECT_EQ(filter.Mask(c.text), c.masked) << c.text;
  EXPECT_EQ(With({"baad"}).Mask("baaaad"), "******");
}

TEST(SimpleStarMaskFilter, HitsMapBackToTheirSourceCharacters) {
  const auto filter = With({"bad"});
  // U+2026 normalises to three full stops: the mask must still cover the right characters and stay inside.
  EXPECT_EQ(filter.Mask("\xE2\x80\xA6"
                        "bad"),
            "\xE2\x80\xA6***");
  EXPECT_EQ(filter.Mask("\xE2\x80\xA6\xE2\x80\xA6\xE2\x80\xA6"
                        "bad ok"),
            "\xE2\x80\xA6\xE2\x80\xA6\xE2\x80\xA6*** ok");
  EXPECT_EQ(filter.Mask("b\xE2\x80\xA6"
                        "ad"),
            "****");
  EXPECT_EQ(filter.Mask("bad\xE2\x80\xA6"), "***\xE2\x80\xA6");
  // A ligature that normalises to two letters is masked as the one character it is.
  EXPECT_EQ(With({"fi"}).Mask("a\xEF\xAC\x81"
                              "b"),
            "a*b");
  // A decomposed accent joins its letter.
  EXPECT_EQ(With({"caf\xC3\xA9"}).Mask("cafe\xCC\x81!"), "*****!");
}

TEST(SimpleStarMaskFilter, FirstTermToEndWinsAndThereIsNoBacktracking) {
  EXPECT_EQ(With({"ab", "abc"}).Mask("abc"), "**c");
  EXPECT_EQ(With({"abac"}).Mask("ababac"), "ababac");
  EXPECT_EQ(With({"b a"}).Mask("b a"), "b a");  // a term with a separator never matches
  EXPECT_EQ(With({"baaad"}).Mask("baaad"), "baaad");
  EXPECT_EQ(SimpleStarMaskFilter().Mask("bad"), "bad");
}

TEST(SimpleStarMaskFilter, IllFormedTextStillComesBack) {
  const auto filter = With({"bad"});
  EXPECT_EQ(filter.Mask("ba\xFF"
                        "d"),
            "ba\xFF"
            "d");  // no hit: the input as it came
  EXPECT_EQ(filter.Mask("bad\xE2\x80"), "***\xEF\xBF\xBD");
}

TEST(SimpleStarMaskFilter, LoadsTheWordListResource) {
  Resources resources;
  resources.AddAsset<std::string>("mingan", [] { return std::make_shared<std::string>("  bad\r\n\nugly\n"); });
  SimpleStarMaskFilter filter;
  filter.LoadFromResources(resources, "mingan");
  EXPECT_EQ(filter.Mask("bad and ugly"), "*** and ****");
  test::ExpectedError expected("[Filter] Cannot load Resources/nothing.txt");
  filter.LoadFromResources(resources, "nothing");
  EXPECT_EQ(filter.Mask("bad"), "bad");
}

}  // namespace
}  // namespace cs
