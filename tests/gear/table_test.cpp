// The table screen: marker, selection, tooth and cadence steps.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "gear/gear.h"
#include "platform/errors.h"
#include "support/harness.h"

namespace zk {
namespace {

class GearTable : public testing::Test {
 protected:
  GearTable() : host(dir.path), kit(host) {}

  void bike(int16_t wheel, int16_t cadence, std::initializer_list<int16_t> rings,
            std::initializer_list<int16_t> sprockets) {
    set = GearSet{};
    set.wheelsize = wheel;
    set.cadence = cadence;
    for (auto t : rings) set.ringteeth[static_cast<std::size_t>(++set.ringcount)] = t;
    for (auto t : sprockets) set.sprocketteeth[static_cast<std::size_t>(++set.sprocketcount)] = t;
  }

  // Runs the table screen on the keys; true when it ended (ESC), false when
  // the keys ran out first.
  bool run(std::string_view keys) {
    host.keys(keys);
    row = 13;
    col = 20;
    return test::runWithKit(host, kit, [&] { geartable(kit, row, col, 13, 50, 20, 1, 30, set); });
  }

  std::string at(int r, int c, int n) const { return test::at(kit.screen, r, c, n); }
  std::string dev() const { return at(20, 30, 5); }
  std::string spd() const { return at(22, 45, 5); }

  test::TempDir dir;
  HeadlessHost host;
  Kit kit;
  GearSet set;
  int row = 13, col = 20;
};

TEST_F(GearTable, FirstKeyShowsValuesOfFirstPair) {
  bike(28, 90, {52}, {13});
  EXPECT_FALSE(run(" "));
  EXPECT_EQ(dev(), " 8.94");
  EXPECT_EQ(spd(), " 48.3");
  EXPECT_EQ(kit.screen.get(20, 31).attr, 0x71);
  EXPECT_EQ(kit.screen.get(22, 46).attr, 0x71);
  EXPECT_EQ(at(13, 20, 2), "<=");
  EXPECT_EQ(kit.screen.get(13, 20).attr, 0x17);
}

TEST_F(GearTable, EscEndsAfterWritingItsPass) {
  bike(28, 90, {52}, {13});
  EXPECT_TRUE(run("{Esc}"));
  EXPECT_EQ(dev(), " 8.94");
  EXPECT_EQ(spd(), " 48.3");
}

TEST_F(GearTable, F5RaisesCadence) {
  bike(28, 90, {52}, {13});
  EXPECT_TRUE(run("{F5}{Esc}"));
  EXPECT_EQ(at(6, 65, 4), " 91 ");
  EXPECT_EQ(spd(), " 48.8");
  EXPECT_EQ(set.cadence, 91);
}

TEST_F(GearTable, CadenceStepsToZeroThenCountsAsEighty) {
  bike(28, 1, {52}, {13});
  EXPECT_FALSE(run("{F6}"));
  EXPECT_EQ(at(6, 65, 3), " 0 ");
  EXPECT_EQ(spd(), " 42.9");  // 8.9372025 m at 80 per minute
  EXPECT_EQ(set.cadence, 80);
  EXPECT_TRUE(run("{F5}{Esc}"));
  EXPECT_EQ(at(6, 65, 4), " 81 ");
}

TEST_F(GearTable, CadenceOverflowIsError6) {
  bike(28, 32767, {52}, {13});
  EXPECT_RUNTIME_ERROR(err::overflow, run("{F5}{Esc}"));
}

TEST_F(GearTable, FirstSprocketAtLeastNine) {
  bike(28, 90, {52}, {8});
  EXPECT_FALSE(run("{Right}"));
  EXPECT_EQ(set.sprocketteeth[1], 9);
  EXPECT_EQ(at(13, 59, 3), " 9 ");
  EXPECT_EQ(at(13, 50, 2), "=>");
}

TEST_F(GearTable, F4StepsOverEqualPredecessor) {
  bike(28, 90, {52}, {12, 14});
  EXPECT_FALSE(run("{Right}{Down}{F4}"));
  EXPECT_EQ(set.sprocketteeth[2], 13);
  EXPECT_EQ(at(14, 59, 4), " 13 ");
  EXPECT_FALSE(run("{Right}{Down}{F4}"));  // 12 would equal sprocket 1
  EXPECT_EQ(set.sprocketteeth[2], 13);
  EXPECT_EQ(set.sprocketteeth[1], 12);
}

TEST_F(GearTable, F3F4InChainringColumnChangeNothing) {
  bike(28, 90, {52, 42}, {13, 21});
  const GearSet before = set;
  EXPECT_TRUE(run("{F3}{Down}{F4}{F3}{Esc}"));
  EXPECT_EQ(set.ringteeth, before.ringteeth);
  EXPECT_EQ(set.sprocketteeth, before.sprocketteeth);
}

TEST_F(GearTable, ChainringMarkerStaysWhenSprocketColumnIsUsed) {
  bike(28, 90, {52, 42}, {13, 21});
  EXPECT_FALSE(run("{Down}{Right}{Down}"));
  EXPECT_EQ(at(14, 20, 2), "<=");
  EXPECT_EQ(at(13, 20, 2), "  ");
  EXPECT_EQ(at(13, 50, 2), "  ");
  EXPECT_EQ(dev(), " 4.47");  // 42 / 21
}

TEST_F(GearTable, FourthChainringShowsItsOwnValues) {
  bike(28, 90, {52, 42, 32, 22}, {13});
  EXPECT_FALSE(run("{Down}{Down}{Down}{Down}"));
  EXPECT_EQ(at(16, 20, 2), "<=");
  EXPECT_EQ(at(15, 20, 2), "  ");
  EXPECT_EQ(dev(), " 3.78");  // 2.54 * 28 * pi / 100 * 22 / 13 = 2.2342476 * 1.6923077 = 3.7810
}

// Sprockets 8 ... 10 stand in a second column from row 13, column 65.
TEST_F(GearTable, TenthSprocketShowsItsOwnValues) {
  bike(28, 90, {52}, {11, 12, 13, 14, 15, 16, 17, 18, 19, 21});
  EXPECT_FALSE(run("{Right}{Down}{Down}{Down}{Down}{Down}{Down}{Down}{Down}{Down}{Down}"));
  EXPECT_EQ(at(15, 65, 2), "=>");
  EXPECT_EQ(dev(), " 5.53");  // 2.2342476 * 52 / 21 = 2.2342476 * 2.4761905 = 5.5324
}

TEST_F(GearTable, ZeroLaterSprocketIsDivisionByZero) {
  bike(28, 90, {52}, {13, 0});
  EXPECT_RUNTIME_ERROR(err::divisionByZero, run("{Right}{Down}{Esc}"));
}

// Moving into the sprocket column from a low chainring row selects the
// sprocket the marker lands on, not a sprocket that does not exist.
TEST_F(GearTable, ColumnChangeSelectsWhereTheMarkerLands) {
  bike(28, 90, {52, 42, 32}, {13});
  EXPECT_FALSE(run("{Down}{Down}{Right}"));
  EXPECT_EQ(at(13, 50, 2), "=>");
  EXPECT_EQ(dev(), " 5.50");  // 32 / 13
  EXPECT_EQ(set.sprocketteeth[2], 0);
  EXPECT_EQ(set.sprocketteeth[3], 0);
}

TEST_F(GearTable, TypedLettersDoNothing) {
  bike(28, 90, {52, 42}, {13, 21});
  EXPECT_TRUE(run("DHP;{Esc}"));  // the codes of F10, Up, Down, F1
  EXPECT_EQ(at(13, 20, 2), "<=");
  EXPECT_EQ(dev(), " 8.94");
}

// A value too wide for its picture is followed by a narrow one: the cells the
// wide one took are blanked, in the screen's normal colours.
TEST_F(GearTable, NarrowValueAfterAWideOneLeavesNothingBehind) {
  bike(99, 300, {99}, {9, 99, 5});
  EXPECT_FALSE(run(" "));  // 99 over 9
  EXPECT_EQ(at(22, 45, 7), "%1564.2");
  EXPECT_EQ(dev(), "86.90");
  EXPECT_FALSE(run("{Right}{Down}"));  // 99 over 99
  EXPECT_EQ(at(20, 30, 7), " 7.90  ");
  EXPECT_EQ(at(22, 45, 7), "142.2  ");
  EXPECT_EQ(kit.screen.get(22, 50).attr, 0x17);
  EXPECT_EQ(kit.screen.get(22, 51).attr, 0x17);
  EXPECT_FALSE(run("{Right}{Down}{Down}"));  // 99 over 5
  EXPECT_EQ(at(20, 30, 7), "%156.42");
  EXPECT_FALSE(run("{Right}{Down}{Down}{Up}"));  // 99 over 99 again
  EXPECT_EQ(at(20, 30, 7), " 7.90  ");
  EXPECT_EQ(kit.screen.get(20, 36).attr, 0x17);
}

TEST_F(GearTable, F10Aborts) {
  bike(28, 90, {52}, {13});
  EXPECT_THROW(run("{F10}"), Abort);
}

}  // namespace
}  // namespace zk
