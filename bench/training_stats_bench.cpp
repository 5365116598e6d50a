// Training statistics against the evaluation: CPU time of the statistics
// (trainstats on a headless host, left with ESC at once) next to the
// evaluation of the same rider (traineval, every key box answered) over the
// same training file, each run as a child process.
//
//   training_stats_bench gen N FILE          writes N rides of eight riders
//   training_stats_bench eval RIDER FILE     the evaluation of RIDER
//   training_stats_bench stats RIDER PERIOD FILE
//                                            the statistics ("" for every rider)
//   training_stats_bench compare RUNS FILE   runs them RUNS times, interleaved,
//                                            and reports median CPU times, the
//                                            ratios to the evaluation and the
//                                            peak memory
//
// Each rider rides about once a day from 1 January 1990 on, so a file of
// 200,000 rides covers 68 years: 3560 weeks, 820 months. Eight riders keep
// each one's rides below 32,768, which the evaluation counts in 16 bits (it
// stops with error 6 beyond). One ride in 50 has
// no speed, one in 20 no cadence, one in 200 a date the calendar lacks, one
// in 10 up to 2079 its date in the short form "5.4.26".
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "datafile/datafile.h"
#include "platform/errors.h"
#include "platform/headless.h"
#include "screenkit/kit.h"
#include "screenkit/windows.h"
#include "training/training.h"

namespace {

using namespace std::chrono;

const char* const riders[] = {"Anna Schmidt", "Bernd Meier",  "Carla Rossi", "Dieter Wolf",
                              "Eva Brandt",   "Frank Lorenz", "Gina Weber",  "Hans Vogel"};

std::string right(std::string s, std::size_t n) { return std::string(n > s.size() ? n - s.size() : 0, ' ') + s; }

std::string field(std::string s, std::size_t n) {
  s.resize(n, ' ');
  return s;
}

std::string dateOf(long i) {
  const year_month_day d{sys_days{year{1990} / January / 1} + days{i / 8 + i % 3}};
  char buf[16];
  const unsigned dd = static_cast<unsigned>(d.day()), mm = static_cast<unsigned>(d.month());
  const int yy = static_cast<int>(d.year());
  if (i % 200 == 7) return "30.02.2001";
  if (i % 10 == 3 && yy >= 1980 && yy < 2080) {
    std::snprintf(buf, sizeof buf, "%u.%u.%02d", dd, mm, yy % 100);
  } else {
    std::snprintf(buf, sizeof buf, "%02u.%02u.%04d", dd, mm, yy);
  }
  return buf;
}

std::vector<std::string> ride(long i) {
  const std::string km = std::to_string(20 + i * 37 % 120) + "." + std::to_string(i % 10);
  const std::string speed = i % 50 == 1 ? "" : std::to_string(18 + i * 13 % 17);
  const std::string cadence = i % 20 == 2 ? "" : std::to_string(70 + i * 7 % 30);
  return {field(riders[i % 8], 25), right(dateOf(i), 10), right(km, 5),
          right(speed, 4),          right(cadence, 2),    field("Runde " + std::to_string(i % 97), 26)};
}

int gen(long n, const char* path) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  for (long i = 0; i < n; ++i) out << zk::encodeRecord(ride(i));
  out.close();
  return out ? 0 : 1;
}

// A user who answers every key wait with ESC: the evaluation's key boxes
// close, the statistics end at once.
class AnswerEsc : public zk::HeadlessHost {
 public:
  using HeadlessHost::HeadlessHost;
  std::optional<zk::KeyPress> poll() override { return std::nullopt; }
  zk::KeyPress wait(const zk::Screen&) override {
    ++waits;
    return {zk::key::esc, 0};
  }
};

template <typename Run>
int onFile(const char* path, Run run) {
  auto p = std::filesystem::absolute(path);
  AnswerEsc host(p.parent_path());
  zk::Kit kit(host);
  std::string file = p.filename().string();
  zk::color(kit, 7, 1);
  run(kit, file);
  std::printf("%d\n", host.waits);
  return 0;
}

int eval(const char* rider, const char* path) {
  return onFile(path, [&](zk::Kit& kit, std::string& file) {
    std::string name = field(rider, 27);
    int16_t fileloaded = 1, printeron = 0;
    zk::traineval(kit, name, fileloaded, file, printeron);
  });
}

int stats(const char* rider, const char* period, const char* path) {
  return onFile(path, [&](zk::Kit& kit, std::string& file) {
    std::string name = field(rider, 27), range = period;
    int16_t printeron = 0;
    zk::trainstats(kit, name, file, range, printeron);
  });
}

struct Cost {
  double cpu = 0;  // user + system, seconds
  long rss = 0;    // KiB
};

Cost run(const std::vector<std::string>& argv) {
  std::fflush(stdout);
  pid_t pid = ::fork();
  if (pid == 0) {
    if (std::freopen("/dev/null", "w", stdout) == nullptr) ::_exit(126);
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    ::execv(args[0], args.data());
    ::_exit(127);
  }
  int status = 0;
  rusage u{};
  ::wait4(pid, &status, 0, &u);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "%s %s failed\n", argv[1].c_str(), argv[2].c_str());
    std::exit(1);
  }
  auto secs = [](timeval t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
  return {secs(u.ru_utime) + secs(u.ru_stime), u.ru_maxrss};
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

int compare(int runs, const char* file) {
  const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  struct Command {
    const char* name;
    std::vector<std::string> argv;
    std::vector<double> cpu{};
    long rss = 0;
  };
  std::vector<Command> commands = {
      {"evaluation Anna", {self, "eval", riders[0], file}},
      {"statistics Anna by month", {self, "stats", riders[0], "ganze Datei M", file}},
      {"statistics Anna by week", {self, "stats", riders[0], "ganze Datei W", file}},
      {"statistics Anna by year", {self, "stats", riders[0], "ganze Datei J", file}},
      {"statistics Anna, 2000 by week", {self, "stats", riders[0], "1.1.2000-31.12.2000 W", file}},
      // Not the same work: every rider's rides, eight times the evaluation's.
      {"statistics everyone by month", {self, "stats", "", "ganze Datei M", file}},
  };
  for (auto& c : commands) run(c.argv);  // the file in the page cache
  for (int r = 0; r < runs; ++r) {
    for (auto& c : commands) {
      const Cost cost = run(c.argv);
      c.cpu.push_back(cost.cpu);
      c.rss = std::max(c.rss, cost.rss);
    }
  }
  const double evaluation = median(commands[0].cpu);
  std::printf("%-30s %8s %12s %10s\n", "", "CPU ms", "/ evaluation", "max RSS");
  for (const auto& c : commands) {
    const double m = median(c.cpu);
    std::printf("%-30s %8.1f %11.2fx %6ld KiB\n", c.name, m * 1000, m / evaluation, c.rss);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (argc == 4 && mode == "gen") return gen(std::atol(argv[2]), argv[3]);
    if (argc == 4 && mode == "eval") return eval(argv[2], argv[3]);
    if (argc == 5 && mode == "stats") return stats(argv[2], argv[3], argv[4]);
    if (argc == 4 && mode == "compare") return compare(std::atoi(argv[2]), argv[3]);
  } catch (const zk::RuntimeError& e) {
    std::fprintf(stderr, "run-time error %d\n", e.number);
    return 2;
  }
  std::fprintf(stderr, "usage: %s gen N FILE | eval RIDER FILE | stats RIDER PERIOD FILE | compare RUNS FILE\n",
               argv[0]);
  return 2;
}
