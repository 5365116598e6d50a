// The DOS view of the disk: drives, names, searches, host errors.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "datafile/appender.h"
#include "platform/atomic_file.h"
#include "platform/disk.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "support/harness.h"

namespace zk {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

// A drive D: whose root is the temporary directory, with a small tree.
struct DiskTree : ::testing::Test {
  TempDir tmp;
  // Maps drive D: to the temporary directory and starts the disk there.
  Disk disk{tmp.path, "D=" + tmp.path.string()};
  // hostCwd and resolve results below are compared against this canonical form rather than against
  // tmp.path.
  fs::path root = fs::weakly_canonical(tmp.path);
  void SetUp() override {
    fs::create_directories(tmp.path / "touren" / "2024");
    fs::create_directories(tmp.path / "Daten");
    tmp.write("tour1.tou", "eins");
  }
};

TEST_F(DiskTree, StartsInTheRootOfTheDriveHoldingTheStartDirectory) {
  EXPECT_EQ(disk.curdrive(), "D:");
  EXPECT_EQ(disk.curdir(), "\\");
  // A start directory below the drive root becomes the current directory, written in capitals with
  // backslashes.
  Disk inside{tmp.path / "touren" / "2024", "D=" + tmp.path.string()};
  EXPECT_EQ(inside.curdir(), "\\TOUREN\\2024");
}

TEST_F(DiskTree, ChangesDirectoryAbsoluteRelativeAndUp) {
  struct Step {
    const char* path;
    const char* dir;
  };
  // Each step starts where the previous one left off: "..\..\..\.." stops at the root, "d:daten"
  // is taken from D:'s current directory and gives \DATEN, and ".\..\TOUREN\." then climbs from
  // there. Trailing blanks, forward slashes and a trailing slash are accepted.
  const Step steps[] = {
      {"touren", "\\TOUREN"},
      {"2024", "\\TOUREN\\2024"},
      {"..", "\\TOUREN"},
      {"\\", "\\"},
      {"\\Touren\\2024  ", "\\TOUREN\\2024"},
      {"..\\..\\..\\..", "\\"},
      {"d:daten", "\\DATEN"},
      {".\\..\\TOUREN\\.", "\\TOUREN"},
      {"/daten/", "\\DATEN"},
  };
  for (const auto& s : steps) {
    disk.chdir(s.path);
    EXPECT_EQ(disk.curdir(), s.dir) << s.path;
  }
}

TEST_F(DiskTree, MissingOrUnusablePathIsErrorSeventySixAndKeepsTheDirectory) {
  disk.chdir("touren");
  // The rejected paths include a wildcard, an unmapped drive, three dots and a path whose last
  // part is a file; none of them may move the directory away from \TOUREN.
  for (const char* p : {"nix", "\\nix\\touren", "..\\nix", "tour*", "Q:\\", "...", "2024\\..\\..\\tour1.tou"}) {
    EXPECT_RUNTIME_ERROR(err::pathNotFound, disk.chdir(p)) << p;
    EXPECT_EQ(disk.curdir(), "\\TOUREN") << p;
  }
}

TEST_F(DiskTree, DotDotNeverLeavesTheDriveRoot) {
  disk.chdir("..\\..");
  EXPECT_EQ(disk.hostCwd(), root);
  EXPECT_EQ(disk.resolve("..\\..\\tour1.tou"), root / "tour1.tou");
}

TEST_F(DiskTree, OpensByDosNameWhateverTheCase) {
  // Blanks padding the name part or following the extension are dropped, and case is ignored.
  for (const char* name : {"TOUR1   .TOU", "tour1.tou", "Tour1.Tou  ", "\\TOUR1.TOU", "D:TOUR1.TOU"}) {
    EXPECT_EQ(disk.resolve(name), root / "tour1.tou") << name;
  }
  InFile in(disk, "TOUR1   .TOU");
  std::string got;
  for (int c; (c = in.get()) >= 0;) got += static_cast<char>(c);
  EXPECT_EQ(got, "eins");
}

TEST_F(DiskTree, BadNamesAndMissingFiles) {
  EXPECT_RUNTIME_ERROR(err::fileNotFound, InFile in(disk, "KEINE.TOU"));
  // A directory opened as a file counts as a missing file, while a missing directory in the path
  // counts as a missing path.
  EXPECT_RUNTIME_ERROR(err::fileNotFound, InFile in(disk, "TOUREN"));
  EXPECT_RUNTIME_ERROR(err::pathNotFound, InFile in(disk, "NIX\\A.TOU"));
  for (const char* bad : {"", "   ", "A*.TOU", "A?.TOU", "A<B", "A\x01.TOU"}) {
    EXPECT_RUNTIME_ERROR(err::badFileName, disk.resolve(bad)) << bad;
  }
  // The string_view keeps the NUL and the bytes after it, so the name is rejected instead of being
  // cut short at the NUL.
  EXPECT_RUNTIME_ERROR(err::badFileName, InFile in(disk, std::string_view("TOUR1.TOU\0X", 11)));
}

void appendFile(const Disk& disk, std::string_view dosname, std::string_view bytes) {
  RecordAppender out(disk.resolve(dosname));
  out.append(bytes);
  out.finish();
}

TEST_F(DiskTree, NewFilesAreCreatedUnderTheirDosName) {
  appendFile(disk, "neu.tra", "a\r\n");
  // The name in capitals still reaches the host file that the first append created in lower case.
  appendFile(disk, "NEU.TRA", "b\r\n");
  EXPECT_EQ(tmp.read("neu.tra"), "a\r\nb\r\n");
  replaceFile(disk, "NEU.TRA", "xyz");
  EXPECT_EQ(tmp.read("neu.tra"), "xyz");
  EXPECT_RUNTIME_ERROR(err::permissionDenied, appendFile(disk, "TOUREN", "a"));
  // A name with an umlaut is stored in UTF-8 on the host and found again.
  appendFile(disk,
             "R\x84"
             "DER.TOU",
             "r");
  // Byte 0x84 is stored as the UTF-8 ä, and the next lookup finds the file through byte 0x8E, so
  // case folding covers this letter too.
  EXPECT_TRUE(fs::exists(tmp.path / "R\u00e4DER.TOU"));
  InFile in(disk,
            "r\x8E"
            "der.tou");
  EXPECT_EQ(in.get(), 'r');
}

TEST_F(DiskTree, NamedPipesNeitherHangNorCountAsFiles) {
  ASSERT_EQ(::mkfifo((tmp.path / "ROHR.TOU").c_str(), 0600), 0);
  // No writer and no reader: opening must fail at once instead of waiting.
  EXPECT_RUNTIME_ERROR(err::deviceIo, InFile in(disk, "ROHR.TOU"));
  // Appending to the pipe must also fail with some run-time error rather than block.
  EXPECT_NE(test::runTimeErrorOf([&] { appendFile(disk, "ROHR.TOU", "a"); }), 0);
}

struct SearchCase {
  const char* mask;
  std::vector<std::string> names;
};

TEST(DiskSearch, ListsOrdinary83FilesByDosMask) {
  TempDir tmp;
  // Besides plain 8.3 names, the folder holds names a search must skip: a name part that is too
  // long, a four-letter extension, leading dots, two dots, a trailing dot, a host name with a
  // character outside the code page, a directory, and a file one level down.
  for (const char* f :
       {"tour1.tou", "TOUR2.TOU", "Tour10.tou", "rider.tra", "readme", "liste.lst", "langername.tou", "x.toux",
        ".versteckt", ".tour3.tou", "a.b.tou", "a.b.c", "name.", "r\u00e4der.tou", "caf\u00e9\u4e2d.tou"}) {
    tmp.write(f, "x");
  }
  fs::create_directories(tmp.path / "dir.tou");
  fs::create_directories(tmp.path / "sub");
  tmp.write("sub/inner.tou", "x");
  Disk disk{tmp.path, "D=" + tmp.path.string()};

  // The literal is split because D is a hex digit and would otherwise extend the escape.
  const std::string raeder =
      "R\x8E"
      "DER.TOU";
  // Results come back in capitals, sorted by byte, so the name holding 0x8E follows RIDER.TRA; an
  // empty mask acts as "*.*", and a mask may carry a folder or a drive.
  const SearchCase cases[] = {
      {"*.*", {"LISTE.LST", "README", "RIDER.TRA", raeder, "TOUR1.TOU", "TOUR10.TOU", "TOUR2.TOU"}},
      {"*.tou", {raeder, "TOUR1.TOU", "TOUR10.TOU", "TOUR2.TOU"}},
      {"*.TOU        ", {raeder, "TOUR1.TOU", "TOUR10.TOU", "TOUR2.TOU"}},
      {"TOUR?.TOU", {"TOUR1.TOU", "TOUR2.TOU"}},
      {"tour??.*", {"TOUR1.TOU", "TOUR10.TOU", "TOUR2.TOU"}},
      {"T*X.TOU", {"TOUR1.TOU", "TOUR10.TOU", "TOUR2.TOU"}},  // after "*" nothing counts
      {"*", {"README"}},                                      // no dot: no extension
      {"*.", {"README"}},
      {"", {"LISTE.LST", "README", "RIDER.TRA", raeder, "TOUR1.TOU", "TOUR10.TOU", "TOUR2.TOU"}},
      {"*.tr?", {"RIDER.TRA"}},
      {"r\x84*.*", {raeder}},
      {"SUB\\*.TOU", {"INNER.TOU"}},
      {"D:\\sub\\*.*", {"INNER.TOU"}},
      {"*.xyz", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(disk.search(c.mask), c.names) << c.mask;
  // A mask in a missing folder raises pathNotFound instead of giving an empty list.
  EXPECT_RUNTIME_ERROR(err::pathNotFound, disk.search("NIX\\*.*"));
}

TEST(DiskSearch, NamesDifferingOnlyInCaseAreOneName) {
  TempDir tmp;
  tmp.write("tour1.tou", "a");
  tmp.write("TOUR1.TOU", "b");
  Disk disk{tmp.path, "D=" + tmp.path.string()};
  EXPECT_EQ(disk.search("*.*"), std::vector<std::string>{"TOUR1.TOU"});
}

TEST(DiskDrives, ChdriveTakesMappedLettersOnly) {
  TempDir tmp;
  fs::create_directories(tmp.path / "b");
  Disk disk{tmp.path, "B=" + (tmp.path / "b").string() + ";D=" + tmp.path.string() + ";E=/gibt/es/nicht"};
  EXPECT_EQ(disk.curdrive(), "D:");
  // Digits, empty input, a lone colon, a non-letter and the unmapped Q leave the drive unchanged;
  // E: is mapped, but its folder does not exist.
  for (const char* same : {"1", "", ":", "e:", "Q", "\\T"}) {
    disk.chdrive(same);
    EXPECT_EQ(disk.curdrive(), "D:") << same;
  }
  disk.chdrive("b:");
  EXPECT_EQ(disk.curdrive(), "B:");
  EXPECT_EQ(disk.curdir(), "\\");
  // C: is accepted although the map string does not name it, and it stands for the host root.
  disk.chdrive("C");
  EXPECT_EQ(disk.curdrive(), "C:");
  EXPECT_EQ(disk.hostCwd(), fs::path("/"));
  // Each drive keeps its own current directory.
  disk.chdir("D:\\b");
  EXPECT_EQ(disk.curdir(), "\\");
  disk.chdrive("d");
  EXPECT_EQ(disk.curdir(), "\\B");
}

TEST(DiskDrives, StartOutsideEveryDriveOrUnnameableStartsInTheRoot) {
  TempDir tmp;
  fs::create_directories(tmp.path / "c");
  fs::create_directories(tmp.path / "was?los");
  // Started from a folder outside every mapped drive, the disk lands in the root of C:, the only
  // drive here.
  Disk outside{tmp.path, "C=" + (tmp.path / "c").string()};
  EXPECT_EQ(outside.curdrive(), "C:");
  EXPECT_EQ(outside.curdir(), "\\");
  EXPECT_EQ(outside.hostCwd(), fs::weakly_canonical(tmp.path / "c"));
  // A start folder whose name holds '?' cannot be written as a DOS path, so the disk starts in the
  // root of D: instead.
  Disk odd{tmp.path / "was?los", "D=" + tmp.path.string()};
  EXPECT_EQ(odd.curdrive(), "D:");
  EXPECT_EQ(odd.curdir(), "\\");
}

TEST(DiskErrors, HostErrorsBecomeRunTimeErrors) {
  struct Case {
    int e;
    bool path;
    int number;
  };
  // ENOENT is the case the path flag decides: 53 for a missing file, and 76 for a missing path,
  // the number the chdir failures above raise.
  const Case cases[] = {
      {ENOENT, false, 53},    {ENOENT, true, 76},        {ENOTDIR, false, 76}, {EACCES, false, 70},
      {EROFS, false, 70},     {ENAMETOOLONG, false, 64}, {EMFILE, false, 67},  {ENOSPC, false, 61},
      {ENOMEDIUM, false, 71}, {EMEDIUMTYPE, false, 72},  {EIO, false, 57},
  };
  for (const auto& c : cases) EXPECT_EQ(errorForErrno(c.e, c.path), c.number) << c.e;
}

}  // namespace
}  // namespace zk
