// The figures of the overview of all gears, worked out by hand for a road
// bike (2 x 12) and a gravel bike (1 x 13).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "gear/bikes.h"
#include "gear/overview.h"
#include "platform/cp437.h"
#include "platform/errors.h"
#include "platform/numbers.h"
#include "platform/text.h"
#include "support/harness.h"

namespace zk {
namespace {

std::string shown(double v, const char* pic) { return std::string(trimBlanks(picture(v, pic))); }

// A gear of the sorted list: chainring and sprocket teeth, the ratio, the
// step to the next gear, the marks.
struct Ranked {
  int ring, sprocket;
  const char* ratio;
  const char* gap;
  bool overlaps, crossChain;
};

// The development is a constant times C / S, so the order and the steps
// between gears follow from the tooth ratios alone. The step from gear a to
// the next gear b is (Cb / Sb) / (Ca / Sa) - 1 = Cb * Sa / (Ca * Sb) - 1.
// Overlap: a step below 3 % marks both gears. Cross-chain: 50 on 30 and 27,
// 34 on 11 and 12.
const Ranked roadRanked[] = {
    {34, 30, "1.13", "11.1", false, false},  // 34/30 = 1.1333; 30/27 = 1.1111
    {34, 27, "1.26", "12.5", false, false},  // 34/27 = 1.2593; 27/24 = 1.125
    {34, 24, "1.42", "14.3", false, false},  // 34/24 = 1.4167; 24/21 = 1.142857
    {34, 21, "1.62", "2.9", true, false},    // 34/21 = 1.6190; 50*21 / (34*30) = 1050/1020 = 1.029412
    {50, 30, "1.67", "7.4", true, true},     // 50/30 = 1.6667; 34*30 / (50*19) = 1020/950 = 1.073684
    {34, 19, "1.79", "3.5", false, false},   // 34/19 = 1.7895; 50*19 / (34*27) = 950/918 = 1.034858
    {50, 27, "1.85", "8.0", false, true},    // 50/27 = 1.8519; 34*27 / (50*17) = 918/850 = 1.08
    {34, 17, "2.00", "4.2", false, false},   // 34/17 = 2; 50*17 / (34*24) = 850/816 = 1.041667
    {50, 24, "2.08", "2.0", true, false},    // 50/24 = 2.0833; 34*24 / (50*16) = 816/800 = 1.02
    {34, 16, "2.13", "6.7", true, false},    // 34/16 = 2.125, an exact half, up; 16/15 = 1.066667
    {34, 15, "2.27", "5.0", false, false},   // 34/15 = 2.2667; 50*15 / (34*21) = 750/714 = 1.050420
    {50, 21, "2.38", "2.0", true, false},    // 50/21 = 2.3810; 34*21 / (50*14) = 714/700 = 1.02
    {34, 14, "2.43", "7.7", true, false},    // 34/14 = 2.4286; 14/13 = 1.076923
    {34, 13, "2.62", "0.6", true, false},    // 34/13 = 2.6154; 50*13 / (34*19) = 650/646 = 1.006192
    {50, 19, "2.63", "7.7", true, false},    // 50/19 = 2.6316; 34*19 / (50*12) = 646/600 = 1.076667
    {34, 12, "2.83", "3.8", false, true},    // 34/12 = 2.8333; 50*12 / (34*17) = 600/578 = 1.038062
    {50, 17, "2.94", "5.1", false, false},   // 50/17 = 2.9412; 34*17 / (50*11) = 578/550 = 1.050909
    {34, 11, "3.09", "1.1", true, true},     // 34/11 = 3.0909; 50*11 / (34*16) = 550/544 = 1.011029
    {50, 16, "3.13", "6.7", true, false},    // 50/16 = 3.125, an exact half, up; 16/15
    {50, 15, "3.33", "7.1", false, false},   // 50/15 = 3.3333; 15/14 = 1.071429
    {50, 14, "3.57", "7.7", false, false},   // 50/14 = 3.5714; 14/13 = 1.076923
    {50, 13, "3.85", "8.3", false, false},   // 50/13 = 3.8462; 13/12 = 1.083333
    {50, 12, "4.17", "9.1", false, false},   // 50/12 = 4.1667; 12/11 = 1.090909
    {50, 11, "4.55", "", false, false},      // 50/11 = 4.5455; the hardest gear has no step
};

// One chainring: the order is the cassette's backwards, every step is a
// sprocket step (at least 7.7 %), nothing overlaps and nothing is
// cross-chained.
const Ranked gravelRanked[] = {
    {40, 36, "1.11", "20.0", false, false},  // 40/36 = 1.1111; 36/30 = 1.2
    {40, 30, "1.33", "15.4", false, false},  // 40/30 = 1.3333; 30/26 = 1.153846
    {40, 26, "1.54", "13.0", false, false},  // 40/26 = 1.5385; 26/23 = 1.130435
    {40, 23, "1.74", "15.0", false, false},  // 40/23 = 1.7391; 23/20 = 1.15
    {40, 20, "2.00", "11.1", false, false},  // 40/20 = 2; 20/18 = 1.1111
    {40, 18, "2.22", "12.5", false, false},  // 40/18 = 2.2222; 18/16 = 1.125
    {40, 16, "2.50", "14.3", false, false},  // 40/16 = 2.5; 16/14 = 1.142857
    {40, 14, "2.86", "7.7", false, false},   // 40/14 = 2.8571; 14/13 = 1.076923
    {40, 13, "3.08", "8.3", false, false},   // 40/13 = 3.0769; 13/12 = 1.083333
    {40, 12, "3.33", "9.1", false, false},   // 40/12 = 3.3333; 12/11 = 1.090909
    {40, 11, "3.64", "10.0", false, false},  // 40/11 = 3.6364; 11/10 = 1.1
    {40, 10, "4.00", "11.1", false, false},  // 40/10 = 4; 10/9 = 1.1111
    {40, 9, "4.44", "", false, false},       // 40/9 = 4.4444
};

void expectRanked(const GearSet& set, const std::vector<Ranked>& want) {
  const auto gears = rankGears(set);
  ASSERT_EQ(gears.size(), want.size());
  for (std::size_t k = 0; k < gears.size(); ++k) {
    const Ranked& w = want[k];
    SCOPED_TRACE(testing::Message() << "gear " << k + 1 << ": " << w.ring << "/" << w.sprocket);
    const int16_t c = set.ringteeth[static_cast<std::size_t>(gears[k].ring)];
    const int16_t s = set.sprocketteeth[static_cast<std::size_t>(gears[k].sprocket)];
    EXPECT_EQ(c, w.ring);
    EXPECT_EQ(s, w.sprocket);
    EXPECT_EQ(shown(gearRatio(c, s), "##.##"), w.ratio);
    EXPECT_EQ(k + 1 < gears.size() ? shown(gearGap(gears[k], gears[k + 1]), "###.#") : "", w.gap);
    EXPECT_EQ(gears[k].overlaps, w.overlaps);
    EXPECT_EQ(gears[k].crossChain, w.crossChain);
  }
}

TEST(GearOverview, RoadBikeGearsInOrderWithOverlapsAndCrossChain) {
  expectRanked(test::bike(28, 90, test::roadRings, test::roadCassette), {std::begin(roadRanked), std::end(roadRanked)});
}

TEST(GearOverview, GravelBikeGearsInOrderWithoutMarks) {
  expectRanked(test::bike(28, 90, {40}, test::gravelCassette), {std::begin(gravelRanked), std::end(gravelRanked)});
}

// Step to the next sprocket: (S(j+1) - S(j)) / S(j) * 100.
TEST(GearOverview, SprocketStepsByHand) {
  struct Steps {
    test::Teeth cassette;
    std::vector<const char*> percent;
  };
  const Steps cases[] = {
      // 1/11 = 9.09, 1/12 = 8.33, 1/13 = 7.69, 1/14 = 7.14, 1/15 = 6.67, 1/16 = 6.25 (an exact half, up),
      // 2/17 = 11.76, 2/19 = 10.53, 3/21 = 14.29, 3/24 = 12.5, 3/27 = 11.11
      {test::roadCassette, {"9.1", "8.3", "7.7", "7.1", "6.7", "6.3", "11.8", "10.5", "14.3", "12.5", "11.1"}},
      // 1/9 = 11.11, 1/10 = 10, 1/11 = 9.09, 1/12 = 8.33, 1/13 = 7.69, 2/14 = 14.29, 2/16 = 12.5,
      // 2/18 = 11.11, 3/20 = 15, 3/23 = 13.04, 4/26 = 15.38, 6/30 = 20
      {test::gravelCassette,
       {"11.1", "10.0", "9.1", "8.3", "7.7", "14.3", "12.5", "11.1", "15.0", "13.0", "15.4", "20.0"}},
  };
  for (const auto& c : cases) {
    const GearSet set = test::bike(28, 90, {40}, c.cassette);
    ASSERT_EQ(c.percent.size() + 1, c.cassette.size());
    for (std::size_t j = 1; j < c.cassette.size(); ++j) {
      SCOPED_TRACE(testing::Message() << c.cassette[j - 1] << " to " << c.cassette[j]);
      EXPECT_EQ(shown(sprocketStep(set, static_cast<int>(j)), "###.#"), c.percent[j - 1]);
    }
  }
}

// Page 1, sprocket 11 of the road bike at 90 per minute. The development is
// 2.54 * 28 * pi / 100 = 2.2342476 m times C / S, the speed development * 90
// * 60 / 1000 = development * 5.4:
//   50/11: 2.2342476 * 4.5454545 = 10.155671 m, 54.84062 km/h
//   34/11: 2.2342476 * 3.0909091 =  6.905856 m, 37.29162 km/h
TEST(GearOverview, MatrixRowOfTheSmallestSprocket) {
  const auto pages = overviewPages(test::bike(28, 90, test::roadRings, test::roadCassette));
  const auto& lines = pages[0].lines;
  ASSERT_GE(lines.size(), 15u);
  EXPECT_EQ(pages[0].heading, std::string("Entfaltung, Übersetzung und Geschwindigkeit bei 90 Umdrehungen/Minute"_cp));
  EXPECT_EQ(lines[0], "Ritzel    Kettenblatt 50       Kettenblatt 34    Sprung");
  EXPECT_EQ(lines[1], std::string("        Entf. Übers.   km/h  Entf. Übers.   km/h      %"_cp));
  EXPECT_EQ(lines[3], "    11  10.16   4.55   54.8   6.91   3.09   37.3    9.1");
  // The last sprocket has no step.
  EXPECT_EQ(lines[14], "    30   3.72   1.67   20.1   2.53   1.13   13.7");
}

// Page 2 of the road bike: the lightest gear first, the marks at the end.
TEST(GearOverview, RankedRowsCarryTheirMarks) {
  const auto pages = overviewPages(test::bike(28, 90, test::roadRings, test::roadCassette));
  const auto& lines = pages[1].lines;
  ASSERT_GE(lines.size(), 26u);
  // 34/30: 2.2342476 * 1.1333333 = 2.5321473 m, 13.673595 km/h.
  EXPECT_EQ(lines[2], "   1     34      30    2.53    1.13    13.7     11.1");
  EXPECT_EQ(lines[5], std::string("   4     34      21    3.62    1.62    19.5      2.9  überlappt"_cp));
  EXPECT_EQ(lines[6], std::string("   5     50      30    3.72    1.67    20.1      7.4  überlappt Schräglauf"_cp));
  EXPECT_EQ(lines[8], std::string("   7     50      27    4.14    1.85    22.3      8.0            Schräglauf"_cp));
}

TEST(GearOverview, MoreThanThreeChainringsInBandsOfThree) {
  const auto pages = overviewPages(test::bike(28, 90, {52, 42, 32, 22}, {13, 21}));
  const auto& lines = pages[0].lines;
  // Rings 1-3: heading, units, rule, two sprockets; a blank line; ring 4 the same.
  ASSERT_GE(lines.size(), 11u);
  EXPECT_NE(lines[0].find("Kettenblatt 32"), std::string::npos);
  EXPECT_EQ(lines[0].find("Kettenblatt 22"), std::string::npos);
  EXPECT_EQ(lines[5], "");
  EXPECT_EQ(lines[6], "Ritzel    Kettenblatt 22    Sprung");
}

// By tooth counts, not by input order: the triple is typed smallest ring
// first; its middle ring is never cross-chained.
TEST(GearOverview, CrossChainOnlyOnTheOuterRingsOfATriple) {
  const GearSet set = test::bike(28, 90, {30, 39, 50}, {12, 14, 16, 18, 21, 25});
  std::vector<std::pair<int, int>> marked;
  for (const auto& g : rankGears(set)) {
    if (g.crossChain)
      marked.emplace_back(set.ringteeth[static_cast<std::size_t>(g.ring)],
                          set.sprocketteeth[static_cast<std::size_t>(g.sprocket)]);
  }
  std::sort(marked.begin(), marked.end());
  const std::vector<std::pair<int, int>> want = {{30, 12}, {30, 14}, {50, 21}, {50, 25}};
  EXPECT_EQ(marked, want);
}

TEST(GearOverview, ZeroSprocketIsDivisionByZero) {
  EXPECT_RUNTIME_ERROR(err::divisionByZero, overviewPages(test::bike(28, 90, {52}, {13, 0})));
}

}  // namespace
}  // namespace zk
