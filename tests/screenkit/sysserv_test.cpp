// The small system services: drive, directory, free space, the display
// adapter, comparing texts.
#include "screenkit/sysserv.h"

#include <gtest/gtest.h>

#include "platform/cp437.h"
#include "screenkit/kit.h"
#include "support/harness.h"

namespace zk {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

// The host starts in touren, with drives D and B both mapped to the temporary folder, so the start
// drive reads D: and the directory is given from that drive's root, in capitals with a backslash.
TEST(SystemServices, DriveDirectoryAndFreeSpace) {
  TempDir tmp;
  fs::create_directories(tmp.path / "touren");
  HeadlessHost host(tmp.path / "touren", "D=" + tmp.path.string() + ";B=" + tmp.path.string());
  Kit kit(host);
  EXPECT_EQ(curdrive(kit), "D:");
  EXPECT_EQ(curdir(kit), "\\TOUREN");
  chdrive(kit, "b:");
  EXPECT_EQ(curdrive(kit), "B:");
  EXPECT_EQ(curdir(kit), "\\");
  // "1" names no drive, so the drive stays B:.
  chdrive(kit, "1");
  EXPECT_EQ(curdrive(kit), "B:");
  EXPECT_GT(diskfree(kit), 0u);
}

TEST(SystemServices, AdapterFollowsTheTerminalColoursAndIsKept) {
  struct Case {
    int colours, adapter, mono;
  };
  for (auto c : {Case{256, 4, 0}, Case{16, 4, 0}, Case{8, 2, 0}, Case{0, 1, -1}}) {
    HeadlessHost host;
    host.colourCount = c.colours;
    Kit kit(host);
    EXPECT_EQ(adaptertype(kit), c.adapter) << c.colours;
    EXPECT_EQ(monochrome(kit), c.mono) << c.colours;
    // The changed count would give another adapter, so the second call shows that the first answer
    // is kept for the life of the kit.
    host.colourCount = 16 - c.colours;  // asked once only
    EXPECT_EQ(adaptertype(kit), c.adapter) << c.colours;
  }
}

// compare gives -1 when the chosen places of both texts match and 0 when they differ; a last
// argument of 1 ignores case, and the _cp texts are code page 437, so their accented letters count
// as letters too.
TEST(SystemServices, CompareWithAndWithoutCase) {
  struct Case {
    std::string_view a, b;
    int start, count, nocase, result;
  };
  const Case cases[] = {
      {"Müller"_cp, "MÜLLER"_cp, 1, 6, 1, -1},
      {"Müller"_cp, "MÜLLER"_cp, 1, 6, 0, 0},
      {"MÜLLER"_cp, "Müller"_cp, 1, 6, 1, -1},
      {"äöüéåçæ"_cp, "ÄÖÜÉÅÇÆ"_cp, 1, 7, 1, -1},
      {"abc", "xyz", 1, 0, 0, -1},
      {"", "", 5, 0, 1, -1},
      {"Hallo", "hallo", 2, 4, 0, -1},
      {"Hallo", "hallo", 1, 5, 0, 0},
      {"ABC", "abd", 1, 3, 1, 0},
      {"ä"_cp, "a", 1, 1, 1, 0},
      {"[", "{", 1, 1, 1, 0},       // only letters are raised
      {"AB", "AB  ", 1, 4, 0, -1},  // missing places count as blanks
      {"AB", "ABC", 1, 3, 1, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(compare(c.a, c.b, c.start, c.count, c.nocase), c.result)
        << cp437::toUtf8(c.a) << " / " << cp437::toUtf8(c.b) << " " << c.start << "," << c.count;
  }
}

}  // namespace
}  // namespace zk
