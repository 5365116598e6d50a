// The correction's record list against the evaluation of the training log:
// CPU time of opening the list (traincorrect on a headless host, left with
// ESC at once), of paging through it, of a search that finds nothing (the
// whole file read again) and of deleting the first ride (the whole file
// written anew beside it), next to the evaluation of one rider (traineval,
// every key box answered) over the same file, each run as a child process.
//
//   correct_list_bench gen N FILE          writes N rides of eight riders
//   correct_list_bench eval FILE           the evaluation of one rider
//   correct_list_bench list KEYS FILE      the correction, driven by KEYS
//   correct_list_bench compare RUNS FILE   runs them RUNS times, interleaved,
//                                          and reports median CPU times, the
//                                          ratios to the evaluation and the
//                                          peak memory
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

std::vector<std::string> ride(long i) {
  char date[16];
  std::snprintf(date, sizeof date, "%02ld.%02ld.%04ld", 1 + i % 28, 1 + i / 28 % 12, 1990 + i / 336 % 60);
  return {field(riders[i % 8], 25), date,           right(std::to_string(20 + i * 37 % 120), 5),
          right("25.5", 4),         right("85", 2), field("Runde " + std::to_string(i % 97), 26)};
}

int gen(long n, const char* path) { return bench::writeRecords(n, path, ride); }

int eval(const char* path) {
  auto p = std::filesystem::absolute(path);
  bench::Answering host(p.parent_path(), zk::key::esc);
  zk::Kit kit(host);
  std::string file = p.filename().string(), name = field(riders[0], 27);
  int16_t printeron = 0;
  zk::color(kit, 7, 1);
  zk::traineval(kit, name, file, printeron);
  return 0;
}

int list(const char* keys, const char* path) {
  auto p = std::filesystem::absolute(path);
  zk::HeadlessHost host(p.parent_path());
  host.keys(keys);
  zk::Kit kit(host);
  std::string file = p.filename().string();
  zk::color(kit, 7, 1);
  zk::traincorrect(kit, file);
  std::printf("%d\n", host.waits);
  return 0;
}

int compare(int runs, const char* file) {
  const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  std::string pages = "{Home}";
  for (int k = 0; k < 1000; ++k) pages += "{PgDn}";
  std::vector<bench::Timed> commands = {
      {"evaluation of one rider", {self, "eval", file}},
      {"list opened and left", {self, "list", "{Esc}", file}},
      {"list paged 1000 times", {self, "list", pages + "{Esc}", file}},
      {"search finding nothing", {self, "list", "{F3}nirgends{Enter}x{Esc}", file}},
      {"first ride deleted", {self, "list", "{Home}{Del}j{Esc}", file}},
  };
  bench::compareWarm(commands, runs, "/ evaluation");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (argc == 4 && mode == "gen") return gen(std::atol(argv[2]), argv[3]);
    if (argc == 3 && mode == "eval") return eval(argv[2]);
    if (argc == 4 && mode == "list") return list(argv[2], argv[3]);
    if (argc == 4 && mode == "compare") return compare(std::atoi(argv[2]), argv[3]);
  } catch (const zk::RuntimeError& e) {
    std::fprintf(stderr, "run-time error %d\n", e.number);
    return 2;
  } catch (const zk::ScriptExhausted& e) {
    std::fprintf(stderr, "keys ran out:\n%s\n", e.screen.c_str());
    return 2;
  }
  std::fprintf(stderr, "usage: %s gen N FILE | eval FILE | list KEYS FILE | compare RUNS FILE\n", argv[0]);
  return 2;
}
