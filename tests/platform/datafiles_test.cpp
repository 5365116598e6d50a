#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "platform/datafiles.h"
#include "support/harness.h"

namespace zk::test {
namespace {

namespace fs = std::filesystem;

// A file in the help folder beside the running program (the build tree's
// place for the compiled help files), removed again with the folder if this
// made it.
struct BesideTheProgram {
  fs::path folder = fs::read_symlink("/proc/self/exe").parent_path() / "help";
  bool made = fs::create_directories(folder);
  fs::path file;
  BesideTheProgram(const std::string& name, const std::string& bytes) : file(folder / name) {
    std::ofstream(file, std::ios::binary) << bytes;
  }
  ~BesideTheProgram() {
    std::error_code ec;
    fs::remove(file, ec);
    if (made) fs::remove(folder, ec);
  }
};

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

  // A file both beside the program and in the current directory: the user's
  // own copy wins.
  const std::string name = std::string(1, 'Z').append(std::to_string(::getpid() % 10000000)).append(".HLP");
  BesideTheProgram installed(name, "installed");
  EXPECT_EQ(findDataFile(disk, name), installed.file);
  auto copy = cwd.write(name, "own");
  EXPECT_EQ(findDataFile(disk, name), copy);
}

}  // namespace
}  // namespace zk::test
