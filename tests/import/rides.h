// Small activity files for the tests: FIT rides built with the FIT writer,
// a GPX and a TCX ride written out, gzip packing. Each comes with the
// figures its training record must hold, worked out by hand.
#pragma once

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "import/fitwriter.h"

namespace zk::importer::fixture {

inline std::string gzip(std::string_view data) {
  z_stream z{};
  EXPECT_EQ(deflateInit2(&z, 9, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY), Z_OK);
  std::string out(deflateBound(&z, static_cast<uLong>(data.size())), '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  z.avail_in = static_cast<uInt>(data.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

// 2023-05-14 08:30:00 UTC as a FIT time (Unix 1684053000).
constexpr std::uint32_t may14 = 1052987400;
constexpr std::uint64_t cycling = 2, running = 1;

// One session as a device writes it: start (FIT time), sport, timer time
// in ms, distance in cm, enhanced average speed in mm/s, cadence (none8
// for none).
struct FitSession {
  std::uint64_t start, sport, timer, distance, speed, cadence;
};

// A FIT activity file of the sessions, in the order given.
inline std::string fitActivity(std::initializer_list<FitSession> sessions) {
  FitWriter w;
  w.define(0, 0, {{0, 1, tEnum}, {4, 4, tUint32}}).data(0, {4, sessions.begin()->start});
  w.define(1, 18, sessionFields);
  for (const FitSession& s : sessions) {
    w.data(1, {s.start + s.timer / 1000, s.start, s.sport, s.timer, s.distance, s.speed, s.cadence});
  }
  return fitFile(w.records());
}

// A device whose clock counts from its power-on: a ride of 30 km at 8.333
// m/s, cadence 80, that starts 1000 s after it (a 1990 date if taken as
// one). What ties the clock to the calendar: the file's creation time
// may14 + 600, an activity message whose timestamp 4600 is may14 + 7800 in
// local time (two hours ahead of UTC), a time correlation that puts 3000 at
// may14, or nothing.
enum class Anchor { created, activityLocal, correlation, none };
inline std::string fitPowerOnClock(Anchor anchor) {
  FitWriter w;
  w.define(0, 0, {{0, 1, tEnum}, {4, 4, tUint32}}).data(0, {4, anchor == Anchor::created ? may14 + 600 : 900});
  if (anchor == Anchor::correlation) w.define(3, 162, {{253, 4, tUint32}, {1, 4, tUint32}}).data(3, {may14, 3000});
  w.define(1, 18, sessionFields).data(1, {1000 + 3600, 1000, cycling, 3600000, 3000000, 8333, 80});
  if (anchor == Anchor::activityLocal) {
    w.define(2, 34, {{253, 4, tUint32}, {5, 4, tUint32}}).data(2, {4600, may14 + 7800});
  }
  return fitFile(w.records());
}

// A ride whose session defines field num (2 start time, 5 sport, 9
// distance, 18 cadence) with another base type, holding the bytes of a
// float32 1e30, a float64 1e300 or a single byte.
inline std::string fitWithFieldType(std::uint8_t num, std::uint8_t size, std::uint8_t base) {
  std::vector<Field> fields = {{253, 4, tUint32}, {2, 4, tUint32}, {5, 1, tEnum},
                               {8, 4, tUint32},   {9, 4, tUint32}, {18, 1, tUint8}};
  std::vector<std::uint64_t> values = {may14 + 3600, may14, cycling, 3600000, 3000000, 90};
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (fields[i].num != num) continue;
    fields[i] = {num, size, base};
    values[i] = size == 8 ? 0x7E37E43C8800759CULL : size == 4 ? 0x7149F2CA : 0x41;
  }
  FitWriter w;
  w.define(0, 0, {{0, 1, tEnum}, {4, 4, tUint32}}).data(0, {4, may14 - 60});
  w.define(2, 18, fields).data(2, values);
  return fitFile(w.records());
}

// 45678.9 m at 8.333 m/s (29.9988 km/h), cadence 87, on 14.05.2023 (UTC):
// " 45.7", "30.0", "87".
inline std::string fitRide() { return fitActivity({{may14, cycling, 5482000, 4567890, 8333, 87}}); }
// 10 km at 3 m/s (10.8 km/h), cadence 85: a run.
inline std::string fitRun() { return fitActivity({{may14 + 86400, running, 3333000, 1000000, 3000, 85}}); }

// Three points 0.1 degrees apart along a meridian, 1200 s each:
// 2 * 6371008.8 m * 0.1 * pi / 180 = 22239.016 m in 2400 s = 9.266 m/s
// (33.359 km/h), no cadence, on 01.06.2024: " 22.2", "33.4", "  ".
inline const std::string gpxRide = R"(<?xml version="1.0" encoding="UTF-8"?>
<gpx version="1.1" creator="test" xmlns="http://www.topografix.com/GPX/1/1">
  <trk><name>Abendrunde</name><trkseg>
    <trkpt lat="48.0" lon="11.0"><time>2024-06-01T10:00:00Z</time></trkpt>
    <trkpt lat="48.1" lon="11.0"><time>2024-06-01T10:20:00Z</time></trkpt>
    <trkpt lat="48.2" lon="11.0"><time>2024-06-01T10:40:00Z</time></trkpt>
  </trkseg></trk>
</gpx>
)";

// Two laps: 15000 m in 1800 s at cadence 80 and 12000 m in 1200 s at 95:
// 27000 m / 3000 s = 9 m/s (32.4 km/h), cadence (80 * 1800 + 95 * 1200) /
// 3000 = 86, on 02.06.2024: " 27.0", "32.4", "86".
inline const std::string tcxRide = R"(<?xml version="1.0" encoding="UTF-8"?>
<TrainingCenterDatabase xmlns="http://www.garmin.com/xmlschemas/TrainingCenterDatabase/v2">
  <Activities><Activity Sport="Biking"><Id>2024-06-02T07:00:00Z</Id>
    <Lap StartTime="2024-06-02T07:00:00Z"><TotalTimeSeconds>1800</TotalTimeSeconds>
      <DistanceMeters>15000</DistanceMeters><Cadence>80</Cadence></Lap>
    <Lap StartTime="2024-06-02T07:30:00Z"><TotalTimeSeconds>1200</TotalTimeSeconds>
      <DistanceMeters>12000</DistanceMeters><Cadence>95</Cadence></Lap>
  </Activity></Activities>
</TrainingCenterDatabase>
)";

// A multisport session: a ride, a transition, a run, a ride. Each sport is
// an activity of its own; the transition is none. The first ride: 36 km in
// 3600 s (36.0 km/h) at cadence 88; the second 12 km in 1200 s, its
// cadence only at its track points (80, 0, 91: 57); all on 09.06.2024.
inline const std::string tcxMultisport = R"(<?xml version="1.0" encoding="UTF-8"?>
<TrainingCenterDatabase xmlns="http://www.garmin.com/xmlschemas/TrainingCenterDatabase/v2">
  <Activities><MultiSportSession><Id>2024-06-09T06:00:00Z</Id>
    <FirstSport><Activity Sport="Biking"><Id>2024-06-09T06:00:00Z</Id>
      <Lap StartTime="2024-06-09T06:00:00Z"><TotalTimeSeconds>3600</TotalTimeSeconds>
        <DistanceMeters>36000</DistanceMeters><Cadence>88</Cadence></Lap></Activity></FirstSport>
    <NextSport><Transition StartTime="2024-06-09T07:00:00Z"><TotalTimeSeconds>120</TotalTimeSeconds>
        <DistanceMeters>100</DistanceMeters></Transition>
      <Activity Sport="Running"><Id>2024-06-09T07:02:00Z</Id>
      <Lap StartTime="2024-06-09T07:02:00Z"><TotalTimeSeconds>1800</TotalTimeSeconds>
        <DistanceMeters>5400</DistanceMeters></Lap></Activity></NextSport>
    <NextSport><Activity Sport="Biking"><Id>2024-06-09T07:40:00Z</Id>
      <Lap StartTime="2024-06-09T07:40:00Z"><TotalTimeSeconds>1200</TotalTimeSeconds>
        <DistanceMeters>12000</DistanceMeters><Track>
          <Trackpoint><Time>2024-06-09T07:40:00Z</Time><Cadence>80</Cadence></Trackpoint>
          <Trackpoint><Time>2024-06-09T07:40:01Z</Time><Cadence>0</Cadence></Trackpoint>
          <Trackpoint><Time>2024-06-09T07:40:02Z</Time><Cadence>91</Cadence></Trackpoint>
        </Track></Lap></Activity></NextSport>
  </MultiSportSession></Activities>
</TrainingCenterDatabase>
)";

}  // namespace zk::importer::fixture
