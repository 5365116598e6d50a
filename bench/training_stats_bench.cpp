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
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/errors.h"
#include "screenkit/kit.h"
#include "screenkit/windows.h"
#include "support.h"
#include "training/training.h"

namespace {

using bench::field;
using bench::riders;
using bench::right;

using namespace std::chrono;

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

int gen(long n, const char* path) { return bench::writeRecords(n, path, ride); }

template <typename Run>
int onFile(const char* path, Run run) {
  auto p = std::filesystem::absolute(path);
  // ESC at every key wait: the evaluation's key boxes close, the statistics
  // end at once.
  bench::Answering host(p.parent_path(), zk::key::esc);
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
    int16_t printeron = 0;
    zk::traineval(kit, name, file, printeron);
  });
}

int stats(const char* rider, const char* period, const char* path) {
  return onFile(path, [&](zk::Kit& kit, std::string& file) {
    std::string name = field(rider, 27), range = period;
    int16_t printeron = 0;
    zk::trainstats(kit, name, file, range, printeron);
  });
}

int compare(int runs, const char* file) {
  const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  std::vector<bench::Timed> commands = {
      {"evaluation Anna", {self, "eval", riders[0], file}},
      {"statistics Anna by month", {self, "stats", riders[0], "ganze Datei M", file}},
      {"statistics Anna by week", {self, "stats", riders[0], "ganze Datei W", file}},
      {"statistics Anna by year", {self, "stats", riders[0], "ganze Datei J", file}},
      {"statistics Anna, 2000 by week", {self, "stats", riders[0], "1.1.2000-31.12.2000 W", file}},
      // Not the same work: every rider's rides, eight times the evaluation's.
      {"statistics everyone by month", {self, "stats", "", "ganze Datei M", file}},
  };
  bench::compareWarm(commands, runs, "/ evaluation");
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
