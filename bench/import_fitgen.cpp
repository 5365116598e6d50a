// Writes FIT rides for the import benchmark: as many files as asked, each
// about as large as asked. Every ride has its own start and distance, so
// none is a duplicate of another.
//   import_fitgen [--real] FOLDER COUNT [KILOBYTES]
// Plain rides are uniform: file id, one record message a second with
// position, altitude, heart rate, cadence, distance, speed and power, a lap
// every ten minutes, one session at the end. --real writes rides laid out
// as bike computers and watches write them: the messages a device puts
// before a ride (creator, device infos, sport, developer field
// descriptions), record messages with enhanced fields, every other ride
// with heart rate variability messages and a developer field as a watch
// writes them, events, pauses with the timer stopped, laps and a session
// with the many fields devices fill in, the activity at the end; their
// sizes vary around the one asked.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "../tests/import/fitwriter.h"

namespace {

using namespace zk::importer::fixture;

constexpr std::uint8_t tSint8 = 0x01, tString = 0x07, tSint32 = 0x85, tUint32z = 0x8C, tByte = 0x0D;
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

// Local message types of a real-like ride.
enum Local { lFileId, lCreator, lEvent, lDevice, lSport, lDevId, lFieldDesc, lRecord, lHrv, lGears, lLap, lSession };

// The lap and session messages as devices write them: timestamp, start
// time, start and end position, elapsed and timer time (ms), distance
// (cm), message index, average and maximum speed (mm/s), heart rate and
// cadence, event, event type, sport, enhanced average speed, then ascent,
// descent, calories and average power.
const std::vector<Field> summaryFields = {
    {253, 4, tUint32}, {2, 4, tUint32},  {3, 4, tSint32},  {4, 4, tSint32},   {5, 4, tSint32},  {6, 4, tSint32},
    {7, 4, tUint32},   {8, 4, tUint32},  {9, 4, tUint32},  {254, 2, tUint16}, {13, 2, tUint16}, {14, 2, tUint16},
    {15, 1, tUint8},   {16, 1, tUint8},  {17, 1, tUint8},  {0, 1, tEnum},     {1, 1, tEnum},    {25, 1, tEnum},
    {110, 4, tUint32}, {21, 2, tUint16}, {22, 2, tUint16}, {11, 2, tUint16},  {19, 2, tUint16}};
// The same fields by their session numbers (sport 5, the averages 14 to
// 18, enhanced average speed 124, ascent 22 and 23).
const std::vector<Field> sessionSummary = {
    {253, 4, tUint32}, {2, 4, tUint32},  {3, 4, tSint32},  {4, 4, tSint32},   {29, 4, tSint32}, {30, 4, tSint32},
    {7, 4, tUint32},   {8, 4, tUint32},  {9, 4, tUint32},  {254, 2, tUint16}, {14, 2, tUint16}, {15, 2, tUint16},
    {16, 1, tUint8},   {17, 1, tUint8},  {18, 1, tUint8},  {0, 1, tEnum},     {1, 1, tEnum},    {5, 1, tEnum},
    {124, 4, tUint32}, {22, 2, tUint16}, {23, 2, tUint16}, {11, 2, tUint16},  {20, 2, tUint16}};

// What a real-like ride has written so far, and the lap being recorded.
struct RealRide {
  FitWriter w;
  bool watch = false;
  std::uint32_t t = 0, lapStart = 0, lapTimer = 0, timer = 0;
  std::uint64_t cm = 0, lapCm = 0;
  int laps = 0;
};

void realHead(RealRide& r, std::uint32_t start, long index) {
  FitWriter& w = r.w;
  w.define(lFileId, 0, {{3, 4, tUint32z}, {4, 4, tUint32}, {1, 2, tUint16}, {2, 2, tUint16}, {0, 1, tEnum}});
  w.data(lFileId, {3900000000u + static_cast<std::uint64_t>(index), start, 1, r.watch ? 2697u : 3122u, 4});
  w.define(lCreator, 49, {{0, 2, tUint16}, {1, 1, tUint8}}).data(lCreator, {1020, 0});
  w.define(lEvent, 21, {{253, 4, tUint32}, {3, 4, tUint32}, {0, 1, tEnum}, {1, 1, tEnum}, {4, 1, tUint8}});
  w.data(lEvent, {start, 0, 0, 0, 0});  // the timer starts
  w.define(lDevice, 23,
           {{253, 4, tUint32},
            {3, 4, tUint32z},
            {7, 4, tUint32},
            {2, 2, tUint16},
            {4, 2, tUint16},
            {5, 2, tUint16},
            {10, 2, tUint16},
            {0, 1, tUint8},
            {1, 1, tUint8},
            {11, 1, tUint8}});
  for (std::uint64_t d = 0; d < 5; ++d) w.data(lDevice, {start, 1000 + d, 3600 * d, 1, 1500 + d, 920, 3000, d, 120, 3});
  // Fields longer than eight bytes as they stand: a name, road cycling.
  w.define(lSport, 12, {{3, 16, tString}, {0, 1, tEnum}, {1, 1, tEnum}});
  w.raw(std::string(1, lSport) + std::string("Rennrad\0\0\0\0\0\0\0\0\0\x02\x07", 18));
  if (!r.watch) return;
  w.define(lDevId, 207, {{1, 16, tByte}, {3, 1, tUint8}});
  w.raw(std::string(1, lDevId) + std::string("\x1b\x4a\x9c\x03\x55\x21\x7e\x40\x88\x12\xf0\x0d\x61\xa7\x2c\x90\0", 17));
  w.define(lFieldDesc, 206, {{0, 1, tUint8}, {1, 1, tUint8}, {2, 1, tUint8}, {3, 16, tString}, {8, 8, tString}});
  w.raw(std::string(1, lFieldDesc) + std::string("\0\0\x84Leistung\0\0\0\0\0\0\0\0W\0\0\0\0\0\0\0", 27));
}

void realLap(RealRide& r) {
  const std::uint64_t elapsed = (r.t - r.lapStart) * 1000ull, cm = r.cm - r.lapCm;
  const std::uint64_t speed = r.lapTimer > 0 ? cm * 10 / r.lapTimer : 0;
  r.w.data(lLap, {r.t,       r.lapStart,
                  575000000, 137000000,
                  575100000, 137100000,
                  elapsed,   r.lapTimer * 1000ull,
                  cm,        static_cast<std::uint64_t>(r.laps),
                  speed,     speed + 4000,
                  140,       171,
                  86,        9,
                  1,         2,
                  speed,     120,
                  115,       250,
                  185});
  ++r.laps;
  r.lapStart = r.t;
  r.lapTimer = 0;
  r.lapCm = r.cm;
}

// One second of riding: the record, heart beats on a watch, now and then a
// gear change.
void realSecond(RealRide& r, std::size_t s) {
  const std::uint64_t speed = 7000 + s * 7 % 2600;  // mm/s
  r.cm += speed / 10;
  ++r.timer;
  ++r.lapTimer;
  r.w.data(lRecord,
           {r.t, 575000000 + s * 97, 137000000 + s * 61, r.cm, speed, 2500 + s % 300 * 5, 150 + s % 90, 120 + s % 40,
            80 + s % 17, 20 + s % 5},
           r.watch ? std::string_view("\xB4\x00", 2) : std::string_view());
  if (r.watch) r.w.data(lHrv, {0x01F4 + s % 50, 0x01F8 + s % 45});
  if (s % 53 == 52) r.w.data(lGears, {r.t, 0x11223344, 42, 3, 0});
}

std::string realRide(std::uint32_t start, std::size_t bytes, long index) {
  RealRide r;
  r.watch = index % 2 == 1;
  r.t = r.lapStart = start;
  realHead(r, start, index);
  FitWriter& w = r.w;
  w.define(lRecord, 20,
           {{253, 4, tUint32},
            {0, 4, tSint32},
            {1, 4, tSint32},
            {5, 4, tUint32},
            {73, 4, tUint32},
            {78, 4, tUint32},
            {7, 2, tUint16},
            {3, 1, tUint8},
            {4, 1, tUint8},
            {13, 1, tSint8}},
           false,
           r.watch ? std::vector<std::array<std::uint8_t, 3>>{{0, 2, 0}} : std::vector<std::array<std::uint8_t, 3>>{});
  w.define(lHrv, 78, {{0, 4, tUint16}});
  w.define(lGears, 21, {{253, 4, tUint32}, {3, 4, tUint32}, {0, 1, tEnum}, {1, 1, tEnum}, {4, 1, tUint8}});
  w.define(lLap, 19, summaryFields);
  const std::size_t perSecond = r.watch ? 37 : 32;
  const std::size_t seconds = bytes / perSecond;
  for (std::size_t s = 0; s < seconds; ++s, ++r.t) {
    realSecond(r, s);
    if (s % 1200 == 1199) {  // a stop at a traffic light, the timer paused
      w.data(lEvent, {r.t, 0, 0, 4, 0});
      r.t += 45;
      w.data(lEvent, {r.t, 0, 0, 0, 0});
    }
    if (s % 600 == 599) realLap(r);
  }
  w.data(lEvent, {r.t, 0, 0, 4, 0});
  realLap(r);
  const std::uint64_t speed = r.cm * 10 / r.timer, elapsed = (r.t - start) * 1000ull;
  w.define(lSession, 18, sessionSummary);
  w.data(lSession, {r.t,  start, 575000000, 137000000,    575300000, 137300000, elapsed, r.timer * 1000ull,
                    r.cm, 0,     speed,     speed + 5000, 141,       178,       87,      8,
                    1,    2,     speed,     900,          880,       2100,      190});
  w.define(lSession + 1, 34,
           {{253, 4, tUint32},
            {0, 4, tUint32},
            {5, 4, tUint32},
            {1, 2, tUint16},
            {2, 1, tEnum},
            {3, 1, tEnum},
            {4, 1, tEnum}});
  w.data(lSession + 1, {r.t, r.timer * 1000ull, r.t + 7200, 1, 0, 26, 1});
  return fitFile(w.records());
}

}  // namespace

int main(int argc, char** argv) {
  const bool real = argc > 1 && std::strcmp(argv[1], "--real") == 0;
  if (real) {
    --argc;
    ++argv;
  }
  if (argc < 3) {
    std::fputs("Aufruf: import_fitgen [--real] ORDNER ANZAHL [KILOBYTE]\n", stderr);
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
    const auto start = first + static_cast<std::uint32_t>(i) * 86400;
    // Real rides are of many lengths: from 0.6 to 1.4 times the size asked.
    const std::string f = real ? realRide(start, bytes * (60 + static_cast<std::size_t>(i * 37 % 81)) / 100, i)
                               : ride(start, bytes, 3000000 + static_cast<std::uint32_t>(i) * 1000);
    out.write(f.data(), static_cast<std::streamsize>(f.size()));
    if (!out) {
      std::perror(name + 1);
      return 1;
    }
  }
  return 0;
}
