// Writes the seed files of the FIT fuzz target into a folder, built with
// the tests' own FIT writer: rides as devices write them (one or several
// sessions, laps only, compressed timestamps, developer fields, big-endian
// definitions, chained files, records to take the details from, courses)
// and the odd ones the decoder must refuse or date with care. A fuzzer starts from these and mutates them.
//   fuzz_fit_seeds FOLDER
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "import/rides.h"

namespace {

using namespace zk::importer::fixture;

std::string lapsOnly() {
  FitWriter w;
  w.define(0, 19, {{2, 4, tUint32}, {25, 1, tEnum}, {8, 4, tUint32}, {9, 4, tUint32}, {17, 1, tUint8}});
  w.data(0, {may14, cycling, 1800000, 1500000, 80}).data(0, {may14 + 1800, cycling, 1200000, 900000, none8});
  return fitFile(w.records());
}

std::string compressedAndDeveloper() {
  FitWriter w;
  w.define(0, 20, {{253, 4, tUint32}, {7, 2, tUint16}}, false, {{{0, 4, 0}}}).data(0, {may14, 200}, "abcd");
  w.define(1, 20, {{7, 2, tUint16}}).compressed(1, 30, {210}).compressed(1, 3, {220});
  w.define(2, 18, {{7, 4, tUint32}, {9, 4, tUint32}, {14, 2, tUint16}, {5, 1, tEnum}}, true);
  w.compressed(2, 10, {3600000, 3000000, 8333, cycling});
  return fitFile(w.records());
}

// Records with positions, distance, altitude, heart rate and power, and a
// session without the totals they give (read a second time for them).
std::string recordsForDetails(std::uint64_t type) {
  FitWriter w;
  w.define(0, 0, {{0, 1, tEnum}, {4, 4, tUint32}}).data(0, {type, may14});
  w.define(1, 20,
           {{253, 4, tUint32},
            {0, 4, 0x85},
            {1, 4, 0x85},
            {5, 4, tUint32},
            {2, 2, tUint16},
            {3, 1, tUint8},
            {7, 2, tUint16}});
  for (std::uint64_t s = 0; s < 8; ++s)
    w.data(1, {may14 + s, 575000000 + s * 97, 137000000, s * 800, 2600 + s * 7, 130 + s, 200 + s});
  w.define(2, 18, {{253, 4, tUint32}, {2, 4, tUint32}, {5, 1, tEnum}, {9, 4, tUint32}})
      .data(2, {may14 + 8, may14, cycling, 5600});
  return fitFile(w.records());
}

// A course as route planners write it: its name, a lap, its points.
std::string course() {
  FitWriter w;
  w.define(0, 0, {{0, 1, tEnum}, {4, 4, tUint32}}).data(0, {6, may14});
  w.define(1, 31, {{5, 8, 0x07}}).raw(std::string("\x01Runde\0\0\0", 9));
  w.define(2, 19, {{253, 4, tUint32}, {9, 4, tUint32}, {21, 2, tUint16}}).data(2, {may14, 123456, 88});
  w.define(3, 20, {{253, 4, tUint32}, {5, 4, tUint32}, {78, 4, tUint32}})
      .data(3, {may14, 0, 3000})
      .data(3, {may14 + 9, 90000, 3100});
  return fitFile(w.records());
}

std::vector<std::pair<std::string, std::string>> seeds() {
  const std::string ride = fitRide();
  return {
      {"ride.fit", ride},
      {"run.fit", fitRun()},
      {"chained.fit", ride + fitRun()},
      {"multisport.fit", fitActivity({{may14, cycling, 3600000, 4000000, 11111, 90},
                                      {may14 + 4000, running, 1800000, 500000, 2778, 170},
                                      {may14 + 6000, cycling, 1200000, 1500000, 12500, 131}})},
      {"same-session-twice.fit",
       fitActivity({{may14, cycling, 3600000, 4000000, 11111, 90}, {may14, cycling, 3600000, 4000000, 11111, 90}})},
      {"laps.fit", lapsOnly()},
      {"compressed.fit", compressedAndDeveloper()},
      {"power-on-created.fit", fitPowerOnClock(Anchor::created)},
      {"power-on-activity.fit", fitPowerOnClock(Anchor::activityLocal)},
      {"power-on-correlation.fit", fitPowerOnClock(Anchor::correlation)},
      {"power-on-only.fit", fitPowerOnClock(Anchor::none)},
      {"start-as-float.fit", fitWithFieldType(2, 4, 0x88)},
      {"sport-as-double.fit", fitWithFieldType(5, 8, 0x89)},
      {"distance-as-string.fit", fitWithFieldType(9, 4, 0x07)},
      {"cut.fit", ride.substr(0, ride.size() / 2)},
      {"details-from-records.fit", recordsForDetails(4)},
      {"course-of-records.fit", recordsForDetails(6)},
      {"course.fit", course()},
  };
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("Aufruf: fuzz_fit_seeds ORDNER\n", stderr);
    return 2;
  }
  const std::filesystem::path folder(argv[1]);
  std::filesystem::create_directories(folder);
  for (const auto& [name, bytes] : seeds()) {
    std::ofstream out(folder / name, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
      std::perror(name.c_str());
      return 1;
    }
  }
  return 0;
}
