// Window kit edge cases on the headless host.
#include <gtest/gtest.h>

#include "platform/cp437.h"
#include "screenkit/windows.h"
#include "support/harness.h"

namespace zk {
namespace {

class Windows : public ::testing::Test {
 protected:
  Windows() : kit(host) {
    initscreen(kit);
    initwindows(kit);
    // A background where every cell differs, so any misplaced restore shows.
    for (int r = 1; r <= Screen::rows; ++r) {
      for (int c = 1; c <= Screen::cols; ++c) {
        // The character runs from A to Z along diagonals and the attribute is (r*3+c) mod 256:
        // cell (1,1) gets 'C' with attribute 4, and cell (1,2) gets 'D' with 5.
        kit.screen.put(r, c, static_cast<uint8_t>('A' + (r + c) % 26), static_cast<uint8_t>((r * 3 + c) % 256));
      }
    }
    before = kit.screen.cells();
  }
  bool unchanged() const { return kit.screen.cells() == before; }

  test::TempDir dir;
  HeadlessHost host{dir.path};
  Kit kit;
  std::array<Cell, Screen::size> before{};
};

// Colour 0 leaves the screen untouched, yet still pushes a window with its saved area, so closing
// it wipes out the text printed inside and the count returns to 0.
TEST_F(Windows, ColourZeroDrawsNothingButRestores) {
  openwindow(kit, 5, 10, 6, 20, 0, 1, 2);
  EXPECT_TRUE(unchanged());
  EXPECT_EQ(kit.windowcount, 1);
  printAt(kit, 7, 12, "scribble");
  closewindow(kit);
  EXPECT_TRUE(unchanged());
  EXPECT_EQ(kit.windowcount, 0);
}

// A window of 10 rows by 40 columns at row 10, column 20 covers rows 10-19 and columns 20-59;
// shadow 2 darkens columns 60-61 of rows 11-20 and row 20 from column 22 to 61, one row down and
// two columns in.
TEST_F(Windows, ShadowTwoCoversAndRestoresItsRectangle) {
  openwindow(kit, 10, 20, 10, 40, 31, 2, 2);
  for (int r = 1; r <= Screen::rows; ++r) {
    for (int c = 1; c <= Screen::cols; ++c) {
      Cell was = before[static_cast<std::size_t>(Screen::index(r, c))];
      Cell now = kit.screen.get(r, c);
      bool inWindow = r >= 10 && r <= 19 && c >= 20 && c <= 59;
      bool inShadow = !inWindow && ((c >= 60 && c <= 61 && r >= 11 && r <= 20) || (r == 20 && c >= 22 && c <= 61));
      if (inWindow) {
        EXPECT_EQ(now.attr, 31) << r << "," << c;
      } else if (inShadow) {
        EXPECT_EQ(now, (Cell{was.ch, 7})) << r << "," << c;  // the characters stay visible
      } else {
        EXPECT_EQ(now, was) << r << "," << c;
      }
    }
  }
  // Position 3 puts the title toward the right of the top frame, here columns 53-57, with the
  // frame line still to its left.
  wtitle(kit, 3, "Titel", 116);
  EXPECT_EQ(test::at(kit.screen, 10, 53, 5), "Titel");
  EXPECT_EQ(kit.screen.get(10, 53).attr, 116);
  EXPECT_EQ(kit.screen.get(10, 52).ch, 0xCD);
  wcenter(kit, 4, "Mitte");
  statusline(kit, 25, "^F1^-Hilfe", 112, 116);
  test::expectGolden("platform/window_shadow2.txt", test::screenText(kit.screen) + test::screenAttrs(kit.screen));
  closewindow(kit);
  // Row 25 belongs to the status line, which the window did not cover.
  for (int i = 0; i < Screen::index(25, 1); ++i)
    EXPECT_EQ(kit.screen.getAt(i), before[static_cast<std::size_t>(i)]) << i;
}

// The window covers rows 3-6 and columns 10-19; shadow 1 takes columns 8-9 of rows 4-7 and row 7
// up to column 17, leaving column 18 and row 3 as they were.
TEST_F(Windows, ShadowOneLiesToTheLeft) {
  openwindow(kit, 3, 10, 4, 10, 32, 1, 1);
  EXPECT_EQ(kit.screen.get(4, 8).attr, 7);
  EXPECT_EQ(kit.screen.get(6, 9).attr, 7);
  EXPECT_EQ(kit.screen.get(7, 8).attr, 7);
  EXPECT_EQ(kit.screen.get(7, 17).attr, 7);
  EXPECT_EQ(kit.screen.get(7, 18), before[static_cast<std::size_t>(Screen::index(7, 18))]);
  EXPECT_EQ(kit.screen.get(3, 8), before[static_cast<std::size_t>(Screen::index(3, 8))]);
  closewindow(kit);
  EXPECT_TRUE(unchanged());
}

TEST_F(Windows, StackedWindowsUnwindExactly) {
  openwindow(kit, 2, 2, 10, 30, 31, 4, 2);
  auto first = kit.screen.cells();
  openwindow(kit, 6, 20, 8, 30, 32, 2, 2);
  wcenter(kit, 2, "oben");
  closewindow(kit);
  EXPECT_EQ(kit.screen.cells(), first);
  closewindow(kit);
  EXPECT_TRUE(unchanged());
}

struct StatusCase {
  const char* text;
  int attr, hiattr;
  std::string expectAttrs;  // first cells; the rest of the row is attr
  int fill;
};

// Each caret toggles between the plain and the highlight attribute and is not printed; the rest of
// the row is filled with blanks in the plain attribute.
TEST_F(Windows, StatusLineSwitchesAtCarets) {
  statusline(kit, 25, "^F1^-Hilfe", 112, 116);
  EXPECT_EQ(test::at(kit.screen, 25, 1, 10), "F1-Hilfe  ");
  for (int c = 1; c <= 80; ++c) EXPECT_EQ(kit.screen.get(25, c).attr, c <= 2 ? 116 : 112) << c;

  statusline(kit, 24, "ohne", 31, 52);
  for (int c = 1; c <= 80; ++c) EXPECT_EQ(kit.screen.get(24, c).attr, 31) << c;

  // Zero attributes reuse the pair stored last.
  statusline(kit, 23, "a^b", 0, 0);
  // With both attributes 0, "a" takes the stored plain 31 and "b" the stored highlight 52.
  EXPECT_EQ(kit.screen.get(23, 1).attr, 31);
  EXPECT_EQ(kit.screen.get(23, 2).attr, 52);
  EXPECT_EQ(kit.screen.get(23, 80).attr, 31);
  EXPECT_EQ(test::at(kit.screen, 23, 1, 3), "ab ");
}

// A kit that has stored no pair yet draws the part before the caret in 116 and the part after it
// in 112.
TEST_F(Windows, StatusLineWithoutStoredPair) {
  statusline(kit, 25, "x^y", 0, 0);
  EXPECT_EQ(kit.screen.get(25, 1).attr, 116);
  EXPECT_EQ(kit.screen.get(25, 2).attr, 112);
}

// savescreen returns a rows byte and a columns byte, then two bytes per cell: 2 + 2*3*4 = 26 here;
// restscreen can put the block back at any corner.
TEST_F(Windows, RestscreenAtAnotherPosition) {
  std::string saved = savescreen(kit, 2, 3, 3, 4);
  ASSERT_EQ(saved.size(), 2u + 2 * 3 * 4);
  EXPECT_EQ(saved[0], 3);
  EXPECT_EQ(saved[1], 4);
  restscreen(kit, 12, 40, saved);
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 4; ++c) {
      EXPECT_EQ(kit.screen.get(12 + r, 40 + c), before[static_cast<std::size_t>(Screen::index(2 + r, 3 + c))]);
    }
  }
  EXPECT_EQ(kit.screen.get(12, 44), before[static_cast<std::size_t>(Screen::index(12, 44))]);
  // rowText is 0-based, so substr(2, 4) is columns 3-6 of row 2, the source of the block now read
  // back at row 12, column 40.
  EXPECT_EQ(screenread(kit, 12, 40, 4), kit.screen.rowText(2).substr(2, 4));
}

// The header claims a 5 by 5 block but the data holds one cell, so only cell (1,1) changes, to
// character 'a' with attribute 'b'.
TEST_F(Windows, RestscreenOfAShortStringDoesNotOverrun) {
  std::string bad(
      "\x05\x05"
      "ab",
      4);  // claims 25 cells, holds one
  restscreen(kit, 1, 1, bad);
  EXPECT_EQ(kit.screen.get(1, 1), (Cell{'a', 'b'}));
  EXPECT_EQ(kit.screen.get(1, 2), before[1]);
}

// Fifty windows fill the stack; the 51st sets kitError 2, draws nothing and leaves the count at
// 50.
TEST_F(Windows, FiftySlotsThenError2) {
  for (int i = 0; i < 50; ++i) openwindow(kit, 1 + i % 20, 1 + i, 3, 10, 31, 1, 0);
  EXPECT_EQ(kit.windowcount, 50);
  EXPECT_EQ(kit.kitError, 0);
  auto full = kit.screen.cells();
  openwindow(kit, 1, 1, 5, 5, 32, 2, 0);
  EXPECT_EQ(kit.kitError, 2);
  EXPECT_EQ(kit.windowcount, 50);
  EXPECT_EQ(kit.screen.cells(), full);
  for (int i = 0; i < 50; ++i) closewindow(kit);
  EXPECT_TRUE(unchanged());
}

// Closing with no window open sets kitError 3, and wprint with no window sets kitError 1; neither
// draws anything.
TEST_F(Windows, ClosingWithNothingOpenIsError3) {
  closewindow(kit);
  EXPECT_EQ(kit.kitError, 3);
  EXPECT_EQ(kit.windowcount, 0);
  EXPECT_TRUE(unchanged());
  wprint(kit, 1, 1, "x");
  EXPECT_EQ(kit.kitError, 1);
  EXPECT_TRUE(unchanged());
}

}  // namespace
}  // namespace zk
