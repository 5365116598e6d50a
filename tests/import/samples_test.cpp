// The decoders over activity files that real devices recorded: what they
// give stays byte for byte as it was (a golden file), also for each FIT
// file with single bytes changed, which takes the FIT decoder down its
// other paths on a real device's layout; and the ride details they give
// agree with an independent parser's figures. The files are not part of
// the sources: configure with -DZIRKANO_ACTIVITY_SAMPLES=FOLDER to run this.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "import/activity.h"
#include "import/record.h"
#include "platform/cp437.h"
#include "support/harness.h"

namespace zk::importer {
namespace {

namespace fs = std::filesystem;

std::string number(const std::optional<double>& v) {
  if (!v) return "-";
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.17g", *v);
  return buf;
}

// Every figure of every activity at full precision, and the record the
// import writes for it (dated in UTC).
std::string described(const Decoded& d, const std::string& base) {
  if (!d.ok()) return "  Fehler: " + d.error + "\n";
  std::string out;
  for (const Activity& a : d.activities) {
    out += "  start " + std::to_string(a.start) + (a.localclock ? " local" : "") + ", " +
           (a.sport == Sport::cycling ? "cycling" : "other") + " '" + a.sportname + "', distance " +
           number(a.distance) + ", speed " + number(a.speed) + ", cadence " + number(a.cadence) + ", name '" + a.name +
           "'" + (a.datefromfile ? ", date from file" : "") + (a.skip.empty() ? "" : ", skip: " + a.skip) + "\n";
    if (a.skip.empty()) {
      std::string fields;
      for (const std::string& f : recordFields(a, "Probe", std::nullopt, base)) fields += "|" + cp437::toUtf8(f);
      out += "  record " + fields + "|\n";
    }
  }
  return out;
}

// The file with the byte at `at` inverted and its check sum left out, so
// that the changed bytes are read rather than refused as a whole.
std::string changed(std::string bytes, std::size_t at) {
  bytes[at] = static_cast<char>(~bytes[at]);
  bytes[bytes.size() - 1] = 0;
  bytes[bytes.size() - 2] = 0;
  return bytes;
}

TEST(RealDeviceFiles, DecodeAsBefore) {
  const std::string folder = ZIRKANO_ACTIVITY_SAMPLES;
  if (folder.empty()) GTEST_SKIP() << "no folder of activity files configured (ZIRKANO_ACTIVITY_SAMPLES)";
  std::vector<fs::path> files;
  for (const auto& e : fs::directory_iterator(folder)) files.push_back(e.path());
  std::sort(files.begin(), files.end());
  ASSERT_FALSE(files.empty()) << folder;
  ::setenv("TZ", "UTC", 1);
  ::tzset();
  std::string out;
  for (const fs::path& f : files) {
    const std::string name = f.filename().string();
    out += name + "\n" + described(readActivities(f), baseName(name));
    if (formatOf(name) != Format::fit) continue;
    // Changed bytes from the first data record to the check sum.
    const std::string bytes = test::readFile(f);
    constexpr std::size_t steps = 64;
    const std::size_t first = static_cast<unsigned char>(bytes[0]);
    for (std::size_t i = 0; i < steps; ++i) {
      const std::size_t at = first + (bytes.size() - 2 - first) * i / steps;
      out += name + " byte " + std::to_string(at) + " changed\n" + described(decodeFit(changed(bytes, at)), "x");
    }
  }
  test::expectGolden("import/samples.txt", out);
}

// The figures an independent parser gives for the same files (the session
// values python-fitparse reads from the FIT files, the moving time of the
// GPX track as gpxpy computes it), as the samples' README lists them; the
// details must agree within 1 %. Absent: the file has none.
struct Independent {
  const char* file;
  std::optional<double> moving, elapsed, ascent, descent, hrAvg, hrMax, powerAvg, powerMax, maxSpeedKmh;
};
const Independent independent[] = {
    {"sample-activity.fit", 10699.36, 11741.57, 299, 287, 166, 191, std::nullopt, std::nullopt, 53.39},
    {"garmin-fenix-5-bike.fit", 60.363, 60.363, 0, 4, 101, 114, std::nullopt, std::nullopt, 31.14},
    {"sample-activity-indoor-trainer.fit", 2261.85, 2261.85, 4, 0, 148, 176, 201, 331, std::nullopt},
    {"around-visnjan-with-car.gpx", 308, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
     std::nullopt, std::nullopt, std::nullopt},
};

void expectWithinOnePercent(const std::optional<double>& got, const std::optional<double>& want, const char* what) {
  if (!want) return;
  ASSERT_TRUE(got) << what;
  EXPECT_NEAR(*got, *want, std::max(0.01 * std::fabs(*want), 1e-9)) << what;
}

TEST(RealDeviceFiles, DetailsAgreeWithAnIndependentParser) {
  const std::string folder = ZIRKANO_ACTIVITY_SAMPLES;
  if (folder.empty()) GTEST_SKIP() << "no folder of activity files configured (ZIRKANO_ACTIVITY_SAMPLES)";
  for (const Independent& f : independent) {
    SCOPED_TRACE(f.file);
    const Decoded d = readActivities(fs::path(folder) / f.file);
    ASSERT_TRUE(d.ok()) << d.error;
    ASSERT_EQ(d.activities.size(), 1u);
    const Measured& m = d.activities[0].measured;
    expectWithinOnePercent(m.moving, f.moving, "moving time");
    expectWithinOnePercent(m.elapsed, f.elapsed, "elapsed time");
    expectWithinOnePercent(m.ascent, f.ascent, "ascent");
    expectWithinOnePercent(m.descent, f.descent, "descent");
    expectWithinOnePercent(m.hrAvg, f.hrAvg, "average heart rate");
    expectWithinOnePercent(m.hrMax, f.hrMax, "maximum heart rate");
    expectWithinOnePercent(m.powerAvg, f.powerAvg, "average power");
    expectWithinOnePercent(m.powerMax, f.powerMax, "maximum power");
    expectWithinOnePercent(m.maxSpeed ? std::optional(*m.maxSpeed * 3.6) : std::nullopt, f.maxSpeedKmh, "max speed");
    // What the device did not record stays empty.
    EXPECT_EQ(m.powerAvg.has_value(), f.powerAvg.has_value());
    EXPECT_EQ(m.maxSpeed.has_value(), f.maxSpeedKmh.has_value());
  }
}

}  // namespace
}  // namespace zk::importer
