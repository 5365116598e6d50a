/*
 * Runs the help viewer over help files built by the test support library in a temporary directory,
 * checking the drawn window, colours, scrolling, links, the name search and the error codes for
 * bad files. Each `view` call scripts keys and runs `help` until it ends or the keys run out.
 * Passing `same` reuses the kit, so the viewer keeps what it remembered from the previous call.
 * The last test feeds truncated, patched and random files and requires every run to end with no
 * window open.
 */
#include <gtest/gtest.h>

#include <memory>
#include <random>

#include "platform/cp437.h"
#include "screenkit/helpview.h"
#include "screenkit/windows.h"
#include "support/harness.h"
#include "support/helpfiles.h"
#include "support/records.h"

namespace zk::test {
namespace {

// W = 60 in a window from row 3 with 21 rows: left column 8, title on row 4,
// separator on row 5, text rows 6 ... 22 from column 10, bottom frame row 23;
// the title from column 11.
constexpr int W = 60, left = 8, textCol = 10, titleCol = 11, firstRow = 6, bottomRow = 23;

// Owns the temporary directory, a host rooted there and the kit under test. The kit is held by
// pointer so `fresh` can replace it between calls.
struct Viewer : ::testing::Test {
  TempDir dir;
  HeadlessHost host{dir.path};
  std::unique_ptr<Kit> k;

  // Order matters: screen, then window bookkeeping, then the help window (top row 3, 21 rows) and
  // its outfit, before `help` is called.
  void fresh() {
    k = std::make_unique<Kit>(host);
    initscreen(*k);
    initwindows(*k);
    helpwindow(*k, 3, 21);
    helpoutfit(*k, 1);
  }
  void SetUp() override { fresh(); }
  // Runs the viewer on a fresh kit (or the same one, to keep the memory of
  // the previous call); true when it ended (ESC), false when the keys ran
  // out while it was still showing, with the screen as it was then.
  bool view(const std::string& keys, const std::string& topic, bool same = false,
            const std::string& file = "test.hlp") {
    if (!same) fresh();
    host.keys(keys);
    return runWithKit(host, *k, [&] { help(*k, file, topic, 0); });
  }
  // Reads `n` cells from row `r`. By default that is the whole text width from the text column.
  std::string row(int r, int col = textCol, int n = W) { return at(k->screen, r, col, n); }
  uint8_t attr(int r, int c) { return k->screen.get(r, c).attr; }
  std::string title() { return row(4, titleCol, 20); }
};

// A 5-line topic fills rows 6–10 and blanks rows 11–22. With no more lines than rows, PgDn and '+'
// leave the top line at 0.
TEST_F(Viewer, ShortTopicLeavesEmptyRowsAndDoesNotScroll) {
  dir.write("test.hlp", buildHelp(W, {numbered("Index", 1), numbered("Kurz", 5)}));
  EXPECT_FALSE(view("{PgDn}+", "Kurz"));
  EXPECT_EQ(title(), pad("Titel Kurz", 20));
  // The title row is blank in the title colour from the first inside column.
  EXPECT_EQ(row(4, left + 1, 2), "  ");
  // The title colour 0x3F spans from the first inside column through column `left + W + 2`.
  EXPECT_EQ(attr(4, left + 1), 0x3F);
  EXPECT_EQ(attr(4, left + W + 2), 0x3F);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(row(firstRow + i), pad("Zeile " + std::to_string(i + 1), W));
  for (int r = firstRow + 5; r < bottomRow; ++r) EXPECT_EQ(row(r), pad("", W)) << r;
  EXPECT_EQ(row(bottomRow - 1), pad("", W));
}

// 40 lines in 17 text rows (rows 6–22): the top line stops at 40 − 17 = 23, so row 6 shows "Zeile
// 24" and row 22 shows "Zeile 40".
TEST_F(Viewer, PageDownStopsAtTheHighestTopLine) {
  dir.write("test.hlp", buildHelp(W, {numbered("Index", 1), numbered("Lang", 40)}));
  EXPECT_FALSE(view("{PgDn}{PgDn}", "Lang"));
  EXPECT_EQ(row(firstRow), pad("Zeile 24", W));  // top line 23 = 40 - 17
  EXPECT_EQ(row(bottomRow - 1), pad("Zeile 40", W));
}

TEST_F(Viewer, PlusMinusAndPageUpMoveWithinBounds) {
  dir.write("test.hlp", buildHelp(W, {numbered("Index", 1), numbered("Lang", 40)}));
  // Top line trace: '-' at 0 stays 0, then "++" gives 2, '-' 1, '+' 2, PgUp 0, '+' 1. Row 6
  // therefore shows "Zeile 2".
  EXPECT_FALSE(view("-++-+{PgUp}+", "Lang"));
  EXPECT_EQ(row(firstRow), pad("Zeile 2", W));
}

TEST_F(Viewer, EndRestoresTheScreenAndLastkeyIsEsc) {
  dir.write("test.hlp", buildHelp(W, {numbered("Index", 1), numbered("Lang", 40)}));
  for (int r = 1; r <= 25; ++r)
    for (int c = 1; c <= 80; ++c) k->screen.put(r, c, static_cast<uint8_t>('A' + (r + c) % 26), 0x1E);
  Screen before = k->screen;
  // The keys open the search with Space, close it with Esc, type 'a' and Enter, then end with Esc.
  // The patterned screen must come back exactly.
  EXPECT_TRUE(view("{PgDn} {Esc}a{Enter}{Esc}", "Lang", true));
  EXPECT_EQ(k->screen.cells(), before.cells());
  EXPECT_EQ(k->windowcount, 0);
  EXPECT_EQ(lastkey(*k), 27);
}

RawTopic linkTopic() {
  RawTopic t = numbered("Start", 30);
  t.lines[19] = "Ein ~Wort~ und " + link("Ziel", 3) + "weiter";
  return t;
}

TEST_F(Viewer, HighlightLinkEnterAndBack) {
  dir.write("test.hlp", buildHelp(W, {numbered("Index", 1), linkTopic(), numbered("Zwei", 2), numbered("Drei", 3)}));
  EXPECT_FALSE(view("{PgDn}+", "Start"));
  // Top line 13 (highest): line 20 is on the 8th row.
  const int r = firstRow + 6;
  ASSERT_EQ(row(r), pad("Ein  Wort  und Ziel weiter", W));
  // The marker cells show as blanks. The highlight covers the opening marker cell and "Wort"
  // (cells 4–8), and the selected link "Ziel" takes cells 15–18.
  const uint8_t normal = 0x30, high = 0x34, selected = 0x7F;
  const uint8_t expect[] = {normal, normal,   normal,   normal,   high,     high,   high,
                            high,   high,     normal,   normal,   normal,   normal, normal,
                            normal, selected, selected, selected, selected, normal, normal};
  for (int i = 0; i < static_cast<int>(std::size(expect)); ++i) EXPECT_EQ(attr(r, textCol + i), expect[i]) << i;

  // Enter follows the selected link to topic 3, which opens at its first line.
  EXPECT_FALSE(view("{PgDn}+{Enter}", "Start"));
  EXPECT_EQ(title(), pad("Titel Drei", 20));
  EXPECT_EQ(row(firstRow), pad("Zeile 1", W));

  // Tab returns to "Start" with the same top line and the same link selected.
  EXPECT_FALSE(view("{PgDn}+{Enter}{Tab}", "Start"));
  EXPECT_EQ(title(), pad("Titel Start", 20));
  EXPECT_EQ(row(r), pad("Ein  Wort  und Ziel weiter", W));
  EXPECT_EQ(attr(r, textCol + 15), selected);
  // TAB twice: back at topic 3.
  EXPECT_FALSE(view("{PgDn}+{Enter}{Tab}{Tab}", "Start"));
  EXPECT_EQ(title(), pad("Titel Drei", 20));
}

// A link to topic 9 in a file with only topics 0 and 1 is ignored, so the title stays.
TEST_F(Viewer, LinksBeyondTheHighestTopicAreNotFollowed) {
  RawTopic t{"Start", "Titel Start", {link("Nirgends", 9)}};
  dir.write("test.hlp", buildHelp(W, {numbered("Index", 1), t}));
  EXPECT_FALSE(view("{Enter}", "Start"));
  EXPECT_EQ(title(), pad("Titel Start", 20));
}

// An unknown name opens topic 1, the first one after the index.
TEST_F(Viewer, UnknownTopicNameShowsTopicOne) {
  dir.write("test.hlp", buildHelp(W, {numbered("Index", 1), numbered("Eins", 1), numbered("Zwei", 1)}));
  EXPECT_FALSE(view("", "Gibtsnicht"));
  EXPECT_EQ(title(), pad("Titel Eins", 20));
}

// A 3×3 grid of links "L1"…"L9", all to topic 0, each followed by two blanks.
RawTopic grid() {
  RawTopic t{"Gitter", "Gitter", {}};
  for (int r = 0; r < 3; ++r) {
    std::string l;
    for (int c = 0; c < 3; ++c) l += link(std::string(1, 'L').append(std::to_string(r * 3 + c + 1)), 0) + "  ";
    t.lines.push_back(l);
  }
  return t;
}

// Down moves the selection one row. The link left behind returns to colour 0x31.
TEST_F(Viewer, LinkGridMovesByRowsAndWraps) {
  dir.write("test.hlp", buildHelp(W, {numbered("Index", 1), grid()}));
  // Each link "Ln" takes 3 columns plus 2 blanks: columns 0, 5, 10.
  auto selectedAt = [&](int r, int c) { return attr(firstRow + r, textCol + c) == 0x7F; };
  EXPECT_FALSE(view("{Down}", "Gitter"));
  EXPECT_TRUE(selectedAt(1, 0));
  EXPECT_FALSE(selectedAt(0, 0));
  EXPECT_EQ(attr(firstRow, textCol), 0x31);  // old link back in the link colour
  // Keys from the first link, and the link they select (row, column).
  const struct {
    const char* keys;
    int row, col;
  } moves[] = {
      {"{Down}{Right}{Up}", 0, 5}, {"{End}", 2, 10},       {"{End}{Right}", 0, 0},
      {"{Left}", 2, 10},           {"{Left}{BTab}", 2, 5}, {"{End}{Home}", 0, 0},
  };
  // Checks wrapping in each direction: End then Right wraps from the last link to the first, and
  // Left on the first wraps to the last. BTab from the last link steps back to (2, 5).
  for (const auto& m : moves) {
    EXPECT_FALSE(view(m.keys, "Gitter")) << m.keys;
    EXPECT_TRUE(selectedAt(m.row, m.col)) << m.keys;
  }
}

TEST_F(Viewer, TabStopsShiftAfterLinks) {
  RawTopic t{"Tabs", "Tabs", {"ab\tc", link("L", 0) + "\tx"}};
  dir.write("test.hlp", buildHelp(W, {numbered("Index", 1), t}));
  EXPECT_FALSE(view("", "Tabs"));
  // Without links, tab stops fall every 8 columns, so 'c' lands in column 8.
  EXPECT_EQ(row(firstRow, textCol, 10), "ab      c ");
  // One link before: stops at 6, 14, ...; "L " takes columns 0-1.
  EXPECT_EQ(row(firstRow + 1, textCol, 10), "L     x   ");
}

// Topics "aaa", "Abc", "ABLAUF" and "AB" exercise the prefix search and the full-name search.
struct Search : Viewer {
  void SetUp() override {
    Viewer::SetUp();
    dir.write("test.hlp", buildHelp(W, {numbered("Index", 1), numbered("aaa", 1), numbered("Abc", 1),
                                        numbered("ABLAUF", 2), numbered("AB", 1)}));
  }
};

// Typing a letter opens "Finde:" on the bottom frame row, with the field in 0x7F. Enter on "a"
// goes to "Abc", not "aaa", and the frame line is redrawn.
TEST_F(Search, TypedCharacterOpensFindAndMatchesCapitals) {
  EXPECT_FALSE(view("a", "Index"));
  EXPECT_EQ(row(bottomRow, left + 2, 11), "  Finde: a ");
  EXPECT_EQ(attr(bottomRow, left + 2), 0x30);
  EXPECT_EQ(attr(bottomRow, left + 11), 0x7F);
  EXPECT_FALSE(view("a{Enter}", "Index"));
  EXPECT_EQ(title(), pad("Titel Abc", 20));
  std::string frame;
  for (int i = 0; i < 39; ++i) frame += "═";
  EXPECT_EQ(row(bottomRow, left + 2, 39), frame);
}

TEST_F(Search, FullNameNeedsTheWholeName) {
  // A leading Space opens the full-name search, where "ab" finds "AB". "abl" matches no full name,
  // so the index stays. Typed without Space, "abl" finds "ABLAUF" by prefix.
  EXPECT_FALSE(view(" ab{Enter}", "Index"));
  EXPECT_EQ(title(), pad("Titel AB", 20));
  EXPECT_FALSE(view(" abl{Enter}", "Index"));  // no topic is called "ABL"
  EXPECT_EQ(title(), pad("Titel Index", 20));
  EXPECT_FALSE(view("abl{Enter}", "Index"));
  EXPECT_EQ(title(), pad("Titel ABLAUF", 20));
  // The search was a jump: TAB goes back.
  EXPECT_FALSE(view("abl{Enter}{Tab}", "Index"));
  EXPECT_EQ(title(), pad("Titel Index", 20));
}

TEST_F(Search, FieldEditingKeys) {
  // "xyz", Home, Del -> "yz"; End, Backspace -> "y"; Ctrl-Y clears; "ab" typed.
  EXPECT_FALSE(view("x{Right}yz{Home}{Del}{End}{Bksp}", "Index"));
  EXPECT_EQ(row(bottomRow, left + 11, 3), " y ");
  EXPECT_FALSE(view("x{Right}yz{Home}{Del}{End}{Bksp}{Ctrl-Y}ab", "Index"));
  EXPECT_EQ(row(bottomRow, left + 11, 3), "ab ");
  EXPECT_FALSE(view("x{Right}yz{Home}{Del}{End}{Bksp}{Ctrl-Y}ab{Enter}", "Index"));
  EXPECT_EQ(title(), pad("Titel ABLAUF", 20));
}

// Space opens the "Suche:" prompt. Esc closes it and leaves the screen as it was before the
// search.
TEST_F(Search, SpaceThenEscRestoresTheFrameLine) {
  EXPECT_FALSE(view("", "Index"));
  Screen before = k->screen;
  EXPECT_FALSE(view(" ", "Index"));
  EXPECT_EQ(row(bottomRow, left + 2, 9), "  Suche: ");
  EXPECT_FALSE(view(" ab{Esc}", "Index"));
  EXPECT_EQ(k->screen.cells(), before.cells());
  EXPECT_EQ(title(), pad("Titel Index", 20));
}

// Flipping one bit at any of these offsets makes `help` end at once with `helpSignature`. It opens
// no window and leaves the screen alone. `same` keeps the kit, so `before` is comparable.
TEST_F(Viewer, WrongSignatureIsRefused) {
  std::string good = buildHelp(W, {numbered("Index", 1), numbered("Eins", 1)});
  for (int i : {0, 20, 43, 46}) {
    std::string bad = good;
    bad[static_cast<std::size_t>(i)] ^= 0x01;
    dir.write("test.hlp", bad);
    Screen before = k->screen;
    EXPECT_TRUE(view("", "Eins", true)) << i;
    EXPECT_EQ(k->kitError, kiterr::helpSignature);
    EXPECT_EQ(k->screen.cells(), before.cells());
    EXPECT_EQ(k->windowcount, 0);
  }
}

// A missing file ends the call with `kiterr::helpFile` and no window open.
TEST_F(Viewer, MissingFileIsKitError20) {
  EXPECT_TRUE(view("", "Eins", false, "fehlt.hlp"));
  EXPECT_EQ(k->kitError, kiterr::helpFile);
  EXPECT_EQ(k->windowcount, 0);
}

// A file built for width 75 is refused with the same error as a bad signature.
TEST_F(Viewer, WidthAbove74IsRefused) {
  dir.write("test.hlp", buildHelp(75, {numbered("Index", 1), numbered("Eins", 1)}));
  EXPECT_TRUE(view("", "Eins"));
  EXPECT_EQ(k->kitError, kiterr::helpSignature);
}

// In the first call, F1 moves to topic 0 and Esc ends there. A second call on the same kit goes
// back to topic 0 with Tab, and Alt-F1 then returns to "Zwei", where that call began.
TEST_F(Viewer, TabFirstShowsTheEndOfThePreviousCall) {
  dir.write("test.hlp", buildHelp(W, {numbered("Index", 1), numbered("Eins", 1), numbered("Zwei", 1)}));
  EXPECT_TRUE(view("{F1}{Esc}", "Eins"));  // ends on topic 0
  EXPECT_FALSE(view("{Tab}", "Zwei", true));
  EXPECT_EQ(title(), pad("Titel Index", 20));

  EXPECT_TRUE(view("{F1}{Esc}", "Eins"));
  EXPECT_FALSE(view("{Tab}{AltF1}", "Zwei", true));  // and back to where this call began
  EXPECT_EQ(title(), pad("Titel Zwei", 20));
}

TEST_F(Viewer, LegendOnRow25) {
  dir.write("test.hlp", buildHelp(W, {numbered("Index", 1), numbered("Eins", 1)}));
  host.keys("");
  // The last argument 1 asks for the key legend on row 25.
  runWithKit(host, *k, [&] { help(*k, "test.hlp", "Eins", 1); });
  EXPECT_EQ(at(k->screen, 25, 1, 80),
            " F1-Index   ↑↓ ◄--►-Wählen   ◄─╜-Weiter   TAB-Zurück   LEER-Suche   ESC-Beenden ");
  // In the legend, key names take 0x34 and their descriptions 0x31.
  EXPECT_EQ(attr(25, 2), 0x34);
  EXPECT_EQ(attr(25, 4), 0x31);
  EXPECT_EQ(attr(25, 69), 0x34);
  EXPECT_EQ(attr(25, 72), 0x31);
}

// Compares the whole screen text and attributes, including the title highlight and two adjacent
// links, against a stored golden file.
TEST_F(Viewer, GoldenWindow) {
  RawTopic t{
      "Start",
      "Ein ~Titel~",
      {"Normaler Text mit ~hervorgehobenem~ Wort.", "", "Weiter: " + link("Erster Verweis", 0) + link("Zweiter", 2)}};
  dir.write("test.hlp", buildHelp(W, {numbered("Index", 1), t, numbered("Zwei", 1)}));
  EXPECT_FALSE(view("{Right}", "Start"));
  expectGolden("help/window.txt", screenText(k->screen) + "\n" + screenAttrs(k->screen));
}

// Damaged files: every one must end without a crash or a read out of bounds
// (the sanitizer build checks the latter) and leave no window behind.
TEST_F(Viewer, DamagedFilesNeverCrash) {
  RawTopic t = linkTopic();
  t.lines[3] = "Tab\there " + link("x", 1) + "\t~y~";
  const std::string good = buildHelp(W, {numbered("Index", 3), t, grid(), numbered("Drei", 40)});
  std::vector<std::string> cases;
  // Every prefix of the good file, from empty to complete, is one case.
  for (std::size_t n = 0; n <= good.size(); ++n) cases.push_back(good.substr(0, n));
  // Offsets past the end, huge line counts, huge lengths.
  std::string far = good;
  far[50 + 1 + 5] = '\xFF';  // offset of topic 0, highest byte
  cases.push_back(far);
  std::string many = good;
  many[48] = '\xFF';
  many[49] = '\xFF';
  cases.push_back(many);
  // Lines longer than the buffer, a link record cut off, many links.
  RawTopic wild{"Wild",
                "T\t\t\t\t\t\t\t\t\t\t\t\tT",
                {std::string(255, 'x'), std::string("ab\0\xFF", 4), std::string("\0", 1), std::string(200, '\t')}};
  RawTopic links{"Links", "L", {}};
  // `70000 & 0xFFFF` is 4464, a link target far beyond the last topic.
  for (int i = 0; i < 60; ++i) links.lines.push_back(link("a", 0) + link("b", 1) + link("c", 70000 & 0xFFFF));
  cases.push_back(buildHelp(W, {wild, links}));
  cases.push_back(buildHelp(10, {links, wild}));
  cases.push_back(buildHelp(0, {wild, links}));
  RawTopic lots = numbered("Lots", 255);
  cases.push_back(buildHelp(W, {lots, lots}));
  // A fixed seed keeps the 200 patched files and 20 random bodies the same on every run.
  std::mt19937 rng(4711);
  for (int i = 0; i < 200; ++i) {
    std::string r = good;
    int flips = 1 + static_cast<int>(rng() % 8);
    // Patches only bytes from offset 50 on, so most cases pass the start of the file and reach the
    // topic data.
    for (int f = 0; f < flips; ++f) r[50 + rng() % (r.size() - 50)] = static_cast<char>(rng());
    cases.push_back(r);
  }
  for (int i = 0; i < 20; ++i) {
    // Random bodies behind `helpSignature`.
    std::string r = helpSignature;
    for (int b = 0; b < 400; ++b) r += static_cast<char>(rng());
    cases.push_back(r);
  }
  // The first `good.size() + 1` cases are the prefixes. They run only with "Start" to keep the run
  // count down, while the other cases also try "Wild" and "nix".
  const std::size_t truncations = good.size() + 1;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    dir.write("test.hlp", cases[i]);
    for (const char* name : {"Start", "Wild", "nix"}) {
      if (i < truncations && name[0] != 'S') continue;
      HeadlessHost h(dir.path);
      Kit hk(h);
      helpwindow(hk, 3, 21);
      helpoutfit(hk, 1);
      // One script covers scrolling, link moves and jumps, Tab back, F1, both searches and a final
      // Esc, so each run must end rather than run out of keys.
      h.keys("{PgDn}{Down}{Enter}+{End}{Enter}{Tab}{F1}{Right}{Enter}{PgDn}{PgUp}{Tab}{Tab}a{Enter} {Enter}{Esc}");
      bool ended = runWithKit(h, hk, [&] { help(hk, "test.hlp", name, 0); });
      EXPECT_TRUE(ended) << "case " << i;
      EXPECT_EQ(hk.windowcount, 0) << "case " << i;
    }
  }
}

}  // namespace
}  // namespace zk::test
