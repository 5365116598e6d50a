// The overview of a bike whose wheel is known by its roll-out: the gear
// inches, the gain ratio with the crank length (F8), the speeds at cadences
// 60-120; and the comparison with a saved bike (F9), on the screen and on
// paper.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "forms/texts.h"
#include "gear/gearrun.h"
#include "gear/overview.h"
#include "gear/tyres.h"
#include "platform/cp437.h"

namespace zk {
namespace {

const std::string gravelRecord =
    "\"Gravelrad\",\"28\",\"0\",\"\",\"85\",\"175\",\"40\",\"9 10 11 12 13 14 16 18 20 23 26 30 36\"\r\n";

struct TyreOverview : test::GearRun {
  // The road bike on 28-622 (2136 mm) at 90 per minute, one key on the
  // table screen.
  std::string road() const { return test::typedOnTyre(28, 2, 90, test::roadRings, test::roadCassette) + " "; }
  std::string overviewStatus() const { return cp437::toUtf8(texts::overviewStatus) + " "; }
};

// Page 1: 11 teeth, 2136 mm: 50/11 is 9.71 m, 4.55, 26.768 x 4.545 = 121.7
// inches, 52.4 km/h; 34/11 is 6.60 m, 3.09, 82.7 inches, 35.7 km/h.
TEST_F(TyreOverview, PageOneGainsTheGearInches) {
  EXPECT_FALSE(run(road() + "{F7}"));
  EXPECT_EQ(row(25), overviewStatus());
  EXPECT_EQ(at(24, 34, 15), " Seite 1 von 3 ");
  EXPECT_NE(row(7).find("Entf. Übers.   Zoll   km/h  Entf. Übers.   Zoll   km/h"), std::string::npos);
  EXPECT_NE(row(9).find("11   9.71   4.55  121.7   52.4   6.60   3.09   82.7   35.7    9.1"), std::string::npos);
  test::expectGolden("gear/overview_tyre_page1.txt", screen());
}

// Page 2: gain ratio = 2136 / (2 pi) / 172.5 x C / S = 1.970753 x C / S:
// 34/30 gives 2.23.
TEST_F(TyreOverview, PageTwoGainsTheGainRatio) {
  EXPECT_FALSE(run(road() + "{F7}{PgDn}"));
  EXPECT_EQ(at(24, 34, 15), " Seite 2 von 3 ");
  EXPECT_NE(row(4).find("Alle Gänge nach der Entfaltung, vom leichtesten an; Kurbel 172.5 mm"), std::string::npos);
  EXPECT_NE(row(8).find("   1    34     30   2.42   1.13  2.23   13.1    11.1"), std::string::npos);
  test::expectGolden("gear/overview_tyre_page2.txt", screen());
}

// Page 3: 34/30 is 2.4208 m; at 60 per minute 8.7 km/h, at 120 17.4.
TEST_F(TyreOverview, PageThreeHasTheCadences) {
  EXPECT_FALSE(run(road() + "{F7}{PgDn}{PgDn}"));
  EXPECT_EQ(at(24, 34, 15), " Seite 3 von 3 ");
  EXPECT_NE(row(8).find("   1     34      30    8.7   10.2   11.6   13.1   14.5   16.0   17.4"), std::string::npos);
  test::expectGolden("gear/overview_tyre_page3.txt", screen());
  EXPECT_FALSE(run(road() + "{F7}{PgDn}{PgDn}{PgDn}{PgUp}"));
  EXPECT_EQ(at(24, 34, 15), " Seite 2 von 3 ");
}

// F8: 170 mm gives 339.955 / 170 x 34/30 = 2.27; outside 150-185 mm the
// box comes again; the bike is saved with the length set here.
TEST_F(TyreOverview, CrankLengthOnTheOverview) {
  EXPECT_FALSE(run(road() + "{F7}{PgDn}{F8}170{Enter}"));
  EXPECT_NE(row(4).find("Kurbel 170 mm"), std::string::npos);
  EXPECT_NE(row(8).find("   1    34     30   2.42   1.13  2.27"), std::string::npos);
  EXPECT_FALSE(run(road() + "{F7}{PgDn}{F8}190{Enter}"));
  EXPECT_NE(screen().find("Die Kurbellänge bitte in mm"), std::string::npos);
  EXPECT_NE(screen().find("angeben: 150 bis 185"), std::string::npos);
  EXPECT_FALSE(run(road() + "{F7}{PgDn}{F8}149.9{Enter}x185{Enter}"));
  EXPECT_NE(row(4).find("Kurbel 185 mm"), std::string::npos);
  EXPECT_FALSE(run(road() + "{F7}{PgDn}{F8}165,5{Enter}{F8}{Esc}"));
  EXPECT_NE(row(4).find("Kurbel 165.5 mm"), std::string::npos);
  EXPECT_TRUE(run(road() + "{F7}{F8}170{Enter}{Esc}{F9}Rennrad{Enter}x{Esc}"));
  EXPECT_NE(dir.read("ZIRKANO.RAD").find("\"90\",\"170\",\"50 34\""), std::string::npos);
}

// In whole inches there is no gain ratio; F8 says how to get one.
TEST_F(TyreOverview, WholeInchesKeepTwoPagesAndTellAboutTheCrank) {
  EXPECT_FALSE(run(test::typed(28, 90, test::roadRings, test::roadCassette) + " {F7}{PgDn}{PgDn}"));
  EXPECT_EQ(at(24, 34, 15), " Seite 2 von 2 ");
  EXPECT_FALSE(run(test::typed(28, 90, test::roadRings, test::roadCassette) + " {F7}{F8}"));
  EXPECT_NE(screen().find("Die Kurbellänge zählt nur für die"), std::string::npos);
  EXPECT_FALSE(run(test::typed(28, 90, test::roadRings, test::roadCassette) + " {F7}{F8}x"));
  EXPECT_EQ(at(24, 34, 15), " Seite 1 von 2 ");
}

// F9: the saved gravel bike beside the road bike, the lightest gears
// first. 34/30 on 2136 mm is 2.4208 m, 40/36 on 28 inches 2.4825 m: 2.5 %
// apart, reachable. 34/27 is 2.6898 m; the gravel bike's nearest are 2.4825
// and 40/30 = 2.9790 m, 7.7 % and 10.8 % away: marked. 40/30 itself has the
// road bike's 34/24 = 3.0260 m 1.6 % away: not marked.
TEST_F(TyreOverview, ComparedWithASavedBike) {
  dir.write("ZIRKANO.RAD", gravelRecord);
  EXPECT_FALSE(run(road() + "{F7}{F9}"));
  EXPECT_NE(screen().find("Vergleichen mit"), std::string::npos);
  EXPECT_NE(screen().find("Gravelrad             28 Zoll   1x13  40  9-36"), std::string::npos);
  EXPECT_FALSE(run(road() + "{F7}{F9}{Enter}"));
  EXPECT_EQ(at(24, 34, 15), " Seite 4 von 4 ");
  EXPECT_NE(row(8).find("  Nr.  Blatt Ritzel  Entf.         Blatt Ritzel  Entf."), std::string::npos);
  EXPECT_NE(row(10).find("   1     34     30   2.42            40     36   2.48"), std::string::npos);
  const std::string second = row(11);
  EXPECT_NE(second.find("   2     34     27   2.69  *         40     30   2.98"), std::string::npos);
  EXPECT_EQ(second.find('*'), second.rfind('*'));
  test::expectGolden("gear/overview_compare.txt", screen());
  // ESC back to the table and F7 again: the comparison is still there.
  EXPECT_FALSE(run(road() + "{F7}{F9}{Enter}{Esc}{F7}{PgDn}{PgDn}{PgDn}"));
  EXPECT_EQ(at(24, 34, 15), " Seite 4 von 4 ");
}

TEST_F(TyreOverview, NoBikeToCompareWith) {
  EXPECT_FALSE(run(road() + "{F7}{F9}"));
  EXPECT_NE(screen().find("Noch kein Rad gespeichert."), std::string::npos);
  EXPECT_FALSE(run(road() + "{F7}{F9}x"));
  EXPECT_EQ(at(24, 34, 15), " Seite 1 von 3 ");
}

// A development within 3 % of the other bike's, either way, is reachable.
TEST(Comparison, WithinThreePercent) {
  const auto gears = [](std::vector<float> ds) {
    std::vector<RankedGear> out;
    for (float d : ds) out.push_back({1, 1, d});
    return out;
  };
  EXPECT_TRUE(reachable(100, gears({97})));
  EXPECT_TRUE(reachable(100, gears({50, 103})));
  EXPECT_FALSE(reachable(100, gears({96.9f, 103.1f})));
  EXPECT_FALSE(reachable(100, gears({})));
}

// Printed after the gear tables as it was last shown: the three pages and
// the comparison, the roll-out with the tyre under the wheel size.
TEST_F(TyreOverview, PrintedWithAllItsPages) {
  dir.write("ZIRKANO.RAD", gravelRecord);
  EXPECT_TRUE(run(road() + "{F7}{F9}{Enter}{Esc}{Esc}{Enter}", 1));
  const std::string& bytes = host.capture().bytes;
  test::expectGolden("gear/print_tyre_2x12_overview.prn", bytes);
  EXPECT_NE(bytes.find(std::string("Radgröße in Zoll     :  27 \r\n"_cp) +
                       "         Abrollumfang in mm   :  2136 28-622 Rennrad 700x28C\r\n"),
            std::string::npos);
  for (const char* heading : {"Alle Gänge nach der Entfaltung, vom leichtesten an; Kurbel 172.5 mm",
                              "Geschwindigkeit in km/h bei 60 bis 120 Umdrehungen/Minute",
                              "Vergleich zweier Räder: alle Gänge nach der Entfaltung"})
    EXPECT_NE(bytes.find(cp437::fromUtf8(heading)), std::string::npos) << heading;
}

}  // namespace
}  // namespace zk
