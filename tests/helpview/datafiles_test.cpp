/*
 * Checks how a data file is found: the name matches whatever its case, the first data folder
 * holding it wins, and a name with a path or a wildcard is not found. findDataFile looks in the
 * current folder and returns nothing for a missing file.
 */
#include <gtest/gtest.h>

#include "platform/datafiles.h"
#include "support/harness.h"

namespace zk::test {
namespace {

TEST(DataFiles, CurrentDirectoryFirstThenDataDirsInOrder) {
  TempDir cwd, first, second;
  second.write("ZIKHILF.HLP", "b");
  EXPECT_EQ(findInDirs("zikhilf.hlp", {first.path, second.path}), second.path / "ZIKHILF.HLP");
  first.write("zikhilf.hlp", "a");
  EXPECT_EQ(findInDirs("zikhilf.hlp", {first.path, second.path}), first.path / "zikhilf.hlp");
  EXPECT_EQ(findInDirs("fehlt.hlp", {first.path, second.path}), std::nullopt);
  EXPECT_EQ(findInDirs("../zikhilf.hlp", {first.path}), std::nullopt);  // plain names only

  Disk disk(cwd.path);
  EXPECT_EQ(findDataFile(disk, "eigene.hlp"), std::nullopt);
  auto own = cwd.write("Eigene.HLP", "c");
  EXPECT_EQ(findDataFile(disk, "eigene.hlp"), own);
  EXPECT_EQ(findDataFile(disk, "?*.hlp"), std::nullopt);  // not a DOS name: no error either
}

}  // namespace
}  // namespace zk::test
