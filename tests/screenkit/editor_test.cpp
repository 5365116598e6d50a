/*
 * Drives the line editor, the multi-field form loop and the input box through a headless host that
 * feeds scripted keys, then checks the edited text, the last key, the screen cells and the cursor.
 * Table-driven cases in `lineCases` and `boxCases` run through one parameterised body each. Every
 * case builds a fresh `Kit` over its host. The `Form` fixture shares six fields and their texts
 * across the keys of one `run`.
 */
#include "screenkit/editor.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "forms/keylists.h"
#include "platform/cp437.h"
#include "platform/errors.h"
#include "screenkit/windows.h"
#include "support/cases.h"
#include "support/harness.h"

namespace zk {
namespace {

// Notes the cursor at every key wait and can mark keys as typed with Alt.
class RecordingHost : public HeadlessHost {
 public:
  struct Seen {
    int row, col;
    uint8_t start, end;
  };
  // Records the cursor position and shape before taking each scripted key. After the push,
  // `seen.size()` is the 1-based number of this wait, so the set `{1}` puts Alt on the key read by
  // the first wait.
  KeyPress wait(const Screen& s) override {
    seen.push_back({s.cursorRow, s.cursorCol, s.cursorStart, s.cursorEnd});
    KeyPress k = HeadlessHost::wait(s);
    if (altWaits.count(static_cast<int>(seen.size()))) k.shift = shiftAlt;
    return k;
  }
  std::vector<Seen> seen;
  std::set<int> altWaits;  // 1-based numbers of the waits whose key has Alt held
};

// Fields sit on row 5 from column 10. The whole row is given attribute `kBefore` beforehand so the
// test can tell the editing colour `kColour` from the restored attribute.
constexpr int kRow = 5, kCol = 10, kColour = 0x1F, kBefore = 0x20;

// One line-edit case: the mask, the starting text, the key script, the text expected after the
// edit and the value `lastkey` should report.
struct LineCase {
  const char* name;
  std::string_view mask;
  std::string_view text;
  const char* keys;
  std::string_view expected;
  int lastkey;
};
// Makes gtest print only the case name instead of dumping the struct's bytes.
void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }

class LineeditCases : public ::testing::TestWithParam<LineCase> {};

TEST_P(LineeditCases, Result) {
  const LineCase& c = GetParam();
  HeadlessHost host;
  Kit kit(host);
  // Columns are 1-based: `i + 1` covers columns 1 to 80 of the field row.
  for (int i = 0; i < 80; ++i) kit.screen.putAttr(kRow, i + 1, kBefore);
  host.keys(c.keys);
  std::string text(c.text);
  lineedit(kit, kRow, kCol, c.mask, text, kColour);
  EXPECT_EQ(text, c.expected);
  EXPECT_EQ(lastkey(kit), c.lastkey);
  // Checking that every key was consumed catches a case that ends before its script does, or that
  // never reaches `{Enter}`.
  EXPECT_EQ(host.keysLeft(), 0u);
  // The field is shown with its result in the attribute it had before.
  for (std::size_t i = 0; i < text.size(); ++i) {
    Cell cell = kit.screen.get(kRow, kCol + static_cast<int>(i));
    EXPECT_EQ(cell.ch, static_cast<uint8_t>(text[i])) << i;
    EXPECT_EQ(cell.attr, kBefore) << i;
  }
}

// Worked example: mask "ccccccc" centres "ab" in 7 cells, leaving 5 spare cells, 2 in front and 3
// behind, so "  ab   ". Another: "##.##" with `{Home}1234` shows that filling a segment's last
// position moves on to the next segment, giving "12.34".
const LineCase lineCases[] = {
    {"FirstCharReplaces", "rrrrr", "   25", "3{Enter}", "    3", 13},
    {"CursorKeyKeepsText", "rrrrr", "   25", "{Left}3{Enter}", "   32", 13},
    {"HashKeepsValue", "##", " 7", "{Enter}", " 7", 13},
    {"HashRefusesLetterAndDisarms", "##", " 7", "a{Enter}", " 7", 13},
    {"HashAcceptsMinus", "##", " 7", "-{Enter}", " -", 13},
    {"HashLaterDigit", "##", "  ", "x5{Enter}", " 5", 13},
    {"AtFillsZerosBehind", "@@@", "5", "{Enter}", "500", 13},
    {"AtFillsZerosInFront", "@@@", "  5", "{Enter}", "005", 13},
    {"CapitalsUmlaut", "LLL", "", "äx{Enter}", "ÄX "_cp, 13},
    {"QuestionOnlyJny", "????", "", "jaNzy{Esc}", "JNY ", 27},
    {"DotJumpsToSecondSegment", "##.##", "  .  ", "5.7{Enter}", " 5. 7", 13},
    {"SlashReturnsToFirst", "##.##", "  .  ", "1.2/3{Enter}", " 3. 2", 13},
    {"LastPositionMovesOn", "##.##", "  .  ", "{Home}1234{Enter}", "12.34", 13},
    {"SegmentsWithoutCtrlR", "##.##", "12.34", "{Home}{Del}{Del}{Right}{Right}{Del}{Enter}", "  . 4", 13},
    {"CtrlRRestoresStart", "##.##", "12.34", "{Home}{Del}{Del}{Right}{Right}{Del}{Ctrl-R}{Enter}", "12.34", 13},
    {"CtrlYClears", "lllll", "abc", "{Left}{Ctrl-Y}x{Enter}", "x    ", 13},
    {"TypeAheadDropped", "rrrrr", "   25", "{Ahead}9{Enter}", "   25", 13},
    {"Backspace", "lllll", "abc", "{Bksp}{Enter}", "ab   ", 13},
    {"BackspaceAtStartStays", "lllll", "abc", "{Home}{Bksp}{Bksp}z{Enter}", "zabc ", 13},
    {"DelAtCursor", "lllll", "abc", "{Home}{Del}{Enter}", "bc   ", 13},
    {"Overwrite", "lllll", "abc", "{Home}{Ins}X{Enter}", "Xbc  ", 13},
    {"InsertLosesLast", "xxxxx", "abcde", "{Home}Z{Enter}", "Zabcd", 13},
    {"CtrlLeftWord", "llllllllll", "ab cd ef", "{CtrlLeft}X{Enter}", "ab cd Xef ", 13},
    {"CtrlRightWord", "llllllllll", "ab cd ef", "{Home}{CtrlRight}X{Enter}", "ab Xcd ef ", 13},
    {"CtrlRightStopsBehindText", "llllllllll", "ab", "{Home}{CtrlRight}{CtrlRight}X{Enter}", "abX       ", 13},
    {"LeftAlignOnLeave", "lllll", "  ab", "{Enter}", "ab   ", 13},
    {"RightAlignOnLeave", "rrrrr", "ab", "{Enter}", "   ab", 13},
    {"CentredOnLeave", "ccccccc", "ab", "{Enter}", "  ab   ", 13},
    {"CentredFloor", "CCCCCC", "ab", "{End}{Left}{Left}x{Enter}", " Xab  ", 13},
    {"XLeftOnEntryOnly", "xxxxx", " a b", "{Enter}", "a b  ", 13},
    {"RightNoAlignOnEntry", "rrrrr", "ab   ", "{Home}{Enter}", "   ab", 13},
    {"LiteralsOverText", "lll-ll", "abcdef", "{Enter}", "abc-ef", 13},
    {"LongTextCut", "lll", "abcdef", "{Enter}", "abc", 13},
    {"OnlyLiterals", "--", "ab", "x{Left}{Enter}", "--", 13},
    {"FunctionKeyEnds", "lll", "ab", "{F1}", "ab ", 59},
    {"CursorUpEnds", "lll", "ab", "{Up}", "ab ", 72},
    {"CommaInTextSegmentIsText", "lllll", "", "a,b{Enter}", "a,b  ", 13},
    {"DecimalCommaIsAPoint", "nnnnn", "   25", "23,5{Enter}", " 23.5", 13},
    {"WholeNumberEndsOnPoint", "ww", "", "27.", "27", '.'},
    {"WholeNumberEndsOnComma", "ww", "", "2,", " 2", ','},
    {"WholeNumberRefusesSlash", "ww", "", "2/8{Enter}", "28", 13},
    {"WholeNumberInSecondSegment", "ww-ww", "", "1234.", "12-34", '.'},
    // keys typed quickly after the first one are not lost with the restart
    {"FastTypingKeptAfterFirstKey", "rrrrr", "   25", "1{Ahead}2{Ahead}{Enter}", "   12", 13},
    // more keys at once than the key ring holds
    {"LongBurstKept", "lllllllllllllllllllllllll", "",
     "E{Ahead}r{Ahead}i{Ahead}k{Ahead}a{Ahead} {Ahead}M{Ahead}u{Ahead}s{Ahead}t{Ahead}e{Ahead}r{Ahead}m{Ahead}a{Ahead}n{Ahead}n{Ahead}-{Ahead}N{Ahead}o{Ahead}r{Ahead}d{Ahead}{Enter}",
     "Erika Mustermann-Nord    ", 13},
};

INSTANTIATE_TEST_SUITE_P(Editor, LineeditCases, ::testing::ValuesIn(lineCases), test::CaseName());

// With no mask positions, the editor returns without reading a key, so the one scripted key is
// still waiting.
TEST(Lineedit, EmptyMaskTakesNoKey) {
  HeadlessHost host;
  Kit kit(host);
  host.keys("x");
  std::string text = "abc";
  lineedit(kit, kRow, kCol, "", text, kColour);
  EXPECT_EQ(text, "abc");
  EXPECT_EQ(host.keysLeft(), 1u);
}

// A 400-position mask and a 400-character text both come back cut to 255 characters. The first key
// replaces the field, so the result is "z" and 254 blanks.
TEST(Lineedit, OverlongMaskIsCut) {
  HeadlessHost host;
  Kit kit(host);
  host.keys("z{Enter}");
  std::string text(400, 'a');
  lineedit(kit, 1, 1, std::string(400, 'x'), text, kColour);
  ASSERT_EQ(text.size(), 255u);
  EXPECT_EQ(text, "z" + std::string(254, ' '));
}

// Builds 16 one-character runs at even indices 0, 2, …, 30, separated by '-'. Index 30 (the
// sixteenth run) holds 'p'. The typed 'z' lands at index 28 and index 30 keeps its 'p'.
TEST(Lineedit, RunsBeyondFifteenSegmentsStayAsTheyAre) {
  HeadlessHost host;
  Kit kit(host);
  std::string mask, text;
  for (int i = 0; i < 16; ++i) {
    mask += i ? "-x" : "x";
    text += i ? "- " : " ";
  }
  text[30] = 'p';
  // End goes to the last segment, the fifteenth run; the sixteenth is out of reach.
  host.keys("{Right}z{Enter}");
  std::string edited = text;
  lineedit(kit, kRow, kCol, mask, edited, kColour);
  std::string expected = text;
  expected[28] = 'z';
  EXPECT_EQ(edited, expected);
}

TEST(Lineedit, CursorOnFieldAndShapeRestored) {
  RecordingHost host;
  Kit kit(host);
  kit.screen.cursorStart = 6;
  kit.screen.cursorEnd = 7;
  host.keys("{Left}{Enter}");
  std::string text = "   25";
  lineedit(kit, kRow, kCol, "rrrrr", text, kColour);
  // Exactly two waits: one for `{Left}` and one for `{Enter}`.
  ASSERT_EQ(host.seen.size(), 2u);
  // End puts the cursor on the last position of a full field.
  EXPECT_EQ(host.seen[0].row, kRow);
  EXPECT_EQ(host.seen[0].col, kCol + 4);
  EXPECT_EQ(host.seen[0].start, 13);
  EXPECT_EQ(host.seen[0].end, 14);
  EXPECT_EQ(host.seen[1].col, kCol + 3);
  // The caller's cursor shape 6/7 comes back after the edit. During the edit the shape was 13/14.
  EXPECT_EQ(kit.screen.cursorStart, 6);
  EXPECT_EQ(kit.screen.cursorEnd, 7);
}

// No keys are scripted, so `runWithKit` returns false while the editor is still waiting. That lets
// the test inspect the screen mid-edit.
TEST(Lineedit, FieldShownInColourWhileEditing) {
  HeadlessHost host;
  Kit kit(host);
  for (int i = 0; i < 80; ++i) kit.screen.putAttr(kRow, i + 1, kBefore);
  std::string text = "ab";
  EXPECT_FALSE(test::runWithKit(host, kit, [&] { lineedit(kit, kRow, kCol, "ll-l", text, kColour); }));
  // Mask "ll-l" shows the literal '-' at the third cell and pads the fourth. Only those four cells
  // take `kColour`.
  EXPECT_EQ(test::at(kit.screen, kRow, kCol, 4), "ab- ");
  for (int i = 0; i < 4; ++i) EXPECT_EQ(kit.screen.get(kRow, kCol + i).attr, kColour);
  EXPECT_EQ(kit.screen.get(kRow, kCol + 4).attr, kBefore);
  EXPECT_EQ(text, "ab");  // unchanged while the edit has not ended
}

TEST(Lineedit, AltTypedControlCodeIsFirstCharacter) {
  RecordingHost host;
  Kit kit(host);
  host.keys("{Ctrl-A}{Enter}");
  host.altWaits = {1};  // the first key is the stuffed End, taken without a wait
  std::string text = "xyz";
  lineedit(kit, kRow, kCol, "lll", text, kColour);
  // With Alt held, Ctrl-A is taken as the character 0x01. As the first key it replaces the whole
  // field.
  EXPECT_EQ(text, std::string("\x01  ", 3));
  EXPECT_EQ(lastkey(kit), 13);
}

// F10 throws `Abort` out of `lineedit`. The caller's text is untouched and the cursor shape set
// before the call is still in place.
TEST(Lineedit, F10AbortsAndKeepsText) {
  HeadlessHost host;
  Kit kit(host);
  host.keys("abc{F10}");
  std::string text = "old";
  kit.screen.cursorStart = 6;
  EXPECT_THROW(lineedit(kit, kRow, kCol, "lll", text, kColour), Abort);
  EXPECT_EQ(text, "old");
  EXPECT_EQ(kit.screen.cursorStart, 6);
}

// Checks `capital` on pairs: ASCII lower case is raised, while capitals and digits pass through.
// The bytes above 0x7F are checked pair by pair as listed.
TEST(Capital, RaisesLettersAndUmlauts) {
  const std::pair<uint8_t, uint8_t> table[] = {{'a', 'A'},   {'z', 'Z'},   {'A', 'A'},   {'1', '1'},
                                               {0x84, 0x8E}, {0x94, 0x99}, {0x81, 0x9A}, {0x82, 0x90},
                                               {0x86, 0x8F}, {0x87, 0x80}, {0x91, 0x92}, {0xE1, 0xE1}};
  for (auto [in, out] : table) EXPECT_EQ(capital(in), out) << int(in);
}

// A form of six three-character fields on rows 3-8.
class Form : public ::testing::Test {
 protected:
  // Installs `exits::helpAbortEsc` as the set of keys that end the form. `Movement` shows F1 and
  // Esc among them.
  Form() : kit(host) {
    for (int i = 0; i < 6; ++i) fields.push_back({3 + i, 10, "lll"});
    texts = {"a", "b", "c", "d", "e", "f"};
    fieldkeys(kit, exits::helpAbortEsc);
  }
  // Starts the form at the 1-based field `start` and returns the field it ended on.
  int run(int start, const char* keys) {
    host.keys(keys);
    int field = start;
    editfields(kit, field, fields, texts, kColour);
    EXPECT_EQ(host.keysLeft(), 0u);
    return field;
  }
  HeadlessHost host;
  Kit kit;
  std::vector<FieldPos> fields;
  std::vector<std::string> texts;
};

TEST_F(Form, Movement) {
  struct Case {
    int start;
    const char* keys;
    int end;
    int lastkey;
  };
  // Movement wraps: Enter on field 6 goes to 1, and Up on field 1 goes to 6. An out-of-range start
  // also wraps (0 to 6, 7 to 1). Tab keeps the current field, and F1 ends with `lastkey` 59 on the
  // same field.
  const Case cases[] = {
      {6, "{Enter}{Esc}", 1, 27}, {1, "{Up}{Esc}", 6, 27},        {5, "{Down}{Down}{Esc}", 1, 27}, {3, "{Esc}", 3, 27},
      {2, "{F1}", 2, 59},         {4, "{PgUp}{Esc}", 1, 27},      {2, "{PgDn}{Esc}", 6, 27},       {0, "{Esc}", 6, 27},
      {7, "{Esc}", 1, 27},        {2, "{Tab}{Left}{Esc}", 2, 27},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(run(c.start, c.keys), c.end) << c.keys;
    EXPECT_EQ(lastkey(kit), c.lastkey) << c.keys;
  }
}

TEST_F(Form, EachFieldStartsAfresh) {
  // Tab keeps the same field; the next key there is a first key again.
  EXPECT_EQ(run(2, "{Tab}x{Enter}y{Enter}{Esc}"), 4);
  EXPECT_EQ(texts[1], "x  ");
  EXPECT_EQ(texts[2], "y  ");
  // Edited fields come back padded to the mask width. An unvisited one keeps its original length.
  EXPECT_EQ(texts[0], "a");  // never edited
}

TEST_F(Form, TypeAheadDroppedAtFieldStart) {
  // Enter moves to field 2, where the key after `{Ahead}` is dropped as the field starts. Esc then
  // leaves on field 2 with "b  " unchanged.
  EXPECT_EQ(run(1, "x{Enter}{Ahead}z{Esc}"), 2);
  EXPECT_EQ(texts[0], "x  ");
  EXPECT_EQ(texts[1], "b  ");
}

// Gives rows 3–8 attribute 0x30. The form must write texts into that without recolouring, cut
// "toolong" to the 3-cell field and leave the edited field 1 back in 0x30.
TEST_F(Form, TextsWrittenWithoutTouchingAttributes) {
  for (int r = 3; r <= 8; ++r)
    for (int c = 1; c <= 80; ++c) kit.screen.putAttr(r, c, 0x30);
  texts[3] = "toolong";
  EXPECT_EQ(run(1, "{Esc}"), 1);
  EXPECT_EQ(test::at(kit.screen, 4, 10, 3), "b  ");
  EXPECT_EQ(test::at(kit.screen, 6, 10, 4), "too ");  // kept within the field
  EXPECT_EQ(kit.screen.get(4, 10).attr, 0x30);
  EXPECT_EQ(kit.screen.get(3, 10).attr, 0x30);  // edited field back in its attribute
}

// Once only F2 ends the form, F1 starts field 3 again and F2 ends it with `lastkey` 60.
TEST_F(Form, ExitKeysReplaced) {
  const uint8_t keys[] = {0, 60};  // F2 only: F1 now just edits the field again
  fieldkeys(kit, keys);
  EXPECT_EQ(run(3, "{F1}{F2}"), 3);
  EXPECT_EQ(lastkey(kit), 60);
}

// Tab listed as a character-code exit ends the form on field 3 with `lastkey` 9. The `{Left}`
// before it leaves the text "c  " intact.
TEST_F(Form, CharacterCodeExitKey) {
  const uint8_t keys[] = {9, 0};  // Tab
  fieldkeys(kit, keys);
  EXPECT_EQ(run(3, "{Left}{Tab}"), 3);
  EXPECT_EQ(lastkey(kit), 9);
  EXPECT_EQ(texts[2], "c  ");
}

// Fifteen-entry menu palette installed before each input box.
constexpr std::array<uint8_t, 15> palette2 = {0xB1, 0x08, 0x00, 0x07, 0x70, 0x74, 0x0F, 0x01,
                                              0x70, 0x02, 0x70, 0x70, 0x74, 0x0F, 0x78};

struct BoxCase {
  const char* name;
  std::string_view text;
  const char* keys;
  std::string_view expected;
  int lastkey;
};
void PrintTo(const BoxCase& c, std::ostream* os) { *os << c.name; }

class InputboxCases : public ::testing::TestWithParam<BoxCase> {};

// Each case opens the box at row 10, column 20 with title "Name". Afterwards the screen must be
// cell-for-cell as before and no window may be left open.
TEST_P(InputboxCases, Result) {
  const BoxCase& c = GetParam();
  HeadlessHost host;
  Kit kit(host);
  kit.menu.palette = palette2;
  Screen before = kit.screen;
  host.keys(c.keys);
  std::string text(c.text);
  inputbox(kit, 10, 20, "Name", text);
  EXPECT_EQ(text, c.expected);
  EXPECT_EQ(lastkey(kit), c.lastkey);
  EXPECT_EQ(host.keysLeft(), 0u);
  EXPECT_EQ(kit.screen.cells(), before.cells());
  EXPECT_EQ(kit.windowcount, 0);
}

// "EndOnFullText" traces the start position: the cursor starts on the last cell 'e' of the full
// "abcde", so Backspace removes 'd', giving "abce ". "LastPositionOverwrites": in overwrite mode
// "xyz" fills "abc", and 'w' then overwrites the last cell, giving "xyw".
const BoxCase boxCases[] = {
    {"TabIsCharacter", "           ", "{Tab}{Enter}", "\t          ", 13},
    {"F1IgnoredAndDisarms", "abc    ", "{F1}x{Enter}", "abcx   ", 13},
    {"FirstCharReplaces", "Hallo   ", "Xy{Esc}", "Xy      ", 27},
    {"CursorKeyKeeps", "Hallo   ", "{Left}X{Enter}", "HallXo  ", 13},
    {"CtrlUBringsBack", "Hallo   ", "{Home}{Del}{Del}{Ctrl-U}!{Enter}", "!Hallo  ", 13},
    {"CtrlYClears", "Hallo   ", "{Home}{Ctrl-Y}ab{Enter}", "ab      ", 13},
    {"CtrlRIsCharacter", "ab  ", "{Left}{Ctrl-R}{Enter}",
     "a\x12"
     "b ",
     13},
    {"EndOnFullText", "abcde", "{Bksp}{Enter}", "abce ", 13},
    {"BackspaceAtStart", "abc ", "{Home}{Bksp}{Enter}", "abc ", 13},
    {"RightClamps", "ab", "{Right}{Right}{Right}x{Enter}", "ax", 13},
    {"LastPositionOverwrites", "abc", "{Home}{Ins}xyzw{Enter}", "xyw", 13},
    {"WordJumps", "ab cd ef  ", "{Home}{CtrlRight}{CtrlRight}X{CtrlLeft}{CtrlLeft}Y{Enter}", "ab Ycd Xef", 13},
    {"UpDownPagesIgnored", "ab  ", "{Up}{Down}{PgUp}{PgDn}x{Enter}", "abx ", 13},
    {"TypeAheadDropped", "ab  ", "{Ahead}z{Enter}", "ab  ", 13},
    {"EmptyText", "", "ab{Left}{Enter}", "", 13},
    {"FastTypingKept", "Hallo   ", "K{Ahead}ö{Ahead}l{Ahead}n{Ahead}{Enter}", "K\x94ln    ", 13},
};

INSTANTIATE_TEST_SUITE_P(Editor, InputboxCases, ::testing::ValuesIn(boxCases), test::CaseName());

// An 11-cell text with the title "Suchbegriff" opens a window 3 rows by 15 columns. The cursor
// waits at row 11, column 22, inside the frame, with shape 13/14.
TEST(Inputbox, WindowWhileEditing) {
  RecordingHost host;
  Kit kit(host);
  kit.menu.palette = palette2;
  kit.screen.cursorStart = 6;
  kit.screen.cursorEnd = 7;
  kit.screen.fill(Cell{0xB0, 0x17});  // a background that shows the shadow
  std::string text(11, ' ');
  EXPECT_FALSE(test::runWithKit(host, kit, [&] { inputbox(kit, 10, 20, "Suchbegriff", text); }));
  EXPECT_EQ(kit.windowcount, 1);
  const WindowSlot& w = kit.slots[1];
  EXPECT_EQ(w.rows, 3);
  EXPECT_EQ(w.cols, 15);
  ASSERT_EQ(host.seen.size(), 1u);
  EXPECT_EQ(host.seen[0].row, 11);
  EXPECT_EQ(host.seen[0].col, 22);
  EXPECT_EQ(host.seen[0].start, 13);
  EXPECT_EQ(host.seen[0].end, 14);
  test::expectGolden("editor/inputbox_palette2.txt", test::screenText(kit.screen) + test::screenAttrs(kit.screen));
}

// Text longer than 255 characters is cut to 255 even when only Enter is pressed.
TEST(Inputbox, OverlongTextIsCut) {
  HeadlessHost host;
  Kit kit(host);
  host.keys("{Enter}");
  std::string text(300, 'q');
  inputbox(kit, 1, 1, "", text);
  EXPECT_EQ(text, std::string(255, 'q'));
}

}  // namespace
}  // namespace zk
