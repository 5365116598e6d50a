// The tyre list and the figures of a wheel known by its roll-out: the
// development, the speed at 90 per minute, the gear inches and the gain
// ratio, worked out by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "gear/bikes.h"
#include "gear/tyres.h"
#include "platform/errors.h"
#include "platform/numbers.h"
#include "support/cases.h"
#include "support/harness.h"

namespace zk {
namespace {

struct TyreCase {
  const char* etrto;
  int16_t c, s, crank;  // crank in tenths of a mm
  const char* development;
  const char* kmh;  // at 90 per minute
  const char* inches;
  const char* gain;
};
void PrintTo(const TyreCase& c, std::ostream* os) {
  *os << c.etrto << " " << c.c << "/" << c.s << " crank " << c.crank;
}

// development = roll-out in m x C / S; km/h = development x 90 x 60 / 1000;
// gear inches = roll-out / pi / 25.4 x C / S; gain ratio = roll-out / (2 pi)
// / crank x C / S.
const TyreCase tyreCases[] = {
    // 2105 mm: 2.105 x 50/11 = 9.568182 m, x 5.4 = 51.668 km/h; 2105 / pi =
    // 670.04 mm = 26.3796 in, x 4.545455 = 119.907; radius 335.021 / 172.5 =
    // 1.942151, x 4.545455 = 8.8280.
    {"25-622", 50, 11, 1725, " 9.57", " 51.7", "119.9", " 8.83"},
    // 2096 mm: 2.096 x 53/11 = 10.098909 m, 54.534 km/h; 26.2668 in x
    // 4.818182 = 126.558; 333.589 / 172.5 = 1.933849, x 4.818182 = 9.3176.
    {"23-622", 53, 11, 1725, "10.10", " 54.5", "126.6", " 9.32"},
    // 2136 mm: 2.136 x 34/30 = 2.4208 m, 13.072 km/h; 26.7681 in x 1.133333
    // = 30.337; 339.955 / 170 = 1.999735, x 1.133333 = 2.2664.
    {"28-622", 34, 30, 1700, " 2.42", " 13.1", " 30.3", " 2.27"},
    // 2200 mm: 2.2 x 40/36 = 2.444444 m, 13.2 km/h; 27.5701 in x 1.111111 =
    // 30.633; 350.141 / 172.5 = 2.029802, x 1.111111 = 2.2553.
    {"40-622", 40, 36, 1725, " 2.44", " 13.2", " 30.6", " 2.26"},
    // 2182 mm: 2.182 x 32/10 = 6.9824 m, 37.705 km/h; 27.3446 in x 3.2 =
    // 87.503; 347.276 / 170 = 2.042800, x 3.2 = 6.5370.
    {"57-584", 32, 10, 1700, " 6.98", " 37.7", " 87.5", " 6.54"},
    // 2369 mm (pi x 754): 2.369 x 32/51 = 1.486431 m, 8.027 km/h; 29.6880 in
    // x 0.627451 = 18.628; 377.036 / 175 = 2.154491, x 0.627451 = 1.3518.
    {"66-622", 32, 51, 1750, " 1.49", "  8.0", " 18.6", " 1.35"},
    // 1515 mm: 1.515 x 53/11 = 7.299545 m, 39.418 km/h; 18.9858 in x
    // 4.818182 = 91.477; 241.120 / 170 = 1.418355, x 4.818182 = 6.8339.
    {"47-406", 53, 11, 1700, " 7.30", " 39.4", " 91.5", " 6.83"},
    // 1195 mm: 1.195 x 28/16 = 2.09125 m, 11.293 km/h; 14.9756 in x 1.75 =
    // 26.207; 190.190 / 150 = 1.267935, x 1.75 = 2.2189.
    {"47-305", 28, 16, 1500, " 2.09", " 11.3", " 26.2", " 2.22"},
};

class TyreFigures : public testing::TestWithParam<TyreCase> {};

TEST_P(TyreFigures, ByHand) {
  const TyreCase& w = GetParam();
  const Tyre* tyre = findTyre(w.etrto);
  ASSERT_NE(tyre, nullptr);
  GearSet set = test::bike(0, 90, {w.c}, {w.s});
  setWheel(set, tyre->circumference, tyre->etrto);
  set.crank = w.crank;
  const float d = development(set, w.c, w.s);
  EXPECT_EQ(picture(d, "##.##"), w.development);
  EXPECT_EQ(picture(speed(d, 90), "###.#"), w.kmh);
  EXPECT_EQ(picture(gearInches(set, w.c, w.s), "###.#"), w.inches);
  EXPECT_EQ(picture(gainRatio(set, w.c, w.s), "##.##"), w.gain);
}

INSTANTIATE_TEST_SUITE_P(Tyres, TyreFigures, testing::ValuesIn(tyreCases), test::CaseName());

// A whole-inch wheel keeps its figures bit for bit, whatever else the set
// holds: 28 inches, 52/13 is 8.9372025 m.
TEST(TyreFigures, WholeInchesAsAlways) {
  GearSet set = test::bike(28, 90, {52}, {13});
  set.crank = 1700;
  EXPECT_EQ(development(set, 52, 13), 8.9372025f);
  EXPECT_FALSE(rollsOut(set));
}

TEST(TyreFigures, ZeroSprocketIsDivisionByZero) {
  GearSet set = test::bike(0, 90, {52}, {0});
  setWheel(set, 2105, "25-622");
  EXPECT_RUNTIME_ERROR(err::divisionByZero, development(set, 52, 0));
  EXPECT_RUNTIME_ERROR(err::divisionByZero, gearInches(set, 52, 0));
  EXPECT_RUNTIME_ERROR(err::divisionByZero, gainRatio(set, 52, 0));
}

// The wheel field shows the nearest whole inch of the diameter: 2105 / pi /
// 25.4 = 26.38, 2136: 26.77, 1195: 14.98, 1000: 12.53, 2500: 31.33.
TEST(TyreList, WheelFieldShowsTheNearestInch) {
  EXPECT_EQ(nearestInch(2105), 26);
  EXPECT_EQ(nearestInch(2136), 27);
  EXPECT_EQ(nearestInch(1195), 15);
  EXPECT_EQ(nearestInch(shortestRollout), 13);
  EXPECT_EQ(nearestInch(longestRollout), 31);
}

// Every kind of bike the list promises, each tyre's size and roll-out as a
// table gives them: the roll-outs stay within 5 % of pi x (bead seat + 2 x
// width), which catches a digit typed wrong; the ones computed are that
// product rounded.
TEST(TyreList, EveryKindOfBikeWithPlausibleRollouts) {
  const auto list = tyreList();
  EXPECT_GE(list.size(), 20u);
  const long double pi = 4 * std::atan(1.0L);
  int computed = 0;
  for (const Tyre& t : list) {
    SCOPED_TRACE(std::string(t.etrto));
    const std::string size(t.etrto);
    const int width = std::stoi(size.substr(0, size.find('-'))), seat = std::stoi(size.substr(size.find('-') + 1));
    const long double formula = pi * (seat + 2 * width);
    EXPECT_LT(std::fabs(t.circumference - formula) / formula, 0.05L);
    if (t.computed) {
      ++computed;
      EXPECT_EQ(t.circumference, std::lround(formula));
    }
    EXPECT_EQ(tyreListLine(t).size(), 34u);
  }
  EXPECT_EQ(computed, 4);
  for (const char* etrto : {"23-622", "32-622", "35-622", "47-622", "40-584", "65-584", "50-622", "66-622", "47-559",
                            "54-559", "47-406", "35-349", "47-305"})
    EXPECT_NE(findTyre(etrto), nullptr) << etrto;
  EXPECT_EQ(findTyre("25-622")->circumference, 2105);
  EXPECT_EQ(tyreListLine(*findTyre("25-622")), "25-622  Rennrad 700x25C   2105 mm ");
  EXPECT_EQ(tyreListLine(*findTyre("65-584")), "65-584  650B 27.5x2.60    2243 mm*");
}

// The size typed before a point: 28 is 700C, 27 is 27.5" (650B), 29 the
// 29er, 24 the nearest size 26; nothing typed opens at the measured roll-out.
TEST(TyreList, OpensAtTheTypedSize) {
  const auto at = [](int inches) { return std::string(tyreList()[listLineFor(inches) - 1].etrto); };
  EXPECT_EQ(at(28), "23-622");
  EXPECT_EQ(at(27), "40-584");
  EXPECT_EQ(at(29), "50-622");
  EXPECT_EQ(at(26), "40-559");
  EXPECT_EQ(at(24), "40-559");
  EXPECT_EQ(at(16), "35-349");
  EXPECT_EQ(listLineFor(0), 0u);
}

TEST(TyreList, LineUnderTheForm) {
  GearSet set;
  EXPECT_EQ(wheelLine(set), "");
  setWheel(set, 2105, "25-622");
  EXPECT_EQ(wheelLine(set), "Reifen: 25-622 Rennrad 700x25C, Abrollumfang 2105 mm");
  setWheel(set, 2110, "");
  EXPECT_EQ(wheelLine(set), "Rad: gemessener Abrollumfang 2110 mm");
  EXPECT_EQ(set.wheelsize, 26);
}

TEST(Crank, WrittenAndRead) {
  EXPECT_EQ(crankText(1725), "172.5");
  EXPECT_EQ(crankText(1700), "170");
  EXPECT_EQ(crankFromText(" 172,5 "), 1725);
  EXPECT_EQ(crankFromText("170"), 1700);
  EXPECT_EQ(crankFromText("165.0"), 1650);
  for (const char* bad : {"", "17x", "172.", "172.55", "1725.5", ".5", "-170"})
    EXPECT_EQ(crankFromText(bad), std::nullopt) << bad;
}

}  // namespace
}  // namespace zk
