// Search speed of the tour file reader and matcher on a large file.
//
//   tours_search_bench gen N FILE      writes N tour records to FILE
//   tours_search_bench search FILE     searches FILE for a place (criterion 4)
//
// Both report their peak memory, so runs on files of different sizes show
// whether the search keeps only one record at a time.
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "datafile/datafile.h"
#include "platform/disk.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "tours/tourmatch.h"

namespace {

constexpr int widths[15] = {52, 52, 52, 52, 5, 15, 52, 52, 52, 52, 47, 47, 47, 47, 52};
const char* const places[] = {"Passau", "Linz",    "Krems", "Wien",    "Ulm",     "Konstanz",
                              "Lindau", "Koblenz", "Trier", "Dresden", "Meissen", "Magdeburg",
                              "Basel",  "Speyer",  "Worms", "Mainz",   "Lubeck",  "Rostock"};
constexpr int nplaces = sizeof places / sizeof places[0];

long maxrsskb() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}

// Every 97th tour passes Regensburg; the rest go between two other places.
std::vector<std::string> tour(long i) {
  std::vector<std::string> f(15);
  f[0] = i % 3 ? "Deutschland" : "Oesterreich";
  f[1] = "Region " + std::to_string(i % 50);
  f[2] = std::string(places[i % nplaces]) + " - " + places[(i * 7 + 3) % nplaces];
  f[3] = i % 97 == 0 ? "ueber Regensburg" : "";
  f[4] = std::to_string(20 + i % 400);
  f[5] = "Juni " + std::to_string(1990 + i % 35);
  f[6] = "Radweg am Fluss, asphaltiert";
  f[7] = "Radwanderkarte 1:50.000";
  f[8] = "Radtourenbuch";
  f[9] = "Pensionen, Zeltplaetze";
  f[12] = "Dom, Altstadt, Burg";
  for (int k = 0; k < 15; ++k) {
    auto w = static_cast<std::size_t>(widths[k]);
    if (k == 4 || k == 5)
      f[static_cast<std::size_t>(k)].insert(0, w - f[static_cast<std::size_t>(k)].size(), ' ');
    else
      f[static_cast<std::size_t>(k)].resize(w, ' ');
  }
  return f;
}

int gen(long n, const char* path) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  for (long i = 0; i < n; ++i) out << zk::encodeRecord(tour(i));
  out.close();
  std::printf("generated %ld records, %lld bytes, max RSS %ld KiB\n", n,
              static_cast<long long>(std::filesystem::file_size(path)), maxrsskb());
  return out ? 0 : 1;
}

int search(const char* path) {
  auto p = std::filesystem::absolute(path);
  zk::Disk disk(p.parent_path());
  const zk::TourQuery q = zk::makequery(4, "regensburg");
  long records = 0, found = 0;
  auto t0 = std::chrono::steady_clock::now();
  {
    zk::InFile f(disk, p.filename().string());
    while (!zk::atend(f)) {
      auto rec = zk::readrecord(f, 15);
      ++records;
      if (zk::tourmatch(q, rec)) ++found;
    }
  }
  double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  std::printf("searched %ld records, %ld found, %.3f s, %.0f records/s, max RSS %ld KiB\n", records, found, s,
              s > 0 ? records / s : 0.0, maxrsskb());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    if (argc == 4 && std::string(argv[1]) == "gen") return gen(std::atol(argv[2]), argv[3]);
    if (argc == 3 && std::string(argv[1]) == "search") return search(argv[2]);
  } catch (const zk::RuntimeError& e) {
    std::fprintf(stderr, "run-time error %d\n", e.number);
    return 1;
  }
  std::fprintf(stderr, "usage: %s gen N FILE | search FILE\n", argv[0]);
  return 2;
}
