// The shipped help files as a user reads them in the viewer.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "forms/help.h"
#include "screenkit/helpview.h"
#include "screenkit/windows.h"
#include "shell/helpscreens.h"
#include "support/harness.h"

namespace zk::test {
namespace {

// The shipped files are 64 columns wide: in the window of rows 3-23 the text
// stands in columns 8-71 of rows 6-22.
constexpr int textCol = 8, width = 64, firstRow = 6, lastRow = 22;

struct ShippedHelp : ::testing::Test {
  TempDir dir;
  HeadlessHost host{dir.path};
  Kit kit{host};
  void SetUp() override {
    for (const char* f : {"zikhilf.hlp", "lesezhb.hlp"}) {
      std::filesystem::copy_file(std::string(ZIRKANO_BINARY_DIR) + "/help/" + f, dir.path / f);
    }
    initscreen(kit);
    initwindows(kit);
  }
  // The text row of the window that holds `text`, or 0.
  int find(const std::string& text) {
    for (int r = firstRow; r <= lastRow; ++r)
      if (row(r).find(text) != std::string::npos) return r;
    return 0;
  }
  std::string row(int r) { return at(kit.screen, r, textCol, width); }
  void context(const std::string& keys) {
    host.keys(keys);
    initwindows(kit);
    ASSERT_FALSE(runWithKit(host, kit, [&] { helptopic(kit, 4); }));
  }
};

struct KeyLine {
  const char* key;
  const char* what;
};

// "Eingeben" names every editing key of the forms and the input boxes, each
// key highlighted and its meaning in the table's column.
TEST_F(ShippedHelp, EingebenNamesTheEditorKeys) {
  context("");
  const KeyLine lines[] = {
      {"Strg+Pfeil links/rechts", "ein Wort zurück / vor"},
      {"Pos1 / Ende", "an den Anfang / hinter den Text"},
      {"Einfg", "Einfügen oder Überschreiben"},
      {"Strg-Y", "Feld leeren"},
      {"Strg-R", "alten Inhalt des Feldes zurück"},
      {"Pfeil links/rechts", "im Feld bewegen"},
  };
  int column = 0;
  for (const auto& l : lines) {
    int r = find(std::string(l.key) + " ");
    ASSERT_NE(r, 0) << l.key;
    std::string text = row(r);
    EXPECT_EQ(kit.screen.get(r, textCol + static_cast<int>(text.find(l.key))).attr, 0x34) << l.key;
    // Key and meaning follow blanks and plain letters: byte offsets are columns.
    auto pos = text.find(l.what);
    ASSERT_NE(pos, std::string::npos) << l.key << ": " << text;
    if (column == 0) column = static_cast<int>(pos);
    EXPECT_EQ(static_cast<int>(pos), column) << l.key;
  }
  EXPECT_NE(find("Strg-U den Text zurück, mit dem das Fenster"), 0);

  context("{PgDn}");
  EXPECT_NE(find("gilt erst nach ENTER."), 0);
}

// On the manual's key page the last line of the help keys lines up with the
// ones above it.
TEST_F(ShippedHelp, ManualKeyPageLinesUp) {
  host.keys("{PgDn}");
  ASSERT_FALSE(runWithKit(host, kit, [&] { help(kit, "lesezhb.hlp", "Tasten", 0); }));
  int above = find("Suche nach vollem Namen");
  int last = find("nach dem Anfang eines Themas, ESC beenden.");
  ASSERT_NE(above, 0);
  ASSERT_EQ(last, above + 1);
  EXPECT_EQ(row(last).find_first_not_of(' '), row(above).find_first_not_of(' '));
  EXPECT_NE(find("Strg-U"), 0);
}

}  // namespace
}  // namespace zk::test
