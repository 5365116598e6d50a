// Disk information, drive change, file lists and the choice of a data file.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>

#include "files/files.h"
#include "platform/cp437.h"
#include "platform/errors.h"
#include "screenkit/menu.h"
#include "screenkit/windows.h"
#include "support/harness.h"

namespace zk {
namespace {

namespace fs = std::filesystem;
using test::at;
using test::TempDir;

// Files in a temporary directory that is the root of drive D:.
struct FilesTest : ::testing::Test {
  TempDir tmp;
  std::unique_ptr<HeadlessHost> host;
  std::unique_ptr<Kit> kit;
  int16_t fileloaded = 0;
  std::string loadedfile = "ALT.TOU";
  Section section = Section::tours;
  TourMode tourmode = TourMode::search;

  void make(std::initializer_list<std::string> names) {
    for (const auto& n : names) tmp.write(n, "x");
  }
  // n files "prefix1.ext" ... "prefixN.ext", named so they sort in order.
  void makeNumbered(int n, const std::string& ext) {
    char buf[32];
    for (int i = 1; i <= n; ++i) {
      std::snprintf(buf, sizeof buf, "f%03d.%s", i, ext.c_str());
      tmp.write(buf, "x");
    }
  }
  void start(std::string_view keys) {
    host = std::make_unique<HeadlessHost>(tmp.path, "D=" + tmp.path.string());
    host->keys(keys);
    kit = std::make_unique<Kit>(*host);
  }
  // Runs loadfile; true when it ended before the keys ran out.
  bool load(std::string_view keys) {
    start(keys);
    return test::runWithKit(*host, *kit, [&] { loadfile(*kit, fileloaded, loadedfile, section, tourmode); });
  }
  bool show(std::string_view keys) {
    start(keys);
    return test::runWithKit(*host, *kit, [&] { showfiles(*kit); });
  }
  std::string cell(int row, int col, int n) { return at(kit->screen, row, col, n); }
  // The whole row, for texts placed by centring.
  std::string line(int row) { return at(kit->screen, row, 1, 80); }
  bool shows(int row, const std::string& text) { return line(row).find(text) != std::string::npos; }
};

TEST_F(FilesTest, LoadWithoutMatchingFileShowsThreeLinesAndKeepsTheName) {
  make({"rider.tra"});
  ASSERT_FALSE(load(""));  // stops at the page prompt
  EXPECT_EQ(cell(15, 34, 13), "Datei-Anzeige");
  EXPECT_EQ(cell(17, 27, 28), "Keine entsprechenden Dateien");
  EXPECT_EQ(cell(19, 28, 26), "im angew\u00e4hlten Verzeichnis");
  EXPECT_EQ(cell(21, 35, 11), "vorhanden !");
  EXPECT_EQ(cell(22, 29, 24), "Bitte eine Taste dr\u00fccken");
  EXPECT_EQ(fileloaded, 1);

  ASSERT_TRUE(load("x"));
  EXPECT_EQ(fileloaded, 1);
  EXPECT_EQ(loadedfile, "ALT.TOU");
  EXPECT_EQ(kit->windowcount, 0);
}

TEST_F(FilesTest, FiveToursPickTheSecondOfTheFirstColumn) {
  make({"tour1.tou", "tour2.tou", "tour3.tou", "tour4.tou", "tour5.tou", "rider.tra"});
  ASSERT_FALSE(load(""));  // the question comes at once
  EXPECT_EQ(cell(16, 7, 12), "TOUR1   .TOU");
  EXPECT_EQ(cell(19, 7, 12), "TOUR4   .TOU");
  EXPECT_EQ(cell(16, 23, 12), "TOUR5   .TOU");
  EXPECT_EQ(cell(21, 38, 5), "Frage");
  EXPECT_EQ(cell(22, 20, 42), "Dateien hieraus laden (ja=ENTER /nein=ESC)");

  ASSERT_FALSE(load("{Enter}{Down}{Enter}"));
  EXPECT_EQ(loadedfile, "TOUR2   .TOU");
  EXPECT_EQ(cell(22, 29, 24), "Bitte eine Taste dr\u00fccken");
  EXPECT_EQ(cell(17, 4, 2), "=>");

  ASSERT_TRUE(load("{Enter}{Down}{Enter}x"));
  EXPECT_EQ(loadedfile, "TOUR2   .TOU");
  EXPECT_EQ(fileloaded, 1);
  EXPECT_EQ(kit->windowcount, 0);
}

TEST_F(FilesTest, QuestionKeysOtherThanEnterAndEscAreIgnored) {
  make({"tour1.tou"});
  // F1 shows help and the question goes on; 'D' and ';' are not F10 and F1.
  ASSERT_TRUE(load("{F1}D;q{Enter}{Enter}x"));
  EXPECT_EQ(loadedfile, "TOUR1   .TOU");
  EXPECT_THROW(load("{F10}"), Abort);
}

TEST_F(FilesTest, SixteenFilesAskWhenFullAndAgainOnTheEmptyWindow) {
  makeNumbered(16, "tou");
  ASSERT_FALSE(load(""));
  EXPECT_EQ(cell(19, 55, 12), "F016    .TOU");
  ASSERT_FALSE(load("{Esc}"));
  EXPECT_EQ(cell(16, 7, 12), std::string(12, ' '));
  EXPECT_EQ(cell(19, 55, 12), std::string(12, ' '));
  EXPECT_EQ(cell(22, 20, 42), "Dateien hieraus laden (ja=ENTER /nein=ESC)");
  ASSERT_TRUE(load("{Esc}{Esc}x"));
  EXPECT_EQ(loadedfile, "ALT.TOU");
  // Picked on the full page: no second question.
  ASSERT_TRUE(load("{Enter}{Right}{Right}{Right}{Down}{Down}{Down}{Enter}x"));
  EXPECT_EQ(loadedfile, "F016    .TOU");
}

TEST_F(FilesTest, SecondPageIsOfferedAfterTheFirst) {
  makeNumbered(18, "tou");
  // No on page one, yes on page two: the marker starts at the first entry.
  ASSERT_TRUE(load("{Esc}{Enter}{Down}{Enter}x"));
  EXPECT_EQ(loadedfile, "F018    .TOU");
}

struct SectionCase {
  Section section;
  TourMode tourmode;
  const char* first;
};

TEST_F(FilesTest, SectionDecidesTheMask) {
  make({"a.tra", "b.tou", "c.lst", "d.txt"});
  const SectionCase cases[] = {
      {Section::training, TourMode::enter, "A       .TRA"},
      {Section::tours, TourMode::search, "B       .TOU"},
      {Section::tours, TourMode::checklist, "C       .LST"},
      {Section::gear, TourMode::none, "A       .TRA"},
  };
  for (const auto& c : cases) {
    section = c.section;
    tourmode = c.tourmode;
    ASSERT_FALSE(load(""));
    EXPECT_EQ(cell(16, 7, 12), c.first) << c.first;
    bool single = c.section != Section::gear;
    EXPECT_EQ(cell(17, 7, 12), single ? std::string(12, ' ') : "B       .TOU");
  }
}

// Where entry i (from 0) of a page stands: four columns of four.
int entryRow(int i) { return 16 + i % 4; }
int entryCol(int i) { return 7 + 16 * (i / 4); }

std::string numberedEntry(int n, const char* ext) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "F%03d    .%s", n, ext);
  return buf;
}

// A busy folder: page after page, every name shows, the last page too, and
// the stale entries of the page before are gone.
TEST_F(FilesTest, ShowFilesPagesThroughTwoHundredFiftyNames) {
  makeNumbered(250, "txt");
  for (int page = 0; page < 16; ++page) {
    ASSERT_FALSE(show("{Enter}" + std::string(static_cast<std::size_t>(page), 'x'))) << page;
    for (int i = 0; i < 16; ++i) {
      int n = page * 16 + i + 1;
      EXPECT_EQ(cell(entryRow(i), entryCol(i), 12), n <= 250 ? numberedEntry(n, "TXT") : std::string(12, ' '))
          << "page " << page << ", entry " << i;
    }
    EXPECT_EQ(cell(22, 29, 24), "Bitte eine Taste dr\u00fccken") << page;
  }
  ASSERT_TRUE(show("{Enter}" + std::string(16, 'x')));
  EXPECT_EQ(kit->windowcount, 0);
}

// Every page of a busy folder is offered for the choice; the 230th name is
// the sixth entry of page 15.
TEST_F(FilesTest, LoadOffersEveryPageOfTwoHundredFiftyNames) {
  makeNumbered(250, "tou");
  std::string no14;
  for (int i = 0; i < 14; ++i) no14 += "{Esc}";
  ASSERT_FALSE(load(no14));
  EXPECT_EQ(cell(16, 7, 12), numberedEntry(225, "TOU"));
  EXPECT_EQ(cell(22, 20, 42), "Dateien hieraus laden (ja=ENTER /nein=ESC)");
  ASSERT_TRUE(load(no14 + "{Enter}{Right}{Down}{Enter}x"));
  EXPECT_EQ(loadedfile, numberedEntry(230, "TOU"));
  EXPECT_EQ(kit->windowcount, 0);
  // Declined throughout: the last ten names, then the question once more.
  ASSERT_FALSE(load(no14 + "{Esc}"));
  EXPECT_EQ(cell(entryRow(9), entryCol(9), 12), numberedEntry(250, "TOU"));
  EXPECT_EQ(cell(entryRow(10), entryCol(10), 12), std::string(12, ' '));
  ASSERT_TRUE(load(no14 + "{Esc}{Enter}{Right}{Right}{Enter}x"));
  EXPECT_EQ(loadedfile, numberedEntry(249, "TOU"));
}

struct BusyCase {
  const char* what;
  int files;
  bool load;
};

// One name more than a fixed list would hold is listed and the listing ends
// normally: the last name on the last page, no error window.
TEST_F(FilesTest, OneNameMoreThanAHundredOrTwoHundredIsNoError) {
  makeNumbered(101, "txt");
  makeNumbered(201, "tou");
  const BusyCase cases[] = {{"showfiles *.txt, 101 names", 101, false}, {"loadfile *.tou, 201 names", 201, true}};
  for (const auto& c : cases) {
    std::string keys = c.load ? "" : "*.txt{Enter}";
    for (int i = 0; i < c.files / 16; ++i) keys += c.load ? "{Esc}" : "x";
    const int err = test::runTimeErrorOf([&] { EXPECT_FALSE(c.load ? load(keys) : show(keys)) << c.what; });
    EXPECT_EQ(err, 0) << c.what;
    const int last = (c.files - 1) % 16;
    EXPECT_EQ(cell(entryRow(last), entryCol(last), 12), numberedEntry(c.files, c.load ? "TOU" : "TXT")) << c.what;
    EXPECT_EQ(cell(entryRow(last + 1), entryCol(last + 1), 12), std::string(12, ' ')) << c.what;
  }
}

struct MoveCase {
  int row, col;
  const char* keys;
  int endrow, endcol;
};

TEST_F(FilesTest, MarkerMovesAndWrapsAround) {
  const MoveCase cases[] = {
      {16, 52, "{Right}", 16, 4},        {16, 4, "{Up}", 22, 4},
      {16, 4, "{Left}", 16, 64},         {22, 20, "{Down}", 16, 20},
      {16, 4, "{Right}{Right}", 16, 36}, {16, 4, "{F1}{Down}", 17, 4},
      {16, 4, "{Esc}D;HKMP", 16, 4},
  };
  for (const auto& c : cases) {
    start(std::string(c.keys) + "{Enter}");
    kit->screen.put(c.row, c.col, 'a', 0x1F);
    kit->screen.put(c.row, c.col + 1, 'b', 0x1F);
    int row = c.row, col = c.col;
    pickfile(*kit, row, col, 22, 16, 64, 4, 1, 16);
    EXPECT_EQ(row, c.endrow) << c.keys;
    EXPECT_EQ(col, c.endcol) << c.keys;
    EXPECT_EQ(cell(row, col, 2), "=>") << c.keys;
    EXPECT_EQ(kit->screen.get(row, col).attr, 0x17);
    if (row != c.row || col != c.col) {
      EXPECT_EQ(cell(c.row, c.col, 2), "ab") << c.keys;
    }
  }
}

TEST_F(FilesTest, FullPageGolden) {
  for (const char* n :
       {"alpha.tou", "beta.tra", "c.lst", "delta", "echo.hlp", "f.a", "golf.tou", "hotel.tou", "india.tra",
        "juliett.tou", "kilo.tou", "lima.lst", "mike.tou", "november.tou", "oscar.tou", "papa.tou", "quebec.tou"}) {
    tmp.write(n, "x");
  }
  section = Section::gear;  // no mask: every name
  ASSERT_FALSE(load(""));   // the question on the full first page
  test::expectGolden("files/fullpage.txt", test::screenText(kit->screen));
  ASSERT_FALSE(load("{Enter}{Right}{Down}"));  // the marker on the sixth entry
  test::expectGolden("files/fullpage_marker.txt", test::screenText(kit->screen));
  test::expectGolden("files/fullpage_marker.attr", test::screenAttrs(kit->screen));
}

TEST_F(FilesTest, ShowFilesSeventeenPagesOnAnyKeyEscEnds) {
  makeNumbered(17, "txt");
  ASSERT_FALSE(show("{Enter}x"));
  EXPECT_EQ(cell(16, 7, 12), "F017    .TXT");
  EXPECT_EQ(cell(17, 7, 12), std::string(12, ' '));
  ASSERT_TRUE(show("{Enter}xy"));
  EXPECT_EQ(kit->windowcount, 0);
  // ESC at the first prompt ends the listing; one more key closes it.
  ASSERT_FALSE(show("{Enter}{Esc}"));
  EXPECT_EQ(cell(19, 55, 12), "F016    .TXT");
  EXPECT_EQ(cell(22, 29, 24), "Bitte eine Taste dr\u00fccken");
  ASSERT_TRUE(show("{Enter}{Esc}y"));
  EXPECT_EQ(kit->windowcount, 0);
}

TEST_F(FilesTest, ShowFilesMaskAndEmptyList) {
  make({"a.tra", "b.tou", "c.tou"});
  // Typing replaces the proposed mask.
  ASSERT_FALSE(show("*.tou{Enter}"));
  EXPECT_EQ(cell(16, 7, 12), "B       .TOU");
  EXPECT_EQ(cell(17, 7, 12), "C       .TOU");
  // ESC on the mask box still lists with the mask as it stands.
  ASSERT_FALSE(show("{Esc}"));
  EXPECT_EQ(cell(16, 7, 12), "A       .TRA");
  ASSERT_FALSE(show("*.xyz{Enter}"));
  EXPECT_EQ(cell(17, 27, 28), "Keine entsprechenden Dateien");
  ASSERT_TRUE(show("*.xyz{Enter}q"));
  EXPECT_EQ(kit->windowcount, 0);
}

TEST_F(FilesTest, DiskInfoGolden) {
  HeadlessHost h("/");
  h.keys("");
  Kit k(h);
  ASSERT_FALSE(test::runWithKit(h, k, [&] { diskinfo(k); }));
  // The free space changes from run to run: check its form, then hide it.
  EXPECT_EQ(at(k.screen, 16, 44, 1), " ");
  std::string digits;
  for (int c = 45; c <= 58 && std::isdigit(static_cast<unsigned char>(at(k.screen, 16, c, 1)[0])); ++c) {
    digits += at(k.screen, 16, c, 1);
    k.screen.put(16, c, '#', k.screen.get(16, c).attr);
  }
  EXPECT_FALSE(digits.empty());
  EXPECT_EQ(at(k.screen, 16, 45 + static_cast<int>(digits.size()), 1), " ");
  test::expectGolden("files/diskinfo.txt", test::screenText(k.screen));
  test::expectGolden("files/diskinfo.attr", test::screenAttrs(k.screen));

  h.keys("x");
  Kit k2(h);
  diskinfo(k2);
  EXPECT_EQ(k2.windowcount, 0);
  EXPECT_EQ(at(k2.screen, 12, 22, 11), "           ");
}

TEST_F(FilesTest, DiskInfoShortensADeepDirectory) {
  std::string deep = "verzeichnis/unterordner/nochmehr/ziel";
  fs::create_directories(tmp.path / deep);
  HeadlessHost h(tmp.path / deep, "D=" + tmp.path.string());
  Kit k(h);
  ASSERT_FALSE(test::runWithKit(h, k, [&] { diskinfo(k); }));
  EXPECT_EQ(at(k.screen, 14, 22, 37), "Pfad:...NIS\\UNTERORDNER\\NOCHMEHR\\ZIEL");
  EXPECT_EQ(at(k.screen, 14, 59, 1), at(k.screen, 13, 59, 1));  // the frame is intact
}

TEST_F(FilesTest, ShowFilesClosesTheDiskMenuUnlessEsc) {
  make({"a.tou"});
  for (bool esc : {false, true}) {
    start(std::string("{Enter}") + (esc ? "{Esc}" : "*.*{Enter}") + "x");
    std::string items = "<I >Disk-Informationen<A >Anzeige Dateien    ";
    int col = 30;
    popmenu(*kit, 4, col, "", items);
    ASSERT_EQ(menudepth(*kit), 1);
    showfiles(*kit);
    EXPECT_EQ(menudepth(*kit), esc ? 1 : 0) << esc;
  }
}

// A directory below root whose DOS path ("\AAAAAAAA\BBBBBBBB...") is
// `length` characters long.
fs::path dirOfLength(const fs::path& root, int length) {
  fs::path p = root;
  for (int left = length, i = 0; left > 0; ++i) {
    int part = std::min(8, left - 1);
    if (left - 1 - part == 1) --part;  // no one-character rest
    p /= std::string(static_cast<std::size_t>(part), static_cast<char>('a' + i % 26));
    left -= part + 1;
  }
  fs::create_directories(p);
  return p;
}

struct BoxCase {
  int pathLength;
  int col, shown;  // the box's left column and the field's visible cells
};

// The drive box and its shadow stay inside columns 1-80 for any path: at
// column 40 while they fit, further left for a deep directory, and past the
// screen's width the field scrolls inside the widest box. Nothing outside
// the box and its shadow changes, so nothing has wrapped onto another row.
TEST_F(FilesTest, ChangeDirBoxStaysOnTheScreen) {
  const BoxCase cases[] = {{1, 40, 13}, {33, 30, 45}, {60, 3, 72}, {75, 1, 74}, {100, 1, 74}, {200, 1, 74}};
  for (const auto& c : cases) {
    fs::path dir = c.pathLength == 1 ? tmp.path : dirOfLength(tmp.path, c.pathLength);
    host = std::make_unique<HeadlessHost>(dir, "D=" + tmp.path.string());
    kit = std::make_unique<Kit>(*host);
    ASSERT_EQ(static_cast<int>(host->disk().curdir().size()), c.pathLength);
    std::string text = "D:" + host->disk().curdir() + std::string(10, ' ');
    kit->screen.fill(Cell{'.', 0x1E});
    const Screen before = kit->screen;
    ASSERT_FALSE(test::runWithKit(*host, *kit, [&] { changedir(*kit); }));

    const int left = c.col, right = c.col + c.shown + 3;
    // The title runs from the third column; a short box is narrower than it.
    const int titleEnd = left + 2 + 22 - 1;
    EXPECT_LE(right + 2, 80) << c.pathLength;  // the shadow's last column
    EXPECT_EQ(cell(11, left + 2, 22), "Lw+Pfad (DOS) eingeben") << c.pathLength;
    EXPECT_EQ(cell(11, left, 1), "\u250c") << c.pathLength;
    if (right > titleEnd) {
      EXPECT_EQ(cell(11, right, 1), "\u2510") << c.pathLength;
    }
    EXPECT_EQ(cell(12, left, 1), "\u2502") << c.pathLength;
    EXPECT_EQ(cell(12, right, 1), "\u2502") << c.pathLength;
    EXPECT_EQ(cell(13, left, 1), "\u2514") << c.pathLength;
    EXPECT_EQ(cell(13, right, 1), "\u2518") << c.pathLength;
    for (int r = 1; r <= 25; ++r) {
      for (int col = 1; col <= 80; ++col) {
        bool inBox = r >= 11 && r <= 14 && col >= left && col <= right + 2;
        bool inTitle = r == 11 && col >= left && col <= titleEnd;
        if (!inBox && !inTitle) {
          EXPECT_EQ(kit->screen.get(r, col), before.get(r, col)) << c.pathLength << ": " << r << "," << col;
        }
      }
    }
    // The field shows the text's end with the cursor behind it.
    const int shownFrom = static_cast<int>(text.size()) - 10 + 1 - c.shown;
    EXPECT_EQ(cell(12, left + 2, c.shown),
              text.substr(static_cast<std::size_t>(std::max(0, shownFrom)), static_cast<std::size_t>(c.shown)))
        << c.pathLength;
  }
}

// In a field wider than the box, Pos1 shows its start, and editing at its
// end works on the text: the last directory taken off leads one level up.
TEST_F(FilesTest, ChangeDirScrollsALongFieldAndKeepsTheText) {
  fs::path dir = dirOfLength(tmp.path, 100);
  host = std::make_unique<HeadlessHost>(dir, "D=" + tmp.path.string());
  const std::string path = host->disk().curdir();
  const std::string text = "D:" + path + std::string(10, ' ');
  host->keys("{Home}");
  kit = std::make_unique<Kit>(*host);
  ASSERT_FALSE(test::runWithKit(*host, *kit, [&] { changedir(*kit); }));
  EXPECT_EQ(cell(12, 3, 74), text.substr(0, 74));
  EXPECT_EQ(kit->screen.cursorCol, 3);

  // Unchanged: the same directory.
  host->keys("{Home}{Enter}");
  kit = std::make_unique<Kit>(*host);
  changedir(*kit);
  EXPECT_EQ(host->disk().curdir(), path);

  // Backspace over the last part and its backslash.
  const std::size_t last = dir.filename().string().size() + 1;
  std::string keys;
  for (std::size_t i = 0; i < last; ++i) keys += "{Bksp}";
  host->keys(keys + "{Enter}");
  kit = std::make_unique<Kit>(*host);
  changedir(*kit);
  EXPECT_EQ(host->disk().curdir(), path.substr(0, path.size() - last));
}

struct DirCase {
  const char* typed;
  const char* drive;
  const char* dir;
};

TEST_F(FilesTest, ChangeDirAbsoluteRelativeAndDriveOnly) {
  fs::create_directories(tmp.path / "touren" / "alt");
  fs::create_directories(tmp.path / "b");
  const DirCase cases[] = {
      {"D:\\TOUREN{Enter}", "D:", "\\TOUREN"},
      {"D:touren{Enter}", "D:", "\\TOUREN"},
      {"B:{Enter}", "B:", "\\"},
      {"\\TOUREN{Enter}", "D:", "\\"},  // "\T" is no drive; "OUREN" does not exist
  };
  for (const auto& c : cases) {
    host = std::make_unique<HeadlessHost>(tmp.path, "D=" + tmp.path.string() + ";B=" + (tmp.path / "b").string());
    host->keys(c.typed);
    kit = std::make_unique<Kit>(*host);
    const int e = test::runTimeErrorOf([&] { changedir(*kit); });
    EXPECT_EQ(e, std::string(c.typed).starts_with("\\T") ? err::pathNotFound : 0) << c.typed;
    EXPECT_EQ(host->disk().curdrive(), c.drive) << c.typed;
    EXPECT_EQ(host->disk().curdir(), c.dir) << c.typed;
  }
}

TEST_F(FilesTest, ChangeDirToAMissingPathChangesTheDriveFirst) {
  fs::create_directories(tmp.path / "b");
  host = std::make_unique<HeadlessHost>(tmp.path, "D=" + tmp.path.string() + ";B=" + (tmp.path / "b").string());
  host->keys("B:\\NIX{Enter}");
  kit = std::make_unique<Kit>(*host);
  EXPECT_RUNTIME_ERROR(err::pathNotFound, changedir(*kit));
  EXPECT_EQ(host->disk().curdrive(), "B:");
  EXPECT_EQ(host->disk().curdir(), "\\");
}

}  // namespace
}  // namespace zk
