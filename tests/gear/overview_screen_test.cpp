// The overview of all gears on the screen (F7 on the table screen) and on
// paper after the gear tables.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "forms/texts.h"
#include "gear/gearrun.h"
#include "platform/cp437.h"

namespace zk {
namespace {

struct GearOverviewScreen : test::GearRun {
  // The road bike typed in, then one key on the table screen.
  std::string road() const { return test::typed(28, 90, test::roadRings, test::roadCassette) + " "; }
  std::string overviewStatus() const {
    return cp437::toUtf8(" F1-Hilfe  F10-PrgAbbruch  Blättern:PgUp/PgDn  Rollen:Cursor-Tasten  Zurück:ESC"_cp) + " ";
  }
};

TEST_F(GearOverviewScreen, PageOneIsTheMatrix) {
  EXPECT_FALSE(run(road() + "{F7}"));
  EXPECT_EQ(row(25), overviewStatus());
  EXPECT_EQ(at(3, 30, 23), " Übersicht aller Gänge ");
  EXPECT_EQ(at(24, 34, 15), " Seite 1 von 2 ");
  EXPECT_EQ(attr(10, 10), 0x1F);
  test::expectGolden("gear/overview_2x12_page1.txt", screen());
}

// Page 2 holds 33 lines: the first 20 are shown, Down moves them by one
// under the heading and the column head (rows 4-7), which stay.
TEST_F(GearOverviewScreen, PageTwoIsTheSortedListAndScrolls) {
  EXPECT_FALSE(run(road() + "{F7}{PgDn}"));
  EXPECT_EQ(at(24, 34, 15), " Seite 2 von 2 ");
  EXPECT_EQ(at(24, 59, 20), " Zeilen 1-20 von 33 ");
  test::expectGolden("gear/overview_2x12_page2.txt", screen());
  const std::string head = row(4) + row(5) + row(6) + row(7), row9 = row(9), row10 = row(10);
  EXPECT_FALSE(run(road() + "{F7}{PgDn}{Down}"));
  EXPECT_EQ(row(4) + row(5) + row(6) + row(7), head);
  EXPECT_EQ(row(8), row9);
  EXPECT_EQ(row(9), row10);
  EXPECT_EQ(at(24, 59, 20), " Zeilen 6-21 von 33 ");
  // The last line shown is the end of the page; Down does no more.
  EXPECT_FALSE(run(road() + "{F7}{PgDn}" + test::times(20, "{Down}")));
  EXPECT_EQ(at(24, 58, 21), " Zeilen 18-33 von 33 ");
  EXPECT_EQ(row(4) + row(5) + row(6) + row(7), head);
  EXPECT_NE(row(8).find("   14     34      13"), std::string::npos);
  EXPECT_NE(row(20).find("Abstand    = zum nächsten Gang in Prozent der Entfaltung"), std::string::npos);
  EXPECT_NE(row(23).find("kleinstes Blatt mit den zwei kleinsten Ritzeln"), std::string::npos);
  // PgUp goes back to page 1 as it was.
  EXPECT_FALSE(run(road() + "{F7}{PgDn}{Down}{PgUp}"));
  EXPECT_EQ(at(24, 34, 15), " Seite 1 von 2 ");
  EXPECT_NE(row(4).find("Entfaltung, Übersetzung"), std::string::npos);
}

TEST_F(GearOverviewScreen, EscGoesBackToTheTableAsItWas) {
  EXPECT_FALSE(run(road() + "{Right}{Down}"));
  const Screen before = kit.screen;
  test::TempDir other;
  HeadlessHost host2(other.path);
  Kit kit2(host2);
  host2.keys(road() + "{Right}{Down}{F7}{PgDn}{Down}{Esc}");
  int16_t on = 0;
  EXPECT_FALSE(test::runWithKit(host2, kit2, [&] { gearcalc(kit2, on); }));
  EXPECT_EQ(test::screenText(kit2.screen), test::screenText(before));
  EXPECT_EQ(test::screenAttrs(kit2.screen), test::screenAttrs(before));
  EXPECT_EQ(kit2.windowcount, 1);  // the input block only
}

TEST_F(GearOverviewScreen, F1ShowsTheHelpOnShiftingThenTheOverviewAgain) {
  std::filesystem::copy_file(std::string(ZIRKANO_BINARY_DIR) + "/help/zikhilf.hlp", dir.path / "zikhilf.hlp");
  EXPECT_FALSE(run(road() + "{F7}{F1}"));
  EXPECT_NE(screen().find("F7"), std::string::npos);
  EXPECT_NE(screen().find("Übersicht aller Gänge"), std::string::npos);
  EXPECT_EQ(host.beeps, 1);
  EXPECT_FALSE(run(road() + "{F7}{F1}{Esc}"));
  EXPECT_EQ(row(25), overviewStatus());
  EXPECT_EQ(at(24, 34, 15), " Seite 1 von 2 ");
}

TEST_F(GearOverviewScreen, F10Aborts) { EXPECT_THROW(run(road() + "{F7}{PgDn}{F10}"), Abort); }

TEST_F(GearOverviewScreen, PrintedAfterTheGearTablesWhenOpened) {
  EXPECT_TRUE(run(road() + "{F7}{Esc}{Esc}{Enter}", 1));
  const std::string& bytes = host.capture().bytes;
  test::expectGolden("gear/print_28_2x12_overview.prn", bytes);
  // Two reports in one: the gear tables end with their form feed, the
  // overview follows on a page of its own.
  const auto first = bytes.find("\r\n\x0C\r\n");
  ASSERT_NE(first, std::string::npos);
  EXPECT_EQ(bytes.find("\r\n\r\n\x1B"
                       "E",
                       first),
            first + 5);
  EXPECT_EQ(bytes.rfind("\x0C"), bytes.size() - 3);
  EXPECT_NE(bytes.find(std::string("Übersicht aller Gänge"_cp)), std::string::npos);
}

TEST_F(GearOverviewScreen, NotPrintedWhenNotOpened) {
  EXPECT_TRUE(run(road() + "{Esc}{Enter}", 1));
  const std::string& bytes = host.capture().bytes;
  EXPECT_EQ(bytes.find(std::string("Übersicht"_cp)), std::string::npos);
  EXPECT_EQ(bytes.find("\x0C"), bytes.size() - 3);
}

TEST_F(GearOverviewScreen, TableStatusLineAfterTheOverview) {
  EXPECT_FALSE(run(road() + "{F7}{Esc}"));
  EXPECT_EQ(row(25).substr(0, 79), texts::gearstatus);
}

}  // namespace
}  // namespace zk
