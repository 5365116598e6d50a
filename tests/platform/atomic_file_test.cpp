// Files put in place in one step: what is left when a write is given up,
// new files under names not taken yet, the previous version kept, signals.
#include "platform/atomic_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <iterator>
#include <string>
#include <system_error>

#include "support/cases.h"
#include "support/harness.h"

namespace zk {
namespace {

namespace fs = std::filesystem;

long entries(const fs::path& dir) { return std::distance(fs::directory_iterator(dir), {}); }

// Replaces path's contents with text in one step.
void replaceWith(const fs::path& path, std::string_view text) {
  AtomicFile file(path);
  file.write(text);
  file.commit();
}

int errnoOf(const std::function<void()>& fn) {
  try {
    fn();
  } catch (const std::system_error& e) {
    return e.code().value();
  }
  return 0;
}

TEST(AtomicFile, ReplacesOnlyOnCommit) {
  test::TempDir dir;
  dir.write("daten.txt", "alt");
  // Left by an earlier process that had this one's number: no obstacle.
  dir.write(".daten.txt." + std::to_string(::getpid()) + ".tmp", "halb");
  {
    AtomicFile file(dir.path / "daten.txt");
    file.write("neu, aber nicht fertig");
    EXPECT_EQ(dir.read("daten.txt"), "alt");
    EXPECT_EQ(entries(dir.path), 2);
  }
  EXPECT_EQ(dir.read("daten.txt"), "alt");
  EXPECT_EQ(entries(dir.path), 1) << "the temporary file of a write given up is left";
  replaceWith(dir.path / "daten.txt", "neu");
  EXPECT_EQ(dir.read("daten.txt"), "neu");
  EXPECT_EQ(entries(dir.path), 1);
}

TEST(AtomicFile, ReportsTheFailure) {
  test::TempDir dir;
  dir.write("plain", "x");
  EXPECT_EQ(errnoOf([&] { AtomicFile file(dir.path / "plain" / "out.pdf"); }), ENOTDIR);
  fs::create_directory(dir.path / "ordner");
  EXPECT_EQ(errnoOf([&] { AtomicFile file(dir.path / "ordner"); }), EISDIR);
  EXPECT_EQ(errnoOf([&] { AtomicFile file(dir.path / "fehlt" / "out.pdf"); }), ENOENT);
}

TEST(AtomicFile, NewFileNeverReplacesWhatIsThere) {
  test::TempDir dir;
  dir.write("taken.pdf", "alt");
  fs::create_symlink("nowhere.pdf", dir.path / "link.pdf");
  AtomicFile file(AtomicFile::New{dir.path, "out.pdf"});
  file.write("%PDF");
  EXPECT_FALSE(file.place("taken.pdf"));
  EXPECT_FALSE(file.place("link.pdf"));
  EXPECT_EQ(dir.read("taken.pdf"), "alt");
  EXPECT_TRUE(fs::is_symlink(dir.path / "link.pdf"));
  EXPECT_FALSE(fs::exists(dir.path / "nowhere.pdf"));
  EXPECT_TRUE(file.place("new.pdf"));
  EXPECT_EQ(dir.read("new.pdf"), "%PDF");
  // Nothing else is left in the folder (no temporary file).
  EXPECT_EQ(entries(dir.path), 3);
}

TEST(AtomicFile, DanglingLinkGetsItsFileAndStaysALink) {
  test::TempDir dir;
  fs::create_directory(dir.path / "ziel");
  fs::create_symlink("ziel/neu.txt", dir.path / "zeiger.txt");
  AtomicFile file(dir.path / "zeiger.txt");
  EXPECT_EQ(file.target(), dir.path / "ziel" / "neu.txt");
  file.write("neu");
  file.commit();
  EXPECT_TRUE(fs::is_symlink(dir.path / "zeiger.txt"));
  EXPECT_EQ(dir.read("ziel/neu.txt"), "neu");
}

// The new version takes the old one's mode, whatever mode a new file would
// get: an executable stays executable, a file for the group stays readable
// to it, also behind a link.
TEST(AtomicFile, ReplacedFileKeepsItsMode) {
  test::TempDir dir;
  fs::create_symlink("daten.txt", dir.path / "zeiger.txt");
  for (mode_t mode : {0604, 0750, 0640}) {
    dir.write("daten.txt", "alt");
    ASSERT_EQ(::chmod((dir.path / "daten.txt").c_str(), mode), 0);
    replaceWith(dir.path / "zeiger.txt", "neu");
    struct stat st {};
    ASSERT_EQ(::stat((dir.path / "daten.txt").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, mode) << std::oct << mode;
    EXPECT_EQ(dir.read("daten.txt"), "neu");
  }
  EXPECT_TRUE(fs::is_symlink(dir.path / "zeiger.txt"));
}

TEST(AtomicFile, CommitKeepsThePreviousVersionUnderTheBackupName) {
  test::TempDir dir;
  dir.write("daten.txt", "eins");
  dir.write("daten.bak", "null");
  for (const char* text : {"zwei", "drei"}) {
    AtomicFile file(dir.path / "daten.txt");
    file.write(text);
    file.commit("daten.bak");
  }
  EXPECT_EQ(dir.read("daten.txt"), "drei");
  EXPECT_EQ(dir.read("daten.bak"), "zwei");
  // A file that was not there has no previous version.
  AtomicFile file(dir.path / "neu.txt");
  file.write("neu");
  file.commit("neu.bak");
  EXPECT_FALSE(fs::exists(dir.path / "neu.bak"));
}

// A process that set up the removal on signals gets signal while its file is
// being written.
struct SignalCase {
  const char* name;
  int signal;
  bool ignored;  // ignored before the removal was set up
};
void PrintTo(const SignalCase& c, std::ostream* os) { *os << c.name; }

class SignalTable : public ::testing::TestWithParam<SignalCase> {};

TEST_P(SignalTable, RemovesTheTemporaryFileAndEndsByTheSignal) {
  const SignalCase& c = GetParam();
  test::TempDir dir;
  dir.write("daten.txt", "alt");
  pid_t pid = ::fork();
  if (pid == 0) {
    const rlimit noCore{0, 0};  // SIGXCPU would leave a core file
    ::setrlimit(RLIMIT_CORE, &noCore);
    if (c.ignored) std::signal(c.signal, SIG_IGN);
    removeTemporaryFilesOnSignals();
    {
      AtomicFile file(dir.path / "daten.txt");
      file.write("halb");
      ::kill(::getpid(), c.signal);
    }
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  if (c.ignored) {
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "an ignored signal ended the process";
  } else {
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.signal) << "status " << status;
  }
  EXPECT_EQ(dir.read("daten.txt"), "alt");
  EXPECT_EQ(entries(dir.path), 1) << "a temporary file is left";
}

const SignalCase signalCases[] = {
    {"Term", SIGTERM, false},   {"Usr1", SIGUSR1, false}, {"Alrm", SIGALRM, false}, {"Xcpu", SIGXCPU, false},
    {"Rtmin", SIGRTMIN, false}, {"Int", SIGINT, false},   {"Hup", SIGHUP, false},   {"IgnoredHup", SIGHUP, true},
};
INSTANTIATE_TEST_SUITE_P(AtomicFile, SignalTable, ::testing::ValuesIn(signalCases), test::CaseName());

}  // namespace
}  // namespace zk
