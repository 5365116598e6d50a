// The terminal host on a pseudo-terminal: keys typed as byte sequences,
// the program hand-over, and the end on SIGTERM.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/errors.h"
#include "platform/headless.h"
#include "support/cases.h"
#include "support/harness.h"
#include "terminal/terminal.h"

namespace zk {
namespace {

// The terminal's tests print nothing: a printer that keeps what it gets.
std::unique_ptr<Printer> capturePrinter(const Disk&) { return std::make_unique<CapturePrinter>(); }

// What the test does once the child's output shows `marker`: send a signal,
// then type bytes (which the child can read only after the signal).
struct PtyStep {
  std::string marker;
  std::string type;
  int signal = 0;
};

struct PtyRun {
  int status = -1;     // exit status, 128 + signal, or -2 on a time-out
  std::string output;  // everything the child wrote to its terminal
};

// Runs child() in a process whose terminal is a fresh 80x25 pty (TERM as
// given) and takes the steps in order. child's return value is the status.
PtyRun runOnPty(const std::function<int()>& child, const std::vector<PtyStep>& steps,
                const char* term = "xterm-256color") {
  struct winsize ws {};
  ws.ws_row = 25;
  ws.ws_col = 80;
  int master = -1;
  PtyRun run;
  pid_t pid = ::forkpty(&master, nullptr, nullptr, &ws);
  if (pid < 0) return run;
  if (pid == 0) {
    if (term != nullptr) {
      ::setenv("TERM", term, 1);
    } else {
      ::unsetenv("TERM");
    }
    rlimit noCore{0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);  // the fault cases need no core files
    ::_exit(child());
  }
  std::size_t next = 0, searchFrom = 0;
  int status = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (std::chrono::steady_clock::now() < deadline) {
    pollfd p{master, POLLIN, 0};
    int ready = ::poll(&p, 1, 20);
    if (ready > 0 && !(p.revents & POLLIN)) ::usleep(5000);  // hung up: only the exit is left
    if (ready > 0 && (p.revents & POLLIN)) {
      char buf[4096];
      ssize_t n = ::read(master, buf, sizeof buf);
      if (n > 0) run.output.append(buf, static_cast<std::size_t>(n));
    }
    if (next < steps.size()) {
      auto at = run.output.find(steps[next].marker, searchFrom);
      if (at != std::string::npos) {
        const PtyStep& step = steps[next++];
        searchFrom = at + step.marker.size();
        if (step.signal) ::kill(pid, step.signal);
        if (!step.type.empty()) [[maybe_unused]]
          auto w = ::write(master, step.type.data(), step.type.size());
      }
    }
    if (::waitpid(pid, &status, WNOHANG) == pid) {
      // Whatever is still buffered belongs to the output too.
      char buf[4096];
      pollfd rest{master, POLLIN, 0};
      ssize_t n = 0;
      while (::poll(&rest, 1, 0) > 0 && (n = ::read(master, buf, sizeof buf)) > 0) {
        run.output.append(buf, static_cast<std::size_t>(n));
      }
      ::close(master);
      run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      return run;
    }
  }
  ::kill(pid, SIGKILL);
  ::waitpid(pid, &status, 0);
  ::close(master);
  run.status = -2;
  return run;
}

void markReady(const char* what = "READY") {
  std::printf("\033]%s\007", what);
  std::fflush(stdout);
}

// Runs fn on a terminal host in a pty; `signalAfterReady` is sent and `type`
// typed once the host is up. Returns fn's result (42 when the host was asked
// to end).
int onPty(const std::function<int(Host&)>& fn, const std::string& type = {}, int signalAfterReady = 0) {
  auto child = [&] {
    try {
      auto host = makeTerminalHost(capturePrinter);
      markReady();
      return fn(*host);
    } catch (const Quit&) {
      return 42;
    } catch (...) {
      return 98;
    }
  };
  return runOnPty(child, {{"READY", type, signalAfterReady}}).status;
}

int scanOfNextKey(Host& h) {
  Screen s;
  KeyPress k = h.wait(s);
  return k.word >> 8;
}

struct TypedCase {
  const char* bytes;
  int scan;
};

TEST(TerminalPty, ByteSequencesBecomeKeys) {
  const TypedCase cases[] = {
      {"\033[1;5D", scan::ctrlLeft},
      {"\033[1;5C", scan::ctrlRight},
      {"\033OP", scan::f1},
      {"\033[21~", scan::f10},
      {"\033[[A", scan::f1},
      {"\033[Z", scan::tab},
      {"\033[A", scan::up},
      {"\033OB", scan::down},
      {"\033[4~", scan::end},
      {"\r", scan::enter},
      {"\033d", 0x20},
      {"\0330", scan::f10},
      {"\xC3\xA4", 0x28},
  };
  for (const auto& c : cases) EXPECT_EQ(onPty(scanOfNextKey, c.bytes), c.scan) << c.bytes + 1;
}

TEST(TerminalPty, EscapeAloneIsEsc) {
  auto both = [](Host& h) {
    Screen s;
    return h.wait(s).word == key::esc ? 1 : 0;
  };
  EXPECT_EQ(onPty(both, "\033"), 1);
}

// The terminal modes a byte stream leaves a VT100-style terminal in.
struct Modes {
  bool alternate = false;   // ?1049 (and ?47, ?1047)
  bool cursor = true;       // ?25
  bool cursorKeys = false;  // ?1, application cursor keys
  bool keypad = false;      // ESC = / ESC >
  bool operator==(const Modes&) const = default;
};

void PrintTo(const Modes& m, std::ostream* os) {
  *os << "{alternate " << m.alternate << ", cursor " << m.cursor << ", cursor keys " << m.cursorKeys << ", keypad "
      << m.keypad << "}";
}

void setPrivateMode(Modes& m, int mode, bool on) {
  if (mode == 1049 || mode == 47 || mode == 1047) m.alternate = on;
  if (mode == 25) m.cursor = on;
  if (mode == 1) m.cursorKeys = on;
}

Modes modesAfter(std::string_view out) {
  Modes m;
  for (std::size_t i = 0; i + 1 < out.size(); ++i) {
    if (out[i] != '\033') continue;
    if (out[i + 1] == '=' || out[i + 1] == '>') m.keypad = out[i + 1] == '=';
    if (out[i + 1] != '[' || i + 2 >= out.size() || out[i + 2] != '?') continue;
    std::vector<int> params{0};
    std::size_t j = i + 3;
    for (; j < out.size() && (std::isdigit(static_cast<unsigned char>(out[j])) || out[j] == ';'); ++j) {
      if (out[j] == ';') {
        params.push_back(0);
      } else {
        params.back() = params.back() * 10 + (out[j] - '0');
      }
    }
    if (j < out.size() && (out[j] == 'h' || out[j] == 'l')) {
      for (int mode : params) setPrivateMode(m, mode, out[j] == 'h');
    }
  }
  return m;
}

// The modes the host sets while it runs, and the ones a shell expects back.
const Modes running{true, false, true, true};
const Modes givenBack{};

// The program as main() runs it, reduced to a screen with a hidden cursor
// and a key wait; a key typed after READY ends it normally.
int waitOnTheTerminal() {
  return runOnTerminal(capturePrinter, [](Host& h) {
    Screen s;
    h.present(s);
    markReady();
    h.wait(s);
  });
}

struct SignalCase {
  const char* name;
  int signal;
  int status;  // 0: the program keeps running and ends after a key
};

void PrintTo(const SignalCase& c, std::ostream* os) { *os << c.name; }

class SignalAtKeyWait : public ::testing::TestWithParam<SignalCase> {};

TEST_P(SignalAtKeyWait, EndsWithItsStatusAndGivesTheTerminalBack) {
  const auto& c = GetParam();
  PtyRun run = runOnPty(waitOnTheTerminal, {{"READY", c.status ? "" : "x", c.signal}});
  EXPECT_EQ(run.status, c.status);
  auto ready = run.output.find("READY");
  ASSERT_NE(ready, std::string::npos);
  EXPECT_EQ(modesAfter(std::string_view(run.output).substr(0, ready)), running);
  EXPECT_EQ(modesAfter(run.output), givenBack);
}

INSTANTIATE_TEST_SUITE_P(Signals, SignalAtKeyWait,
                         ::testing::Values(
                             // A clean end at the key wait.
                             SignalCase{"TERM", SIGTERM, 128 + SIGTERM}, SignalCase{"HUP", SIGHUP, 128 + SIGHUP},
                             SignalCase{"INT", SIGINT, 128 + SIGINT}, SignalCase{"QUIT", SIGQUIT, 128 + SIGQUIT},
                             SignalCase{"USR1", SIGUSR1, 128 + SIGUSR1}, SignalCase{"USR2", SIGUSR2, 128 + SIGUSR2},
                             SignalCase{"ALRM", SIGALRM, 128 + SIGALRM},
                             SignalCase{"VTALRM", SIGVTALRM, 128 + SIGVTALRM},
                             SignalCase{"PROF", SIGPROF, 128 + SIGPROF}, SignalCase{"IO", SIGIO, 128 + SIGIO},
                             SignalCase{"PWR", SIGPWR, 128 + SIGPWR}, SignalCase{"XCPU", SIGXCPU, 128 + SIGXCPU},
                             SignalCase{"RTMIN", SIGRTMIN, 128 + SIGRTMIN},
                             // Faults: the restore string, then the signal's own end.
                             SignalCase{"SEGV", SIGSEGV, 128 + SIGSEGV}, SignalCase{"BUS", SIGBUS, 128 + SIGBUS},
                             SignalCase{"FPE", SIGFPE, 128 + SIGFPE}, SignalCase{"ABRT", SIGABRT, 128 + SIGABRT},
                             SignalCase{"ILL", SIGILL, 128 + SIGILL}, SignalCase{"SYS", SIGSYS, 128 + SIGSYS},
                             SignalCase{"TRAP", SIGTRAP, 128 + SIGTRAP},
                             // Ignored: writes fail with an error instead.
                             SignalCase{"PIPE", SIGPIPE, 0}, SignalCase{"XFSZ", SIGXFSZ, 0}),
                         test::CaseName());

// A clean end that hangs (here: forever) is cut short by a second request,
// and the terminal is still given back.
TEST(TerminalPty, SecondSignalEndsAStuckEnd) {
  auto stuck = [] {
    return runOnTerminal(capturePrinter, [](Host& h) {
      Screen s;
      h.present(s);
      markReady();
      try {
        h.wait(s);
      } catch (const Quit&) {
        markReady("STUCK");
        for (;;) ::pause();
      }
    });
  };
  PtyRun run = runOnPty(stuck, {{"READY", {}, SIGTERM}, {"STUCK", {}, SIGTERM}});
  EXPECT_EQ(run.status, 128 + SIGTERM);
  EXPECT_EQ(modesAfter(run.output), givenBack);
}

// The terminal is asked whether it repeats glyphs. Its answer (here: it
// repeats every glyph) is no key, and from then on runs of a glyph go out
// as the glyph and a repeat.
TEST(TerminalPty, AnswerAboutRepeatingIsNoKeyAndIsActedOn) {
  auto child = [] {
    return runOnTerminal(capturePrinter, [](Host& h) {
      Screen s;
      h.present(s);
      markReady();
      const KeyPress k = h.wait(s);
      markReady(k.word == 0x2D78 ? "KEY-X" : "OTHER-KEY");
      s.fill(Cell{0xB0, 0x71});
      h.present(s);
      markReady("DRAWN");
    });
  };
  PtyRun run = runOnPty(child, {{"\033[6n", "\033[2;6Rx", 0}});
  EXPECT_EQ(run.status, 0);
  const auto key = run.output.find("KEY-X"), drawn = run.output.find("DRAWN");
  ASSERT_NE(key, std::string::npos) << "the answer was read as a key";
  ASSERT_NE(drawn, std::string::npos);
  EXPECT_NE(run.output.substr(key, drawn - key).find("\xE2\x96\x91\033[79b"), std::string::npos);
}

// The normal end leaves the same modes as the signals do.
TEST(TerminalPty, NormalEndGivesTheTerminalBack) {
  PtyRun run = runOnPty(waitOnTheTerminal, {{"READY", "x", 0}});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(modesAfter(run.output), givenBack);
}

struct TermCase {
  const char* name;
  const char* term;  // nullptr: not set
  const char* german;
  const char* english;
};

void PrintTo(const TermCase& c, std::ostream* os) { *os << c.name; }

class UnusableTerminal : public ::testing::TestWithParam<TermCase> {};

// Nothing but the message reaches the terminal: no escape sequence at all.
TEST_P(UnusableTerminal, IsRefusedWithAMessageAndNothingElse) {
  const auto& c = GetParam();
  PtyRun run = runOnPty(waitOnTheTerminal, {}, c.term);
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.output.find(c.german), std::string::npos) << run.output;
  EXPECT_NE(run.output.find(c.english), std::string::npos) << run.output;
  EXPECT_EQ(run.output.find('\033'), std::string::npos) << run.output;
  EXPECT_EQ(run.output.find("READY"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Types, UnusableTerminal,
    ::testing::Values(
        TermCase{"dumb", "dumb", "zirkano: Das Terminal \"dumb\" (TERM) kann den Cursor nicht setzen",
                 "zirkano: terminal type \"dumb\" (TERM) cannot move the cursor"},
        TermCase{"unknown", "nonsense", "zirkano: Der Terminaltyp \"nonsense\" (TERM) ist unbekannt.",
                 "zirkano: unknown terminal type \"nonsense\" (TERM)."},
        TermCase{"control_bytes", "x\033[2J", "Der Terminaltyp \"x?[2J\"", "unknown terminal type \"x?[2J\""},
        TermCase{"empty", "", "zirkano: Die Umgebungsvariable TERM ist nicht gesetzt", "zirkano: TERM is not set"},
        TermCase{"unset", nullptr, "zirkano: Die Umgebungsvariable TERM ist nicht gesetzt",
                 "zirkano: TERM is not set"}),
    test::CaseName());

}  // namespace
}  // namespace zk
