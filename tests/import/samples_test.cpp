// The decoders over activity files that real devices recorded: what they
// give stays byte for byte as it was (a golden file), also for each FIT
// file with single bytes changed, which takes the FIT decoder down its
// other paths on a real device's layout. The files are not part of the
// sources: configure with -DZIRKANO_ACTIVITY_SAMPLES=FOLDER to run this.
#include <gtest/gtest.h>

#include <algorithm>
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

}  // namespace
}  // namespace zk::importer
