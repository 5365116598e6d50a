// The tyre list of the input block: opened by F8 or by a point typed in the
// wheel field, a tyre or a measured roll-out chosen, and what the form and
// the table screen then show.
#include <gtest/gtest.h>

#include <string>

#include "forms/texts.h"
#include "gear/gearrun.h"
#include "platform/cp437.h"

namespace zk {
namespace {

struct TyreScreen : test::GearRun {
  // The screen row that shows text, 0 when none does.
  int rowOf(const std::string& text) const {
    for (int r = 1; r <= 25; ++r) {
      if (row(r).find(text) != std::string::npos) return r;
    }
    return 0;
  }
  // The tyre list's bar: black on grey.
  bool barOn(const std::string& text) const {
    const int r = rowOf(text);
    for (int c = 1; r > 0 && c <= 80; ++c) {
      if (at(r, c, static_cast<int>(text.size())) == text) return attr(r, c) == 0x70;
    }
    return false;
  }
  std::string wheelLine() const { return at(10, 10, 60); }
};

// "27." typed in the wheel field: the list opens at the first 27.5" tyre.
TEST_F(TyreScreen, PointInTheWheelFieldOpensTheListAtThatSize) {
  EXPECT_FALSE(run("27."));
  EXPECT_NE(screen().find("Reifen nach ETRTO"), std::string::npos);
  EXPECT_TRUE(barOn("40-584  650B 27.5x1.50"));
  EXPECT_NE(screen().find(" 12/31 "), std::string::npos);
  test::expectGolden("gear/tyre_list_27.txt", screen());
}

TEST_F(TyreScreen, CommaToo) {
  EXPECT_FALSE(run("29,"));
  EXPECT_TRUE(barOn("50-622  MTB 29x2.00"));
}

TEST_F(TyreScreen, ChosenTyreFillsTheWheelFieldAndNamesIt) {
  EXPECT_FALSE(run("28.{Down}{Down}{Enter}"));
  EXPECT_EQ(at(6, 35, 2), "27");  // 2136 mm: 26.77 inches
  EXPECT_EQ(wheelLine(), "Reifen: 28-622 Rennrad 700x28C, Abrollumfang 2136 mm        ");
  EXPECT_EQ(attr(10, 10), 0x17);
  EXPECT_EQ(kit.screen.cursorRow, 7);  // on to the chainrings
  EXPECT_EQ(row(25).substr(0, 54), texts::editstatus.substr(0, 54));
  test::expectGolden("gear/form_tyre_line.txt", screen());
}

// 25-622 at 2105 mm, 50/11 at 90 per minute: 9.57 m and 51.7 km/h.
TEST_F(TyreScreen, TableShowsTheTyresFigures) {
  EXPECT_FALSE(run(test::typedOnTyre(28, 1, 90, {50}, {11}) + " "));
  EXPECT_EQ(at(20, 30, 5), " 9.57");
  EXPECT_EQ(at(22, 45, 5), " 51.7");
  EXPECT_EQ(wheelLine().substr(0, 52), "Reifen: 25-622 Rennrad 700x25C, Abrollumfang 2105 mm");
}

// ESC in the list: the inches typed stay, the form goes on in the wheel
// field; 27 inches, 52/13: 2.54 x 27 x pi / 100 x 4 = 8.618 m.
TEST_F(TyreScreen, EscInTheListKeepsTheTypedInches) {
  EXPECT_FALSE(run("27.{Esc}"));
  EXPECT_EQ(kit.screen.cursorRow, 6);
  EXPECT_EQ(kit.windowcount, 1);
  EXPECT_FALSE(run("27.{Esc}{Enter}" + test::typedCounts(90, {52}, {13}) + test::typedTeeth({52}, {13}) + " "));
  EXPECT_EQ(at(20, 30, 5), " 8.62");
  EXPECT_EQ(row(10), row(12));
}

// Another size typed over the tyre's nearest inch: whole inches again, the
// line under the form goes; 28 inches, 52/13 is 8.94 m.
TEST_F(TyreScreen, AnotherSizeTypedOverTheTyreIsInchesAgain) {
  EXPECT_FALSE(run("28.{Down}{Down}{Enter}{Up}28{Enter}" + test::typedCounts(90, {52}, {13}) +
                   test::typedTeeth({52}, {13}) + " "));
  EXPECT_EQ(at(20, 30, 5), " 8.94");
  EXPECT_EQ(at(22, 45, 5), " 48.3");
  EXPECT_EQ(row(10), row(12));
}

// The first line takes a measured roll-out: outside 1000-2500 mm, or not a
// number, it is refused with a notice and asked again.
TEST_F(TyreScreen, MeasuredRolloutOutsideIsAskedAgain) {
  EXPECT_FALSE(run("{F8}{Enter}999{Enter}"));
  EXPECT_NE(screen().find("Den Abrollumfang bitte in mm"), std::string::npos);
  EXPECT_NE(screen().find("angeben: 1000 bis 2500"), std::string::npos);
  const int beeps = host.beeps;
  EXPECT_FALSE(run("{F8}{Enter}999{Enter}x2501{Enter}x21a0{Enter}x"));
  EXPECT_NE(screen().find("Umfang in mm"), std::string::npos);
  EXPECT_EQ(host.beeps - beeps, 3);
  EXPECT_FALSE(run("{F8}{Enter}999{Enter}x2110{Enter}"));
  EXPECT_EQ(at(6, 35, 2), "26");  // 2110 mm: 26.44 inches
  EXPECT_EQ(wheelLine().substr(0, 36), "Rad: gemessener Abrollumfang 2110 mm");
  EXPECT_FALSE(run("{F8}{Enter}1000{Enter}"));
  EXPECT_EQ(at(6, 35, 2), "13");
}

// F8, or a point in the wheel field, opens the list at the wheel's tyre
// while the field shows it, else at the size in the wheel field, or at the
// measured roll-out when the field is empty; ESC changes nothing.
TEST_F(TyreScreen, F8OpensWhereTheWheelIs) {
  EXPECT_FALSE(run("28.{Down}{Down}{Enter}{F8}"));
  EXPECT_TRUE(barOn("28-622  Rennrad 700x28C"));
  EXPECT_FALSE(run("28.{Down}{Down}{Enter}{Up}."));
  EXPECT_TRUE(barOn("28-622  Rennrad 700x28C"));
  EXPECT_FALSE(run("28.{Down}{Down}{Enter}{Up}29."));
  EXPECT_TRUE(barOn("50-622  MTB 29x2.00"));
  EXPECT_FALSE(run("26{F8}"));
  EXPECT_TRUE(barOn("40-559  Touren 26x1.50"));
  EXPECT_FALSE(run("{Down}{Down}{Down}{F8}"));
  EXPECT_TRUE(barOn("Umfang in mm eingeben"));
  EXPECT_FALSE(run("{Down}{Down}{Down}{F8}{Esc}"));
  EXPECT_EQ(kit.screen.cursorRow, 6);
  EXPECT_EQ(kit.screen.cursorCol, 65);
  EXPECT_EQ(row(10), row(12));
}

// The list scrolls under the bar to its last tyre and back to the first line.
TEST_F(TyreScreen, ListScrolls) {
  EXPECT_FALSE(run("{F8}{End}"));
  EXPECT_TRUE(barOn("54-305  Kinderrad 16x2.00"));
  EXPECT_NE(screen().find(" 31/31 "), std::string::npos);
  EXPECT_EQ(rowOf("Umfang in mm eingeben"), 0);
  EXPECT_FALSE(run("{F8}{End}{PgUp}{PgUp}{Home}"));
  EXPECT_TRUE(barOn("Umfang in mm eingeben"));
}

TEST_F(TyreScreen, F10InTheListAborts) { EXPECT_THROW(run("{F8}{Down}{F10}"), Abort); }

}  // namespace
}  // namespace zk
