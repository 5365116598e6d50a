// The real terminal host: ncursesw output of the cell screen, keyboard input
// decoded into BIOS key words, signals, resize and the program hand-over.
#include "platform/terminal.h"

#include <curses.h>
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <term.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <stdexcept>
#include <string>

#include "platform/errors.h"
#include "platform/printers.h"
#include "platform/term_keys.h"
#include "platform/term_render.h"

namespace zk {

namespace {

// Shared with the signal handlers, hence plain static storage.
volatile std::sig_atomic_t quitRequested = 0;
int wakeWrite = -1;               // self-pipe: a signal wakes the key wait
int wakeRead = -1;
char restoreSeq[256];             // written on a fatal signal
std::size_t restoreLen = 0;
struct termios savedTermios;
bool haveTermios = false;

void onQuitSignal(int) {
  quitRequested = 1;
  if (wakeWrite >= 0) {
    int saved = errno;
    char b = 1;
    [[maybe_unused]] auto n = ::write(wakeWrite, &b, 1);
    errno = saved;
  }
}

void onFatalSignal(int sig) {
  if (restoreLen > 0) [[maybe_unused]] auto n = ::write(STDOUT_FILENO, restoreSeq, restoreLen);
  if (haveTermios) ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &savedTermios);
  std::signal(sig, SIG_DFL);
  ::raise(sig);
}

void installSignals() {
  struct sigaction sa {};
  sigemptyset(&sa.sa_mask);
  sa.sa_handler = onQuitSignal;
  sa.sa_flags = 0;  // no SA_RESTART: poll() must come back with EINTR
  for (int s : {SIGTERM, SIGHUP, SIGINT}) ::sigaction(s, &sa, nullptr);
  sa.sa_handler = onFatalSignal;
  sa.sa_flags = SA_RESETHAND;
  for (int s : {SIGSEGV, SIGBUS, SIGFPE, SIGABRT, SIGILL}) ::sigaction(s, &sa, nullptr);
}

void appendCap(const char* name) {
  char* s = tigetstr(const_cast<char*>(name));
  if (s == nullptr || s == reinterpret_cast<char*>(-1)) return;
  std::size_t n = std::strlen(s);
  if (restoreLen + n >= sizeof restoreSeq) return;
  std::memcpy(restoreSeq + restoreLen, s, n);
  restoreLen += n;
}

// Key code of an extended key name (kLFT5 ...); a private code of our own
// when the terminal description lacks it, so the common sequence can be bound.
int extendedCode(const char* name, int fallback) {
  char* s = tigetstr(const_cast<char*>(name));
  if (s != nullptr && s != reinterpret_cast<char*>(-1)) {
    int code = key_defined(s);
    if (code > 0) return code;
  }
  return fallback;
}

constexpr int privateKeyBase = 0x6000;
constexpr const wchar_t* tooSmallText = L"Bitte das Terminal auf mindestens 80 x 25 Zeichen vergrößern";

class TerminalHost : public Host {
 public:
  TerminalHost() {
    std::setlocale(LC_ALL, "");
    // Glyphs go out as UTF-8; a plain "C" locale would turn them into '?'.
    if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0) std::setlocale(LC_CTYPE, "C.UTF-8");

    // Whatever can fail without the terminal comes first, so that a failure
    // leaves the terminal untouched.
    const char* drives = std::getenv("ZIRKANO_DRIVES");
    disk_ = std::make_unique<Disk>(std::filesystem::current_path(), drives ? drives : "");
    const char* printer = std::getenv("ZIRKANO_PRINTER");
    printer_ = makePrinter(*disk_, printer ? printer : "");

    if (::tcgetattr(STDIN_FILENO, &savedTermios) == 0) haveTermios = true;
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) == 0) {
      wakeRead = fds[0];
      wakeWrite = fds[1];
    }
    // Before curses starts, so that it leaves these signals to us.
    installSignals();

    screen_ = newterm(nullptr, stdout, stdin);
    if (screen_ == nullptr) throw std::runtime_error("cannot start the terminal (is TERM set?)");
    set_term(screen_);
    set_escdelay(25);
    raw();
    noecho();
    nonl();
    keypad(stdscr, TRUE);
    appendCap("sgr0");
    appendCap("cnorm");
    appendCap("rmcup");

    ext_.ctrlLeft = extendedCode("kLFT5", privateKeyBase + 0);
    ext_.ctrlRight = extendedCode("kRIT5", privateKeyBase + 1);
    ext_.ctrlHome = extendedCode("kHOM5", privateKeyBase + 2);
    ext_.ctrlEnd = extendedCode("kEND5", privateKeyBase + 3);
    ext_.ctrlPgup = extendedCode("kPRV5", privateKeyBase + 4);
    ext_.ctrlPgdn = extendedCode("kNXT5", privateKeyBase + 5);
    for (const auto& b : term::extraBindings(ext_)) {
      if (key_defined(b.sequence) == 0) define_key(b.sequence, b.keycode);
    }

    renderer_.start();

    if (tooSmall()) {
      // Many terminals open one row short; ask for 80 x 25 (often ignored).
      std::fputs("\033[8;25;80t", stdout);
      std::fflush(stdout);
    }

  }

  ~TerminalHost() override { shutdown(); }

  std::optional<KeyPress> poll() override {
    fill();
    if (pending_.empty()) return std::nullopt;
    KeyPress k = pending_.front();
    pending_.pop_front();
    return k;
  }

  KeyPress wait(const Screen& screen) override {
    for (;;) {
      if (quitRequested) throw Quit{};
      if (tooSmall()) {
        showTooSmall();
        pending_.clear();  // nobody can see what such keys would do
      } else {
        if (!pending_.empty()) {
          KeyPress k = pending_.front();
          pending_.pop_front();
          return k;
        }
        renderer_.draw(screen);
      }
      if (fill()) {
        idleWakeups_ = 0;
      } else {
        block();
      }
    }
  }

  void present(const Screen& screen) override {
    if (!tooSmall()) renderer_.draw(screen);
  }

  void beep() override { ::beep(); }
  Printer& printer() override { return *printer_; }
  Disk& disk() override { return *disk_; }
  int colours() const override { return renderer_.colours(); }

  int handover(const std::filesystem::path& program) override {
    if (::access(program.c_str(), F_OK) != 0) return err::fileNotFound;
    // The new program replaces this one: nothing may stay buffered.
    try {
      printer_->close();
    } catch (...) {
    }
    endwin();
    const std::string path = program.string();
    char* argv[] = {const_cast<char*>(path.c_str()), nullptr};
    // The module works where the user works: in the current DOS directory,
    // which a drive change may have moved away from where we started.
    std::error_code ec;
    const std::filesystem::path before = std::filesystem::current_path(ec);
    std::filesystem::current_path(disk_->hostCwd(), ec);
    ::execv(path.c_str(), argv);
    int e = errno;
    if (!before.empty()) std::filesystem::current_path(before, ec);
    // Still here: take the terminal back and repaint it at the next wait.
    refresh();
    renderer_.invalidate();
    return (e == ENOENT || e == ENOTDIR) ? err::fileNotFound : err::permissionDenied;
  }

  void shutdown() {
    if (done_) return;
    done_ = true;
    try {
      printer_->close();
    } catch (...) {
    }
    if (screen_ != nullptr) {
      curs_set(1);
      endwin();
      delscreen(screen_);
      screen_ = nullptr;
    }
    restoreLen = 0;
  }

 private:
  bool tooSmall() const { return LINES < Screen::rows || COLS < Screen::cols; }

  void showTooSmall() {
    erase();
    mvaddwstr(0, 0, tooSmallText);
    curs_set(0);
    refresh();
    renderer_.invalidate();
  }

  // Reads what curses has for us without waiting; returns whether anything
  // at all was read. A resize only marks the terminal for a full repaint.
  bool fill() {
    bool any = false;
    nodelay(stdscr, TRUE);
    for (;;) {
      wint_t ch = 0;
      int r = get_wch(&ch);
      if (r == ERR) break;
      any = true;
      term::Input in{r == KEY_CODE_YES, static_cast<int>(ch)};
      if (in.keycode && in.value == KEY_RESIZE) {
        renderer_.invalidate();
        continue;
      }
      bool escaped = false;
      if (!in.keycode && in.value == 27) {
        // ESC followed at once by another key is Alt + that key.
        wint_t next = 0;
        int r2 = get_wch(&next);
        if (r2 == ERR) {
          pending_.push_back(KeyPress{key::esc, 0});
          continue;
        }
        escaped = true;
        in = term::Input{r2 == KEY_CODE_YES, static_cast<int>(next)};
      }
      for (const auto& k : term::decode(in, escaped, ext_)) pending_.push_back(k);
    }
    return any;
  }

  // Sleeps until input, a signal or a resize arrives. A signal interrupts
  // poll() with EINTR, which is all the caller needs.
  void block() {
    struct pollfd p[2] = {{STDIN_FILENO, POLLIN, 0}, {wakeRead, POLLIN, 0}};
    int n = ::poll(p, wakeRead >= 0 ? 2 : 1, -1);
    if (n > 0 && wakeRead >= 0 && (p[1].revents & POLLIN)) {
      char buf[16];
      while (::read(wakeRead, buf, sizeof buf) > 0) {
      }
    }
    if (n > 0 && (p[0].revents & (POLLHUP | POLLERR | POLLNVAL))) {
      // The terminal is gone: end as if asked to.
      quitRequested = 1;
    }
    // Input said to be ready that never yields anything is an input at its
    // end; waiting on it would spin.
    if (n > 0 && (p[0].revents & POLLIN) && ++idleWakeups_ > 1000) quitRequested = 1;
  }

  SCREEN* screen_ = nullptr;
  term::Renderer renderer_;
  term::ExtendedKeys ext_;
  std::deque<KeyPress> pending_;
  std::unique_ptr<Disk> disk_;
  std::unique_ptr<Printer> printer_;
  bool done_ = false;
  int idleWakeups_ = 0;
};

}  // namespace

std::unique_ptr<Host> makeTerminalHost() { return std::make_unique<TerminalHost>(); }

}  // namespace zk
