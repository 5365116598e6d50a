// Writes FIT rides for the import benchmark: as many files as asked, each
// about as large as asked, laid out as a bike computer writes a ride (file
// id, one record message a second with position, altitude, heart rate,
// cadence, distance, speed and power, a lap every ten minutes, one session
// at the end). Every ride has its own start and distance, so none is a
// duplicate of another.
//   import_fitgen FOLDER COUNT [KILOBYTES]
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "../tests/import/fitwriter.h"

namespace {

using namespace zk::importer::fixture;

constexpr std::uint8_t tSint32 = 0x85;
// One record message: timestamp, lat, long, altitude, heart rate,
// cadence, distance, speed, power (1 + 25 bytes).
constexpr std::size_t recordBytes = 26;

std::string ride(std::uint32_t start, std::size_t bytes, std::uint32_t distanceCm) {
  const std::size_t seconds = bytes / recordBytes;
  FitWriter w;
  w.define(0, 0, {{0, 1, tEnum}, {4, 4, tUint32}}).data(0, {4, start});
  w.define(1, 20,
           {{253, 4, tUint32},
            {0, 4, tSint32},
            {1, 4, tSint32},
            {2, 2, tUint16},
            {3, 1, tUint8},
            {4, 1, tUint8},
            {5, 4, tUint32},
            {6, 2, tUint16},
            {7, 2, tUint16}});
  w.define(2, 19, {{253, 4, tUint32}, {2, 4, tUint32}, {7, 4, tUint32}, {9, 4, tUint32}});
  std::uint32_t lapStart = start;
  for (std::size_t s = 0; s < seconds; ++s) {
    const auto t = static_cast<std::uint32_t>(start + s);
    const std::uint64_t cm = distanceCm * s / seconds;
    w.data(1, {t, 575000000 + s * 97, 137000000 + s * 61, 2500 + s % 300, 120 + s % 40, 85 + s % 10, cm, 8300, 180});
    if (s % 600 == 599) {
      w.data(2, {t, lapStart, (t - lapStart) * 1000u, 0});
      lapStart = t;
    }
  }
  w.define(3, 18, sessionFields);
  w.data(3, {start + seconds, start, 2, seconds * 1000, distanceCm, 8300, 88});
  return fitFile(w.records());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fputs("Aufruf: import_fitgen ORDNER ANZAHL [KILOBYTE]\n", stderr);
    return 2;
  }
  const std::string folder = argv[1];
  const long count = std::atol(argv[2]);
  const std::size_t bytes = (argc > 3 ? std::strtoul(argv[3], nullptr, 10) : 300) * 1024;
  // 2023-05-14 08:30 UTC, one ride a day.
  constexpr std::uint32_t first = 1052987400;
  for (long i = 0; i < count; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "/ride%05ld.fit", i);
    std::ofstream out(folder + name, std::ios::binary);
    const std::string f =
        ride(first + static_cast<std::uint32_t>(i) * 86400, bytes, 3000000 + static_cast<std::uint32_t>(i) * 1000);
    out.write(f.data(), static_cast<std::streamsize>(f.size()));
    if (!out) {
      std::perror(name + 1);
      return 1;
    }
  }
  return 0;
}
