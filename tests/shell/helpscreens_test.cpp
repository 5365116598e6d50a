/*
 * Checks the help screens the shell opens, each run headless against help files written into a
 * temporary folder. Each test drives a help call through runWithKit with scripted keys, then reads
 * characters, colour attributes, window count and beeps back from the kit's screen and the host.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "forms/help.h"
#include "forms/texts.h"
#include "platform/errors.h"
#include "screenkit/helpview.h"
#include "screenkit/windows.h"
#include "shell/helpscreens.h"
#include "support/harness.h"
#include "support/helpfiles.h"

namespace zk::test {
namespace {

// Each test gets a fresh folder, host and kit; SetUp clears the screen and the window stack before
// any help is drawn.
struct Screens : ::testing::Test {
  TempDir dir;
  HeadlessHost host{dir.path};
  Kit kit{host};
  void SetUp() override {
    initscreen(kit);
    initwindows(kit);
  }
  // Six topics, "Inhalt" first, so helptopic number n picks the topic after it: 0 is "Ablauf", 4
  // is "Eingeben".
  void writeContextHelp() {
    std::vector<RawTopic> t;
    for (const char* n : {"Inhalt", "Ablauf", "Laden Datei", "Schalten", "Drucken", "Eingeben"})
      t.push_back(numbered(n, 3));
    dir.write("zikhilf.hlp", buildHelp(60, t));
  }
  std::string status() { return at(kit.screen, 25, 1, 80); }
  // Row 25 as the main menu has it: black on grey (112), the key names "F1"
  // and "F10" red on grey (116).
  void expectMainStatusLine() {
    EXPECT_EQ(status(), "    F1-Hilfe" + std::string(49, ' ') + "F10-Abbruch" + std::string(8, ' '));
    std::string colours;
    // Maps row 25 to one character a column: '.' for 112, 'K' for 116, '?' for anything else.
    for (int col = 1; col <= 80; ++col) {
      const int a = kit.screen.get(25, col).attr;
      colours += a == 112 ? '.' : a == 116 ? 'K' : '?';
    }
    // "    F1-Hilfe" puts F1 at columns 5 and 6, "-Hilfe" and 49 blanks fill 7 to 61, F10 takes 62
    // to 64, and the last 16 columns close the 80.
    EXPECT_EQ(colours, "....KK" + std::string(55, '.') + "KKK" + std::string(16, '.'));
  }
};

TEST_F(Screens, ContextTopicsByNumber) {
  writeContextHelp();
  const char* names[] = {"Ablauf", "Laden Datei", "Schalten", "Drucken", "Eingeben"};
  for (int n = 0; n < 5; ++n) {
    host.keys("");
    EXPECT_FALSE(runWithKit(host, kit, [&] { helptopic(kit, n); }));
    // The title field is 30 wide: "Titel " (6), the name and 24 minus its length in blanks.
    EXPECT_EQ(at(kit.screen, 4, 11, 30),
              "Titel " + std::string(names[n]) + std::string(24 - std::strlen(names[n]), ' '));
    EXPECT_EQ(at(kit.screen, 3, 8, 1), "╔");  // helpwindow(3, 21), W 60
    EXPECT_EQ(at(kit.screen, 23, 8, 1), "╚");
    EXPECT_EQ(status().substr(0, 10), " F1-Inhalt");
    // Clears the window stack so each topic opens from the same start.
    initwindows(kit);
  }
  EXPECT_EQ(host.beeps, 5);
}

TEST_F(Screens, HelpEndsWithTheMainStatusLine) {
  writeContextHelp();
  // The edit status line is drawn first, so the check below shows that leaving help writes the
  // main one instead.
  statusline(kit, 25, texts::editstatus, 112, 116);
  Screen before = kit.screen;
  host.keys("{Esc}");
  EXPECT_TRUE(runWithKit(host, kit, [&] { helptopic(kit, 4); }));
  expectMainStatusLine();
  for (int r = 1; r < 25; ++r) EXPECT_EQ(at(kit.screen, r, 1, 80), at(before, r, 1, 80));
  EXPECT_EQ(kit.windowcount, 0);
}

TEST_F(Screens, UnknownNumberOrMissingFileShowsNothing) {
  Screen before = kit.screen;
  // No help file is written in this test, so every number here meets a missing file.
  for (int n : {5, -1, 0}) {  // 0: there is no zikhilf.hlp at all
    host.keys("");
    EXPECT_TRUE(runWithKit(host, kit, [&] { helptopic(kit, n); })) << n;
    for (int r = 1; r < 25; ++r) EXPECT_EQ(at(kit.screen, r, 1, 80), at(before, r, 1, 80));
    expectMainStatusLine();
  }
  EXPECT_EQ(host.beeps, 3);
}

TEST_F(Screens, ManualTipsAndFarewell) {
  dir.write("lesezhb.hlp", buildHelp(60, {numbered("Inhalt", 1), numbered("Einleitung", 1)}));
  dir.write("ziktips.hlp", buildHelp(60, {numbered("Allgemeines", 1), numbered("Anderes", 1)}));
  dir.write("reclame.hlp", buildHelp(60, {numbered("Programme", 1), numbered("Zirkano", 1)}));
  host.keys("");
  EXPECT_FALSE(runWithKit(host, kit, [&] { readmanual(kit); }));
  EXPECT_EQ(at(kit.screen, 4, 11, 16), "Titel Einleitung");
  initwindows(kit);
  EXPECT_FALSE(runWithKit(host, kit, [&] { farewell(kit); }));
  EXPECT_EQ(at(kit.screen, 4, 11, 15), "Titel Programme");
  initwindows(kit);
  EXPECT_FALSE(runWithKit(host, kit, [&] { tipstricks(kit); }));
  // The tips banner takes row 3, so the help window starts a row lower than for the context help.
  EXPECT_EQ(at(kit.screen, 3, 15, 47), " T I P S  &  T R I C K S  U M'S  Z I R K A N O ");
  EXPECT_EQ(at(kit.screen, 4, 8, 1), "╔");  // helpwindow(4, 20)
  EXPECT_EQ(at(kit.screen, 5, 11, 17), "Titel Allgemeines");
  EXPECT_EQ(at(kit.screen, 23, 8, 1), "╚");
  EXPECT_EQ(host.beeps, 0);
}

}  // namespace
}  // namespace zk::test
