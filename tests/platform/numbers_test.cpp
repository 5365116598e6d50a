/*
 * Pins the 16-bit integer helpers, whose results outside -32768..32767 raise run-time error 6, the
 * rounding of cint, and two number formats: plain, with its sign place and trailing blank, and
 * picture fields, which put '%' before a value too wide for them.
 */
#include <gtest/gtest.h>

#include "platform/errors.h"
#include "platform/numbers.h"
#include "support/harness.h"

namespace zk {
namespace {

TEST(Numbers, SixteenBitOverflowIsError6) {
  EXPECT_EQ(i16(32767), 32767);
  EXPECT_EQ(i16(-32768), -32768);
  EXPECT_RUNTIME_ERROR(6, i16(32768));
  EXPECT_RUNTIME_ERROR(6, i16(-32769));
  EXPECT_RUNTIME_ERROR(6, add16(32767, 1));
  // 256 * 128 is 32768, one past the top, while -32767 - 1 below is the lowest value and passes.
  EXPECT_RUNTIME_ERROR(6, mul16(256, 128));
  EXPECT_EQ(sub16(-32767, 1), -32768);
}

TEST(Numbers, CintRoundsHalfToEven) {
  const std::pair<double, int> cases[] = {
      {0.5, 0}, {1.5, 2}, {2.5, 2}, {-2.5, -2}, {-0.5, 0}, {3.5, 4}, {2.4999, 2}, {-1.6, -2}, {32767.4, 32767},
  };
  for (auto [v, r] : cases) EXPECT_EQ(cint(v), r) << v;
  // 32767.5 rounds to the even 32768 and -32768.6 to -32769, both out of range; NaN is refused as
  // well.
  EXPECT_RUNTIME_ERROR(6, cint(32767.5));
  EXPECT_RUNTIME_ERROR(6, cint(-32768.6));
  EXPECT_RUNTIME_ERROR(6, cint(std::numeric_limits<double>::quiet_NaN()));
}

TEST(Numbers, PlainForm) {
  // A positive value gets a blank where a minus would go, no zero stands before the point, and at
  // most seven significant digits are shown, so 123.456789 prints as 123.4568.
  const std::pair<double, const char*> cases[] = {
      {8.94f, " 8.94 "},
      {-3, "-3 "},
      {80, " 80 "},
      {0, " 0 "},
      {0.5, " .5 "},
      {-0.25, "-.25 "},
      {1234567, " 1234567 "},
      {2.0 / 3.0, " .6666667 "},
      {123.456789, " 123.4568 "},
  };
  for (auto [v, s] : cases) EXPECT_EQ(plain(v), s) << v;
  // plainText is the same form without the trailing blank.
  EXPECT_EQ(plainText(80), " 80");
  EXPECT_EQ(plainText(-3), "-3");
}

TEST(Numbers, Pictures) {
  // When the rounded value does not fit the digits left of the point, the full value follows a
  // '%': 99.96 rounds to 100.0, one digit too many for "##.#".
  const std::tuple<double, const char*, const char*> cases[] = {
      {8.9372025, "##.##", " 8.94"}, {48.260895, "###.#", " 48.3"}, {12345.6, "####.#", "%12345.6"},
      {7, "####", "   7"},           {99.96, "##.#", "%100.0"},
  };
  for (auto [v, pic, s] : cases) EXPECT_EQ(picture(v, pic), s) << v << " " << pic;
}

// Halves as the value is held go away from zero; values held just below a
// half (0.35f, 99.95f) go down; a zero never keeps a minus sign.
TEST(Numbers, PictureTiesGoAwayFromZero) {
  // A minus sign takes one of the digit places: -84.5f fits "####" as " -85", but -2.5 overflows
  // "#" and gets a '%'.
  const std::tuple<double, const char*, const char*> cases[] = {
      {84.5f, "####", "  85"},
      {84.5f, "##", "85"},
      {60.25f, "####.#", "  60.3"},
      {60.25f, "##.#", "60.3"},
      {28.25f, "###.#", " 28.3"},
      {2.5, "#", "3"},
      {1.25, "#.#", "1.3"},
      {0.125, "#.##", "0.13"},
      {0.05f, "#.#", "0.1"},
      {0.35f, "#.#", "0.3"},
      {12.35f, "###.#", " 12.4"},
      {-84.5f, "####", " -85"},
      {-28.25f, "####.#", " -28.3"},
      {-0.05f, "##.#", "-0.1"},
      {-0.0, "#.#", "0.0"},
      {-0.0, "####", "   0"},
      {-0.04f, "##.#", " 0.0"},
      {-0.4, "####", "   0"},
      {-1e-45f, "##.##", " 0.00"},
      {99.95f, "##.#", "99.9"},
      {999.95f, "###.#", "%1000.0"},
      {99.5, "##", "%100"},
      {-2.5, "#", "%-3"},
      {1420.55f, "###.#", "%1420.6"},
      {1000.25f, "###.#", "%1000.3"},
      {12000, "####.#", "%12000.0"},
      {1e10f, "####", "%10000000000"},
      {3.4028234663852886e38, "#####", "%340282346638528859811704183484516925440"},
      {std::numeric_limits<float>::max() * -1.0, "#", "%-340282346638528859811704183484516925440"},
  };
  for (auto [v, pic, s] : cases) EXPECT_EQ(picture(v, pic), s) << v << " " << pic;
}

}  // namespace
}  // namespace zk
