// Start-up screen, prompts and the error and abort windows.
#include <gtest/gtest.h>

#include "forms/prompts.h"
#include "forms/texts.h"
#include "platform/cp437.h"
#include "platform/errors.h"
#include "screenkit/windows.h"
#include "shell/shell.h"
#include "support/cases.h"
#include "support/harness.h"

namespace zk {
namespace {

using test::at;

// Each test gets its own temporary directory, a headless host rooted there, and a Kit on that
// host. host is declared after dir because it is built from dir.path, and members are constructed
// in declaration order.
struct Fixture : ::testing::Test {
  test::TempDir dir;
  HeadlessHost host{dir.path};
  Kit kit{host};

  // Runs fn until the scripted keys run out.
  void untilKeysRunOut(const std::function<void()>& fn) { EXPECT_THROW(fn(), ScriptExhausted); }
};

// No keys are scripted, so welcome stops at its key wait with ScriptExhausted. The screen left
// behind is then compared, text and attributes, against the golden file.
TEST_F(Fixture, WelcomeWindowOverMenuBackground) {
  cls(kit);
  backdrop(kit, 1);
  untilKeysRunOut([&] { welcome(kit); });
  test::expectGolden("shell/welcome.txt", test::screenText(kit.screen) + test::screenAttrs(kit.screen));
  EXPECT_EQ(at(kit.screen, 8, 25, 31), "Herzlich Willkommen im Programm");
  EXPECT_EQ(at(kit.screen, 10, 34, 13), "Z I R K A N O");
  EXPECT_EQ(kit.screen.get(6, 20).ch, 0xD5);
  EXPECT_EQ(kit.screen.get(6, 20).attr, 31);
  // shadow: two columns right of the window and the row below it
  EXPECT_EQ(kit.screen.get(12, 60).attr, 7);
  EXPECT_EQ(kit.screen.get(18, 22).attr, 7);
  // Row 18 column 21 keeps its own attribute while column 22 has the shadow's, so the shadow row
  // starts two columns right of the window's left edge at column 20.
  EXPECT_EQ(kit.screen.get(18, 21).attr, 0x71);
  // Row 20 column 1 lies outside both window and shadow, so it still shows what backdrop(kit, 1)
  // drew.
  EXPECT_EQ(kit.screen.get(20, 1).ch, 0xB0);
}

// The last two arguments are two attributes: key names take the second and all other text the
// first. For "F1-Hilfe" at column 5, columns 5-6 get 116 and the '-' at 7 gets 112. For
// "F10-Abbruch" at 62, columns 62-64 get 116 and 65 onward, up to 80, get 112.
TEST_F(Fixture, MainStatusLineHighlightsKeyNames) {
  statusline(kit, 25, texts::mainstatus, 112, 116);
  EXPECT_EQ(at(kit.screen, 25, 5, 8), "F1-Hilfe");
  EXPECT_EQ(kit.screen.get(25, 5).attr, 116);
  EXPECT_EQ(kit.screen.get(25, 6).attr, 116);
  EXPECT_EQ(kit.screen.get(25, 7).attr, 112);
  EXPECT_EQ(at(kit.screen, 25, 62, 11), "F10-Abbruch");
  EXPECT_EQ(kit.screen.get(25, 62).attr, 116);
  EXPECT_EQ(kit.screen.get(25, 64).attr, 116);
  EXPECT_EQ(kit.screen.get(25, 65).attr, 112);
  EXPECT_EQ(kit.screen.get(25, 80).attr, 112);
}

// number selects msgbox's message. lines names only the rows that must contain text; cases 0 and 9
// list none, so all three text rows must be blank.
struct NoticeCase {
  int number;
  std::vector<std::pair<int, std::string>> lines;  // screen row, UTF-8 text
};
// This text feeds CaseName, so case 7 runs as "message_7".
void PrintTo(const NoticeCase& c, std::ostream* os) { *os << "message " << c.number; }

class MsgboxTest : public Fixture, public ::testing::WithParamInterface<NoticeCase> {};

// msgbox discards the key typed ahead and then waits for another. Since none is scripted, it
// throws after drawing, with exactly one beep.
TEST_P(MsgboxTest, ShowsItsLinesCentredAndWaitsForAKey) {
  const auto& c = GetParam();
  host.keys("{Ahead}x");  // typed before the box opens: discarded
  untilKeysRunOut([&] { msgbox(kit, c.number); });
  EXPECT_EQ(host.beeps, 1);
  EXPECT_EQ(at(kit.screen, 6, 34, 13), "H I N W E I S");
  EXPECT_EQ(kit.screen.get(6, 34).attr, 52);
  for (const auto& [row, text] : c.lines) {
    std::string line = at(kit.screen, row, 21, 38);
    EXPECT_NE(line.find(text), std::string::npos) << row << ": " << line;
  }
  // Rows 8, 10 and 12 are the box's text rows; any of them a case does not list must be blank
  // across all 38 columns.
  for (int row : {8, 10, 12}) {
    bool expected = false;
    for (const auto& l : c.lines) expected |= l.first == row;
    if (!expected) {
      EXPECT_EQ(at(kit.screen, row, 21, 38), std::string(38, ' ')) << row;
    }
  }
  EXPECT_NE(at(kit.screen, 15, 20, 40).find("Bitte eine Taste drücken"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Notices, MsgboxTest,
                         ::testing::Values(NoticeCase{0, {}},
                                           NoticeCase{
                                               1, {{8, "Kein entsprechender (mehr)"}, {10, "Datensatz vorhanden !"}}},
                                           NoticeCase{3,
                                                      {{8, "Sie haben vergessen, den"},
                                                       {10, "Datei-Namen einzugeben"},
                                                       {12, "bzw. keine Datei ausgewählt !"}}},
                                           NoticeCase{7, {{8, "Bitte Papier einlegen !"}}}, NoticeCase{9, {}}),
                         test::CaseName());

// A scripted key lets msgbox return. Every cell must match the saved copy and windowcount must be
// back to 0, so the box removes the window it opened.
TEST_F(Fixture, MsgboxClosesAfterAKeyAndRestoresTheScreen) {
  backdrop(kit, 1);
  Screen before = kit.screen;
  host.keys("q");
  msgbox(kit, 2);
  EXPECT_EQ(kit.screen.cells(), before.cells());
  EXPECT_EQ(kit.windowcount, 0);
}

// Unlike msgbox, askendinput keeps the type-ahead 'j' and answers 1, and it blanks the work area,
// erasing "Rest". Esc answers 0; asksave takes 'J' as yes and 'n' as no.
TEST_F(Fixture, AskEndInputTakesTypeAheadAndBlanksTheWorkArea) {
  backdrop(kit, 2);
  printAt(kit, 10, 10, "Rest");
  host.keys("{Ahead}j");
  EXPECT_EQ(askendinput(kit), 1);
  EXPECT_EQ(at(kit.screen, 10, 10, 4), "    ");
  host.keys("{Esc}");
  EXPECT_EQ(askendinput(kit), 0);
  host.keys("J");
  EXPECT_EQ(asksave(kit), 1);
  host.keys("n");
  EXPECT_EQ(asksave(kit), 0);
}

// Each key word has character 0 and a scan code equal to a letter's code. Both prompts answer 0,
// so only the character byte is compared. The key is stuffed again before each call because each
// call consumes one.
TEST_F(Fixture, YesNoAnswerIsTheCharacterNotAScanCode) {
  // Alt+F3 and Alt+keypad minus carry the scan codes of "j" and "J".
  for (KeyWord k : {makeKeyWord(0, 106), makeKeyWord(0, 74)}) {
    stuffkeys(kit, {k});
    EXPECT_EQ(askendinput(kit), 0);
    stuffkeys(kit, {k});
    EXPECT_EQ(asksave(kit), 0);
  }
}

// The 49-character title starts at column 15 and ends at 63, and the frame line continues at
// 64-80. clearwork blanks the interior, 77 columns of row 4, and leaves frame, title and corners
// in place.
TEST_F(Fixture, ClearworkKeepsTheFrame) {
  backdrop(kit, 2);
  drawframe(kit, std::string(49, 'T'));
  clearwork(kit);
  EXPECT_EQ(at(kit.screen, 3, 1, 1), "╔");
  EXPECT_EQ(at(kit.screen, 3, 14, 1), "═");
  EXPECT_EQ(at(kit.screen, 3, 15, 49), std::string(49, 'T'));
  EXPECT_EQ(at(kit.screen, 3, 64, 17), "════════════════╗");
  EXPECT_EQ(at(kit.screen, 24, 80, 1), "║");
  EXPECT_EQ(at(kit.screen, 4, 2, 77), std::string(77, ' '));
  EXPECT_EQ(kit.screen.get(12, 40).attr, 0x17);
  EXPECT_EQ(at(kit.screen, 25, 1, 1), " ");  // no bottom line
}

// A function key comes back as a NUL byte followed by a second byte, '=' for F3; a plain key comes
// back as one character.
TEST_F(Fixture, WaitkeyReportsFunctionKeysAsTwoCharacters) {
  host.keys("{F3}a");
  EXPECT_EQ(waitkey(kit), std::string("\0=", 2));
  EXPECT_EQ(waitkey(kit), "a");
}

// Each text must fit the error window's 32-character text row.
TEST(ErrorTexts, EveryRaisedNumberHasItsTextThatFitsTheWindow) {
  struct Case {
    int number;
    std::string_view text;
  };
  const Case cases[] = {
      {53, "Datei nicht gefunden"},
      {6, "Überlauf - Wert zu groß"_cp},
      {76, "Pfad nicht existent"},
      {9, "Zu viele Einträge"_cp},
      {61, "Platte voll"},
      {62, "Datei unvollständig"_cp},
      {75, "Programm nicht ausführbar"_cp},
      {77, "Datei gerade in Benutzung"},
      {78, "Daten hinter dem Dateiende"},
      {79, "Datei endet mitten im Datensatz"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(errorText(c.number), c.text) << c.number;
    // The window's text row holds 32 characters from column 2.
    EXPECT_LE(c.text.size(), 32u) << c.number;
  }
  // A number without an entry, such as 1, yields an empty text.
  EXPECT_EQ(errorText(1), "");
}

}  // namespace
}  // namespace zk
