// The table screen for big drivetrains: every chainring and sprocket is
// visible, reachable and shows its own values; small bicycles keep the
// classic places.
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "gear/gearrun.h"
#include "platform/errors.h"
#include "support/cases.h"

namespace zk {
namespace {

struct Drivetrain : test::GearRun {};

using test::times;
using test::typed;

// Development 2.54 * 28 * pi / 100 = 2.2342476 m per unit of C / S; speed at
// 90 per minute = development * 5.4.

// The marker on the last sprocket of a bike: the cells of the table and the
// whole screen.
struct Cell {
  int row, col;
  const char* text;
};
struct LastSprocketCase {
  const char* name;
  test::Teeth rings, sprockets;
  std::vector<Cell> cells;
  const char* golden;
};
void PrintTo(const LastSprocketCase& c, std::ostream* os) { *os << c.name; }

const LastSprocketCase lastSprocketCases[] = {
    {"road bike 2x12",
     test::roadRings,
     test::roadCassette,
     {
         // Sprockets 1-7 on rows 13-19 from column 60, 8-12 on rows 13-17 from 75.
         {19, 59, " 17 "},
         {17, 74, " 30 "},
         {17, 65, "=>"},
         {13, 20, "<="},
         {20, 30, " 3.72"},  // 50/30: 2.2342476 * 1.6666667 = 3.723746
         {22, 45, " 20.1"},  // 3.723746 * 5.4 = 20.10823
     },
     "gear/table_2x12.txt"},
    {"gravel bike 1x13",
     {40},
     test::gravelCassette,
     {
         {18, 74, " 36 "},
         {18, 65, "=>"},
         {20, 30, " 2.48"},  // 40/36: 2.2342476 * 1.1111111 = 2.482497
         {22, 45, " 13.4"},  // 2.482497 * 5.4 = 13.40548
     },
     "gear/table_1x13.txt"},
};

struct LastSprocket : Drivetrain, ::testing::WithParamInterface<LastSprocketCase> {};

TEST_P(LastSprocket, MarkerOnTheLastSprocket) {
  const LastSprocketCase& c = GetParam();
  EXPECT_FALSE(
      run(typed(28, 90, c.rings, c.sprockets) + "{Right}" + times(static_cast<int>(c.sprockets.size()) - 1, "{Down}")));
  for (const Cell& cell : c.cells) {
    EXPECT_EQ(at(cell.row, cell.col, static_cast<int>(std::strlen(cell.text))), cell.text);
  }
  test::expectGolden(c.golden, screen());
}

INSTANTIATE_TEST_SUITE_P(Drivetrain, LastSprocket, ::testing::ValuesIn(lastSprocketCases), test::CaseName());

TEST_F(Drivetrain, TenChainringsWithNothingCovered) {
  EXPECT_FALSE(run(typed(28, 90, {50, 48, 46, 44, 42, 40, 38, 36, 34, 32}, {13, 15}) + times(9, "{Down}")));
  for (int i = 1; i <= 7; ++i) EXPECT_EQ(at(12 + i, 10, 2), std::to_string(52 - 2 * i)) << "chainring " << i;
  for (int i = 8; i <= 10; ++i) EXPECT_EQ(at(5 + i, 25, 2), std::to_string(52 - 2 * i)) << "chainring " << i;
  EXPECT_EQ(at(15, 35, 2), "<=");
  EXPECT_EQ(at(20, 10, 17), "Entfaltung in m :");
  EXPECT_EQ(at(22, 10, 32), "erreichte Geschwindigkeit km/h :");
  EXPECT_EQ(at(20, 30, 5), " 5.50");  // 32/13: 2.2342476 * 2.4615385 = 5.499686
  test::expectGolden("gear/table_10rings.txt", screen());
}

// Every tooth field is where the user types: the 13th sprocket's field is
// open in the second column when the keys run out.
TEST_F(Drivetrain, TheThirteenthSprocketIsEditedInTheSecondColumn) {
  std::string keys = typed(28, 90, {40}, test::gravelCassette);
  keys.resize(keys.rfind("36{Enter}"));
  EXPECT_FALSE(run(keys + "3"));
  EXPECT_EQ(at(18, 75, 2), "3 ");
  EXPECT_EQ(attr(18, 75), 0x20);
  EXPECT_EQ(at(17, 75, 2), "30");
}

// F4 three times on sprocket 12 (30 teeth): 29, 28, then 27 would equal
// sprocket 11 and becomes 28.
TEST_F(Drivetrain, ToothStepsOnALateSprocket) {
  EXPECT_FALSE(
      run(typed(28, 90, test::roadRings, test::roadCassette) + "{Right}" + times(11, "{Down}") + "{F4}{F4}{F4}"));
  EXPECT_EQ(at(17, 74, 4), " 28 ");
  EXPECT_EQ(at(20, 30, 5), " 3.99");  // 50/28: 2.2342476 * 1.7857143 = 3.989728
}

// Up and Down walk the whole list; Down stops at the last sprocket.
TEST_F(Drivetrain, TheMarkerWalksIntoTheSecondColumnAndBack) {
  EXPECT_FALSE(run(typed(28, 90, test::roadRings, test::roadCassette) + "{Right}" + times(7, "{Down}")));
  EXPECT_EQ(at(13, 65, 2), "=>");  // sprocket 8
  EXPECT_EQ(at(19, 50, 2), "  ");
  EXPECT_FALSE(run(typed(28, 90, test::roadRings, test::roadCassette) + "{Right}" + times(7, "{Down}") + "{Up}"));
  EXPECT_EQ(at(19, 50, 2), "=>");  // sprocket 7
  EXPECT_EQ(at(13, 65, 2), "  ");
  EXPECT_FALSE(run(typed(28, 90, test::roadRings, test::roadCassette) + "{Right}" + times(15, "{Down}")));
  EXPECT_EQ(at(17, 65, 2), "=>");
}

// The classic places stay up to three chainrings and eight sprockets; one
// chainring more folds the sprockets as well.
TEST_F(Drivetrain, ClassicPlacesUpToThreeByEight) {
  const test::Teeth eight = {11, 12, 13, 14, 15, 17, 19, 21};
  EXPECT_FALSE(run(typed(28, 90, {48, 38, 28}, eight) + "{Right}" + times(7, "{Down}")));
  EXPECT_EQ(at(20, 59, 4), " 21 ");
  EXPECT_EQ(at(20, 50, 2), "=>");
  EXPECT_EQ(at(20, 10, 17), "Entfaltung in m :");
  EXPECT_FALSE(run(typed(28, 90, {48, 38, 28, 24}, eight) + "{Right}" + times(7, "{Down}")));
  EXPECT_EQ(at(13, 74, 4), " 21 ");
  EXPECT_EQ(at(13, 65, 2), "=>");
}

TEST_F(Drivetrain, FourteenSprocketsIsAnIndexError) {
  test::Teeth fourteen = test::gravelCassette;
  fourteen.push_back(40);
  EXPECT_RUNTIME_ERROR(err::subscript, run(typed(28, 90, {40}, fourteen)));
}

TEST_F(Drivetrain, ThirteenSprocketsArePrinted) {
  EXPECT_TRUE(run(typed(28, 90, {40}, test::gravelCassette) + "{Esc}{Enter}", 1));
  const std::string& bytes = host.capture().bytes;
  // Both tables end with the 36 row: 2.482497 m rounds to 2.48, 13.40548 km/h.
  EXPECT_NE(bytes.find("\r\n          36      2.48 \r\n"), std::string::npos);
  EXPECT_NE(bytes.find("\r\n          36      13.4\r\n"), std::string::npos);
  EXPECT_EQ(bytes.find("\x0C"), bytes.size() - 3);  // one report, no overview
}

}  // namespace
}  // namespace zk
