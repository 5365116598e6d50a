// Bytes the terminal renderer sends, measured on a pseudo-terminal as an
// xterm would receive them: per changed cell while the real program is
// driven through menus, help, forms and typing, and for a window opened and
// closed again.
#include <benchmark/benchmark.h>
#include <curses.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <clocale>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "platform/headless.h"
#include "screenkit/windows.h"
#include "shell/shell.h"
#include "terminal/term_render.h"

namespace {

// A pseudo-terminal whose output is read and counted by a thread, so the
// renderer never blocks on a full buffer.
class CountingPty {
 public:
  CountingPty() {
    struct winsize ws {};
    ws.ws_row = 25;
    ws.ws_col = 80;
    if (::openpty(&master_, &slave_, nullptr, nullptr, &ws) != 0) return;
    out_ = ::fdopen(::dup(slave_), "w");
    in_ = ::fdopen(::dup(slave_), "r");
    reader_ = std::thread([this] {
      char buf[4096];
      for (;;) {
        pollfd p{master_, POLLIN, 0};
        if (::poll(&p, 1, 100) <= 0) {
          if (stop_) return;
          continue;
        }
        ssize_t n = ::read(master_, buf, sizeof buf);
        if (n <= 0) return;
        bytes_ += static_cast<long>(n);
      }
    });
  }
  ~CountingPty() {
    stop_ = true;
    if (reader_.joinable()) reader_.join();
    if (out_) std::fclose(out_);
    if (in_) std::fclose(in_);
    ::close(slave_);
    ::close(master_);
  }
  bool ok() const { return out_ != nullptr && in_ != nullptr; }
  // Total bytes once the terminal has had everything sent so far.
  long settled() {
    std::fflush(out_);
    ::tcdrain(slave_);
    long last = -1;
    while (last != bytes_) {
      last = bytes_;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return last;
  }
  FILE* out() { return out_; }
  FILE* in() { return in_; }

 private:
  int master_ = -1, slave_ = -1;
  FILE* out_ = nullptr;
  FILE* in_ = nullptr;
  std::atomic<long> bytes_{0};
  std::atomic<bool> stop_{false};
  std::thread reader_;
};

// A renderer that writes itself is told where to; one that writes through
// curses is not (the same source measures both).
template <class R>
void startOn(R& renderer, int fd) {
  if constexpr (requires { renderer.start(fd); }) {
    renderer.start(fd);
  } else {
    renderer.start();
  }
}

// A renderer that asks whether the terminal repeats glyphs gets the answer
// of the terminal its description names: an xterm repeats every glyph. (The
// pty does not answer; the program reads the answer as input.)
template <class R>
void answerAsTerminal(R& renderer, const char* term) {
  if constexpr (requires { renderer.repeatQuestion(); }) {
    if (renderer.repeatQuestion() && std::string_view(term).starts_with("xterm")) renderer.repeatAnswered(3);
  }
}

// A curses terminal on the counting pty with the program's renderer.
struct Terminal {
  CountingPty pty;
  SCREEN* scr = nullptr;
  zk::term::Renderer renderer;

  bool open(const char* term = "xterm-256color") {
    std::setlocale(LC_ALL, "C.UTF-8");
    if (!pty.ok()) return false;
    scr = newterm(term, pty.out(), pty.in());
    if (scr == nullptr) return false;
    set_term(scr);
    startOn(renderer, ::fileno(pty.out()));
    answerAsTerminal(renderer, term);
    return true;
  }
  ~Terminal() {
    if (scr == nullptr) return;
    endwin();
    delscreen(scr);
  }
};

// What one kind of activity cost: keys, cells they changed, bytes sent.
struct Tally {
  long keys = 0, cells = 0, bytes = 0, maxBytes = 0;
};

// The compiled help files of the tree the benchmark is built in, so that the
// help viewer opens (the program's folder; nothing is written there).
std::filesystem::path helpFolder() {
  return std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "help";
}

// The headless host, but every screen the program waits on is drawn on the
// terminal and its bytes are booked to the activity of the key before.
class RenderingHost : public zk::HeadlessHost {
 public:
  RenderingHost(Terminal& t, std::map<std::string, Tally>& tallies)
      : zk::HeadlessHost(helpFolder()), term_(t), tallies_(tallies) {}

  // Keys of one activity ("" for keys that are not counted).
  void add(const std::string& activity, std::string_view keys) {
    std::size_t before = keysLeft();
    this->keys(keys);
    for (std::size_t k = before; k < keysLeft(); ++k) labels_.push_back(activity);
  }

  zk::KeyPress wait(const zk::Screen& screen) override {
    long start = term_.pty.settled();
    term_.renderer.draw(screen);
    long bytes = term_.pty.settled() - start;
    long cells = 0;
    for (int i = 0; i < zk::Screen::size; ++i) {
      if (!(screen.getAt(i) == last_.getAt(i))) ++cells;
    }
    last_ = screen;
    std::size_t done = labels_.size() - keysLeft();
    if (done > 0 && !labels_[done - 1].empty()) {
      Tally& t = tallies_[labels_[done - 1]];
      ++t.keys;
      t.cells += cells;
      t.bytes += bytes;
      t.maxBytes = std::max(t.maxBytes, bytes);
    }
    return zk::HeadlessHost::wait(screen);
  }

 private:
  Terminal& term_;
  std::map<std::string, Tally>& tallies_;
  std::vector<std::string> labels_;
  zk::Screen last_;
};

// One run of the program from its start on the keys of the activities.
void runScenario(const char* terminal, std::map<std::string, Tally>& tallies,
                 const std::vector<std::pair<std::string, std::string>>& steps) {
  Terminal term;
  if (!term.open(terminal)) return;
  RenderingHost host(term, tallies);
  for (const auto& [activity, keys] : steps) host.add(activity, keys);
  try {
    zk::runProgram(host);
  } catch (const zk::ScriptExhausted&) {
    // The scenario ends where its keys end.
  }
}

void reportBytesPerCell(const char* terminal) {
  std::map<std::string, Tally> tallies;
  auto run = [&](const std::vector<std::pair<std::string, std::string>>& steps) {
    runScenario(terminal, tallies, steps);
  };
  // Menus: the menu bar and a pull-down menu.
  run({{"", " "}, {"menus", "a{Down}{Down}{Down}{Up}{Esc}{Right}{Right}{Left}{Left}ed{Esc}"}});
  // Help: the main topic, the contents, a link, back.
  run({{"", " "}, {"help", "{F1}{F1}{Enter}{Tab}{Down}{Down}{Esc}"}});
  // The help window opened over the main menu and closed again: closing it
  // restores the backdrop.
  run({{"", " "}, {"help opened", "{F1}"}, {"help closed", "{Esc}"}});
  // Forms: the gear calculation's input blocks, field to field.
  run({{"", " "},
       {"forms", "ab{Right}{Right}{Enter}"},
       {"typing, first key", "2"},
       {"typing, later keys", "8"},
       {"forms", "{Enter}"},
       {"typing, first key", "1"},
       {"forms", "{Enter}"},
       {"typing, first key", "1"},
       {"forms", "{Enter}"},
       {"typing, first key", "9"},
       {"typing, later keys", "0"},
       {"forms", "{Esc}"}});
  // Typing: a rider's name into the training evaluation's field.
  run({{"", " ada"}, {"typing, first key", "H"}, {"typing, later keys", "ans Radler"}});
  std::printf("%-16s %-20s %5s %7s %7s %10s %9s %9s\n", "terminal", "activity", "keys", "cells", "bytes", "bytes/cell",
              "bytes/key", "max/key");
  for (const auto& [name, t] : tallies) {
    std::printf("%-16s %-20s %5ld %7ld %7ld %10.2f %9.1f %9ld\n", terminal, name.c_str(), t.keys, t.cells, t.bytes,
                t.cells ? static_cast<double>(t.bytes) / static_cast<double>(t.cells) : 0.0,
                t.keys ? static_cast<double>(t.bytes) / static_cast<double>(t.keys) : 0.0, t.maxBytes);
  }
  std::fflush(stdout);
}

void windowOpenClose(benchmark::State& state) {
  Terminal term;
  if (!term.open()) {
    state.SkipWithError("no pseudo-terminal or no terminal description for xterm-256color");
    return;
  }
  zk::HeadlessHost host(std::filesystem::temp_directory_path());
  zk::Kit kit(host);
  zk::backdrop(kit, 1);
  zk::statusline(kit, 25, "    ^F1^-Hilfe", 112, 116);
  term.renderer.draw(kit.screen);
  long start = term.pty.settled();

  for (auto _ : state) {
    zk::openwindow(kit, 6, 20, 12, 40, 31, 4, 2);
    zk::wcenter(kit, 2, "Herzlich Willkommen im Programm");
    term.renderer.draw(kit.screen);
    zk::closewindow(kit);
    term.renderer.draw(kit.screen);
  }
  long total = term.pty.settled() - start;
  state.counters["bytes_per_open_close"] =
      benchmark::Counter(static_cast<double>(total) / static_cast<double>(state.iterations()));
}
BENCHMARK(windowOpenClose)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  // An xterm, and tmux, whose description has no repeat.
  reportBytesPerCell("xterm-256color");
  reportBytesPerCell("tmux-256color");
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
