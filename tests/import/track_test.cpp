// What the samples of a recording give: climbing with its hysteresis,
// moving and elapsed time, heart rate and power, on small hand-made tracks
// whose figures are worked out by hand.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "import/track.h"
#include "support/cases.h"

namespace zk::importer {
namespace {

// An elevation alone.
Sample ele(double e) {
  Sample s;
  s.elevation = e;
  return s;
}

struct ClimbCase {
  const char* name;
  std::vector<std::vector<double>> segments;  // elevations, segment by segment
  std::optional<double> ascent, descent, highest;
};
void PrintTo(const ClimbCase& c, std::ostream* os) { *os << c.name; }

const ClimbCase climbCases[] = {
    // 100 -> 106 is 6 m up (counted at 106); 106 -> 101 is 5 m down
    // (counted at 101); 99 is 2 m below 101, too little; 110 is 9 m above
    // 101; 108 is 2 m below 110. Up 6 + 9 = 15, down 5.
    {"up_down_up", {{100, 102, 104, 106, 103, 101, 99, 110, 108}}, 15, 5, 110},
    // Never 5 m from 200: GPS noise, no climbing.
    {"noise_below_the_hysteresis", {{200, 203, 199, 202, 198, 201}}, 0, 0, 203},
    // A metre at a time from 0 to 12 and back: counted at 5 and 10 going
    // up (the last 2 m are not), at 5 and 0 going down.
    {"steady_climb_and_back",
     {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0}},
     10,
     10,
     12},
    // A new segment starts from its own first elevation: the 40 m between
    // the segments were not ridden.
    {"segments_apart", {{0, 10}, {50, 45}}, 10, 5, 50},
    {"below_sea_level", {{-20, -30, -24}}, 6, 10, -20},
    {"no_elevation", {{}}, std::nullopt, std::nullopt, std::nullopt},
};

class ClimbTable : public ::testing::TestWithParam<ClimbCase> {};

TEST_P(ClimbTable, AscentAndDescentWithFiveMetresOfHysteresis) {
  const ClimbCase& c = GetParam();
  TrackStats t;
  for (const auto& segment : c.segments) {
    t.newSegment();
    for (double e : segment) t.add(ele(e));
  }
  if (c.segments.front().empty()) t.add(Sample{});  // a point without elevation
  EXPECT_EQ(t.ascent(), c.ascent);
  EXPECT_EQ(t.descent(), c.descent);
  EXPECT_EQ(t.highest(), c.highest);
}

INSTANTIATE_TEST_SUITE_P(Track, ClimbTable, ::testing::ValuesIn(climbCases), test::CaseName());

// A point on the meridian at a time: 0.001 degrees of latitude are
// 6371008.8 m * 0.001 * pi / 180 = 111.19508 m.
Sample at(double t, double lat) {
  Sample s;
  s.time = t;
  s.lat = lat;
  s.lon = 0;
  return s;
}
Sample counted(double t, double metres) {
  Sample s;
  s.time = t;
  s.distance = metres;
  return s;
}
Sample speedAt(double t, double metresPerSecond) {
  Sample s;
  s.time = t;
  s.speed = metresPerSecond;
  return s;
}

struct MovingCase {
  const char* name;
  std::vector<Sample> samples;
  double moving;
  std::optional<double> elapsed;
  double distance;
};
void PrintTo(const MovingCase& c, std::ostream* os) { *os << c.name; }

const MovingCase movingCases[] = {
    // 111 m in 10 s (moving); a minute at the same place; 1 mm in 10 s
    // (0.0001 m/s, standing); the rest of 0.001 degrees in 10 s (moving):
    // 20 s of 90, 0.002 degrees.
    {"positions", {at(0, 0), at(10, 0.001), at(70, 0.001), at(80, 0.00100001), at(90, 0.002)}, 20, 90, 2 * 111.19508},
    // The device's distance: 100 m in 20 s, nothing in 20 s, 150 m in 20 s.
    {"device_distance", {counted(0, 0), counted(20, 100), counted(40, 100), counted(60, 250)}, 40, 60, 250},
    // Indoors, no distance at all: the device's speed at the later sample,
    // 0.1 m/s (0.36 km/h, standing) then 5 m/s twice.
    {"device_speed", {speedAt(0, 0), speedAt(10, 0.1), speedAt(20, 5), speedAt(30, 5)}, 20, 30, 0},
    // Two samples of the same second add nothing; times going back neither.
    {"same_time_and_back", {at(0, 0), at(0, 0.001), at(10, 0.002), at(5, 0.003)}, 10, 5, 3 * 111.19508},
    {"one_sample", {at(0, 0)}, 0, std::nullopt, 0},
};

class MovingTable : public ::testing::TestWithParam<MovingCase> {};

TEST_P(MovingTable, TimeAboveOneKilometrePerHour) {
  const MovingCase& c = GetParam();
  TrackStats t;
  for (const Sample& s : c.samples) t.add(s);
  EXPECT_DOUBLE_EQ(t.moving(), c.moving);
  EXPECT_EQ(t.elapsed(), c.elapsed);
  EXPECT_NEAR(t.distance(), c.distance, 0.001);
}

INSTANTIATE_TEST_SUITE_P(Track, MovingTable, ::testing::ValuesIn(movingCases), test::CaseName());

TEST(TrackStats, HeartRateAboveZeroAndEveryPowerValueCount) {
  TrackStats t;
  const std::optional<double> hr[] = {0, 120, 130, std::nullopt, 140};
  const std::optional<double> watts[] = {0, 200, 300, std::nullopt, std::nullopt};
  for (std::size_t i = 0; i < std::size(hr); ++i) {
    Sample s;
    s.heartRate = hr[i].value_or(Sample::none);
    s.power = watts[i].value_or(Sample::none);
    t.add(s);
  }
  EXPECT_EQ(t.heartRateAvg(), 130);  // (120 + 130 + 140) / 3; a 0 is a lost contact
  EXPECT_EQ(t.heartRateMax(), 140);
  EXPECT_DOUBLE_EQ(*t.powerAvg(), 500.0 / 3);  // coasting counts
  EXPECT_EQ(t.powerMax(), 300);
  TrackStats none;
  none.add(Sample{});
  EXPECT_FALSE(none.heartRateAvg());
  EXPECT_FALSE(none.powerMax());
}

}  // namespace
}  // namespace zk::importer
