// The terminal host on a pseudo-terminal: keys typed as byte sequences,
// the program hand-over, and the end on SIGTERM.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <string>

#include "platform/errors.h"
#include "platform/terminal.h"
#include "support/harness.h"

namespace zk {
namespace {

// Runs fn in a child process whose terminal is a fresh 80x25 pty; `type` is
// written to the terminal once the child is ready. Returns the exit status
// (or 128 + signal).
int onPty(const std::function<int(Host&)>& fn, const std::string& type = {}, int signalAfterReady = 0) {
  // A 25-row, 80-column window size for the new pty.
  struct winsize ws {};
  ws.ws_row = 25;
  ws.ws_col = 80;
  int master = -1;
  // forkpty gives the child the pty as its controlling terminal and the parent the master side in
  // master.
  pid_t pid = ::forkpty(&master, nullptr, nullptr, &ws);
  if (pid < 0) return -1;
  // The child builds the host with TERM set to xterm-256color and exits with fn's result; _exit
  // leaves without running the test framework's teardown in the child.
  if (pid == 0) {
    ::setenv("TERM", "xterm-256color", 1);
    int rc = 99;
    try {
      auto host = makeTerminalHost();
      // The marker goes out only after the host is built, so typed bytes cannot reach the terminal
      // before it is set up to read them.
      std::fputs("\033]READY\007", stdout);
      std::fflush(stdout);
      rc = fn(*host);
    } catch (const Quit&) {
      // Quit is mapped to 42, the status SigtermEndsTheKeyWait expects; any other exception gives
      // 98.
      rc = 42;
    } catch (...) {
      rc = 98;
    }
    ::_exit(rc);
  }
  // Everything the child has written so far; the parent scans it for the READY marker.
  std::string seen;
  bool sent = false;
  int status = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (std::chrono::steady_clock::now() < deadline) {
    struct pollfd p {master, POLLIN, 0};
    // Polling in 20 ms steps keeps draining the master, so the child does not block on a full pty,
    // while the loop also checks for its exit.
    int ready = ::poll(&p, 1, 20);
    if (ready > 0 && !(p.revents & POLLIN)) ::usleep(5000);  // hung up: only the exit is left
    if (ready > 0 && (p.revents & POLLIN)) {
      char buf[4096];
      ssize_t n = ::read(master, buf, sizeof buf);
      if (n > 0) seen.append(buf, static_cast<std::size_t>(n));
    }
    // Input and the signal go out once, right after the marker first shows.
    if (!sent && seen.find("READY") != std::string::npos) {
      sent = true;
      if (!type.empty()) [[maybe_unused]] auto w = ::write(master, type.data(), type.size());
      if (signalAfterReady) ::kill(pid, signalAfterReady);
    }
    // WNOHANG keeps the loop going while the child still runs; a death by signal is returned as
    // 128 plus its number.
    if (::waitpid(pid, &status, WNOHANG) == pid) {
      ::close(master);
      return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
  }
  ::kill(pid, SIGKILL);
  ::waitpid(pid, &status, 0);
  ::close(master);
  // The child did not end within 20 seconds: it is killed and reaped, and -2 marks the timeout (-1
  // marked a failed fork).
  return -2;
}

int scanOfNextKey(Host& h) {
  Screen s;
  KeyPress k = h.wait(s);
  // The high byte of the key word is its scan code.
  return k.word >> 8;
}

struct TypedCase {
  const char* bytes;
  int scan;
};

TEST(TerminalPty, ByteSequencesBecomeKeys) {
  const TypedCase cases[] = {
      {"\033[1;5D", scan::ctrlLeft}, {"\033[1;5C", scan::ctrlRight}, {"\033OP", scan::f1},
      {"\033[21~", scan::f10},       {"\033[[A", scan::f1},          {"\033[Z", scan::tab},
      {"\033[A", scan::up},          {"\033OB", scan::down},        {"\033[4~", scan::end},         {"\r", scan::enter},
      {"\033d", 0x20},               {"\0330", scan::f10},           {"\xC3\xA4", 0x28},
  };
  // Each case gets its own child; the label skips the first byte so a leading ESC does not go to
  // the log. "\033d" must give 0x20, the same high byte as Alt+d in the decode table, and the
  // UTF-8 bytes of ä the 0x28 of its code-page word.
  for (const auto& c : cases) EXPECT_EQ(onPty(scanOfNextKey, c.bytes), c.scan) << c.bytes + 1;
}

TEST(TerminalPty, EscapeAloneIsEsc) {
  auto both = [](Host& h) {
    Screen s;
    return h.wait(s).word == key::esc ? 1 : 0;
  };
  // A lone ESC must come out as the Esc key rather than stay held as the start of a sequence.
  EXPECT_EQ(onPty(both, "\033"), 1);
}

TEST(TerminalPty, SigtermEndsTheKeyWait) {
  // The signal arrives while wait blocks; it must end in Quit, reported as 42.
  EXPECT_EQ(onPty(scanOfNextKey, {}, SIGTERM), 42);
}

TEST(TerminalPty, HandoverErrors) {
  test::TempDir dir;
  auto plainFile = dir.write("ZIKHBDR.PBC", "not a program");
  auto missing = dir.path / "missing.pbc";
  // The handover's error number becomes the child's exit status.
  EXPECT_EQ(onPty([&](Host& h) { return h.handover(missing); }), err::fileNotFound);
  EXPECT_EQ(onPty([&](Host& h) { return h.handover(plainFile); }), err::permissionDenied);
  EXPECT_EQ(onPty([&](Host& h) { return h.handover(dir.path); }), err::permissionDenied);
}

TEST(TerminalPty, HandoverRunsTheProgram) {
  test::TempDir dir;
  auto marker = dir.path / "ran";
  // The script records its own $0 and exits with 7, so the test sees both the path it was started
  // by and its status passed on.
  auto prog = dir.write("zikhbdr.pbc", "#!/bin/sh\necho \"$0\" > '" + marker.string() + "'\nexit 7\n");
  std::filesystem::permissions(prog, std::filesystem::perms::owner_all);
  EXPECT_EQ(onPty([&](Host& h) { return h.handover(prog); }), 7);
  EXPECT_EQ(dir.read("ran"), prog.string() + "\n");
}

// After a change of directory the module starts in the new current
// directory, not in the one the program was started from.
TEST(TerminalPty, HandoverStartsInTheCurrentDosDirectory) {
  test::TempDir dir;
  std::filesystem::create_directory(dir.path / "SUB");
  auto marker = dir.path / "where";
  auto prog = dir.write("SUB/zikhbdr.pbc", "#!/bin/sh\npwd > '" + marker.string() + "'\nexit 3\n");
  std::filesystem::permissions(prog, std::filesystem::perms::owner_all);
  const auto cwd = std::filesystem::current_path();
  // The child inherits this working directory; it is put back before the checks so a failed
  // expectation leaves the process where it was.
  std::filesystem::current_path(dir.path);
  int rc = onPty([&](Host& h) {
    h.disk().chdir("SUB");
    // resolve looks the name up under the directory set just before, so the program is found in
    // SUB.
    return h.handover(h.disk().resolve("zikhbdr.pbc"));
  });
  std::filesystem::current_path(cwd);
  EXPECT_EQ(rc, 3);
  EXPECT_EQ(dir.read("where"), std::filesystem::canonical(dir.path / "SUB").string() + "\n");
}

}  // namespace
}  // namespace zk
