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

}  // namespace zk::importer::fixture
