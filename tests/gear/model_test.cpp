// The development and speed model and the number fields of the input block.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>

#include "gear/gear.h"
#include "platform/errors.h"
#include "platform/numbers.h"
#include "support/harness.h"

namespace zk {
namespace {

// A worked example: wheel, chainring, sprocket, cadence, then the expected development and speed,
// each as a float, its raw bits and its picture text.
struct Worked {
  int16_t wheel, c, s, n;
  float dev;
  uint32_t devBits;
  const char* devShown;
  float spd;
  uint32_t spdBits;
  const char* spdShown;
};

// The known table of worked examples, to the last bit of single precision.
const Worked worked[] = {
    {28, 52, 13, 90, 8.9372025f, 0x410EFEC8, " 8.94", 48.260895f, 0x42410B28, " 48.3"},
    {28, 42, 21, 80, 4.4686012f, 0x408EFEC8, " 4.47", 21.449286f, 0x41AB9823, " 21.4"},
    {26, 48, 14, 80, 7.1132836f, 0x40E3A005, " 7.11", 34.143761f, 0x42089336, " 34.1"},
    {27, 53, 12, 100, 9.5157270f, 0x4118406B, " 9.52", 57.094360f, 0x426460A0, " 57.1"},
    // One bit lower than with an exact 2.54: the inch is the stored constant.
    {26, 20, 11, 90, 3.7721958f, 0x40716BA8, " 3.77", 20.369858f, 0x41A2F578, " 20.4"},
};

TEST(GearModel, WorkedExamplesBitForBit) {
  for (const auto& w : worked) {
    SCOPED_TRACE(testing::Message() << w.wheel << " " << w.c << "/" << w.s << " at " << w.n);
    float d = development(w.wheel, w.c, w.s);
    EXPECT_EQ(d, w.dev);
    // Comparing the raw bits as well makes a one-bit difference show as a differing integer.
    EXPECT_EQ(std::bit_cast<uint32_t>(d), w.devBits);
    // The picture pads to five places with a leading blank, so 8.9372025 shows as " 8.94".
    EXPECT_EQ(picture(d, "##.##"), w.devShown);
    // The speed is development times cadence times 60 / 1000. For example, 8.9372025 * 5.4 = 48.26
    // km/h at 90.
    float v = speed(d, w.n);
    EXPECT_EQ(v, w.spd);
    EXPECT_EQ(std::bit_cast<uint32_t>(v), w.spdBits);
    EXPECT_EQ(picture(v, "###.#"), w.spdShown);
  }
}

// A zero sprocket raises the division-by-zero runtime error rather than giving infinity.
TEST(GearModel, ZeroSprocketIsDivisionByZero) { EXPECT_RUNTIME_ERROR(err::divisionByZero, development(28, 52, 0)); }

TEST(GearModel, ZeroChainringGivesZero) {
  EXPECT_EQ(development(28, 0, 13), 0.0f);
  EXPECT_EQ(speed(0.0f, 90), 0.0f);
}

// Leading blanks are skipped and one minus is taken. Reading stops at the first other character,
// so "5-" is 5 and "1 2" is 1. Empty text, a lone minus or "--5" give 0.
TEST(GearModel, FieldNumbers) {
  struct Case {
    const char* text;
    int value;
  } cases[] = {
      {"", 0},   {"  ", 0},  {" 7", 7},  {"28", 28},   {"-5", -5},       {" -5", -5},        {"-", 0},
      {"5-", 5}, {"1 2", 1}, {"--5", 0}, {"120", 120}, {"32767", 32767}, {"-32768", -32768},
  };
  for (const auto& c : cases) EXPECT_EQ(fieldNumber(c.text), c.value) << '"' << c.text << '"';
}

// Anything past the 16-bit range is an overflow error. 32767 and -32768 still pass.
TEST(GearModel, FieldNumberTooBigIsOverflow) {
  for (const char* text : {"32768", "-32769", "99999999999999999999999"}) {
    EXPECT_RUNTIME_ERROR(err::overflow, fieldNumber(text)) << text;
  }
}

}  // namespace
}  // namespace zk
