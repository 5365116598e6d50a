// The spool-to-PDF converter's output and CPU time: each converter given
// (this tree's first, then others to compare) turns the same spool into a
// PDF file, run as a child process in interleaved rounds. Printed: the
// median CPU time per page, the write calls and the PDF's size, and the
// ratios: write calls per 64 KiB of PDF (the goal is one, plus a few), and
// the CPU time per page of this tree's converter against each other one.
//
//   pdf_output_bench ROUNDS SPOOL PAGES OUT CONVERTER [OTHER ...]
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support.h"

namespace {

constexpr double block = 64 * 1024;

int compare(int rounds, const std::string& spool, long pages, const std::string& out,
            const std::vector<std::string>& converters) {
  std::vector<bench::Timed> commands;
  for (const auto& c : converters) commands.push_back({c.c_str(), {c, spool, out}});
  // Once untimed: the spool and the converters are in the page cache.
  for (auto& c : commands) bench::runChild(c.argv, "/dev/null");
  std::printf("load (1, 5, 15 min) before: %s\n", bench::loadAverage().c_str());
  bench::measure(commands, rounds, "/dev/null");
  std::printf("load (1, 5, 15 min) after:  %s\n", bench::loadAverage().c_str());
  std::filesystem::remove(out);
  const double mine = bench::median(commands[0].cpu) / static_cast<double>(pages);
  std::printf("%-60s %12s %9s %12s %9s\n", "converter", "CPU ms/page", "writes", "PDF bytes", "max RSS");
  for (const auto& c : commands) {
    std::printf("%-60s %12.3f %9ld %12ld %6ld KiB\n", c.name, bench::median(c.cpu) * 1000 / static_cast<double>(pages),
                c.writes, c.written, c.rss);
  }
  const auto& me = commands[0];
  const double blocks = std::ceil(static_cast<double>(me.written) / block);
  std::printf(
      "ratio pdf, write calls per 64 KiB of PDF: %.2f (%ld writes for %ld bytes; goal: at most 1, plus a few)\n",
      static_cast<double>(me.writes) / blocks, me.writes, me.written);
  for (std::size_t k = 1; k < commands.size(); ++k) {
    std::printf("ratio pdf, CPU time per page against %s: %.2f (%.3f ms against %.3f ms)\n", commands[k].name,
                mine / (bench::median(commands[k].cpu) / static_cast<double>(pages)), mine * 1000,
                bench::median(commands[k].cpu) * 1000 / static_cast<double>(pages));
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 6) {
    std::fputs("usage: pdf_output_bench ROUNDS SPOOL PAGES OUT CONVERTER [OTHER ...]\n", stderr);
    return 2;
  }
  return compare(std::atoi(argv[1]), argv[2], std::atol(argv[3]), argv[4],
                 std::vector<std::string>(argv + 5, argv + argc));
}
