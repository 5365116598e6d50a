// Where printed reports go: spool file, PDF folder, the system print command.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "platform/disk.h"
#include "platform/errors.h"
#include "print/printers.h"
#include "support/cases.h"
#include "support/harness.h"

namespace zk {
namespace {

namespace fs = std::filesystem;

// The converter the PDF destinations hand their reports to: the one built
// beside the program.
const fs::path converter = fs::path(ZIRKANO_BINARY_DIR) / "zirkano-prn2pdf";

PrinterOptions options(std::chrono::milliseconds timeout = std::chrono::milliseconds(30000)) {
  PrinterOptions o;
  o.timeout = timeout;
  o.converter = converter;
  return o;
}

void print(Printer& p, std::string_view bytes) {
  for (char c : bytes) p.put(static_cast<uint8_t>(c));
}

const std::string report =
    "\r\n\r\n\x1b"
    "E Bericht\x1b"
    "F\r\n Zeile\r\n\r\r\n\f\r\n";

TEST(SpoolPrinter, DefaultFileInCurrentDirectoryAppendsJobs) {
  test::TempDir dir;
  fs::create_directory(dir.path / "SUB");
  Disk disk(dir.path);
  auto p = makePrinter(disk, "");
  print(*p, "eins\r\n");
  p->endJob();
  print(*p, "zwei\r\n");
  p->endJob();
  EXPECT_EQ(dir.read("ZIRKANO.PRN"), "eins\r\nzwei\r\n");
  // The spool follows the current directory; a file there already is kept.
  dir.write("SUB/ZIRKANO.PRN", "alt\r\n");
  disk.chdir("SUB");
  print(*p, "drei");
  p->close();
  EXPECT_EQ(dir.read("SUB/ZIRKANO.PRN"), "alt\r\ndrei");
  EXPECT_EQ(dir.read("ZIRKANO.PRN"), "eins\r\nzwei\r\n");
}

TEST(SpoolPrinter, NamedFileTakesTheBytesUnchanged) {
  test::TempDir dir;
  Disk disk(dir.path);
  for (std::string mapping : {"file:" + (dir.path / "a.prn").string(), (dir.path / "b.prn").string()}) {
    auto p = makePrinter(disk, mapping, options());
    print(*p, report);
    p->endJob();
  }
  EXPECT_EQ(dir.read("a.prn"), report);
  EXPECT_EQ(dir.read("b.prn"), report);
}

TEST(SpoolPrinter, UnusableDestinationsAreNotReady) {
  test::TempDir dir;
  dir.write("plain", "x");
  ASSERT_EQ(::mkfifo((dir.path / "fifo").c_str(), 0600), 0);
  Disk disk(dir.path);
  for (auto path : {dir.path / "plain" / "x.prn", dir.path, dir.path / "fifo"}) {
    auto p = makePrinter(disk, path.string(), options());
    EXPECT_RUNTIME_ERROR(err::printerNotReady, p->put('A')) << path;
    // Nothing stays pending that would fail again at the end of the job.
    EXPECT_EQ(test::runTimeErrorOf([&] { p->endJob(); }), 0) << path;
  }
}

// A spool that stops taking bytes: a full disk is out of paper (27), any
// other failed write a device error. /dev/full answers every write with
// ENOSPC; a file-size limit makes the write fail with EFBIG.
struct SpoolFailure {
  const char* name;
  bool diskFull;
  int error;
};
void PrintTo(const SpoolFailure& c, std::ostream* os) { *os << c.name; }

class SpoolFailureTable : public ::testing::TestWithParam<SpoolFailure> {};

TEST_P(SpoolFailureTable, WriteErrorBecomesItsNumber) {
  const SpoolFailure& c = GetParam();
  test::TempDir dir;
  Disk disk(dir.path);
  const fs::path spool = c.diskFull ? fs::path("/dev/full") : dir.path / "klein.prn";
  auto p = makePrinter(disk, spool.string(), options());
  auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit old{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
  rlimit small = old;
  small.rlim_cur = 4;
  if (!c.diskFull) {
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  }
  const int error = test::runTimeErrorOf([&] { print(*p, report); });
  ::setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_EQ(error, c.error);
  // The broken job is gone: its end reports nothing more.
  EXPECT_EQ(test::runTimeErrorOf([&] { p->endJob(); }), 0);
}

const SpoolFailure spoolFailures[] = {
    {"DiskFull", true, err::outOfPaper},
    {"FileTooLarge", false, err::deviceIo},
};
INSTANTIATE_TEST_SUITE_P(SpoolPrinter, SpoolFailureTable, ::testing::ValuesIn(spoolFailures), test::CaseName());

bool isPdf(const fs::path& file) {
  std::FILE* f = std::fopen(file.c_str(), "rb");
  if (!f) return false;
  char head[5] = {};
  bool ok = std::fread(head, 1, 4, f) == 4 && std::string(head) == "%PDF";
  std::fclose(f);
  return ok;
}

TEST(PdfDirPrinter, NumbersContinueAfterTheHighest) {
  test::TempDir dir;
  dir.write("out/zirkano-0007.pdf", "alt");
  dir.write("out/zirkano-abcd.pdf", "fremd");
  dir.write("out/other.pdf", "fremd");
  Disk disk(dir.path);
  auto p = makePrinter(disk, "pdf:" + (dir.path / "out").string(), options());
  p->endJob();  // nothing printed: no file
  print(*p, report);
  p->endJob();
  print(*p, "\r\n");  // prints no sheet: no file
  p->endJob();
  print(*p, report);
  p->close();
  EXPECT_EQ(dir.read("out/zirkano-0007.pdf"), "alt");
  EXPECT_TRUE(isPdf(dir.path / "out/zirkano-0008.pdf"));
  EXPECT_TRUE(isPdf(dir.path / "out/zirkano-0009.pdf"));
  EXPECT_FALSE(fs::exists(dir.path / "out/zirkano-0010.pdf"));
}

TEST(PdfDirPrinter, UnusableFolderIsNotReady) {
  test::TempDir dir;
  dir.write("plain", "x");
  Disk disk(dir.path);
  for (std::string mapping : {"pdf:" + (dir.path / "plain" / "sub").string(), "pdf:" + (dir.path / "missing").string(),
                              "pdf:" + (dir.path / "plain").string(), std::string("pdf:")}) {
    auto p = makePrinter(disk, mapping, options());
    EXPECT_RUNTIME_ERROR(err::printerNotReady, p->put('A')) << mapping;
    EXPECT_EQ(test::runTimeErrorOf([&] { p->endJob(); }), 0) << mapping;
  }
}

TEST(PdfDirPrinter, FolderGoneBeforeTheJobEnds) {
  test::TempDir dir;
  fs::create_directory(dir.path / "out");
  Disk disk(dir.path);
  auto p = makePrinter(disk, "pdf:" + (dir.path / "out").string(), options());
  print(*p, report);
  fs::remove(dir.path / "out");
  EXPECT_RUNTIME_ERROR(err::printerNotReady, p->endJob());
  EXPECT_EQ(test::runTimeErrorOf([&] { p->endJob(); }), 0);  // the broken job is gone
}

// The names in a folder, sorted.
std::vector<std::string> namesIn(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(PdfDirPrinter, FailedWriteLeavesOnlyTheFilesThatWereThere) {
  test::TempDir dir;
  dir.write("out/zirkano-0003.pdf", "alt");
  Disk disk(dir.path);
  auto p = makePrinter(disk, "pdf:" + (dir.path / "out").string(), options());
  print(*p, report);
  // A file-size limit far below the PDF's size makes the write fail.
  rlimit old{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
  rlimit small = old;
  small.rlim_cur = 1024;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  const int error = test::runTimeErrorOf([&] { p->endJob(); });
  ::setrlimit(RLIMIT_FSIZE, &old);
  EXPECT_EQ(error, err::deviceIo);
  EXPECT_EQ(namesIn(dir.path / "out"), std::vector<std::string>{"zirkano-0003.pdf"});
  EXPECT_EQ(dir.read("out/zirkano-0003.pdf"), "alt");
  print(*p, report);
  p->endJob();
  EXPECT_TRUE(isPdf(dir.path / "out/zirkano-0004.pdf"));
}

// PATH with a directory of our own in front, restored afterwards.
class FakeLp : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!saved_) {
      const char* old = std::getenv("PATH");
      oldPath_ = old ? std::optional<std::string>(old) : std::nullopt;
      saved_ = true;
    }
    fs::create_directory(dir_.path / "bin");
    setenv("PATH", ((dir_.path / "bin").string() + ":" + oldPath_.value_or("/usr/bin:/bin")).c_str(), 1);
  }
  // Only the own bin folder: no lp to be found.
  void onlyOwnBin() { setenv("PATH", (dir_.path / "bin").c_str(), 1); }
  void TearDown() override {
    if (oldPath_)
      setenv("PATH", oldPath_->c_str(), 1);
    else
      unsetenv("PATH");
  }
  // An "lp" that records its arguments and the file it was given.
  void install(const std::string& tail) {
    auto lp = dir_.write("bin/lp",
                         "#!/bin/sh\n"
                         "printf '%s\\n' \"$@\" > '" +
                             (dir_.path / "args").string() +
                             "'\n"
                             "for a; do last=$a; done\n"
                             "cp \"$last\" '" +
                             (dir_.path / "job.pdf").string() +
                             "'\n"
                             "echo 'request id is fake-1' \n" +
                             tail + "\n");
    fs::permissions(lp, fs::perms::owner_all);
  }
  // The report printed through an "lp" that ends with tail; the job is
  // still open.
  std::unique_ptr<Printer> printedTo(const std::string& dest, const std::string& tail = "exit 0") {
    install(tail);
    auto p = makePrinter(disk_, dest, options());
    print(*p, report);
    return p;
  }
  test::TempDir dir_;
  Disk disk_{dir_.path};
  std::optional<std::string> oldPath_;
  bool saved_ = false;
};

TEST_F(FakeLp, ReportGoesToTheQueueAsPdf) {
  // The queue name is one argument, whatever it holds: no shell in between.
  auto p = printedTo("lp:Büro;touch hacked");
  p->endJob();
  std::string args = dir_.read("args");
  ASSERT_EQ(args.rfind("-d\nBüro;touch hacked\n", 0), 0u) << args;
  EXPECT_TRUE(isPdf(dir_.path / "job.pdf"));
  EXPECT_FALSE(fs::exists(dir_.path / "hacked"));
  // The temporary file is gone once the command has taken it.
  std::string file = args.substr(args.rfind('\n', args.size() - 2) + 1);
  file.pop_back();
  EXPECT_FALSE(fs::exists(file)) << file;
}

TEST_F(FakeLp, DefaultQueueHasNoDestinationOption) {
  auto p = printedTo("lp");
  p->close();
  std::string args = dir_.read("args");
  // One argument, the file (whose random name may itself hold "-d").
  EXPECT_NE(args.rfind("-d\n", 0), 0u) << args;
  EXPECT_EQ(std::count(args.begin(), args.end(), '\n'), 1) << args;
}

TEST_F(FakeLp, FailuresBecomeErrorNumbers) {
  // No lp anywhere on PATH (the own bin folder is still empty).
  {
    onlyOwnBin();
    auto p = makePrinter(disk_, "lp:x", options());
    EXPECT_RUNTIME_ERROR(err::printerNotReady, p->put('A'));
  }
  SetUp();
  auto p = printedTo("lp:x", "exit 3");
  EXPECT_RUNTIME_ERROR(err::deviceIo, p->endJob());
  EXPECT_EQ(test::runTimeErrorOf([&] { p->endJob(); }), 0);
}

// The process's working directory for one scope.
struct WorkingDir {
  explicit WorkingDir(const fs::path& dir) : old(fs::current_path()) { fs::current_path(dir); }
  ~WorkingDir() { fs::current_path(old); }
  fs::path old;
};

TEST_F(FakeLp, CommandInTheCurrentDirectoryIsNeverRun) {
  auto marker = dir_.path / "ran";
  for (std::string name : {"data/lp", "data/relative/lp"}) {
    auto trap = dir_.write(name, "#!/bin/sh\ntouch '" + marker.string() + "'\n");
    fs::permissions(trap, fs::perms::owner_all);
  }
  WorkingDir cwd(dir_.path / "data");
  Disk disk(dir_.path / "data");
  std::string bin = (dir_.path / "bin").string();  // absolute, no lp in it yet
  std::vector<std::string> paths{":" + bin, bin + ":", bin + "::" + bin, ".", "relative", "./relative:" + bin, ""};
  if (!fs::exists("/usr/bin/lp")) paths.push_back(":/usr/bin");
  for (const auto& path : paths) {
    setenv("PATH", path.c_str(), 1);
    auto p = makePrinter(disk, "lp", options());
    EXPECT_RUNTIME_ERROR(err::printerNotReady, print(*p, report); p->endJob()) << "PATH=" << path;
  }
  EXPECT_FALSE(fs::exists(marker));
  // An absolute entry behind the skipped ones is still searched (the tools
  // the fake command uses come after it).
  install("exit 0");
  setenv("PATH", (".:relative::" + bin + ":/usr/bin:/bin").c_str(), 1);
  auto p = makePrinter(disk, "lp", options());
  print(*p, report);
  p->endJob();
  EXPECT_TRUE(isPdf(dir_.path / "job.pdf"));
  EXPECT_FALSE(fs::exists(marker));
}

TEST_F(FakeLp, HangingCommandIsNotReady) {
  install("exec sleep 30");
  Disk disk(dir_.path);
  auto p = makePrinter(disk, "lp:x", options(std::chrono::milliseconds(200)));
  print(*p, report);
  EXPECT_RUNTIME_ERROR(err::printerNotReady, p->endJob());
}

// A report of many sheets goes through the converter while it is printed:
// more than the pipes hold in either direction, and every sheet arrives.
TEST(PdfDirPrinter, LongReportStreamsThroughTheConverter) {
  test::TempDir dir;
  fs::create_directory(dir.path / "out");
  Disk disk(dir.path);
  auto p = makePrinter(disk, "pdf:" + (dir.path / "out").string(), options());
  std::string sheet;
  for (int line = 0; line < 60; ++line) sheet += "Zeile " + std::to_string(line) + std::string(60, 'x') + "\r\n";
  for (int n = 0; n < 300; ++n) print(*p, sheet + "\f");
  p->endJob();
  std::string pdf = dir.read("out/zirkano-0001.pdf");
  std::size_t pages = 0;
  for (std::size_t at = 0; (at = pdf.find("/Type /Page %", at)) != std::string::npos; ++at) ++pages;
  EXPECT_EQ(pages, 300u);
  EXPECT_EQ(namesIn(dir.path / "out"), std::vector<std::string>{"zirkano-0001.pdf"});
}

// Without the converter, or with one that fails, the PDF destinations give
// the printer errors and leave nothing behind.
TEST(PdfDirPrinter, ConverterMissingOrFailing) {
  test::TempDir dir;
  fs::create_directory(dir.path / "out");
  auto failing = dir.write("bin/failing", "#!/bin/sh\ncat > /dev/null\necho '%PDF-1.5 halb'\nexit 1\n");
  fs::permissions(failing, fs::perms::owner_all);
  Disk disk(dir.path);
  PrinterOptions missing = options(), broken = options();
  missing.converter = dir.path / "bin" / "nowhere";
  broken.converter = failing;
  for (const auto& mapping : {"pdf:" + (dir.path / "out").string(), std::string("lp")}) {
    auto p = makePrinter(disk, mapping, missing);
    EXPECT_RUNTIME_ERROR(err::printerNotReady, p->put('A')) << mapping;
  }
  auto p = makePrinter(disk, "pdf:" + (dir.path / "out").string(), broken);
  print(*p, report);
  EXPECT_RUNTIME_ERROR(err::deviceIo, p->endJob());
  EXPECT_TRUE(fs::is_empty(dir.path / "out"));
}

TEST(Printers, UnknownSchemeIsNotReady) {
  test::TempDir dir;
  Disk disk(dir.path);
  for (std::string_view mapping : {"xyz:foo", "lpr:office", "PDFS:/tmp"}) {
    auto p = makePrinter(disk, mapping, options());
    EXPECT_RUNTIME_ERROR(err::printerNotReady, p->put('A')) << mapping;
    EXPECT_EQ(test::runTimeErrorOf([&] { p->endJob(); }), 0) << mapping;
  }
  EXPECT_TRUE(fs::is_empty(dir.path));
}

}  // namespace
}  // namespace zk
