// What the decoders give beyond the training record: the device's own
// totals where a file has them, else what its samples give; and the tracks,
// routes and courses read as tours. The figures are worked out by hand.
#include <gtest/gtest.h>

#include <string>

#include "import/activity.h"
#include "import/fitwriter.h"

namespace zk::importer {
namespace {

using namespace fixture;

constexpr std::uint32_t T = 1052987400;  // 2023-05-14 08:30:00 UTC as a FIT time
constexpr std::uint8_t tFloat32 = 0x88, tString = 0x07;

// An altitude as FIT stores it: fifths of a metre from -500 m.
constexpr std::uint64_t alt(double metres) { return static_cast<std::uint64_t>((metres + 500) * 5); }

// Every value as want has it, absent where want has none.
void expectMeasured(const Measured& got, const Measured& want) {
  auto same = [](const char* what, const std::optional<double>& g, const std::optional<double>& w) {
    EXPECT_EQ(g.has_value(), w.has_value()) << what;
    if (g && w) {
      EXPECT_NEAR(*g, *w, 1e-9) << what;
    }
  };
  same("elapsed", got.elapsed, want.elapsed);
  same("moving", got.moving, want.moving);
  same("ascent", got.ascent, want.ascent);
  same("descent", got.descent, want.descent);
  same("highest", got.highest, want.highest);
  same("hrAvg", got.hrAvg, want.hrAvg);
  same("hrMax", got.hrMax, want.hrMax);
  same("powerAvg", got.powerAvg, want.powerAvg);
  same("powerMax", got.powerMax, want.powerMax);
  same("maxSpeed", got.maxSpeed, want.maxSpeed);
}

const std::vector<Field> plainSession = {{253, 4, tUint32}, {2, 4, tUint32}, {5, 1, tEnum},
                                         {7, 4, tUint32},   {8, 4, tUint32}, {9, 4, tUint32}};

FitWriter fileId(std::uint64_t type = 4) {
  FitWriter w;
  w.define(0, 0, {{0, 1, tEnum}, {4, 4, tUint32}}).data(0, {type, T - 60});
  return w;
}

TEST(FitDetails, TheSessionsOwnTotals) {
  FitWriter w = fileId();
  std::vector<Field> fields = plainSession;
  fields.insert(fields.end(), {{22, 2, tUint16},
                               {23, 2, tUint16},
                               {16, 1, tUint8},
                               {17, 1, tUint8},
                               {20, 2, tUint16},
                               {21, 2, tUint16},
                               {125, 4, tUint32},
                               {128, 4, tUint32}});
  // 3900 s elapsed, 3600 s on the timer, 30 km; 450 m up, 440 m down;
  // heart rate 142 / 178, power 185 / 612 W, 15.25 m/s at most, 876 m high.
  w.define(1, 18, fields)
      .data(1, {T + 3900, T, 2, 3900000, 3600000, 3000000, 450, 440, 142, 178, 185, 612, 15250, alt(876)});
  const Decoded d = decodeFit(fitFile(w.records()));
  ASSERT_TRUE(d.ok()) << d.error;
  expectMeasured(d.activities.at(0).measured, {.elapsed = 3900,
                                               .moving = 3600,
                                               .ascent = 450,
                                               .descent = 440,
                                               .highest = 876,
                                               .hrAvg = 142,
                                               .hrMax = 178,
                                               .powerAvg = 185,
                                               .powerMax = 612,
                                               .maxSpeed = 15.25});
}

// Records every 10 s: the device's distance 0, 100, 100, 250 m; altitude
// 100, 106, 101, 110 m; heart rate 0, 120, 130, 140; power 0, 200, 300 W
// and none.
void writeRecords(FitWriter& w, std::uint32_t from) {
  w.define(2, 20, {{253, 4, tUint32}, {5, 4, tUint32}, {78, 4, tUint32}, {3, 1, tUint8}, {7, 2, tUint16}});
  w.data(2, {from, 0, alt(100), 0, 0}).data(2, {from + 10, 10000, alt(106), 120, 200});
  w.data(2, {from + 20, 10000, alt(101), 130, 300}).data(2, {from + 30, 25000, alt(110), 140, none16});
}

// What those records give, the moving time as the session or the records
// tell it.
Measured fromRecords(double moving) {
  return {.elapsed = 30,
          .moving = moving,
          .ascent = 15,
          .descent = 5,
          .highest = 110,
          .hrAvg = 130,
          .hrMax = 140,
          .powerAvg = 500.0 / 3,
          .powerMax = 300,
          .maxSpeed = std::nullopt};
}

TEST(FitDetails, WhatTheSessionLacksFromItsRecords) {
  FitWriter w = fileId();
  writeRecords(w, T);
  w.define(1, 18, plainSession).data(1, {T + 30, T, 2, 30000, 30000, 25000});
  const Decoded d = decodeFit(fitFile(w.records()));
  ASSERT_TRUE(d.ok()) << d.error;
  // The session's times stand; up 6 and 9 m, down 5 m (a 5 m hysteresis);
  // no maximum speed but the device's own.
  expectMeasured(d.activities.at(0).measured, fromRecords(30));
}

TEST(FitDetails, RecordsOfOtherTypesAndTheMovingTimeGiveTheSame) {
  // The heart rate in two bytes instead of one. With a timer time, as
  // before; without one the records' distances tell the moving time: 100 m
  // in the first 10 s, none in the next, 150 m in the last (20 s of 30).
  for (const bool timer : {true, false}) {
    SCOPED_TRACE(timer);
    FitWriter w = fileId();
    w.define(2, 20, {{253, 4, tUint32}, {5, 4, tUint32}, {78, 4, tUint32}, {3, 2, tUint16}, {7, 2, tUint16}});
    w.data(2, {T, 0, alt(100), 0, 0}).data(2, {T + 10, 10000, alt(106), 120, 200});
    w.data(2, {T + 20, 10000, alt(101), 130, 300}).data(2, {T + 30, 25000, alt(110), 140, none16});
    w.define(1, 18, {{253, 4, tUint32}, {2, 4, tUint32}, {5, 1, tEnum}, {9, 4, tUint32}, {8, 4, tUint32}});
    w.data(1, {T + 30, T, 2, 25000, timer ? 30000 : none32});
    const Decoded d = decodeFit(fitFile(w.records()));
    ASSERT_TRUE(d.ok()) << d.error;
    expectMeasured(d.activities.at(0).measured, fromRecords(timer ? 30 : 20));
  }
}

TEST(FitDetails, APairTheSessionHasHalfOfStaysTheDevices) {
  // The session's average power, no maximum: the records are not asked.
  FitWriter w = fileId();
  writeRecords(w, T);
  std::vector<Field> fields = plainSession;
  fields.insert(fields.end(), {{20, 2, tUint16}, {16, 1, tUint8}, {17, 1, tUint8}, {22, 2, tUint16}});
  w.define(1, 18, fields).data(1, {T + 30, T, 2, 30000, 30000, 25000, 190, 135, 150, 12});
  const Decoded d = decodeFit(fitFile(w.records()));
  ASSERT_TRUE(d.ok()) << d.error;
  const Measured& m = d.activities.at(0).measured;
  EXPECT_EQ(m.powerAvg, 190);
  EXPECT_FALSE(m.powerMax);
  EXPECT_EQ(m.ascent, 12);
  EXPECT_FALSE(m.descent);
}

TEST(FitDetails, EachSessionItsOwnRecords) {
  FitWriter w = fileId();
  w.define(2, 20, {{253, 4, tUint32}, {78, 4, tUint32}});
  // Up 10 m in the first session, a record between the two (the
  // transition), down 20 m in the second.
  for (auto [t, metres] : {std::pair{T, 100.0}, {T + 50, 110.0}, {T + 150, 300.0}, {T + 200, 200.0}, {T + 250, 180.0}})
    w.data(2, {t, alt(metres)});
  w.define(1, 18, plainSession).data(1, {T + 100, T, 2, 100000, 100000, 1000});
  w.data(1, {T + 300, T + 200, 2, 100000, 100000, 1000});
  const Decoded d = decodeFit(fitFile(w.records()));
  ASSERT_EQ(d.activities.size(), 2u);
  EXPECT_EQ(d.activities[0].measured.ascent, 10);
  EXPECT_EQ(d.activities[0].measured.descent, 0);
  EXPECT_EQ(d.activities[1].measured.ascent, 0);
  EXPECT_EQ(d.activities[1].measured.descent, 20);
}

TEST(FitDetails, ADetailOfAnotherTypeIsLeftOutNotTheRide) {
  FitWriter w = fileId();
  std::vector<Field> fields = plainSession;
  fields.push_back({16, 4, tFloat32});  // the average heart rate as a float
  w.define(1, 18, fields).data(1, {T + 3600, T, 2, 3600000, 3600000, 3000000, 0x430C0000});
  const Decoded d = decodeFit(fitFile(w.records()));
  ASSERT_TRUE(d.ok()) << d.error;
  EXPECT_EQ(d.activities.at(0).distance, 30000);
  EXPECT_FALSE(d.activities[0].measured.hrAvg);
}

// A course as route planners write it: its name, a lap of 43.21 km with
// 512 m up and 498 m down, and the points with their altitudes.
std::string fitCourse() {
  FitWriter w = fileId(6);
  w.define(3, 31, {{5, 16, tString}});
  w.raw(
      std::string("\x03"
                  "Alb-Runde\0\0\0\0\0\0\0",
                  17));
  w.define(4, 19, {{253, 4, tUint32}, {9, 4, tUint32}, {21, 2, tUint16}, {22, 2, tUint16}});
  w.data(4, {T + 9000, 4321000, 512, 498});
  writeRecords(w, T);
  return fitFile(w.records());
}

TEST(FitDetails, ACourseIsOnePlannedTour) {
  const Decoded d = decodeFit(fitCourse(), Purpose::tours);
  ASSERT_TRUE(d.ok()) << d.error;
  ASSERT_EQ(d.activities.size(), 1u);
  const Activity& a = d.activities[0];
  EXPECT_TRUE(a.planned);
  EXPECT_EQ(a.skip, "");
  EXPECT_EQ(a.name, "Alb-Runde");
  EXPECT_DOUBLE_EQ(a.distance, 43210);
  // The lap's climbing; the highest point from the records.
  EXPECT_EQ(a.measured.ascent, 512);
  EXPECT_EQ(a.measured.descent, 498);
  EXPECT_EQ(a.measured.highest, 110);
  EXPECT_FALSE(a.measured.moving);  // its times are planned ones
}

// Four points 0.001 degrees (111.195 m) apart along the meridian, 10 s
// each, at 100, 106, 101 and 110 m, with heart rates 120, 130, 140 and
// powers 200, 0, 300 W (two extensions in use); the same as a route in a
// second file below.
const std::string gpxMeasured = R"(<?xml version="1.0" encoding="UTF-8"?>
<gpx version="1.1" xmlns="http://www.topografix.com/GPX/1/1"
     xmlns:tp="http://www.garmin.com/xmlschemas/TrackPointExtension/v1">
  <trk><name>Hinweg</name><trkseg>
    <trkpt lat="0.000" lon="0"><ele>100</ele><time>2024-06-01T10:00:00Z</time></trkpt>
    <trkpt lat="0.001" lon="0"><ele>106</ele><time>2024-06-01T10:00:10Z</time>
      <extensions><power>200</power><tp:TrackPointExtension><tp:hr>120</tp:hr></tp:TrackPointExtension></extensions>
    </trkpt>
    <trkpt lat="0.002" lon="0"><ele>101</ele><time>2024-06-01T10:00:20Z</time>
      <extensions><power>0</power><tp:TrackPointExtension><tp:hr>130</tp:hr></tp:TrackPointExtension></extensions>
    </trkpt>
    <trkpt lat="0.003" lon="0"><ele>110</ele><time>2024-06-01T10:00:30Z</time>
      <extensions><power>300</power><tp:TrackPointExtension><tp:hr>140</tp:hr></tp:TrackPointExtension></extensions>
    </trkpt>
  </trkseg></trk>
  <trk><trkseg><trkpt lat="1" lon="1"><ele>5</ele></trkpt><trkpt lat="1.01" lon="1"><ele>25</ele></trkpt></trkseg></trk>
  <rte><name>Rückweg geplant</name>
    <rtept lat="0.003" lon="0"><ele>110</ele></rtept><rtept lat="0.000" lon="0"><ele>100</ele></rtept>
  </rte>
</gpx>
)";

TEST(GpxDetails, ClimbingTimesHeartRateAndPowerOfTheTrackPoints) {
  const Decoded d = decodeGpx(gpxMeasured);
  ASSERT_TRUE(d.ok()) << d.error;
  ASSERT_EQ(d.activities.size(), 1u);  // a ride: both tracks, no route
  // Up 6 + 9 m in the first track, 20 m in the second; down 5 m.
  Measured want = fromRecords(30);
  want.ascent = 35;
  expectMeasured(d.activities[0].measured, want);
}

TEST(GpxDetails, ForToursEachTrackAndRouteIsOne) {
  const Decoded d = decodeGpx(gpxMeasured, Purpose::tours);
  ASSERT_TRUE(d.ok()) << d.error;
  ASSERT_EQ(d.activities.size(), 3u);
  const Activity &out = d.activities[0], &untimed = d.activities[1], &back = d.activities[2];
  EXPECT_EQ(out.name, "Hinweg");
  EXPECT_FALSE(out.planned);
  EXPECT_EQ(out.start, 1717236000);
  EXPECT_NEAR(out.distance, 3 * 111.19508, 0.001);
  EXPECT_EQ(out.measured.ascent, 15);
  // Without times it was not ridden on a known day.
  EXPECT_EQ(untimed.name, "");
  EXPECT_TRUE(untimed.planned);
  EXPECT_EQ(untimed.measured.ascent, 20);
  EXPECT_NEAR(untimed.distance, 10 * 111.19508, 0.01);
  EXPECT_EQ(back.name, "Rückweg geplant");
  EXPECT_TRUE(back.planned);
  EXPECT_EQ(back.measured.descent, 10);
  EXPECT_EQ(back.measured.highest, 110);
  EXPECT_EQ(back.skip, "");
}

TEST(GpxDetails, AFileWithoutTracksOrRoutesGivesNoTour) {
  const Decoded d = decodeGpx(R"(<gpx><wpt lat="1" lon="2"/></gpx>)", Purpose::tours);
  ASSERT_EQ(d.activities.size(), 1u);
  EXPECT_EQ(d.activities[0].skip, "nur Wegpunkte (wpt), keine Trackpunkte");
}

// Two laps: 1800 s at heart rate 130 (160 at most) and 180 W, 1200 s at 155
// (175) and 230 W, 14.5 m/s at most; the track points at 100, 106, 101 and
// 110 m over 35 minutes. Heart rate (130 * 1800 + 155 * 1200) / 3000 = 140,
// power (180 * 1800 + 230 * 1200) / 3000 = 200.
const std::string tcxMeasured =
    R"(<TrainingCenterDatabase xmlns:x="http://www.garmin.com/xmlschemas/ActivityExtension/v2">
  <Activities><Activity Sport="Biking"><Id>2024-06-02T07:00:00Z</Id>
    <Lap StartTime="2024-06-02T07:00:00Z"><TotalTimeSeconds>1800</TotalTimeSeconds>
      <DistanceMeters>15000</DistanceMeters><MaximumSpeed>14.5</MaximumSpeed>
      <AverageHeartRateBpm><Value>130</Value></AverageHeartRateBpm>
      <MaximumHeartRateBpm><Value>160</Value></MaximumHeartRateBpm>
      <Track>
        <Trackpoint><Time>2024-06-02T07:00:00Z</Time><AltitudeMeters>100</AltitudeMeters></Trackpoint>
        <Trackpoint><Time>2024-06-02T07:20:00Z</Time><AltitudeMeters>106</AltitudeMeters></Trackpoint>
      </Track>
      <Extensions><x:LX><x:AvgWatts>180</x:AvgWatts></x:LX></Extensions></Lap>
    <Lap StartTime="2024-06-02T07:30:00Z"><TotalTimeSeconds>1200</TotalTimeSeconds>
      <DistanceMeters>12000</DistanceMeters><MaximumSpeed>12</MaximumSpeed>
      <AverageHeartRateBpm><Value>155</Value></AverageHeartRateBpm>
      <MaximumHeartRateBpm><Value>175</Value></MaximumHeartRateBpm>
      <Track>
        <Trackpoint><Time>2024-06-02T07:30:00Z</Time><AltitudeMeters>101</AltitudeMeters></Trackpoint>
        <Trackpoint><Time>2024-06-02T07:35:00Z</Time><AltitudeMeters>110</AltitudeMeters>
          <HeartRateBpm><Value>190</Value></HeartRateBpm></Trackpoint>
      </Track>
      <Extensions><x:LX><x:AvgWatts>230</x:AvgWatts></x:LX></Extensions></Lap>
  </Activity></Activities>
  <Courses><Course><Name>Donau</Name><Lap><DistanceMeters>52000</DistanceMeters></Lap>
    <Track><Trackpoint><AltitudeMeters>300</AltitudeMeters></Trackpoint>
      <Trackpoint><AltitudeMeters>290</AltitudeMeters></Trackpoint></Track></Course></Courses>
</TrainingCenterDatabase>
)";

TEST(TcxDetails, TheLapsTotalsAndTheClimbingOfTheTrackPoints) {
  const Decoded d = decodeTcx(tcxMeasured);
  ASSERT_TRUE(d.ok()) << d.error;
  ASSERT_EQ(d.activities.size(), 1u);  // a ride: the course is none
  const Measured& m = d.activities[0].measured;
  EXPECT_EQ(m.moving, 3000);   // the laps' timer times
  EXPECT_EQ(m.elapsed, 2100);  // first to last track point
  EXPECT_EQ(m.ascent, 15);
  EXPECT_EQ(m.descent, 5);
  EXPECT_EQ(m.hrAvg, 140);
  EXPECT_EQ(m.hrMax, 175);  // the laps' own, not a track point's
  EXPECT_EQ(m.powerAvg, 200);
  EXPECT_FALSE(m.powerMax);
  EXPECT_EQ(m.maxSpeed, 14.5);
}

TEST(TcxDetails, WithoutTrackPointsTheLapsTellTheTimes) {
  // Laps at 07:00 for 1800 s and, after a stop, at 07:40 for 1200 s: 3000 s
  // moving, from 07:00 to the end of the last lap at 08:00.
  const std::string laps = R"(<TrainingCenterDatabase><Activities><Activity Sport="Biking">
    <Lap StartTime="2024-06-02T07:00:00Z"><TotalTimeSeconds>1800</TotalTimeSeconds></Lap>
    <Lap StartTime="2024-06-02T07:40:00Z"><TotalTimeSeconds>1200</TotalTimeSeconds></Lap>
  </Activity></Activities></TrainingCenterDatabase>)";
  const Decoded d = decodeTcx(laps);
  ASSERT_EQ(d.activities.size(), 1u);
  EXPECT_EQ(d.activities[0].measured.moving, 3000);
  EXPECT_EQ(d.activities[0].measured.elapsed, 3600);
  EXPECT_FALSE(d.activities[0].measured.ascent);
}

TEST(TcxDetails, ForToursTheCourseIsAPlannedTour) {
  const Decoded d = decodeTcx(tcxMeasured, Purpose::tours);
  ASSERT_EQ(d.activities.size(), 2u);
  EXPECT_FALSE(d.activities[0].planned);
  const Activity& course = d.activities[1];
  EXPECT_TRUE(course.planned);
  EXPECT_EQ(course.name, "Donau");
  EXPECT_EQ(course.distance, 52000);
  EXPECT_EQ(course.measured.descent, 10);
  EXPECT_EQ(course.measured.highest, 300);
  EXPECT_EQ(course.skip, "");
}

}  // namespace
}  // namespace zk::importer
