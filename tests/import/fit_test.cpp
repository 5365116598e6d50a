// The FIT decoder on files built from message descriptions.
#include <gtest/gtest.h>

#include <functional>

#include "import/activity.h"
#include "import/input.h"
#include "import/rides.h"
#include "support/cases.h"
#include "support/harness.h"

namespace zk::importer {
namespace {

using namespace fixture;

// 2023-05-14 08:30:00 UTC as a FIT time (Unix 1684053000).
constexpr std::uint32_t T = 1052987400;
constexpr std::int64_t unixTime(std::int64_t fittime) { return fittime + fitEpoch; }

// The session fields most devices write, in this order: timestamp,
// start_time, sport, total_elapsed_time, total_timer_time, total_distance,
// avg_speed, enhanced_avg_speed, avg_cadence.
const std::vector<Field> sessionFields = {{253, 4, tUint32}, {2, 4, tUint32},   {5, 1, tEnum},
                                          {7, 4, tUint32},   {8, 4, tUint32},   {9, 4, tUint32},
                                          {14, 2, tUint16},  {124, 4, tUint32}, {18, 1, tUint8}};

// Values as stored: times in ms, distance in cm, speeds in mm/s.
struct Session {
  std::uint64_t start, sport, elapsed, timer, distance, avgspeed, enhspeed, cadence;
  std::vector<std::uint64_t> values() const {
    return {start + elapsed / 1000, start, sport, elapsed, timer, distance, avgspeed, enhspeed, cadence};
  }
};

const Session ride = {T, 2, 5600000, 5482000, 4567890, 8000, 8333, 87};

// A file id (type activity, created a minute before the start), then the
// session definition as local type 1.
FitWriter withFileId(bool big = false) {
  FitWriter w;
  w.define(0, 0, {{0, 1, tEnum}, {4, 4, tUint32}}).data(0, {4, T - 60});
  w.define(1, 18, sessionFields, big);
  return w;
}

std::string oneSession(const Session& s, FileOptions o = {}) {
  return fitFile(withFileId().data(1, s.values()).records(), o);
}

struct Expect {
  std::int64_t start;
  Sport sport;
  std::string sportname;
  double distance;
  std::optional<double> speed, cadence;
  bool localclock = false;
};

const Expect rideExpect = {unixTime(T), Sport::cycling, "Radfahren", 45678.90, 8.333, 87};

struct FitCase {
  std::string name;
  std::function<std::string()> build;
  std::vector<Expect> expect;
};
void PrintTo(const FitCase& c, std::ostream* os) { *os << c.name; }

class FitDecodeTest : public ::testing::TestWithParam<FitCase> {};

TEST_P(FitDecodeTest, GivesTheSessions) {
  const FitCase& c = GetParam();
  Decoded d = decodeFit(c.build());
  ASSERT_TRUE(d.ok()) << d.error;
  ASSERT_EQ(d.activities.size(), c.expect.size());
  for (std::size_t i = 0; i < c.expect.size(); ++i) {
    const Activity& a = d.activities[i];
    const Expect& e = c.expect[i];
    EXPECT_EQ(a.start, e.start) << i;
    EXPECT_EQ(a.sport, e.sport) << i;
    EXPECT_EQ(a.sportname, e.sportname) << i;
    EXPECT_NEAR(a.distance, e.distance, 1e-6) << i;
    EXPECT_EQ(a.speed.has_value(), e.speed.has_value()) << i;
    if (a.speed && e.speed) {
      EXPECT_NEAR(*a.speed, *e.speed, 1e-6) << i;
    }
    EXPECT_EQ(a.cadence.has_value(), e.cadence.has_value()) << i;
    if (a.cadence && e.cadence) {
      EXPECT_NEAR(*a.cadence, *e.cadence, 1e-9) << i;
    }
    EXPECT_EQ(a.localclock, e.localclock) << i;
    EXPECT_EQ(a.skip, "") << i;
    EXPECT_TRUE(a.name.empty());
    EXPECT_FALSE(a.datefromfile);
  }
}

std::string compressedTimestamps() {
  // A record with a full timestamp whose low five bits are 28; offset 30
  // gives t0 + 2; offset 3 is below the last low bits (30), so it rolls into
  // the next 32 seconds: t0 - 28 + 32 + 3 = t0 + 7; the session's offset 10
  // gives t0 - 28 + 32 + 10 = t0 + 14, its end. Without a start_time the
  // start is that end less the elapsed 3600 s.
  constexpr std::uint32_t t0 = (T | 0x1F) - 3;
  FitWriter w;
  w.define(0, 20, {{253, 4, tUint32}, {7, 2, tUint16}}).data(0, {t0, 200});
  w.define(1, 20, {{7, 2, tUint16}}).compressed(1, 30, {210}).compressed(1, 3, {220});
  w.define(2, 18, {{7, 4, tUint32}, {9, 4, tUint32}, {14, 2, tUint16}, {5, 1, tEnum}});
  w.compressed(2, 10, {3600000, 3000000, 8333, 2});
  return fitFile(w.records());
}
constexpr std::int64_t compressedStart = unixTime(std::int64_t{(T | 0x1F) - 3} + 14 - 3600);

// The same with the full timestamp in big-endian records, the last of them
// without a time (which leaves the last time as it was).
std::string compressedAfterBigEndian() {
  constexpr std::uint32_t t0 = (T | 0x1F) - 3;
  FitWriter w;
  w.define(0, 20, {{253, 4, tUint32}, {7, 2, tUint16}}, true).data(0, {t0, 200}).data(0, {none32, 205});
  w.define(1, 20, {{7, 2, tUint16}}).compressed(1, 30, {210}).compressed(1, 3, {220});
  w.define(2, 18, {{7, 4, tUint32}, {9, 4, tUint32}, {14, 2, tUint16}, {5, 1, tEnum}});
  w.compressed(2, 10, {3600000, 3000000, 8333, 2});
  return fitFile(w.records());
}

// A ride of many records, as long as a real one.
std::string longRide(std::uint64_t records) {
  FitWriter w;
  w.define(0, 20, {{253, 4, tUint32}, {7, 2, tUint16}, {5, 4, tUint32}});
  for (std::uint64_t s = 0; s < records; ++s) w.data(0, {T + s, 150 + s % 50, s * 833});
  w.define(1, 18, sessionFields).data(1, ride.values());
  return fitFile(w.records());
}

std::string developerFields() {
  // Developer fields follow the ordinary ones; reading on at the right place
  // after them is what counts.
  FitWriter w = withFileId();
  w.define(3, 20, {{253, 4, tUint32}, {7, 2, tUint16}}, false, {{{0, 4, 0}, {1, 2, 0}}});
  w.data(3, {T + 5, 180}, "\x01\x02\x03\x04\x05\x06").data(3, {T + 6, 181}, "\x11\x12\x13\x14\x15\x16");
  w.define(1, 18, sessionFields, false, {{{2, 3, 0}}}).data(1, ride.values(), "abc");
  return fitFile(w.records());
}

std::string runThenRide() {
  FitWriter w = withFileId();
  w.data(1, Session{T, 1, 3400000, 3333000, 1000000, none16, 3000, 85}.values());
  w.data(1, Session{T + 3600, 2, 4500000, 4444000, 4000000, 9000, none32, 90}.values());
  return fitFile(w.records());
}

std::string lapsOnly() {
  // Sums: 15 + 9 + 3 km in 1800 + 1200 + 600 s = 27000 m / 3600 s = 7.5 m/s;
  // cadence weighted by time over the laps that have one:
  // (80 * 1800 + 95 * 1200) / 3000 = 86.
  FitWriter w;
  w.define(0, 19, {{2, 4, tUint32}, {25, 1, tEnum}, {8, 4, tUint32}, {9, 4, tUint32}, {17, 1, tUint8}});
  w.data(0, {T, 2, 1800000, 1500000, 80}).data(0, {T + 1800, 2, 1200000, 900000, 95});
  w.data(0, {T + 3000, 2, 600000, 300000, none8});
  return fitFile(w.records());
}

Expect powerOnExpect(std::int64_t start, bool local = false) {
  return {start, Sport::cycling, "Radfahren", 30000, 8.333, 80, local};
}

INSTANTIATE_TEST_SUITE_P(
    Files, FitDecodeTest,
    ::testing::Values(
        FitCase{"enhanced_speed_wins", [] { return oneSession(ride); }, {rideExpect}},
        FitCase{"avg_speed_only",
                [] {
                  return oneSession({T, 2, 5600000, 5482000, 4567890, 7500, none32, 87});
                },
                {{unixTime(T), Sport::cycling, "Radfahren", 45678.90, 7.5, 87}}},
        // 30000 m / 3600 s of timer time (not the 4000 s elapsed).
        FitCase{"no_speed_distance_by_timer_time",
                [] {
                  return oneSession({T, 2, 4000000, 3600000, 3000000, none16, none32, 90});
                },
                {{unixTime(T), Sport::cycling, "Radfahren", 30000, 30000.0 / 3600, 90}}},
        // Without a timer the elapsed time: 30000 m / 4000 s.
        FitCase{"no_speed_no_timer_distance_by_elapsed_time",
                [] {
                  return oneSession({T, 2, 4000000, none32, 3000000, none16, none32, none8});
                },
                {{unixTime(T), Sport::cycling, "Radfahren", 30000, 7.5, std::nullopt}}},
        // A device that writes 0 for the speed it did not work out (14.9 km
        // in a 2760 s timer): 5.3986 m/s, 19.4 km/h.
        FitCase{"speed_zero_distance_by_timer_time",
                [] {
                  return oneSession({T, 2, 2800000, 2760000, 1490000, 0, 0, 85});
                },
                {{unixTime(T), Sport::cycling, "Radfahren", 14900, 14900.0 / 2760, 85}}},
        FitCase{"no_distance_no_speed",
                [] {
                  return oneSession({T, 2, 4000000, 3600000, none32, none16, none32, 70});
                },
                {{unixTime(T), Sport::cycling, "Radfahren", 0, std::nullopt, 70}}},
        FitCase{"indoor_ride_without_distance",
                [] {
                  return oneSession({T, 2, 3600000, 3600000, 0, 0, 0, 82});
                },
                {{unixTime(T), Sport::cycling, "Radfahren", 0, 0, 82}}},
        // Only a session that says cycling is a ride.
        FitCase{"no_sport_is_no_ride",
                [] {
                  return oneSession({T, none8, 5600000, 5482000, 4567890, 8000, 8333, 87});
                },
                {{unixTime(T), Sport::other, "ohne Sportart", 45678.90, 8.333, 87}}},
        FitCase{"compressed_timestamps",
                compressedTimestamps,
                {{compressedStart, Sport::cycling, "Radfahren", 30000, 8.333, std::nullopt}}},
        FitCase{"compressed_timestamps_after_big_endian_records",
                compressedAfterBigEndian,
                {{compressedStart, Sport::cycling, "Radfahren", 30000, 8.333, std::nullopt}}},
        FitCase{"many_records_passed_over", [] { return longRide(20000); }, {rideExpect}},
        FitCase{"developer_fields", developerFields, {rideExpect}},
        FitCase{"run_and_ride_sessions",
                runThenRide,
                {{unixTime(T), Sport::other, "Laufen", 10000, 3.0, 85},
                 {unixTime(T + 3600), Sport::cycling, "Radfahren", 40000, 9.0, 90}}},
        FitCase{"big_endian_definition",
                [] { return fitFile(withFileId(true).data(1, ride.values()).records()); },
                {rideExpect}},
        FitCase{"no_file_crc",
                [] {
                  return oneSession(ride, {14, true, false});
                },
                {rideExpect}},
        FitCase{"header_crc_zero",
                [] {
                  return oneSession(ride, {14, false, true});
                },
                {rideExpect}},
        FitCase{"header_of_twelve_bytes",
                [] {
                  return oneSession(ride, {12, false, true});
                },
                {rideExpect}},
        FitCase{"chained_files",
                [] {
                  return oneSession(ride) + oneSession({T + 7200, 1, 1, 1, 500000, 2500, none32, none8});
                },
                {rideExpect, {unixTime(T + 7200), Sport::other, "Laufen", 5000, 2.5, std::nullopt}}},
        FitCase{"laps_without_session", lapsOnly, {{unixTime(T), Sport::cycling, "Radfahren", 27000, 7.5, 86}}},
        FitCase{"power_on_clock_dated_by_the_file",
                [] { return fitPowerOnClock(Anchor::created); },
                {powerOnExpect(unixTime(T + 600))}},
        // 1000 + (T + 7800 - 4600): the device's local time of day.
        FitCase{"power_on_clock_dated_by_the_activity",
                [] { return fitPowerOnClock(Anchor::activityLocal); },
                {powerOnExpect(unixTime(T + 4200), true)}},
        FitCase{"power_on_clock_dated_by_a_correlation",
                [] { return fitPowerOnClock(Anchor::correlation); },
                {powerOnExpect(unixTime(T - 2000))}}),
    test::CaseName());

// The header's data size changed, with a header check sum that fits it.
std::string withDataSize(std::string f, std::uint32_t size) {
  for (int i = 0; i < 4; ++i) f[4 + static_cast<std::size_t>(i)] = static_cast<char>((size >> (8 * i)) & 0xFF);
  std::uint16_t c = crc16(f.substr(0, 12));
  f[12] = static_cast<char>(c & 0xFF);
  f[13] = static_cast<char>(c >> 8);
  return f;
}

std::string flipped(std::string f, std::size_t at) {
  f[at] = static_cast<char>(f[at] ^ 0x01);
  return f;
}

struct CorruptCase {
  std::string name;
  std::function<std::string()> build;
  std::string error;
};
void PrintTo(const CorruptCase& c, std::ostream* os) { *os << c.name; }

class FitCorruptTest : public ::testing::TestWithParam<CorruptCase> {};

TEST_P(FitCorruptTest, IsRefusedWithItsReason) {
  Decoded d = decodeFit(GetParam().build());
  EXPECT_EQ(d.error, GetParam().error);
  EXPECT_TRUE(d.activities.empty());
}

const std::string good = oneSession(ride);
const char* const truncated = "FIT-Datei unvollständig (abgeschnitten)";
const char* const corrupt = "FIT-Datei beschädigt";

const char* const fieldDef = "FIT-Datei beschädigt: ungültige Felddefinition";

CorruptCase cut(std::size_t n) {
  return {std::string("truncated_to_").append(std::to_string(n)), [n] { return good.substr(0, n); }, truncated};
}

INSTANTIATE_TEST_SUITE_P(
    Files, FitCorruptTest,
    ::testing::Values(
        CorruptCase{"empty", [] { return std::string(); }, "leere Datei"},
        CorruptCase{"bad_signature", [] { return flipped(good, 9); }, "kein gültiger FIT-Dateikopf"},
        CorruptCase{"header_too_short",
                    [] {
                      std::string f = good;
                      f[0] = 10;
                      return f;
                    },
                    "kein gültiger FIT-Dateikopf"},
        CorruptCase{"header_crc_wrong", [] { return flipped(good, 12); }, "Prüfsumme des FIT-Dateikopfs falsch"},
        CorruptCase{"file_crc_mismatch", [] { return flipped(good, 30); }, "Prüfsumme der FIT-Datei falsch"}, cut(1),
        cut(5), cut(13), cut(14), cut(40), cut(good.size() - 2), cut(good.size() - 1),
        CorruptCase{"data_size_beyond_the_file",
                    [] { return withDataSize(good, static_cast<std::uint32_t>(good.size())); }, truncated},
        CorruptCase{"message_past_the_data_end",
                    [] {
                      std::string r = withFileId().data(1, ride.values()).records();
                      return fitFile(r.substr(0, r.size() - 2));
                    },
                    corrupt},
        CorruptCase{
            "record_past_the_data_end",
            [] {
              std::string r = FitWriter().define(0, 20, {{253, 4, tUint32}}).data(0, {T}).data(0, {T}).records();
              return fitFile(r.substr(0, r.size() - 1));
            },
            corrupt},
        CorruptCase{"definition_cut_short", [] { return fitFile(std::string("\x40\0\0\x12", 4)); }, corrupt},
        CorruptCase{"unknown_architecture", [] { return fitFile(std::string("\x40\0\x02\x12\0\0", 6)); }, corrupt},
        CorruptCase{"data_without_definition", [] { return fitFile(std::string("\x03\x01\x02\x03\x04", 5)); },
                    "FIT-Datei beschädigt: Daten ohne Definition"},
        CorruptCase{"distance_in_three_bytes",
                    [] {
                      return fitFile(FitWriter().define(0, 18, {{2, 4, tUint32}, {9, 3, tUint32}}).records());
                    },
                    "FIT-Datei beschädigt: ungültige Felddefinition"},
        CorruptCase{"chained_garbage", [] { return std::string(good).append(14, '\0'); },
                    "kein gültiger FIT-Dateikopf"},
        // Every field the decoder reads is an integer; another base type is
        // a malformed definition, not a value to convert.
        CorruptCase{"start_time_as_float32", [] { return fitWithFieldType(2, 4, 0x88); }, fieldDef},
        CorruptCase{"sport_as_float64", [] { return fitWithFieldType(5, 8, 0x89); }, fieldDef},
        CorruptCase{"distance_as_string", [] { return fitWithFieldType(9, 4, 0x07); }, fieldDef},
        CorruptCase{"cadence_as_byte_array", [] { return fitWithFieldType(18, 1, 0x0D); }, fieldDef}),
    test::CaseName());

struct SkipCase {
  std::string name;
  std::function<std::string()> build;
  std::string skip;
};
void PrintTo(const SkipCase& c, std::ostream* os) { *os << c.name; }

class FitSkipTest : public ::testing::TestWithParam<SkipCase> {};

// A sound file without a ride gives one activity that says why.
TEST_P(FitSkipTest, GivesTheReason) {
  Decoded d = decodeFit(GetParam().build());
  ASSERT_TRUE(d.ok()) << d.error;
  ASSERT_EQ(d.activities.size(), 1u);
  EXPECT_EQ(d.activities[0].skip, GetParam().skip);
}

INSTANTIATE_TEST_SUITE_P(
    Files, FitSkipTest,
    ::testing::Values(SkipCase{"no_session", [] { return fitFile(withFileId().records()); },
                               "keine Sitzung (session) in der FIT-Datei"},
                      SkipCase{"no_time",
                               [] {
                                 return fitFile(FitWriter().define(0, 18, {{9, 4, tUint32}}).data(0, {100}).records());
                               },
                               "keine Zeitangabe"},
                      SkipCase{"power_on_clock_and_nothing_else", [] { return fitPowerOnClock(Anchor::none); },
                               "kein Datum: die Uhr des Geräts zählt nur seit dem Einschalten"},
                      // A start in eight bytes beyond what a FIT time can hold.
                      SkipCase{"start_beyond_any_fit_time",
                               [] {
                                 FitWriter w;
                                 w.define(0, 18, {{2, 8, 0x8F}, {5, 1, tEnum}}).data(0, {std::uint64_t{1} << 40, 2});
                                 return fitFile(w.records());
                               },
                               "keine gültige Zeitangabe"}),
    test::CaseName());

TEST(FitCrc, IsCrc16WithPolynomialA001) {
  EXPECT_EQ(fitCrc("123456789"), 0xBB3D);  // the published check value
  EXPECT_EQ(fitCrc(good), crc16(good));
  // Continuing over a second part gives the sum of the whole.
  EXPECT_EQ(fitCrc(good.substr(20), fitCrc(good.substr(0, 20))), crc16(good));
}

// The sum over many bytes at a time (folded, or sixteen table look-ups)
// against the sum bit by bit: every length around the block sizes, at
// every alignment, from several starting sums.
TEST(FitCrc, ManyBytesAtATimeAsBitByBit) {
  std::string bytes(700, '\0');
  std::uint32_t x = 2463534242u;
  for (char& c : bytes) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    c = static_cast<char>(x);
  }
  for (std::size_t n = 0; n <= 600; n += (n < 200 ? 1 : 37)) {
    for (std::size_t at = 0; at < 16; at += 5) {
      const std::string_view part = std::string_view(bytes).substr(at, n);
      for (std::uint16_t start : {0x0000, 0xFFFF, 0x1234}) {
        const std::uint16_t want = crc16(part, start);
        EXPECT_EQ(fitCrc(part, start), want) << n << " bytes at " << at;
        EXPECT_EQ(fitCrcPortable(part, start), want) << n << " bytes at " << at;
      }
    }
  }
}

// The buffer a run reads every FIT file into: nothing a file leaves in it
// counts for the next one, whatever their sizes, packed or not.
TEST(FitDecode, OneBufferFromFileToFile) {
  test::TempDir dir;
  const std::string longer = longRide(30000), shorter = oneSession(ride);
  const std::pair<const char*, std::string> files[] = {
      {"long.fit", longer},
      {"short.fit", shorter},
      {"cut.fit", shorter.substr(0, shorter.size() - 1)},
      {"long.fit.gz", fixture::gzip(longer)},
      {"cut.fit.gz", fixture::gzip(longer.substr(0, longer.size() - 3))},
      {"chained.fit", shorter + longer},
  };
  InputBuffer buffer;
  for (const auto& [name, bytes] : files) {
    const auto path = dir.write(name, bytes);
    const Decoded shared = readActivities(path, buffer), own = decode(bytes);
    EXPECT_EQ(shared.error, own.error) << name;
    ASSERT_EQ(shared.activities.size(), own.activities.size()) << name;
    for (std::size_t i = 0; i < own.activities.size(); ++i) {
      EXPECT_EQ(shared.activities[i].start, own.activities[i].start) << name;
      EXPECT_EQ(shared.activities[i].distance, own.activities[i].distance) << name;
    }
  }
  EXPECT_EQ(readActivities(dir.path / "cut.fit", buffer).error, truncated);
}

TEST(FitDecode, ContentsDecideOverTheName) {
  Decoded d = decode(good, Format::gpx);
  ASSERT_TRUE(d.ok()) << d.error;
  EXPECT_EQ(d.activities.size(), 1u);
  // A .fit name makes a file that is no FIT at all a FIT header error.
  EXPECT_EQ(decode("<gpx/>garbage", Format::fit).error, "kein gültiger FIT-Dateikopf");
}

}  // namespace
}  // namespace zk::importer
