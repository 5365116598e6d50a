// Bytes the terminal renderer sends for a window opened and closed again,
// measured on a pseudo-terminal as an xterm would receive them.
#include <benchmark/benchmark.h>
#include <curses.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <atomic>
#include <clocale>
#include <cstdio>
#include <filesystem>
#include <thread>

#include "platform/headless.h"
#include "platform/term_render.h"
#include "screenkit/windows.h"
#include "shell/shell.h"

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

void windowOpenClose(benchmark::State& state) {
  std::setlocale(LC_ALL, "C.UTF-8");
  CountingPty pty;
  if (!pty.ok()) {
    state.SkipWithError("no pseudo-terminal");
    return;
  }
  SCREEN* scr = newterm("xterm-256color", pty.out(), pty.in());
  if (scr == nullptr) {
    state.SkipWithError("no terminal description for xterm-256color");
    return;
  }
  set_term(scr);
  zk::term::Renderer renderer;
  renderer.start();

  zk::HeadlessHost host(std::filesystem::temp_directory_path());
  zk::Kit kit(host);
  zk::backdrop(kit, 1);
  zk::statusline(kit, 25, "    ^F1^-Hilfe", 112, 116);
  renderer.draw(kit.screen);
  long start = pty.settled();

  for (auto _ : state) {
    zk::openwindow(kit, 6, 20, 12, 40, 31, 4, 2);
    zk::wcenter(kit, 2, "Herzlich Willkommen im Programm");
    renderer.draw(kit.screen);
    zk::closewindow(kit);
    renderer.draw(kit.screen);
  }
  long total = pty.settled() - start;
  state.counters["bytes_per_open_close"] =
      benchmark::Counter(static_cast<double>(total) / static_cast<double>(state.iterations()));
  endwin();
  delscreen(scr);
}
BENCHMARK(windowOpenClose)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
