#include "screenkit/menu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "forms/keylists.h"
#include "platform/errors.h"
#include "platform/headless.h"
#include "screenkit/kit.h"
#include "screenkit/menudef.h"
#include "screenkit/windows.h"
#include "shell/state.h"
#include "support/harness.h"

namespace zk {
namespace {

using test::at;
using test::expectGolden;
using test::runWithKit;
using test::screenAttrs;
using test::screenText;

// The program's own definitions, as its shell builds them.
const ShellState& program() {
  static const ShellState st = test::shellAtStart();
  return st;
}
std::string mainmenuon() { return program().mainmenuon; }
std::string diskmenu() { return program().diskmenu; }
std::string trainmenu() { return program().trainmenu; }
std::string tourmenu() { return program().tourmenu; }

// A kit set up as the program sets it up, over the menu background.
struct Rig {
  test::TempDir dir;
  HeadlessHost host{dir.path};
  Kit kit{host};
  std::string mainmenu = mainmenuon();

  Rig() {
    initscreen(kit);
    initwindows(kit);
    initmenu(kit);
    for (int r = 2; r <= 24; ++r) {
      for (int c = 1; c <= 80; ++c) kit.screen.put(r, c, 176, 0x71);
    }
    menupalette(kit, 2);
    menukeys(kit, exits::mainMenu);
  }

  // Runs the bar with the keys; true when it returned before the keys ran out.
  bool bar(std::string_view keys) {
    host.keys(keys);
    return runWithKit(host, kit, [&] { menu(kit, "", mainmenu, 4); });
  }
  bool pop(std::string_view keys, int row, int& col, std::string& items, std::string_view title = {}) {
    host.keys(keys);
    return runWithKit(host, kit, [&] { popmenu(kit, row, col, title, items); });
  }
  uint8_t attr(int row, int col) const { return kit.screen.get(row, col).attr; }
  std::string shot() const { return screenText(kit.screen) + "\n" + screenAttrs(kit.screen); }
};

struct MenuTest : ::testing::Test, Rig {};

// ---- drawing ---------------------------------------------------------------

TEST_F(MenuTest, GoldenBarOnEntry) {
  EXPECT_FALSE(bar(""));
  // Titles at 5-8, 13-32, 37-52, 57-65, 70-77.
  EXPECT_EQ(at(kit.screen, 2, 5, 4), "Info");
  EXPECT_EQ(at(kit.screen, 2, 37, 16), "Ein/Ausgabegerät");
  EXPECT_EQ(at(kit.screen, 2, 70, 8), "Prg-Ende");
  EXPECT_EQ(attr(2, 5), 0x0F);   // current group
  EXPECT_EQ(attr(2, 13), 0x74);  // first letter
  EXPECT_EQ(attr(2, 14), 0x70);
  EXPECT_EQ(menudepth(kit), 0);
  expectGolden("menu/bar.txt", shot());
}

// Each group made current with its pull-down (if any) open.
TEST_F(MenuTest, GoldenEachGroupDropped) {
  const char* names[] = {"menu/group1.txt", "menu/group2.txt", "menu/group3.txt", "menu/group4.txt", "menu/group5.txt"};
  for (int g = 0; g < 5; ++g) {
    SCOPED_TRACE(g + 1);
    Rig t;
    std::string keys = "{Down}";
    for (int i = 0; i < g; ++i) keys += "{Right}";
    EXPECT_FALSE(t.bar(keys));
    EXPECT_EQ(menugroup(t.kit), g + 1);
    EXPECT_EQ(menudepth(t.kit), g < 3 ? 1 : 0);
    expectGolden(names[g], t.shot());
  }
}

TEST_F(MenuTest, GoldenDiskPopupOverPulldown) {
  EXPECT_TRUE(bar("{End}{Left}{Left}{Down}{Enter}"));
  EXPECT_EQ(menugroup(kit), 3);
  EXPECT_EQ(menuitem(kit), 1);
  std::string disk = diskmenu();
  int col = 45;
  EXPECT_FALSE(pop("", 6, col, disk));
  EXPECT_EQ(col, 45);
  EXPECT_EQ(menudepth(kit), 2);
  expectGolden("menu/diskpopup.txt", shot());
}

TEST_F(MenuTest, PulldownPlacedUnderItsTitle) {
  EXPECT_FALSE(bar("{Right}{Right}{Down}"));
  // "Ein/Ausgabegerät" starts at 37: frame from column 35, 15 + 4 wide.
  EXPECT_EQ(at(kit.screen, 3, 35, 19), "┌─────────────────┐");
  EXPECT_EQ(at(kit.screen, 4, 36, 17), " Fesplatte/Disk  ");
  EXPECT_EQ(attr(4, 36), 0x0F);  // item 1 highlighted, hot-key letter too
  EXPECT_EQ(attr(4, 37), 0x0F);
  EXPECT_EQ(attr(4, 52), 0x0F);
  EXPECT_EQ(attr(4, 53), 0x70);
  EXPECT_EQ(attr(5, 37), 0x74);
  EXPECT_EQ(attr(5, 38), 0x70);
}

TEST_F(MenuTest, TrainPopupLayoutAndEsc) {
  std::string items = trainmenu();
  int col = 30;
  ASSERT_TRUE(pop("{Down}{Esc}", 7, col, items));
  EXPECT_EQ(col, 30);
  // 18 columns wide (w = 14), shadow in columns 48-49 and on row 13.
  EXPECT_EQ(at(kit.screen, 7, 30, 18), "┌────────────────┐");
  EXPECT_EQ(at(kit.screen, 8, 30, 18), "│ Eingabe Werte  │");
  EXPECT_EQ(at(kit.screen, 10, 30, 18), "│ Statistik      │");
  EXPECT_EQ(at(kit.screen, 11, 30, 18), "│ Korrektur      │");
  EXPECT_EQ(at(kit.screen, 12, 30, 18), "└────────────────┘");
  EXPECT_EQ(at(kit.screen, 8, 48, 1), "░");
  EXPECT_EQ(attr(8, 48), 7);
  EXPECT_EQ(attr(8, 49), 7);
  EXPECT_EQ(attr(7, 48), 0x71);
  EXPECT_EQ(attr(13, 32), 7);
  EXPECT_EQ(attr(13, 31), 0x71);
  EXPECT_EQ(attr(8, 31), 0x70);  // item 1 no longer highlighted
  EXPECT_EQ(attr(9, 31), 0x0F);
  EXPECT_EQ(attr(9, 46), 0x0F);
  EXPECT_EQ(attr(9, 47), 0x70);  // the frame keeps its colour
  EXPECT_EQ(menuitem(kit), 2);
  EXPECT_EQ(lastkey(kit), 27);
  EXPECT_EQ(menudepth(kit), 1);
  EXPECT_EQ(items[0], 2);  // selection memory
}

TEST_F(MenuTest, PopupTitleInTopFrame) {
  std::string items = trainmenu();
  int col = 30;
  EXPECT_FALSE(pop("", 7, col, items, "Wahl"));
  // Centred: 30 + 18/2 - 4/2 = 37.
  EXPECT_EQ(at(kit.screen, 7, 37, 4), "Wahl");
  EXPECT_EQ(attr(7, 37), 0x70);
}

TEST_F(MenuTest, PopupPastColumn80MovesLeft) {
  struct Case {
    int shadow, col, expect;
  };
  for (Case c : {Case{2, 75, 60}, Case{2, 60, 60}, Case{1, 75, 62}, Case{0, 63, 62}}) {
    SCOPED_TRACE(c.col);
    Rig t;
    std::array<int16_t, 15> pal{};
    getpalette(t.kit, pal);
    pal[9] = static_cast<int16_t>(c.shadow);
    setpalette(t.kit, pal);
    std::string items = trainmenu();
    int col = c.col;
    EXPECT_FALSE(t.pop("", 5, col, items));
    EXPECT_EQ(col, c.expect);
    EXPECT_EQ(at(t.kit.screen, 5, col, 1), "┌");
    // Window and right shadow end within column 80.
    EXPECT_EQ(t.attr(6, col + 17 + (c.shadow == 2 ? 2 : 0)), c.shadow == 2 ? 7 : 0x70);
  }
}

TEST_F(MenuTest, SeparatorAndDisabledItems) {
  std::string items = "<A >Alpha<B*>Beta<-->----<C >Gamma";
  int col = 10;
  // Down from Alpha skips Beta and the separator; "b" finds nothing.
  ASSERT_TRUE(pop("{Down}b{Esc}", 5, col, items));
  EXPECT_EQ(menuitem(kit), 4);
  EXPECT_EQ(lastkey(kit), 27);
  EXPECT_EQ(at(kit.screen, 8, 11, 7), "───────");
  EXPECT_EQ(attr(8, 11), 0x70);
  EXPECT_EQ(at(kit.screen, 7, 12, 4), "Beta");
  EXPECT_EQ(attr(7, 12), 0x78);  // disabled, hot-key letter not marked
  EXPECT_EQ(attr(7, 11), 0x70);
  EXPECT_EQ(attr(6, 12), 0x74);  // "A" of Alpha
}

TEST_F(MenuTest, CursorKeysInPopup) {
  std::string items = "<A >Alpha<B*>Beta<-->----<C >Gamma<D >Delta";
  struct Case {
    const char* keys;
    int item;
  };
  const Case cases[] = {
      {"{Enter}", 1},
      {"{Down}{Enter}", 4},
      {"{Up}{Enter}", 5},
      {"{Down}{Down}{Down}{Enter}", 1},
      {"-{Enter}", 5},
      {"+{Enter}", 4},
      {" {Enter}", 4},
      {"{PgDn}{Enter}", 5},
      {"{Down}{PgUp}{Enter}", 1},
      {"{Left}{Right}{Home}{Alt-C}{Enter}", 1},
      {"d", 5},
      {"D", 5},
      {"{F1}", 1},
      {"{Down}{F1}", 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    Rig t;
    std::string list = items;
    int col = 10;
    ASSERT_TRUE(t.pop(c.keys, 5, col, list));
    EXPECT_EQ(menuitem(t.kit), c.item);
    EXPECT_EQ(static_cast<int>(list[0]), c.item);
  }
}

TEST_F(MenuTest, HotKeyChoosesAtOnceWithEnter) {
  struct Case {
    const char* keys;
    int item;
  };
  // Two items carry "E": the first wins; the lower-case key finds it too.
  for (Case c : {Case{"E", 1}, Case{"e", 1}, Case{"{Down}{Down}E", 1}, Case{"d", 3}, Case{"S", 2}, Case{"k", 5}}) {
    SCOPED_TRACE(c.keys);
    Rig t;
    std::string items = tourmenu();
    int col = 30;
    ASSERT_TRUE(t.pop(c.keys, 7, col, items));
    EXPECT_EQ(menuitem(t.kit), c.item);
    EXPECT_EQ(lastkey(t.kit), 13);
    EXPECT_EQ(t.host.keysLeft(), 0u);
  }
}

TEST_F(MenuTest, HotKeyCaseChangeRule) {
  // "w" and "l" are lower-case hot keys: "W" is lowered to find them.
  std::string items = diskmenu();
  int col = 45;
  ASSERT_TRUE(pop("W", 6, col, items));
  EXPECT_EQ(menuitem(kit), 2);
  // Codes below 65 are searched only as typed.
  std::string odd = "<1 >Eins<2 >Zwei";
  col = 10;
  ASSERT_TRUE(pop("2", 10, col, odd));
  EXPECT_EQ(menuitem(kit), 2);
}

TEST_F(MenuTest, SelectionMemoryStartsPopup) {
  struct Case {
    char memory;
    int item;
  };
  // 1..n picks that item; others start on item 1; a disabled one moves down.
  for (Case c : {Case{'<', 1}, Case{3, 3}, Case{5, 1}, Case{0, 1}, Case{2, 3}}) {
    SCOPED_TRACE(static_cast<int>(c.memory));
    Rig t;
    std::string items = "<A >Alpha<B*>Beta<C >Gamma";
    items[0] = c.memory;
    int col = 10;
    ASSERT_TRUE(t.pop("{Enter}", 5, col, items));
    EXPECT_EQ(menuitem(t.kit), c.item);
  }
}

TEST_F(MenuTest, MemoryWrapsToFirstSelectable) {
  std::string items = "<A >Alpha<B >Beta<C*>Gamma";
  items[0] = 3;
  int col = 10;
  ASSERT_TRUE(pop("{Enter}", 5, col, items));
  EXPECT_EQ(menuitem(kit), 1);
}

TEST_F(MenuTest, ClosemenuRestoresScreen) {
  const auto before = kit.screen.cells();
  std::string items = diskmenu();
  int col = 45;
  ASSERT_TRUE(pop("{Enter}", 6, col, items));
  std::string inner = trainmenu();
  col = 50;
  ASSERT_TRUE(pop("{Enter}", 9, col, inner));
  EXPECT_EQ(menudepth(kit), 2);
  EXPECT_EQ(kit.windowcount, 0);  // the program's count is untouched
  closemenu(kit);
  closemenu(kit);
  closemenu(kit);  // nothing left: no effect
  EXPECT_EQ(menudepth(kit), 0);
  EXPECT_TRUE(kit.screen.cells() == before);
}

TEST_F(MenuTest, PopupOverProgramWindows) {
  openwindow(kit, 2, 2, 10, 30, 31, 1, 0);
  std::string items = trainmenu();
  int col = 5;
  ASSERT_TRUE(pop("{Enter}", 4, col, items));
  EXPECT_EQ(kit.windowcount, 1);
  closemenu(kit);
  EXPECT_EQ(kit.windowcount, 1);
  EXPECT_EQ(at(kit.screen, 4, 5, 1), " ");
  EXPECT_EQ(attr(4, 5), 31);
}

// ---- menus as data ------------------------------------------------------------

TEST(MenuDescription, BuildsTheDefinitionTheKitRuns) {
  const MenuItem items[] = {
      {'A', "Alpha"}, {'B', "Beta", true},
      {'-', ""},      {.hot = 'C', .text = "Gamma", .width = 3},  // a longer text is kept whole
      {'D', "Delta"},
  };
  const std::string list = menuList(items, 6);
  EXPECT_EQ(list, "<A >Alpha <B*>Beta  <- >      <C >Gamma<D >Delta ");
  const MenuGroup groups[] = {{"Eins", list}, {"Zwei", {}}};
  EXPECT_EQ(menuBar(groups), "[Eins]" + list + "[Zwei]");

  // Down from Alpha passes the disabled item and the separator.
  Rig t;
  std::string shown = list;
  int col = 10;
  ASSERT_TRUE(t.pop("{Down}{Enter}", 5, col, shown));
  EXPECT_EQ(menuitem(t.kit), 4);
  EXPECT_EQ(at(t.kit.screen, 7, 12, 6), "Beta  ");
  EXPECT_EQ(t.attr(7, 12), 0x78);
  EXPECT_EQ(at(t.kit.screen, 8, 11, 8), "────────");
}

TEST(MenuDescription, ChosenValueByItemNumber) {
  constexpr MenuChoice<int> choices[] = {{{'A', "Alpha"}, 10}, {{'B', "Beta"}, 20}};
  EXPECT_EQ(chosen(choices, 1), 10);
  EXPECT_EQ(chosen(choices, 2), 20);
  EXPECT_EQ(chosen(choices, 0), std::nullopt);
  EXPECT_EQ(chosen(choices, 3), std::nullopt);
}

// ---- the bar ---------------------------------------------------------------

// What one call of the bar reports. `before` is an earlier call on the same
// definition; the caller closes what it left open when closeBefore is set,
// else the next call takes its pull-down over.
struct BarCase {
  const char* keys;
  int group, item, lastkey, depth;
  bool ends = true;  // false: the bar still waits when the keys run out
  const char* before = "";
  bool closeBefore = false;
};

constexpr int titleStart[] = {5, 13, 37, 57, 70};

const BarCase barCases[] = {
    // hot keys: the first title with the letter wins; on an item-less group the bar ends
    {"a{Enter}", 2, 1, 13, 1},
    {"p", 5, 0, 13, 0},
    // cursor keys move between groups, wrapping at the ends
    {"{Left}{Enter}", 5, 0, 13, 0},
    {"{End}{Right}{Down}{Enter}", 1, 1, 13, 1},
    {"{End}{Enter}", 5, 0, 13, 0},
    {"{Right}{Home}{Down}{Enter}", 1, 1, 13, 1},
    {"{Down}{Left}{Enter}", 5, 1, 13, 0},
    {"{Down}{End}{Right}{Enter}", 1, 1, 13, 1},
    {"{Down}{Right}{Right}{Right}{Enter}", 4, 1, 13, 0},
    {"{Esc}{Right}{Right}{Right}{Enter}", 4, 0, 13, 0},
    // moving on closes the pull-down and opens the next group's; ESC closes it
    {"{Down}{Right}{Right}", 3, 1, 77, 1, false},
    {"{Esc}", 3, 1, 27, 0, false, "{Down}{Right}{Right}"},
    // ENTER on an item-less group leaves menuitem as it was
    {"{Right}{Down}{Down}{Enter}", 2, 2, 13, 1},
    {"{End}{Left}{Enter}", 4, 2, 13, 0, true, "{Right}{Down}{Down}{Enter}", true},
    // the chosen pull-down is taken over by the next call
    {"{Right}{Down}{Down}{Down}{Enter}", 2, 3, 13, 1},
    {"{Enter}", 2, 3, 13, 1, true, "{Right}{Down}{Down}{Down}{Enter}"},
    // Alt+letter in a pull-down picks a group; on the bar it is the letter
    {"{Down}{Alt-E}{Down}{Enter}", 3, 2, 13, 1},
    {"{Home}{Down}{Alt-P}", 5, 1, 13, 0},
    {"{Alt-I}{Enter}", 1, 1, 13, 1},
    // a key that keeps the group re-enters its pull-down in place
    {"{Down}{Down}{Home}{Alt-I}{Enter}", 1, 2, 13, 1},
    // an exit key ends the bar at once; in a pull-down it chooses
    {"{Right}{F1}", 2, 0, 59, 0},
    {"{Down}{Down}{F1}", 1, 2, 59, 1},
    // ESC on the bar is ignored
    {"{Esc}{Esc}{End}{Esc}{Enter}", 5, 0, 13, 0},
};

TEST_F(MenuTest, BarKeysReportGroupItemKeyAndDepth) {
  for (const BarCase& c : barCases) {
    SCOPED_TRACE(std::string(c.before) + " | " + c.keys);
    Rig t;
    const auto before = t.kit.screen.cells();
    if (*c.before != 0) {
      t.bar(c.before);
      if (c.closeBefore) closemenu(t.kit);
    }
    EXPECT_EQ(t.bar(c.keys), c.ends);
    EXPECT_EQ(menugroup(t.kit), c.group);
    EXPECT_EQ(menuitem(t.kit), c.item);
    EXPECT_EQ(lastkey(t.kit), c.lastkey);
    ASSERT_EQ(menudepth(t.kit), c.depth);
    const int start = titleStart[c.group - 1];
    EXPECT_EQ(t.attr(2, start), 0x0F);  // the current group's title
    // An open pull-down is the current group's, and no window was stacked
    // on it.
    if (c.depth == 1) {
      EXPECT_EQ(at(t.kit.screen, 3, start - 2, 1), "┌");
    }
    for (int slot = 42 + c.depth; slot <= 50; ++slot) EXPECT_TRUE(t.kit.slots[slot].saved.empty()) << slot;
    // Closing what is open gives back what lay under the bar.
    for (int i = 0; i < c.depth; ++i) closemenu(t.kit);
    EXPECT_TRUE(std::equal(before.begin() + Screen::index(3, 1), before.end(),
                           t.kit.screen.cells().begin() + Screen::index(3, 1)));
  }
}

TEST_F(MenuTest, ReenteredPulldownIsDrawnAgainInPlace) {
  ASSERT_TRUE(bar("{Right}{Down}{Down}{Down}{Enter}"));
  // Group 2's item list starts after "[Info]<L >...<D >...[Auswahl Programmteil]".
  const std::size_t memory = mainmenu.find("]", mainmenu.find("[Auswahl")) + 1;
  EXPECT_EQ(mainmenu[memory], 3);

  // The caller paints the background again; the pull-down reappears in place.
  for (int r = 2; r <= 24; ++r) {
    for (int c = 1; c <= 80; ++c) kit.screen.put(r, c, 176, 0x71);
  }
  EXPECT_FALSE(bar(""));
  EXPECT_EQ(menudepth(kit), 1);
  EXPECT_EQ(attr(2, 13), 0x0F);
  EXPECT_EQ(at(kit.screen, 3, 11, 1), "┌");
  EXPECT_EQ(at(kit.screen, 6, 13, 26), "Datei-Trainingsergebnisse ");
  EXPECT_EQ(attr(6, 12), 0x0F);
  EXPECT_EQ(attr(5, 12), 0x70);
  closemenu(kit);
  EXPECT_EQ(at(kit.screen, 3, 11, 1), "░");
  EXPECT_EQ(attr(3, 11), 0x71);
  EXPECT_EQ(kit.slots[42].saved.size(), 0u);
}

TEST_F(MenuTest, F10AbortsFromEveryWait) {
  host.keys("{Down}{F10}");
  EXPECT_THROW(menu(kit, "", mainmenu, 4), Abort);
}

TEST_F(MenuTest, BarTitleCentredInRowOne) {
  menupalette(kit, 1);
  EXPECT_FALSE(bar(""));
  EXPECT_EQ(at(kit.screen, 1, 1, 3), "▒▒▒");
  EXPECT_EQ(attr(1, 1), 0x11);
  kit.screen.put(3, 1, 'x', 0x71);
  std::array<int16_t, 15> pal{};
  getpalette(kit, pal);
  pal[2] = 1;
  setpalette(kit, pal);
  host.keys("");
  EXPECT_FALSE(runWithKit(host, kit, [&] { menu(kit, "Zirkano", mainmenu, 4); }));
  // floor((1 + 80 - 7) / 2) + 1 = 38.
  EXPECT_EQ(at(kit.screen, 1, 37, 9), "▒Zirkano▒");
  EXPECT_EQ(attr(1, 38), 0x3F);
  EXPECT_EQ(attr(3, 1), 7);  // row 3 under the bar
  EXPECT_EQ(at(kit.screen, 3, 1, 1), "x");
}

// ---- limits and errors -------------------------------------------------------

TEST_F(MenuTest, EmptyDefinitionIsKitError10) {
  const Cell row2 = kit.screen.get(2, 1);
  std::string empty;
  menu(kit, "", empty, 4);
  EXPECT_EQ(kit.kitError, kiterr::emptyMenu);
  EXPECT_EQ(at(kit.screen, 1, 1, 2), "▒▒");
  EXPECT_EQ(kit.screen.get(2, 1), row2);
  EXPECT_EQ(host.waits, 0);
}

TEST_F(MenuTest, EmptyPopupDoesNothing) {
  const auto before = kit.screen.cells();
  std::string empty;
  int col = 10;
  popmenu(kit, 5, col, "", empty);
  EXPECT_EQ(menudepth(kit), 0);
  EXPECT_TRUE(kit.screen.cells() == before);
}

TEST_F(MenuTest, TenthPopupIsKitError12) {
  for (int i = 0; i < 9; ++i) {
    std::string items = trainmenu();
    int col = 2 + 2 * i;
    ASSERT_TRUE(pop("{Enter}", 2 + i, col, items));
  }
  EXPECT_EQ(menudepth(kit), 9);
  EXPECT_EQ(kit.slots[50].rows, 6);  // four items and the frame
  const auto before = kit.screen.cells();
  std::string items = trainmenu();
  int col = 40;
  popmenu(kit, 15, col, "", items);
  EXPECT_EQ(kit.kitError, kiterr::tooManyPopups);
  EXPECT_EQ(menudepth(kit), 9);
  EXPECT_TRUE(kit.screen.cells() == before);
  EXPECT_EQ(items[0], '<');
  for (int i = 0; i < 9; ++i) closemenu(kit);
  EXPECT_EQ(at(kit.screen, 2, 2, 1), "░");
}

TEST_F(MenuTest, ExitKeyListRules) {
  // A character key matches on its character code, a key with code 0 on its
  // scan code; cleared entries match nothing.
  const std::array<uint8_t, 4> keys{'q', 0, 0, 62};
  menukeys(kit, keys);
  struct Case {
    const char* script;
    int last;
  };
  for (Case c : {Case{"q", 'q'}, Case{"{F4}", 62}}) {
    SCOPED_TRACE(c.script);
    ASSERT_TRUE(bar(c.script));
    EXPECT_EQ(lastkey(kit), c.last);
  }
  // F1 is no longer an exit key.
  EXPECT_FALSE(bar("{F1}"));
  // At most 50 bytes are taken: the 25th pair still ends the bar, a 26th is
  // not an exit key.
  std::vector<uint8_t> many(60, 0);
  many[48] = 'y';
  many[50] = 'z';
  menukeys(kit, many);
  EXPECT_FALSE(bar("z"));
  ASSERT_TRUE(bar("y"));
  EXPECT_EQ(lastkey(kit), 'y');
}

TEST_F(MenuTest, PalettePresetsAndAccess) {
  menupalette(kit, 4);
  std::array<int16_t, 15> pal;
  pal.fill(static_cast<int16_t>(0x1200));
  getpalette(kit, pal);
  EXPECT_EQ(pal[0], 0x12B1);
  EXPECT_EQ(pal[3], 0x12B0);
  EXPECT_EQ(pal[14], 0x12F9);
  menupalette(kit, 0);
  menupalette(kit, 6);
  EXPECT_EQ(kit.menu.palette[1], 0x3F);
  pal.fill(static_cast<int16_t>(0x7F41));
  setpalette(kit, pal);
  EXPECT_EQ(kit.menu.palette[0], 0x41);
  menupalette(kit, 5);
  EXPECT_EQ(kit.menu.palette[0], 0x5F);
  EXPECT_EQ(kit.menu.palette[13], 0x70);
  menupalette(kit, 1);
  EXPECT_EQ(kit.menu.palette, MenuState{}.palette);
}

}  // namespace
}  // namespace zk
