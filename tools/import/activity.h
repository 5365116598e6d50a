// Rides as bike computers, watches and phone apps record them (FIT, GPX, TCX,
// each also gzip-compressed), reduced to what a training record holds.
// Nothing here touches the screen; every refusal is a value with a German
// reason, never an exception.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zk::importer {

enum class Sport { cycling, other };

// What a device measured of an activity beyond the training record: its
// own totals where the file has them, else what its samples give; absent
// where the file has nothing to give it.
struct Measured {
  std::optional<double> elapsed, moving;           // seconds
  std::optional<double> ascent, descent, highest;  // metres
  std::optional<double> hrAvg, hrMax;              // beats per minute
  std::optional<double> powerAvg, powerMax;        // watts
  std::optional<double> maxSpeed;                  // metres per second
};

// What a file is read for: rides for a training file (all tracks of a GPX
// file are one ride, routes and courses none), or tours for a tour file
// (each track, route, course or activity one tour).
enum class Purpose { rides, tours };

// One activity of a file (a multisport FIT file holds one per session).
struct Activity {
  std::int64_t start = 0;   // seconds since 1970-01-01, UTC (or local, see localclock)
  bool localclock = false;  // start is the device's local time of day, not UTC
  Sport sport = Sport::cycling;
  std::string sportname;          // as the file says it (UTF-8), for messages; empty when it says none
  double distance = 0;            // metres
  std::optional<double> speed;    // average speed in m/s; absent when the file has no distance or no time
  std::optional<double> cadence;  // average cadence, crank revolutions per minute
  std::string name;               // UTF-8; empty when the file names none
  bool datefromfile = false;      // GPX without point times: date from the file's own time, speed unknown
  std::string skip;               // German: why this is no ride to import (no clock time, no laps, ...)
  Measured measured;
  bool planned = false;  // a route or course: its times, if any, are no ride's
};

// What a file gave: its activities, or the reason it was refused. A file
// that is sound but holds no ride (a route, waypoints only) gives one
// activity whose skip reason says so.
struct Decoded {
  std::vector<Activity> activities;
  std::string error;  // German, UTF-8; empty when the file was read
  bool ok() const { return error.empty(); }
};

// A sound file without a ride in it.
Decoded noRide(std::string reason);

enum class Format { unknown, fit, gpx, tcx };

// A FIT file is read whole: neither packed nor unpacked may it grow beyond
// this. GPX and TCX are read piece by piece and may have any size.
constexpr std::size_t maxFileSize = std::size_t{512} << 20;

class Input;
class InputBuffer;

// The format an activity file's name announces (*.fit, *.gpx, *.tcx, also
// with .gz, any case); unknown for every other name.
Format formatOf(std::string_view filename);

// The decoders, each for the bytes of one unpacked file.
Decoded decodeFit(std::string_view bytes, Purpose purpose = Purpose::rides);
Decoded decodeGpx(std::string_view bytes, Purpose purpose = Purpose::rides);
Decoded decodeTcx(std::string_view bytes, Purpose purpose = Purpose::rides);

// Unpacks gzip data when the bytes are such and decodes them. The format is
// taken from the contents (FIT signature, XML root element); the hint from
// the name decides only how a file that is neither is reported.
Decoded decode(std::string_view bytes, Format hint = Format::unknown, Purpose purpose = Purpose::rides);
// buffer holds a FIT file's bytes while they are decoded; handed in for
// every file of a run, it keeps its memory (up to keptBuffer bytes) from one
// file to the next.
Decoded decode(Input& in, Format hint, InputBuffer& buffer, Purpose purpose = Purpose::rides);
constexpr std::size_t keptBuffer = std::size_t{16} << 20;
// Reads and decodes one file.
Decoded readActivities(const std::filesystem::path& path, InputBuffer& buffer, Purpose purpose = Purpose::rides);
Decoded readActivities(const std::filesystem::path& path, Purpose purpose = Purpose::rides);

// Unpacks gzip data (several members follow each other as one stream).
// False with a German reason when the data are damaged or unpack to more
// than limit bytes.
bool gunzip(std::string_view packed, std::size_t limit, std::string& out, std::string& error);

// A time as ISO 8601 writes it ("2020-12-18T06:15:37Z", fractions and
// offsets such as "+02:00" allowed, none meaning UTC), as UTC seconds since
// 1970-01-01; nothing when the text is no such time.
std::optional<double> parseIsoTime(std::string_view text);

// The FIT check sum (CRC-16 with the polynomial 0xA001, starting at crc).
std::uint16_t fitCrc(std::string_view bytes, std::uint16_t crc = 0);
// The same by table look-ups alone, as fitCrc sums where the processor
// cannot multiply without carries.
std::uint16_t fitCrcPortable(std::string_view bytes, std::uint16_t crc = 0);

// The sport filter: cycling always, every other sport only when asked for.
bool imported(const Activity& activity, bool allsports);

// The great-circle distance in metres between two points given in degrees.
double greatCircle(double lat1, double lon1, double lat2, double lon2);

}  // namespace zk::importer
