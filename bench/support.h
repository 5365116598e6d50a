// What the benchmarks share: data files of generated records (the riders
// and field widths of the training files), a user who gives the same answer
// at every key wait, and what is measured of a command run as a child
// process: its CPU time (user + system), peak memory and write calls, and
// the median over several runs.
#pragma once

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "datafile/datafile.h"
#include "platform/headless.h"

namespace bench {

// The eight riders of the generated training files.
inline const char* const riders[] = {"Anna Schmidt", "Bernd Meier",  "Carla Rossi", "Dieter Wolf",
                                     "Eva Brandt",   "Frank Lorenz", "Gina Weber",  "Hans Vogel"};

// A text field of width n as the forms save it: left-aligned, or a figure
// right-aligned.
inline std::string field(std::string s, std::size_t n) {
  s.resize(n, ' ');
  return s;
}
inline std::string right(std::string s, std::size_t n) { return std::string(n > s.size() ? n - s.size() : 0, ' ') + s; }

// Writes n records, record(0) ... record(n - 1), as the program saves them.
template <typename Record>
int writeRecords(long n, const char* path, Record record) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  for (long i = 0; i < n; ++i) out << zk::encodeRecord(record(i));
  out.close();
  return out ? 0 : 1;
}

// A user who answers every key wait with the same key, at once.
class Answering : public zk::HeadlessHost {
 public:
  Answering(const std::filesystem::path& cwd, zk::KeyWord key) : HeadlessHost(cwd), key_(key) {}
  std::optional<zk::KeyPress> poll() override { return std::nullopt; }
  zk::KeyPress wait(const zk::Screen&) override {
    ++waits;
    return {key_, 0};
  }

 private:
  zk::KeyWord key_;
};

struct Cost {
  double cpu = 0;    // user + system, seconds
  long rss = 0;      // KiB
  long writes = 0;   // write system calls (write, pwrite, writev, ...)
  long written = 0;  // bytes they wrote
};

// The write calls and bytes of an ended child that is not reaped yet, as
// the kernel counts them (/proc/PID/io).
inline void writesOf(pid_t pid, Cost& cost) {
  std::ifstream io("/proc/" + std::to_string(pid) + "/io");
  std::string name;
  long value = 0;
  while (io >> name >> value) {
    if (name == "syscw:") cost.writes = value;
    if (name == "wchar:") cost.written = value;
  }
}

// Runs a command (looked up in PATH) with its output going to the file out;
// an exit status above 1 ends the benchmark.
inline Cost runChild(const std::vector<std::string>& argv, const std::string& out) {
  std::fflush(stdout);
  pid_t pid = ::fork();
  if (pid == 0) {
    if (std::freopen(out.c_str(), "w", stdout) == nullptr) ::_exit(126);
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    ::execvp(args[0], args.data());
    ::_exit(127);
  }
  // Ended but kept, so that its counts of writes can still be read.
  siginfo_t ended{};
  ::waitid(P_PID, static_cast<id_t>(pid), &ended, WEXITED | WNOWAIT);
  Cost cost;
  writesOf(pid, cost);
  int status = 0;
  rusage u{};
  ::wait4(pid, &status, 0, &u);
  if (!WIFEXITED(status) || WEXITSTATUS(status) > 1) {
    std::fprintf(stderr, "%s failed\n", argv[0].c_str());
    std::exit(1);
  }
  auto secs = [](timeval t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
  cost.cpu = secs(u.ru_utime) + secs(u.ru_stime);
  cost.rss = u.ru_maxrss;
  return cost;
}

// A command measured in rounds: its CPU time in each, its largest memory,
// its write calls and bytes in the last.
struct Timed {
  const char* name;
  std::vector<std::string> argv;
  std::vector<double> cpu{};
  long rss = 0;
  long writes = 0, written = 0;
};

// Runs the commands `runs` times, each round all of them one after the
// other, so that a change in the machine's load falls on all alike.
inline void measure(std::vector<Timed>& commands, int runs, const std::string& out) {
  for (int r = 0; r < runs; ++r) {
    for (auto& c : commands) {
      const Cost cost = runChild(c.argv, out);
      c.cpu.push_back(cost.cpu);
      c.rss = std::max(c.rss, cost.rss);
      c.writes = cost.writes;
      c.written = cost.written;
    }
  }
}

// The load averages over 1, 5 and 15 minutes, as the kernel gives them.
inline std::string loadAverage() {
  std::ifstream in("/proc/loadavg");
  std::string one, five, fifteen;
  in >> one >> five >> fifteen;
  return one + " " + five + " " + fifteen;
}

inline double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// A table of the commands' median CPU times, each as a ratio to the first
// one's (`against` heads that column), and their peak memory.
inline void printRatios(const std::vector<Timed>& commands, const char* against) {
  const double first = median(commands.front().cpu);
  std::printf("%-30s %8s %12s %10s\n", "", "CPU ms", against, "max RSS");
  for (const auto& c : commands) {
    const double m = median(c.cpu);
    std::printf("%-30s %8.1f %11.2fx %6ld KiB\n", c.name, m * 1000, m / first, c.rss);
  }
}

// Runs the commands once untimed (their files then in the page cache), then
// `runs` rounds of them, and prints their ratios to the first.
inline void compareWarm(std::vector<Timed>& commands, int runs, const char* against) {
  for (auto& c : commands) runChild(c.argv, "/dev/null");
  measure(commands, runs, "/dev/null");
  printRatios(commands, against);
}

}  // namespace bench
