// A folder of 250 data files driven from the main menu, as a user meets it:
// the file list pages through every name and "Datei laden" reaches them all.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "support/program_fixture.h"

namespace zk {
namespace {

struct BusyFolder : test::ProgramFixture {
  void SetUp() override {
    char buf[16];
    for (int i = 1; i <= 250; ++i) {
      std::snprintf(buf, sizeof buf, "f%03d.tou", i);
      dir.write(buf, "x");
    }
  }
  static std::string times(int n, const std::string& keys) {
    std::string s;
    for (int i = 0; i < n; ++i) s += keys;
    return s;
  }
};

TEST_F(BusyFolder, ShowFilesPagesOnToTheLastName) {
  // Fifteen full pages, each left with a key: the sixteenth holds the rest.
  auto r = run(" efA{Enter}" + times(15, "x"));
  ASSERT_TRUE(r.keysRanOut);
  EXPECT_TRUE(shows(r, "F241    .TOU")) << r.screenAtStop;
  EXPECT_TRUE(shows(r, "F250    .TOU")) << r.screenAtStop;
  EXPECT_FALSE(shows(r, "F240    .TOU")) << r.screenAtStop;
  EXPECT_TRUE(shows(r, "Bitte eine Taste drücken")) << r.screenAtStop;
  EXPECT_FALSE(shows(r, "F E H L E R")) << r.screenAtStop;
}

TEST_F(BusyFolder, LoadPicksTheTwoHundredThirtiethName) {
  // Tours, then "Datei laden": no on pages 1-14; on page 15 (names 225-240)
  // the marker goes to the second column's second row.
  auto r =
      run(" are"
          "efl" +
          times(14, "{Esc}") + "{Enter}{Right}{Down}{Enter}x");
  ASSERT_TRUE(r.keysRanOut);
  EXPECT_EQ(st.fileloaded, 1);
  EXPECT_EQ(st.loadedfile, "F230    .TOU");
  EXPECT_FALSE(shows(r, "F E H L E R")) << r.screenAtStop;
}

}  // namespace
}  // namespace zk
