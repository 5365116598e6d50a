// Tour search against grep: CPU time of the program's own search (toursearch
// on a headless host that answers every question with "j") next to
// `grep -ci` and `grep -c` on the same file, each run as a child process.
//
//   tours_search_bench gen N FILE           writes N tours to FILE
//   tours_search_bench search FIELD TERM FILE
//                                           searches FILE by criterion FIELD
//   tours_search_bench compare RUNS FILE    runs the searches and the greps
//                                           RUNS times, interleaved, and
//                                           reports median CPU times and ratios
//
// Every 97th tour passes Regensburg, so a search for that place finds about
// 1 % of the tours; lengths run from 20 to 100 km, but every 97th tour is
// longer (101 to 500 km). The search shows every tour it finds, as the program
// does, so both criteria show about as many tours; a last search that shows
// every tour tells what the showing costs.
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/errors.h"
#include "screenkit/kit.h"
#include "support.h"
#include "tours/tours.h"

namespace {

constexpr int widths[15] = {52, 52, 52, 52, 5, 15, 52, 52, 52, 52, 47, 47, 47, 47, 52};
const char* const places[] = {"Passau", "Linz",    "Krems", "Wien",    "Ulm",     "Konstanz",
                              "Lindau", "Koblenz", "Trier", "Dresden", "Meissen", "Magdeburg",
                              "Basel",  "Speyer",  "Worms", "Mainz",   "Lubeck",  "Rostock"};
constexpr int nplaces = sizeof places / sizeof places[0];
constexpr const char* place = "regensburg";
// A place no tour passes: the cost of the scan alone, for grep as well.
constexpr const char* nowhere = "rosenheim";
constexpr const char* longer = ">100";

std::vector<std::string> tour(long i) {
  std::vector<std::string> f(15);
  f[0] = i % 3 ? "Deutschland" : "Oesterreich";
  f[1] = "Region " + std::to_string(i % 50);
  f[2] = std::string(places[i % nplaces]) + " - " + places[(i * 7 + 3) % nplaces];
  f[3] = i % 97 == 0 ? "ueber Regensburg" : "";
  f[4] = std::to_string(i % 97 == 50 ? 101 + i % 400 : 20 + i % 81);
  f[5] = "Juni " + std::to_string(1990 + i % 35);
  f[6] = "Radweg am Fluss, asphaltiert";
  f[7] = "Radwanderkarte 1:50.000";
  f[8] = "Radtourenbuch";
  f[9] = "Pensionen, Zeltplaetze";
  f[12] = "Dom, Altstadt, Burg";
  for (std::size_t k = 0; k < 15; ++k) {
    auto w = static_cast<std::size_t>(widths[k]);
    if (k == 4 || k == 5)
      f[k].insert(0, w - f[k].size(), ' ');
    else
      f[k].resize(w, ' ');
  }
  return f;
}

int gen(long n, const char* path) { return bench::writeRecords(n, path, tour); }

int search(int field, const char* term, const char* path) {
  auto p = std::filesystem::absolute(path);
  // Every question answered with "j", so the search runs to the end of the
  // file; the closing notice takes a "j" too.
  bench::Answering host(p.parent_path(), zk::keyForChar('j'));
  zk::Kit kit(host);
  int16_t printeron = 0, searchfield = static_cast<int16_t>(field);
  std::string loadedfile = p.filename().string();
  std::array<std::string, 7> searchcrit{};
  searchcrit[static_cast<std::size_t>(field)] = term;
  zk::toursearch(kit, loadedfile, printeron, searchcrit, searchfield);
  std::printf("%d\n", host.waits - 1);
  return 0;
}

using bench::median;
using bench::runChild;

std::string firstLine(const std::string& path) {
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);
  return line;
}

int compare(int runs, const char* file) {
  const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  // Each search next to the grep it is measured against: the same word, or
  // for the length a word in as many tours.
  enum { grepNowhere, grepPlace, grepCase, searchNowhere };
  std::vector<bench::Timed> commands = {
      {"grep -ci rosenheim", {"grep", "-ci", nowhere, file}},
      {"grep -ci regensburg", {"grep", "-ci", place, file}},
      {"grep -c Regensburg", {"grep", "-c", "Regensburg", file}},
      {"search place rosenheim", {self, "search", "4", nowhere, file}},
      {"search place regensburg", {self, "search", "4", place, file}},
      {"search length >100", {self, "search", "6", longer, file}},
      // Not a scan figure: what showing a tour costs, every tour shown.
      {"search length >0 (all)", {self, "search", "6", ">0", file}},
  };
  const std::size_t against[] = {grepNowhere, grepPlace, grepCase, grepNowhere, grepPlace, grepPlace, grepPlace};
  // The output goes to a file, not /dev/null: grep stops at the first match
  // when it sees nobody reads its output.
  const std::string counted =
      std::filesystem::temp_directory_path() / ("tours_search_bench." + std::to_string(::getpid()));
  // Once untimed: the file is in the page cache and the counts are known.
  std::vector<std::string> found;
  for (auto& c : commands) {
    runChild(c.argv, counted);
    found.push_back(firstLine(counted));
  }
  std::printf("load (1, 5, 15 min) before: %s\n", bench::loadAverage().c_str());
  bench::measure(commands, runs, counted);
  std::printf("load (1, 5, 15 min) after:  %s\n", bench::loadAverage().c_str());
  std::filesystem::remove(counted);
  std::printf("%-24s %8s %8s %9s  %-20s %6s %11s\n", "", "found", "CPU ms", "max RSS", "against", "ratio", "/ grep -c");
  const double grepC = median(commands[grepCase].cpu);
  for (std::size_t k = 0; k < commands.size(); ++k) {
    const auto& c = commands[k];
    const double m = median(c.cpu);
    const auto& yardstick = commands[against[k]];
    std::printf("%-24s %8s %8.1f %6ld KiB  %-20s %5.2fx %10.2fx\n", c.name, found[k].c_str(), m * 1000, c.rss,
                yardstick.name, m / median(yardstick.cpu), m / grepC);
  }
  std::printf(
      "ratio search, by place with a word no tour holds / grep -ci with the same word: %.2f (goal: at most "
      "1.1)\n",
      median(commands[searchNowhere].cpu) / median(commands[grepNowhere].cpu));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // The greps and the searches compare bytes, whatever the caller's locale.
  ::setenv("LC_ALL", "C", 1);
  try {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (argc == 4 && mode == "gen") return gen(std::atol(argv[2]), argv[3]);
    if (argc == 5 && mode == "search") return search(std::atoi(argv[2]), argv[3], argv[4]);
    if (argc == 4 && mode == "compare") return compare(std::atoi(argv[2]), argv[3]);
  } catch (const zk::RuntimeError& e) {
    std::fprintf(stderr, "run-time error %d\n", e.number);
    return 2;
  }
  std::fprintf(stderr, "usage: %s gen N FILE | search FIELD TERM FILE | compare RUNS FILE\n", argv[0]);
  return 2;
}
