// The real terminal host: ncursesw output of the cell screen, keyboard input
// decoded into BIOS key words, signals, resize, suspend and resume.
#include "terminal/terminal.h"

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
#include <functional>
#include <stdexcept>
#include <string>

#include "platform/errors.h"
#include "platform/files.h"
#include "terminal/term_keys.h"
#include "terminal/term_render.h"

namespace zk {

namespace {

// Shared with the signal handlers, hence plain static storage.
// Why the program is to end: the signal's number (SIGHUP, too, for a
// terminal that went away), and whether a signal has asked already.
volatile std::sig_atomic_t quitSignal = 0;
volatile std::sig_atomic_t signalledOnce = 0;
int wakeWrite = -1;  // self-pipe: a signal wakes the key wait
int wakeRead = -1;
char restoreSeq[256];  // written when the process dies at once
std::size_t restoreLen = 0;
volatile std::sig_atomic_t restoreArmed = 0;  // while curses owns the terminal
char finalSeq[64];                            // cursor and keypad back, after endwin
std::size_t finalLen = 0;
struct termios savedTermios;
bool haveTermios = false;
// Suspend and resume: the terminal as the program set it up, the bytes that
// take it back (alternate screen, keypad mode, cursor shown), and whether
// the whole screen must be drawn again at the next key wait.
struct termios programTermios;
volatile std::sig_atomic_t haveProgramTermios = 0;
char suspendSeq[320];
std::size_t suspendLen = 0;
char resumeSeq[128];
std::size_t resumeLen = 0;
volatile std::sig_atomic_t suspended = 0;
volatile std::sig_atomic_t repaintAsked = 0;

// Gives the terminal back with write(2) alone and ends by the signal's own
// default action: the only safe way out of a signal handler.
void restoreAndDie(int sig) {
  if (restoreArmed) [[maybe_unused]]
    auto n = ::write(STDOUT_FILENO, restoreSeq, restoreLen);
  if (haveTermios) ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &savedTermios);
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  ::sigaction(sig, &dfl, nullptr);
  sigset_t self;
  sigemptyset(&self);
  sigaddset(&self, sig);
  ::sigprocmask(SIG_UNBLOCK, &self, nullptr);
  ::raise(sig);
}

// Wakes the key wait (from a signal handler).
void wake() {
  if (wakeWrite >= 0) {
    char b = 1;
    [[maybe_unused]] auto n = ::write(wakeWrite, &b, 1);
  }
}

// Signals that would end the process only ask for a clean end, which the key
// wait carries out. Asked a second time, the clean end is evidently stuck.
void onQuitSignal(int sig) {
  if (signalledOnce) restoreAndDie(sig);
  signalledOnce = 1;
  quitSignal = sig;
  int saved = errno;
  wake();
  errno = saved;
}

void onFatalSignal(int sig) { restoreAndDie(sig); }

// Whether another job has the terminal (the program was continued with bg).
bool inBackground() {
  const pid_t front = ::tcgetpgrp(STDIN_FILENO);
  return front > 0 && front != ::getpgrp();
}

// Sets the terminal up again after a stop, with write(2) and tcsetattr
// alone; the key wait then repaints every cell. A program continued in the
// background leaves the terminal to the foreground job: the key wait stops
// it again, and it is set up when it comes back to the front.
void resumeTerminal() {
  repaintAsked = 1;
  if (restoreArmed && !inBackground()) {
    if (haveProgramTermios) ::tcsetattr(STDIN_FILENO, TCSADRAIN, &programTermios);
    [[maybe_unused]] auto n = ::write(STDOUT_FILENO, resumeSeq, resumeLen);
  }
  wake();
}

// SIGCONT: after our own stop, and after a SIGSTOP that could not be caught
// (the shell may have changed the terminal meanwhile).
void onContinueSignal(int) {
  int saved = errno;
  suspended = 0;
  resumeTerminal();
  errno = saved;
}

// SIGTSTP: give the terminal back as on exit, then stop by the signal's own
// default action; the program goes on here once continued.
void onSuspendSignal(int sig) {
  int saved = errno;
  if (restoreArmed) {
    [[maybe_unused]] auto n = ::write(STDOUT_FILENO, suspendSeq, suspendLen);
    if (haveTermios) ::tcsetattr(STDIN_FILENO, TCSADRAIN, &savedTermios);
  }
  struct sigaction dfl {};
  struct sigaction mine {};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  ::sigaction(sig, &dfl, &mine);
  sigset_t self, before;
  sigemptyset(&self);
  sigaddset(&self, sig);
  suspended = 1;
  ::sigprocmask(SIG_UNBLOCK, &self, &before);
  ::raise(sig);
  ::sigprocmask(SIG_SETMASK, &before, nullptr);
  ::sigaction(sig, &mine, nullptr);
  // Not stopped after all (an orphaned process group ignores the stop), or
  // continued without a SIGCONT handler run: set the terminal up here.
  if (suspended) {
    suspended = 0;
    resumeTerminal();
  }
  errno = saved;
}

// Every signal whose default action ends the process. Faults cannot be
// returned from; the others can wait for the next key wait.
constexpr int faultSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGABRT, SIGILL, SIGSYS, SIGTRAP};
constexpr int endSignals[] = {
    SIGTERM,   SIGHUP, SIGINT, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGIO, SIGPWR, SIGXCPU,
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
};
// A closed pipe and the file-size limit become write errors (EPIPE, EFBIG)
// that the file and printer code report, instead of killing the program in
// the middle of a write.
constexpr int ignoredSignals[] = {SIGPIPE, SIGXFSZ};

void ignoreSignals() {
  for (int s : ignoredSignals) std::signal(s, SIG_IGN);
}

void installSignals() {
  struct sigaction sa {};
  sigemptyset(&sa.sa_mask);
  sa.sa_handler = onQuitSignal;
  sa.sa_flags = 0;  // no SA_RESTART: poll() must come back with EINTR
  for (int s : endSignals) ::sigaction(s, &sa, nullptr);
  for (int s = SIGRTMIN; s <= SIGRTMAX; ++s) ::sigaction(s, &sa, nullptr);
  // Stopping and going on again must not fail a read or write that was
  // under way; poll() comes back with EINTR all the same.
  sa.sa_flags = SA_RESTART;
  sa.sa_handler = onSuspendSignal;
  ::sigaction(SIGTSTP, &sa, nullptr);
  sa.sa_handler = onContinueSignal;
  ::sigaction(SIGCONT, &sa, nullptr);
  sa.sa_handler = onFatalSignal;
  sa.sa_flags = SA_RESETHAND;
  for (int s : faultSignals) ::sigaction(s, &sa, nullptr);
  ignoreSignals();
}

template <std::size_t N>
void appendBytes(char (&buf)[N], std::size_t& len, const char* bytes) {
  std::size_t n = std::strlen(bytes);
  if (len + n >= N) return;
  std::memcpy(buf + len, bytes, n);
  len += n;
}

template <std::size_t N>
void appendCap(char (&buf)[N], std::size_t& len, const char* name) {
  char* s = tigetstr(const_cast<char*>(name));
  if (s == nullptr || s == reinterpret_cast<char*>(-1)) return;
  appendBytes(buf, len, s);
}

// The byte strings that give the terminal back, made while the description
// is loaded so that a signal handler only has to write them. CAN first: it
// ends an escape sequence that curses may have been cut off in.
void prepareRestore() {
  restoreLen = finalLen = suspendLen = resumeLen = 0;
  appendBytes(restoreSeq, restoreLen, "\030");
  for (const char* cap : {"sgr0", "cnorm", "rmkx", "rmcup"}) appendCap(restoreSeq, restoreLen, cap);
  for (const char* cap : {"cnorm", "rmkx"}) appendCap(finalSeq, finalLen, cap);
  // A stop gives the terminal back as the end does: on a terminal without
  // an alternate screen the shell goes on below the program's last row.
  std::memcpy(suspendSeq, restoreSeq, restoreLen);
  suspendLen = restoreLen;
  char* rmcup = tigetstr(const_cast<char*>("rmcup"));
  char* cup = tigetstr(const_cast<char*>("cup"));
  if ((rmcup == nullptr || rmcup == reinterpret_cast<char*>(-1)) && cup != nullptr &&
      cup != reinterpret_cast<char*>(-1)) {
    if (char* bottom = tparm(cup, Screen::rows - 1, 0)) appendBytes(suspendSeq, suspendLen, bottom);
    appendBytes(suspendSeq, suspendLen, "\r\n");
  }
  for (const char* cap : {"smcup", "smkx", "cnorm"}) appendCap(resumeSeq, resumeLen, cap);
}

// The value of TERM fit for a message: printable, short.
std::string shownName(const char* term) {
  std::string out;
  for (const char* p = term; *p != '\0' && out.size() < 32; ++p) out += (*p >= 32 && *p < 127) ? *p : '?';
  return out;
}

// Refuses a terminal the screen cannot be drawn on, before anything is sent
// to it: curses would start on it and show a garbled or empty screen.
void checkTerminalType() {
  const char* term = std::getenv("TERM");
  if (term == nullptr || *term == '\0') {
    throw std::runtime_error(
        "Die Umgebungsvariable TERM ist nicht gesetzt; sie nennt den Terminaltyp (etwa xterm-256color).\n"
        "TERM is not set; it names the terminal type (such as xterm-256color).");
  }
  const std::string name = shownName(term);
  int status = 0;
  int rc = setupterm(nullptr, STDOUT_FILENO, &status);
  if (rc != OK && status != 1) {
    throw std::runtime_error("Der Terminaltyp \"" + name + "\" (TERM) ist unbekannt.\n" + "unknown terminal type \"" +
                             name + "\" (TERM).");
  }
  // Loaded but refused (a hardcopy terminal), or without cursor addressing.
  char* cup = cur_term != nullptr ? tigetstr(const_cast<char*>("cup")) : nullptr;
  bool usable = rc == OK && cup != nullptr && cup != reinterpret_cast<char*>(-1);
  if (usable) prepareRestore();
  if (cur_term != nullptr) del_curterm(cur_term);
  if (!usable) {
    throw std::runtime_error("Das Terminal \"" + name +
                             "\" (TERM) kann den Cursor nicht setzen; das Programm braucht ein Vollbild-Terminal "
                             "wie xterm.\n" +
                             "terminal type \"" + name +
                             "\" (TERM) cannot move the cursor; a full-screen terminal such as xterm is needed.");
  }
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
// The terminal's answers to the renderer's question about repeating, read
// as keys: the renderer's answer number is the code's distance from here.
constexpr int repeatAnswerBase = privateKeyBase + 0x10;
constexpr const wchar_t* tooSmallText = L"Bitte das Terminal auf mindestens 80 x 25 Zeichen vergrößern";

class TerminalHost : public Host {
 public:
  explicit TerminalHost(const PrinterMaker& makePrinter) {
    // Nothing may reach a terminal that cannot show the screen.
    checkTerminalType();
    std::setlocale(LC_ALL, "");
    // Glyphs go out as UTF-8; a plain "C" locale would turn them into '?'.
    if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0) std::setlocale(LC_CTYPE, "C.UTF-8");

    // Whatever can fail without the terminal comes first, so that a failure
    // leaves the terminal untouched.
    const char* drives = std::getenv("ZIRKANO_DRIVES");
    disk_ = std::make_unique<Disk>(Disk::currentDirectory(), drives ? drives : "");
    printer_ = makePrinter(*disk_);

    if (::tcgetattr(STDIN_FILENO, &savedTermios) == 0) haveTermios = true;
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) == 0) {
      wakeRead = fds[0];
      wakeWrite = fds[1];
    }
    // Before curses starts, so that it leaves these signals to us.
    installSignals();

    restoreArmed = 1;
    screen_ = newterm(nullptr, stdout, stdin);
    if (screen_ == nullptr) {
      restoreArmed = 0;
      throw std::runtime_error("Das Terminal laesst sich nicht starten.\ncannot start the terminal.");
    }
    try {
      startCurses();
      // What a resume puts back: raw input, no echo, as curses set it.
      if (::tcgetattr(STDIN_FILENO, &programTermios) == 0) haveProgramTermios = 1;
    } catch (...) {
      shutdown();  // a destructor does not run for a half-made object
      throw;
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
      if (quitSignal != 0) throw Quit{};
      if (repaintAsked) resync();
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
    if (repaintAsked) resync();
    if (!tooSmall()) renderer_.draw(screen);
  }

  void beep() override { ::beep(); }
  Printer& printer() override { return *printer_; }
  Disk& disk() override { return *disk_; }
  int colours() const override { return renderer_.colours(); }
  void checkQuit() override {
    if (quitSignal != 0) throw Quit{};
  }

  void shutdown() {
    if (done_) return;
    done_ = true;
    try {
      printer_->close();
    } catch (...) {
    }
    if (screen_ != nullptr) {
      renderer_.release();
      curs_set(1);
      endwin();
      restoreArmed = 0;
      delscreen(screen_);
      screen_ = nullptr;
      // Whatever curses believed the terminal's state to be: the cursor is
      // shown and the keypad sends its normal codes again.
      std::fflush(stdout);
      [[maybe_unused]] auto n = ::write(STDOUT_FILENO, finalSeq, finalLen);
    }
    restoreArmed = 0;
  }

 private:
  void startCurses() {
    set_term(screen_);
    set_escdelay(25);
    raw();
    noecho();
    nonl();
    keypad(stdscr, TRUE);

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
    askAboutRepeating();

    if (tooSmall()) {
      // Many terminals open one row short; ask for 80 x 25 (often ignored).
      std::fputs("\033[8;25;80t", stdout);
      std::fflush(stdout);
    }
  }

  // The answer comes back among the keys, whenever the terminal sends it;
  // none is ever taken for a key, and without one nothing is repeated.
  void askAboutRepeating() {
    if (LINES < 2) return;  // the question needs its second row
    auto question = renderer_.repeatQuestion();
    if (!question) return;
    for (const auto& answer : question->answers) {
      if (key_defined(answer.c_str()) != 0) return;  // would read as a key
    }
    for (std::size_t i = 0; i < question->answers.size(); ++i) {
      define_key(question->answers[i].c_str(), repeatAnswerBase + static_cast<int>(i));
    }
    std::fflush(stdout);
    writeAll(STDOUT_FILENO, question->bytes);
    // Curses, too, must not count on what it believes the screen shows.
    clearok(curscr, TRUE);
  }

  bool tooSmall() const { return LINES < Screen::rows || COLS < Screen::cols; }

  // Back from a stop: the terminal shows nothing of ours and its cursor is
  // visible, whatever curses believes; everything is drawn again, as after
  // a resize.
  void resync() {
    // Continued in the background (bg): stop again until brought to the
    // front, as job control stops a program that touches the terminal.
    if (inBackground()) ::raise(SIGTTOU);
    repaintAsked = 0;
    curs_set(1);
    clearok(curscr, TRUE);
    renderer_.invalidate();
  }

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
      if (!in.keycode && in.value == chr::esc) {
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
      if (in.keycode && in.value >= repeatAnswerBase && in.value < repeatAnswerBase + 4) {
        renderer_.repeatAnswered(in.value - repeatAnswerBase);
        if (escaped) pending_.push_back(KeyPress{key::esc, 0});
        continue;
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
      // The terminal is gone: end as on the hang-up that usually follows.
      quitSignal = SIGHUP;
    }
    // Input said to be ready that never yields anything is an input at its
    // end; waiting on it would spin.
    if (n > 0 && (p[0].revents & POLLIN) && ++idleWakeups_ > 1000) quitSignal = SIGHUP;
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

std::unique_ptr<Host> makeTerminalHost(const PrinterMaker& makePrinter) {
  return std::make_unique<TerminalHost>(makePrinter);
}

namespace {

// One "zirkano: " line per line of the message.
void report(const std::string& message) {
  std::size_t from = 0;
  while (from <= message.size()) {
    std::size_t to = message.find('\n', from);
    if (to == std::string::npos) to = message.size();
    std::fprintf(stderr, "zirkano: %.*s\n", static_cast<int>(to - from), message.data() + from);
    from = to + 1;
  }
}

}  // namespace

int runOnTerminal(const PrinterMaker& makePrinter, const std::function<void(Host&)>& program) {
  if (!::isatty(STDIN_FILENO) || !::isatty(STDOUT_FILENO)) {
    report("Das Programm braucht ein Terminal (Ein- und Ausgabe).\nneeds a terminal on standard input and output.");
    return 1;
  }
  std::unique_ptr<Host> host;
  std::string failure;
  try {
    host = makeTerminalHost(makePrinter);
    program(*host);
  } catch (const Quit&) {
    // A signal asked for the end: the status below says which.
  } catch (const std::exception& e) {
    failure = e.what();
  } catch (const RuntimeError& e) {
    failure = "run-time error " + std::to_string(e.number);
  } catch (...) {
    failure = "unexpected end";
  }
  host.reset();  // closes the printer and gives the terminal back before any message
  if (!failure.empty()) {
    report(failure);
    return 1;
  }
  // The status a shell expects of a program ended by that signal.
  return quitSignal != 0 ? 128 + quitSignal : 0;
}

}  // namespace zk
