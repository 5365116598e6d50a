// FIT, the binary format of bike computers and watches. No FIT library is
// packaged for Debian, so this is a small decoder of its own that reads only
// what a training record and its details need: the session messages (one
// per sport of a multisport file), the laps when a file has no session, the
// sport message, the course's name, and the times that tie a device's
// clock to the calendar (the file's creation, the activity's local time, a
// time correlation). Everything else is skipped by its size. Only when a
// session lacks a value that the samples (the record messages) carry are
// the records read, in a second pass.
#include <algorithm>
#include <array>
#include <cmath>
#include <span>
#include <utility>

#include "import/activity.h"
#include "import/track.h"

namespace zk::importer {

namespace {

// FIT times count from 1989-12-31 00:00:00 UTC; a value below 0x10000000
// counts the seconds since the device was switched on instead.
constexpr std::int64_t fitEpoch = 631065600;
constexpr double firstDate = 0x10000000;
constexpr double timeLimit = 4294967295.0;  // a time is an unsigned 32-bit number

// The base types by their number (the low five bits of the base type byte):
// size, signedness, floating point, and the value that means "no value".
struct BaseType {
  std::uint8_t size;
  bool issigned;
  bool isfloat;
  std::uint64_t invalid;
};
constexpr std::uint8_t stringType = 7, byteType = 13;
constexpr std::array<BaseType, 17> baseTypes = {{
    {1, false, false, 0xFF},               // enum
    {1, true, false, 0x7F},                // sint8
    {1, false, false, 0xFF},               // uint8
    {2, true, false, 0x7FFF},              // sint16
    {2, false, false, 0xFFFF},             // uint16
    {4, true, false, 0x7FFFFFFF},          // sint32
    {4, false, false, 0xFFFFFFFF},         // uint32
    {1, false, false, 0x00},               // string
    {4, false, true, 0xFFFFFFFF},          // float32
    {8, false, true, ~std::uint64_t{0}},   // float64
    {1, false, false, 0x00},               // uint8z
    {2, false, false, 0x0000},             // uint16z
    {4, false, false, 0x00000000},         // uint32z
    {1, false, false, 0xFF},               // byte
    {8, true, false, 0x7FFFFFFFFFFFFFFF},  // sint64
    {8, false, false, ~std::uint64_t{0}},  // uint64
    {8, false, false, 0},                  // uint64z
}};

// The values the import reads, each in a slot of its own.
enum Slot : std::uint8_t {
  start,
  sport,
  elapsed,
  timer,
  distance,
  avgspeed,
  enhspeed,
  cadence,
  stamp,
  localstamp,   // the activity's local time
  systemstamp,  // the device's own clock in a time correlation
  filetype,     // what the file holds: 4 an activity, 6 a course
  maxspeed,
  enhmaxspeed,
  hravg,
  hrmax,
  poweravg,
  powermax,
  ascent,
  descent,
  maxalt,
  enhmaxalt,
  // The samples of the record messages.
  lat,
  lon,
  altitude,
  enhaltitude,
  heartrate,
  power,
  recdistance,
  speed,
  enhrecspeed,
  slotcount
};

constexpr std::uint16_t msgFileId = 0, msgSport = 12, msgSession = 18, msgLap = 19, msgRecord = 20, msgCourse = 31,
                        msgActivity = 34, msgCorrelation = 162;
constexpr std::uint8_t fieldTimestamp = 253, fieldCourseName = 5;
constexpr double fileCourse = 6;

// Which field of which message goes into which slot, and the scale and
// offset that turn the stored integer into seconds, metres, metres per
// second or degrees. A strict field of another type than an integer makes
// the file a damaged one; a value of the details in such a field is left
// out, as the record does not depend on it.
struct Wanted {
  std::uint16_t global;
  std::uint8_t field;
  Slot slot;
  double scale;
  double offset = 0;
  bool strict = true;
};
// Altitudes are stored in fifths of a metre from 500 m below sea level,
// positions in 2^31 parts of 180 degrees.
constexpr double altScale = 5, altOffset = 500, semicircles = 2147483648.0 / 180;
constexpr Wanted wantedFields[] = {
    {msgFileId, 4, start, 1},  // time_created
    {msgFileId, 0, filetype, 1, 0, false},
    {msgSport, 0, sport, 1},
    {msgSession, 2, start, 1},
    {msgSession, 5, sport, 1},
    {msgSession, 7, elapsed, 1000},
    {msgSession, 8, timer, 1000},
    {msgSession, 9, distance, 100},
    {msgSession, 14, avgspeed, 1000},
    {msgSession, 124, enhspeed, 1000},
    {msgSession, 18, cadence, 1},
    {msgSession, 253, stamp, 1},
    {msgSession, 15, maxspeed, 1000, 0, false},
    {msgSession, 125, enhmaxspeed, 1000, 0, false},
    {msgSession, 16, hravg, 1, 0, false},
    {msgSession, 17, hrmax, 1, 0, false},
    {msgSession, 20, poweravg, 1, 0, false},
    {msgSession, 21, powermax, 1, 0, false},
    {msgSession, 22, ascent, 1, 0, false},
    {msgSession, 23, descent, 1, 0, false},
    {msgSession, 50, maxalt, altScale, altOffset, false},
    {msgSession, 128, enhmaxalt, altScale, altOffset, false},
    {msgLap, 2, start, 1},
    {msgLap, 25, sport, 1},
    {msgLap, 7, elapsed, 1000},
    {msgLap, 8, timer, 1000},
    {msgLap, 9, distance, 100},
    {msgLap, 13, avgspeed, 1000},
    {msgLap, 110, enhspeed, 1000},
    {msgLap, 17, cadence, 1},
    {msgLap, 253, stamp, 1},
    {msgLap, 14, maxspeed, 1000, 0, false},
    {msgLap, 111, enhmaxspeed, 1000, 0, false},
    {msgLap, 15, hravg, 1, 0, false},
    {msgLap, 16, hrmax, 1, 0, false},
    {msgLap, 19, poweravg, 1, 0, false},
    {msgLap, 20, powermax, 1, 0, false},
    {msgLap, 21, ascent, 1, 0, false},
    {msgLap, 22, descent, 1, 0, false},
    {msgLap, 43, maxalt, altScale, altOffset, false},
    {msgLap, 114, enhmaxalt, altScale, altOffset, false},
    {msgActivity, 253, stamp, 1},
    {msgActivity, 5, localstamp, 1},
    {msgCorrelation, 253, stamp, 1},
    {msgCorrelation, 1, systemstamp, 1},
};
// The second pass: the samples (their times are the messages' own).
constexpr Wanted sampleFields[] = {
    {msgRecord, 0, lat, semicircles, 0, false},
    {msgRecord, 1, lon, semicircles, 0, false},
    {msgRecord, 2, altitude, altScale, altOffset, false},
    {msgRecord, 78, enhaltitude, altScale, altOffset, false},
    {msgRecord, 3, heartrate, 1, 0, false},
    {msgRecord, 7, power, 1, 0, false},
    {msgRecord, 5, recdistance, 100, 0, false},
    {msgRecord, 6, speed, 1000, 0, false},
    {msgRecord, 73, enhrecspeed, 1000, 0, false},
};

using Values = std::array<std::optional<double>, slotcount>;

struct FieldDef {
  std::uint32_t offset;
  std::uint8_t size;
  std::uint8_t base;
  std::uint8_t slot;
  double scale;
  double offset0;  // subtracted after scaling
  double inverse;  // 1 / scale, for the samples
};

struct Definition {
  bool defined = false;
  bool big = false;
  std::uint16_t global = 0;
  std::uint32_t size = 0;        // bytes of one data message
  std::int64_t stampat = -1;     // offset of the timestamp field, when there is one
  std::vector<FieldDef> fields;  // the wanted ones only
  std::int64_t nameat = -1;      // the course's name, a string
  std::uint8_t namesize = 0;
  bool skipped = false;  // nothing of its messages is read: passed over by their size
};

// What the record messages carry, as their definitions say.
enum Carried : unsigned {
  carriesRecords = 1,  // there are record messages, with their times
  carriesPosition = 2,
  carriesDistance = 4,
  carriesSpeed = 8,
  carriesAltitude = 16,
  carriesHr = 32,
  carriesPower = 64
};

// What the messages of a file (or a chain of files) gave.
struct Collected {
  std::vector<Values> sessions, laps;
  std::optional<double> sport;    // from the sport message
  std::optional<double> created;  // from the file id
  std::optional<double> type;     // from the file id
  std::optional<Values> activity, correlation;
  std::string courseName;
  unsigned carried = 0;  // Carried
};

// The device's times of a part as a window of its clock: the samples within
// it are the part's.
struct Window {
  std::optional<double> from, to;
  bool holds(double t) const { return from && to && t >= *from && t <= *to; }
};

// What the second pass adds up of a part's samples when the rider's
// movement is not wanted: the values as the records hold them, as
// integers (seconds, fifths of a metre from -500 m, beats, watts), since a
// ride has tens of thousands of records.
struct RawSamples {
  std::uint32_t first = 0, last = 0;
  std::size_t timed = 0;
  Climb<std::int64_t> climb{static_cast<std::int64_t>(climbHysteresis * altScale)};
  Tally<std::int64_t> hr, power;
};

// The samples of each part: those whose time its window holds (with a
// single part, every sample). motion tells whether the rider's movement is
// wanted, which needs whole samples one after the other (TrackStats); else
// each record is taken for its few values alone (RawSamples).
class SampleRouter {
 public:
  SampleRouter(const std::vector<Window>& windows, bool motion)
      : windows_(windows), stats_(motion ? windows.size() : 0), raw_(motion ? 0 : windows.size()), motion_(motion) {}
  // The part a sample of that time belongs to; -1 for none.
  int partAt(double time) const {
    if (windows_.size() == 1) return 0;
    for (std::size_t i = 0; i < windows_.size(); ++i) {
      if (windows_[i].holds(time)) return static_cast<int>(i);
    }
    return -1;
  }
  bool motion() const { return motion_; }
  std::vector<TrackStats>& stats() { return stats_; }
  std::vector<RawSamples>& raw() { return raw_; }

 private:
  const std::vector<Window>& windows_;
  std::vector<TrackStats> stats_;
  std::vector<RawSamples> raw_;
  bool motion_;
};

// What a pass reads: its fields, and where the samples go (the second
// pass, over a file whose check sums the first pass has checked).
struct Pass {
  std::span<const Wanted> wanted;
  SampleRouter* samples = nullptr;
};

const char* const errEmpty = "leere Datei";
const char* const errHeader = "kein gültiger FIT-Dateikopf";
const char* const errHeaderCrc = "Prüfsumme des FIT-Dateikopfs falsch";
const char* const errCrc = "Prüfsumme der FIT-Datei falsch";
const char* const errTruncated = "FIT-Datei unvollständig (abgeschnitten)";
const char* const errCorrupt = "FIT-Datei beschädigt";
const char* const errUndefined = "FIT-Datei beschädigt: Daten ohne Definition";
const char* const errFieldDef = "FIT-Datei beschädigt: ungültige Felddefinition";
const char* const errNoSession = "keine Sitzung (session) in der FIT-Datei";
const char* const errNoTime = "keine Zeitangabe";
const char* const errBadTime = "keine gültige Zeitangabe";
const char* const errPowerOn = "kein Datum: die Uhr des Geräts zählt nur seit dem Einschalten";

const Wanted* wantedOf(std::span<const Wanted> wanted, std::uint16_t global, std::uint8_t field) {
  for (const auto& w : wanted) {
    if (w.global == global && w.field == field) return &w;
  }
  return nullptr;
}

// What a field of a record message carries.
unsigned carriedBy(std::uint8_t field) {
  switch (field) {
    case 0:
    case 1: return carriesPosition;
    case 5: return carriesDistance;
    case 6:
    case 73: return carriesSpeed;
    case 2:
    case 78: return carriesAltitude;
    case 3: return carriesHr;
    case 7: return carriesPower;
    default: return carriesRecords;
  }
}

std::uint64_t rawValue(const unsigned char* p, int size, bool big) {
  std::uint64_t raw = 0;
  for (int i = 0; i < size; ++i) {
    int shift = 8 * (big ? size - 1 - i : i);
    raw |= std::uint64_t{p[i]} << shift;
  }
  return raw;
}

// Every field the import reads is an integer: a float, a string or a byte
// array in its place is a malformed definition, not a value to convert.
bool integerType(std::uint8_t base) {
  return base < baseTypes.size() && !baseTypes[base].isfloat && base != stringType && base != byteType;
}

// The first value of an integer field; nothing when it holds the invalid
// value.
std::optional<double> fieldValue(const unsigned char* p, const FieldDef& f, bool big) {
  const BaseType& t = baseTypes[f.base];
  const std::uint64_t raw = rawValue(p, t.size, big);
  if (raw == t.invalid) return std::nullopt;
  double v = static_cast<double>(raw);
  if (t.issigned && t.size < 8) {
    const int bits = 8 * t.size;
    if (raw >> (bits - 1)) v -= static_cast<double>(std::uint64_t{1} << bits);
  } else if (t.issigned) {
    v = static_cast<double>(static_cast<std::int64_t>(raw));
  }
  return v / f.scale - f.offset0;
}

// Of a record's altitude and speed only the enhanced field, where there is
// one: a device writes both alike, and a value counts once.
void preferEnhanced(std::vector<FieldDef>& fields) {
  auto has = [&fields](Slot slot) {
    return std::any_of(fields.begin(), fields.end(), [slot](const FieldDef& f) { return f.slot == slot; });
  };
  const bool altitudes = has(enhaltitude), speeds = has(enhrecspeed);
  std::erase_if(fields,
                [&](const FieldDef& f) { return (altitudes && f.slot == altitude) || (speeds && f.slot == speed); });
}

// The first value of a sample's field as the integer stored; nothing when
// it holds the invalid value.
std::optional<std::int64_t> integerValue(const unsigned char* p, const FieldDef& f, bool big) {
  const BaseType& t = baseTypes[f.base];
  std::uint32_t raw = 0;
  switch (t.size) {
    case 1: raw = p[0]; break;
    case 2: raw = big ? std::uint32_t{p[0]} << 8 | p[1] : std::uint32_t{p[1]} << 8 | p[0]; break;
    case 4:
      raw = big ? std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3]
                : std::uint32_t{p[3]} << 24 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[1]} << 8 | p[0];
      break;
    default: return std::nullopt;
  }
  if (raw == t.invalid) return std::nullopt;
  std::int64_t v = raw;
  if (t.issigned && raw >> (8 * t.size - 1)) v -= std::int64_t{1} << (8 * t.size);
  return v;
}

// The first value of a sample's field in its unit; none when it holds the
// invalid value (the last bit of a sample's value does not matter, that of
// a session's does: fieldValue divides).
double sampleValue(const unsigned char* p, const FieldDef& f, bool big) {
  const std::optional<std::int64_t> v = integerValue(p, f, big);
  return v ? static_cast<double>(*v) * f.inverse - f.offset0 : Sample::none;
}

// Where a record message holds the values the second pass adds up when
// the movement is not wanted, each in the type the profile gives it, so
// that they are read directly (a ride has tens of thousands of records);
// not direct when a field has another type.
struct Probes {
  bool direct = false;
  std::int32_t altitude = -1, heartRate = -1, power = -1;  // offsets; -1: not read
  bool wideAltitude = false;                               // the enhanced altitude, four bytes
};
constexpr std::uint8_t baseUint8 = 2, baseUint16 = 4, baseUint32 = 6;

Probes probesOf(const std::vector<FieldDef>& fields) {
  Probes p;
  p.direct = true;
  for (const FieldDef& f : fields) {
    const auto at = static_cast<std::int32_t>(f.offset);
    if (f.slot == altitude && f.base == baseUint16) {
      p.altitude = at;
    } else if (f.slot == enhaltitude && f.base == baseUint32) {
      p.altitude = at;
      p.wideAltitude = true;
    } else if (f.slot == heartrate && f.base == baseUint8) {
      p.heartRate = at;
    } else if (f.slot == power && f.base == baseUint16) {
      p.power = at;
    } else {
      return {};
    }
  }
  return p;
}

std::uint32_t read16(const unsigned char* p, bool big) {
  return big ? std::uint32_t{p[0]} << 8 | p[1] : std::uint32_t{p[1]} << 8 | p[0];
}
std::uint32_t read32(const unsigned char* p, bool big) {
  return big ? std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3]
             : std::uint32_t{p[3]} << 24 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[1]} << 8 | p[0];
}

// The data records of one FIT file of a chain.
class Records {
 public:
  Records(std::string_view data, Collected& out, const Pass& pass)
      : p_(uc(data.data())), end_(p_ + data.size()), out_(out), pass_(pass) {}

  // Empty when every record was read, the reason otherwise.
  const char* read() {
    for (passOver(); p_ < end_; passOver()) {
      std::uint8_t h = *p_++;
      const char* err = nullptr;
      if (h & 0x80) {
        err = message(static_cast<std::uint8_t>((h >> 5) & 0x03), h & 0x1F);
      } else if (h & 0x40) {
        err = definition(h & 0x0F, (h & 0x20) != 0);
      } else {
        err = message(h & 0x0F, -1);
      }
      if (err) return err;
    }
    return nullptr;
  }

 private:
  static const unsigned char* uc(const char* s) { return reinterpret_cast<const unsigned char*>(s); }
  std::size_t left() const { return static_cast<std::size_t>(end_ - p_); }

  void noteStamp(const Definition& def) {
    if (def.stampat < 0) return;
    std::uint64_t t = rawValue(p_ + def.stampat, 4, def.big);
    if (t != 0xFFFFFFFF) laststamp_ = static_cast<std::uint32_t>(t);
  }
  void passOver();
  const char* definition(int local, bool devfields);
  const char* fieldDefinition(Definition& def, std::uint8_t num, std::uint8_t size, std::uint8_t base,
                              std::uint32_t offset);
  const char* message(int local, int timeoffset);
  Sample sampleOf(const Definition& def, const unsigned char* at, double time) const;
  void sample(const Definition& def, const unsigned char* at, double time);
  void addRaw(const Probes& probes, const unsigned char* at, bool big, bool timed, std::uint32_t time);
  void keep(const Definition& def, const Values& v);
  void keepName(const Definition& def);

  const unsigned char* p_;
  const unsigned char* end_;
  Collected& out_;
  const Pass& pass_;
  std::array<Definition, 16> defs_{};
  // What passOver needs of a definition whose messages are skipped: the
  // bytes of a message with its header (0 for the others), where its
  // timestamp is and in which byte order.
  struct Skip {
    std::uint32_t step = 0;
    std::int32_t stampat = -1;
    bool big = false;
    bool sample = false;  // a record message of the second pass: its sample is taken on the way
    Probes probes;        // where its values stand, when they can be read directly
  };
  std::array<Skip, 16> skip_{};
  std::uint32_t laststamp_ = 0;
};

// Most of a file: data messages with a normal header that nothing is read
// from, one after the other. Passes over them, noting only their timestamps
// for a compressed one; stops before any other record. Where a message's
// size depends on its header, each waits for the one before it to be read;
// within a run of messages of one type (a device writes its records one
// after the other) the size is known and the processor runs ahead.
void Records::passOver() {
  const unsigned char* p = p_;
  std::uint32_t last = laststamp_;
  while (p < end_ && *p < 0x40) {
    const std::uint8_t header = *p;
    const Skip s = skip_[header & 0x0F];
    if (s.step == 0) break;
    do {
      if (static_cast<std::size_t>(end_ - p) < s.step) {
        p_ = p;
        laststamp_ = last;
        return;
      }
      if (s.stampat >= 0) {
        const unsigned char* t = p + 1 + s.stampat;
        const std::uint32_t stamp =
            s.big ? std::uint32_t{t[0]} << 24 | std::uint32_t{t[1]} << 16 | std::uint32_t{t[2]} << 8 | t[3]
                  : std::uint32_t{t[3]} << 24 | std::uint32_t{t[2]} << 16 | std::uint32_t{t[1]} << 8 | t[0];
        if (stamp != 0xFFFFFFFF) last = stamp;
      }
      if (s.probes.direct) {
        addRaw(s.probes, p + 1, s.big, s.stampat >= 0, last);
      } else if (s.sample) {
        sample(defs_[header & 0x0F], p + 1, s.stampat >= 0 ? last : Sample::none);
      }
      p += s.step;
    } while (p < end_ && *p == header);
  }
  p_ = p;
  laststamp_ = last;
}

const char* Records::definition(int local, bool devfields) {
  if (left() < 5) return errCorrupt;
  Definition def;
  def.defined = true;
  if (p_[1] > 1) return errCorrupt;  // architecture: 0 little, 1 big endian
  def.big = p_[1] == 1;
  def.global = static_cast<std::uint16_t>(def.big ? (p_[2] << 8) | p_[3] : (p_[3] << 8) | p_[2]);
  std::size_t count = p_[4];
  p_ += 5;
  if (left() < 3 * count) return errCorrupt;
  std::uint32_t offset = 0;
  for (std::size_t i = 0; i < count; ++i, p_ += 3) {
    if (const char* err = fieldDefinition(def, p_[0], p_[1], p_[2] & 0x1F, offset)) return err;
    offset += p_[1];
  }
  if (devfields) {  // developer fields: only their sizes matter here
    if (left() < 1) return errCorrupt;
    std::size_t devcount = *p_++;
    if (left() < 3 * devcount) return errCorrupt;
    for (std::size_t i = 0; i < devcount; ++i, p_ += 3) offset += p_[1];
  }
  def.size = offset;
  if (pass_.samples) preferEnhanced(def.fields);
  def.skipped = pass_.samples
                    ? def.global != msgRecord
                    : def.fields.empty() && def.nameat < 0 && def.global != msgSession && def.global != msgLap;
  const bool sample = pass_.samples && def.global == msgRecord;
  const Probes probes = sample && !pass_.samples->motion() ? probesOf(def.fields) : Probes{};
  skip_[static_cast<std::size_t>(local)] =
      def.skipped || sample ? Skip{def.size + 1, static_cast<std::int32_t>(def.stampat), def.big, sample, probes}
                            : Skip{};
  defs_[static_cast<std::size_t>(local)] = std::move(def);
  return nullptr;
}

const char* Records::fieldDefinition(Definition& def, std::uint8_t num, std::uint8_t size, std::uint8_t base,
                                     std::uint32_t offset) {
  if (const Wanted* w = wantedOf(pass_.wanted, def.global, num)) {
    // A field the import reads must be an integer and fit its base type.
    const bool sound = integerType(base) && size != 0 && size % baseTypes[base].size == 0;
    if (!sound && w->strict) return errFieldDef;
    if (sound) def.fields.push_back({offset, size, base, w->slot, w->scale, w->offset, 1 / w->scale});
  }
  if (num == fieldTimestamp && size == 4 && base == 6) def.stampat = offset;
  if (def.global == msgRecord) out_.carried |= carriesRecords | carriedBy(num);
  if (def.global == msgCourse && num == fieldCourseName && base == stringType && size > 0) {
    def.nameat = offset;
    def.namesize = size;
  }
  return nullptr;
}

// A data message; timeoffset is the five-bit offset of a compressed
// timestamp header, -1 for a normal header.
const char* Records::message(int local, int timeoffset) {
  const Definition& def = defs_[static_cast<std::size_t>(local)];
  if (!def.defined) return errUndefined;
  if (left() < def.size) return errCorrupt;
  noteStamp(def);
  if (timeoffset >= 0) {
    // The offset replaces the low five bits of the last full timestamp and
    // rolls over into the next 32 seconds when it is smaller than them.
    std::uint32_t t = (laststamp_ & ~std::uint32_t{0x1F}) + static_cast<std::uint32_t>(timeoffset);
    if (static_cast<std::uint32_t>(timeoffset) < (laststamp_ & 0x1F)) t += 0x20;
    laststamp_ = t;
  }
  if (def.skipped) {
    p_ += def.size;  // the bulk of a file: records the import does not read
    return nullptr;
  }
  if (pass_.samples) {
    const bool timed = timeoffset >= 0 || def.stampat >= 0;
    sample(def, p_, timed ? laststamp_ : Sample::none);
    p_ += def.size;
    return nullptr;
  }
  Values v{};
  if (timeoffset >= 0) v[stamp] = laststamp_;
  for (const FieldDef& f : def.fields) {
    if (auto value = fieldValue(p_ + f.offset, f, def.big)) v[f.slot] = value;
  }
  keep(def, v);
  if (def.nameat >= 0) keepName(def);
  p_ += def.size;
  return nullptr;
}

// A record message's values for the part it belongs to: as a whole sample
// when the movement is wanted, else each value on its own (a ride has tens
// of thousands of records).
void Records::sample(const Definition& def, const unsigned char* at, double time) {
  const int part = pass_.samples->partAt(time);
  if (part < 0) return;
  if (pass_.samples->motion()) {
    pass_.samples->stats()[static_cast<std::size_t>(part)].add(sampleOf(def, at, time));
    return;
  }
  RawSamples& r = pass_.samples->raw()[static_cast<std::size_t>(part)];
  if (known(time)) {
    if (r.timed++ == 0) r.first = laststamp_;
    r.last = laststamp_;
  }
  for (const FieldDef& f : def.fields) {
    const std::optional<std::int64_t> v = integerValue(at + f.offset, f, def.big);
    if (!v) continue;
    switch (f.slot) {
      case altitude:
      case enhaltitude: r.climb.add(*v); break;
      case heartrate:
        if (*v > 0) r.hr.add(*v);
        break;
      case power:
        if (*v >= 0) r.power.add(*v);
        break;
      default: break;
    }
  }
}

void Records::addRaw(const Probes& probes, const unsigned char* at, bool big, bool timed, std::uint32_t time) {
  const int part = pass_.samples->partAt(timed ? time : Sample::none);
  if (part < 0) return;
  RawSamples& r = pass_.samples->raw()[static_cast<std::size_t>(part)];
  if (timed) {
    if (r.timed++ == 0) r.first = time;
    r.last = time;
  }
  if (probes.altitude >= 0) {
    const std::uint32_t v = probes.wideAltitude ? read32(at + probes.altitude, big) : read16(at + probes.altitude, big);
    if (v != (probes.wideAltitude ? 0xFFFFFFFF : 0xFFFF)) r.climb.add(v);
  }
  if (probes.heartRate >= 0) {
    const std::uint32_t v = at[probes.heartRate];
    if (v != 0xFF && v > 0) r.hr.add(v);
  }
  if (probes.power >= 0) {
    const std::uint32_t v = read16(at + probes.power, big);
    if (v != 0xFFFF) r.power.add(v);
  }
}

// A record message as a sample: only its few fields, without the slots of
// every value a pass can read.
Sample Records::sampleOf(const Definition& def, const unsigned char* at, double time) const {
  Sample s;
  s.time = time;
  for (const FieldDef& f : def.fields) {
    const double v = sampleValue(at + f.offset, f, def.big);
    switch (f.slot) {
      case lat: s.lat = v; break;
      case lon: s.lon = v; break;
      case recdistance: s.distance = v; break;
      case heartrate: s.heartRate = v; break;
      case power: s.power = v; break;
      case speed:
      case enhrecspeed: s.speed = v; break;
      case altitude:
      case enhaltitude: s.elevation = v; break;
      default: break;
    }
  }
  if (!known(s.lat) || !known(s.lon)) s.lat = s.lon = Sample::none;
  return s;
}

void Records::keepName(const Definition& def) {
  if (!out_.courseName.empty()) return;
  const auto* text = reinterpret_cast<const char*>(p_ + def.nameat);
  const std::string_view name(text, def.namesize);
  out_.courseName = name.substr(0, name.find('\0'));
}

void Records::keep(const Definition& def, const Values& v) {
  switch (def.global) {
    case msgSession: out_.sessions.push_back(v); break;
    case msgLap: out_.laps.push_back(v); break;
    case msgSport:
      if (v[sport]) out_.sport = v[sport];
      break;
    case msgFileId:
      if (v[start] && !out_.created) out_.created = v[start];
      if (v[filetype] && !out_.type) out_.type = v[filetype];
      break;
    case msgActivity:
      if (!out_.activity) out_.activity = v;
      break;
    case msgCorrelation:
      if (!out_.correlation) out_.correlation = v;
      break;
    default: break;
  }
}

std::uint16_t le16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

// Checks and reads one FIT file of a chain starting at pos; pos moves
// behind it. Empty when it was read, the reason otherwise.
const char* readFile(std::string_view bytes, std::size_t& pos, Collected& out, const Pass& pass) {
  auto b = reinterpret_cast<const unsigned char*>(bytes.data()) + pos;
  std::size_t left = bytes.size() - pos;
  std::size_t hsize = b[0];
  if (hsize < 12) return errHeader;
  if (left < 12) return errTruncated;
  if (bytes.substr(pos + 8, 4) != ".FIT") return errHeader;
  if (left < hsize) return errTruncated;
  const bool verify = !pass.samples;  // the first pass checked the sums
  if (hsize >= 14 && verify) {
    std::uint16_t stored = le16(b + 12);
    if (stored != 0 && stored != fitCrc(bytes.substr(pos, 12))) return errHeaderCrc;
  }
  std::size_t datasize = static_cast<std::size_t>(b[4]) | (static_cast<std::size_t>(b[5]) << 8) |
                         (static_cast<std::size_t>(b[6]) << 16) | (static_cast<std::size_t>(b[7]) << 24);
  if (left - hsize < datasize || left - hsize - datasize < 2) return errTruncated;
  // A file CRC of 0 means the writer left it out.
  std::uint16_t stored = le16(b + hsize + datasize);
  if (verify && stored != 0 && stored != fitCrc(bytes.substr(pos, hsize + datasize))) return errCrc;
  Records records(bytes.substr(pos + hsize, datasize), out, pass);
  if (const char* err = records.read()) return err;
  pos += hsize + datasize + 2;
  return nullptr;
}

std::string fitSportName(int n) {
  static constexpr const char* names[] = {"Allgemein", "Laufen",      "Radfahren",   "Wechsel",    "Fitnessgerät",
                                          "Schwimmen", "Basketball",  "Fußball",     "Tennis",     "American Football",
                                          "Training",  "Gehen",       "Skilanglauf", "Ski alpin",  "Snowboard",
                                          "Rudern",    "Bergsteigen", "Wandern",     "Multisport", "Paddeln",
                                          "Fliegen",   "E-Bike"};
  if (n >= 0 && n < static_cast<int>(std::size(names))) return names[n];
  return "Sportart " + std::to_string(n);
}

// A time of the device's clock on the calendar: the time itself when it is
// a date; for a clock that counts from the device's power-on, the first
// time in the file that ties that clock to the calendar (a time
// correlation, the activity's local time), else the creation time of the
// file. Nothing when the file holds none, with the reason in why.
std::optional<double> calendarTime(double t, const Collected& c, bool& localTime, const char*& why) {
  localTime = false;
  if (t >= firstDate) return t;
  if (const auto& k = c.correlation; k && (*k)[stamp] && *(*k)[stamp] >= firstDate && (*k)[systemstamp]) {
    return t + *(*k)[stamp] - *(*k)[systemstamp];
  }
  if (const auto& act = c.activity;
      act && (*act)[localstamp] && *(*act)[localstamp] >= firstDate && (*act)[stamp] && *(*act)[stamp] < firstDate) {
    localTime = true;
    return t + *(*act)[localstamp] - *(*act)[stamp];
  }
  if (c.created && *c.created >= firstDate) return c.created;
  why = errPowerOn;
  return std::nullopt;
}

// The start of a session (or of the laps summed up as one), or the reason
// there is none.
const char* startOf(const Values& v, const Collected& c, Activity& a) {
  std::optional<double> t = v[start];
  if (!t && v[stamp] && v[elapsed]) t = *v[stamp] - *v[elapsed];
  if (!t) t = c.created;
  if (!t) return errNoTime;
  const char* why = nullptr;
  t = calendarTime(*t, c, a.localclock, why);
  if (!t) return why;
  if (!(*t >= 0 && *t <= timeLimit)) return errBadTime;
  a.start = static_cast<std::int64_t>(std::floor(*t)) + fitEpoch;
  return nullptr;
}

// The device's average speed; without it (or when it is 0) distance by
// timer time (by elapsed time without a timer); nothing without either.
std::optional<double> speedOf(const Values& v) {
  for (Slot s : {enhspeed, avgspeed}) {
    if (v[s] && *v[s] > 0) return v[s];
  }
  std::optional<double> time = v[timer] && *v[timer] > 0 ? v[timer] : v[elapsed];
  if (!v[distance] || !time || *time <= 0) return std::nullopt;
  return *v[distance] / *time;
}

// The device's own totals of a session, or of its laps summed up.
Measured measuredOf(const Values& v) {
  Measured m;
  m.elapsed = v[elapsed];
  // Without it, the end (the message's time) less the start.
  if (!m.elapsed && v[stamp] && v[start] && *v[stamp] >= *v[start]) m.elapsed = *v[stamp] - *v[start];
  m.moving = v[timer];
  m.ascent = v[ascent];
  m.descent = v[descent];
  m.highest = v[enhmaxalt] ? v[enhmaxalt] : v[maxalt];
  m.hrAvg = v[hravg];
  m.hrMax = v[hrmax];
  m.powerAvg = v[poweravg];
  m.powerMax = v[powermax];
  m.maxSpeed = v[enhmaxspeed] ? v[enhmaxspeed] : v[maxspeed];
  return m;
}

Activity toActivity(const Values& v, const Collected& c) {
  Activity a;
  if (const char* why = startOf(v, c, a)) a.skip = why;
  std::optional<double> s = v[sport] ? v[sport] : c.sport;
  if (s && (*s < 0 || *s > 254)) s.reset();
  // Only a session that says cycling is a ride.
  a.sport = s && *s == 2 ? Sport::cycling : Sport::other;
  a.sportname = s ? fitSportName(static_cast<int>(*s)) : "ohne Sportart";
  a.distance = v[distance].value_or(0);
  a.speed = speedOf(v);
  a.cadence = v[cadence];
  a.measured = measuredOf(v);
  return a;
}

// The details of laps summed up: climbing and times added, the largest
// values the largest, the averages weighted by the laps' timer times.
void sumLapDetails(const std::vector<Values>& laps, Values& sum) {
  auto add = [&sum](Slot slot, const std::optional<double>& value) {
    if (value) sum[slot] = sum[slot].value_or(0) + *value;
  };
  auto most = [&sum](Slot slot, const std::optional<double>& value) {
    if (value) sum[slot] = std::max(sum[slot].value_or(*value), *value);
  };
  double hrSum = 0, hrTime = 0, powerSum = 0, powerTime = 0;
  for (const Values& lap : laps) {
    add(ascent, lap[ascent]);
    add(descent, lap[descent]);
    for (Slot slot : {maxspeed, enhmaxspeed, hrmax, powermax, maxalt, enhmaxalt}) most(slot, lap[slot]);
    const double time = lap[timer].value_or(0);
    if (lap[hravg] && time > 0) {
      hrSum += *lap[hravg] * time;
      hrTime += time;
    }
    if (lap[poweravg] && time > 0) {
      powerSum += *lap[poweravg] * time;
      powerTime += time;
    }
  }
  if (hrTime > 0) sum[hravg] = hrSum / hrTime;
  if (powerTime > 0) sum[poweravg] = powerSum / powerTime;
}

// Without a session the laps make one activity: their sums, the cadence
// weighted by their timer times, the start and sport of the first.
Values sumLaps(const std::vector<Values>& laps) {
  if (laps.size() == 1) return laps.front();
  Values sum{};
  sum[start] = laps.front()[start];
  if (!sum[start] && laps.front()[stamp] && laps.front()[elapsed])
    sum[start] = *laps.front()[stamp] - *laps.front()[elapsed];
  sum[sport] = laps.front()[sport];
  double cadtime = 0, cadsum = 0, plainsum = 0;
  int cadcount = 0;
  auto add = [&sum](Slot slot, const std::optional<double>& value) {
    if (value) sum[slot] = sum[slot].value_or(0) + *value;
  };
  for (const Values& lap : laps) {
    add(distance, lap[distance]);
    add(timer, lap[timer]);
    add(elapsed, lap[elapsed]);
    if (lap[cadence]) {
      cadtime += lap[timer].value_or(0);
      cadsum += *lap[cadence] * lap[timer].value_or(0);
      plainsum += *lap[cadence];
      ++cadcount;
    }
  }
  if (cadcount > 0) sum[cadence] = cadtime > 0 ? cadsum / cadtime : plainsum / cadcount;
  sumLapDetails(laps, sum);
  return sum;
}

Window windowOf(const Values& v) {
  Window w;
  w.from = v[start];
  if (!w.from && v[stamp] && v[elapsed]) w.from = *v[stamp] - *v[elapsed];
  if (w.from && v[elapsed]) w.to = *w.from + *v[elapsed];
  if (!w.to) w.to = v[stamp];
  return w;
}

// What the samples of a part give, as far as they were read.
Measured figuresOf(const RawSamples& r) {
  auto metres = [](const std::optional<std::int64_t>& fifths) -> std::optional<double> {
    if (!fifths) return std::nullopt;
    return static_cast<double>(*fifths) / altScale;
  };
  auto real = [](const std::optional<std::int64_t>& v) -> std::optional<double> {
    if (!v) return std::nullopt;
    return static_cast<double>(*v);
  };
  Measured m;
  if (r.timed >= 2) m.elapsed = static_cast<double>(r.last) - r.first;
  m.ascent = metres(r.climb.ascent());
  m.descent = metres(r.climb.descent());
  if (const auto top = metres(r.climb.highest())) m.highest = *top - altOffset;
  m.hrAvg = r.hr.mean();
  m.hrMax = real(r.hr.max());
  m.powerAvg = r.power.mean();
  m.powerMax = real(r.power.max());
  return m;
}

// The second pass: the record messages of the file, each added to the part
// whose window holds its time (with a single part, all of them); of their
// fields only those that carry what is wanted (Carried).
SampleRouter& readRecords(std::string_view bytes, unsigned wanted, SampleRouter& router) {
  std::vector<Wanted> fields;
  for (const Wanted& w : sampleFields) {
    if (carriedBy(w.field) & wanted) fields.push_back(w);
  }
  Collected ignored;
  const Pass pass{fields, &router};
  for (std::size_t pos = 0; pos < bytes.size();) {
    if (readFile(bytes, pos, ignored, pass)) break;  // the first pass read it whole
  }
  return router;
}

std::vector<Measured> readSamples(std::string_view bytes, const std::vector<Window>& windows, unsigned wanted) {
  SampleRouter router(windows, (wanted & (carriesPosition | carriesDistance | carriesSpeed)) != 0);
  readRecords(bytes, wanted, router);
  std::vector<Measured> figures;
  for (const TrackStats& t : router.stats()) figures.push_back(t.figures());
  for (const RawSamples& r : router.raw()) figures.push_back(figuresOf(r));
  return figures;
}

// Ascent and descent, the heart rate's average and maximum, the power's:
// each pair is the device's when the session has either of them (the other
// then stays empty, as the device left it), else the samples'.
bool pairMissing(const std::optional<double>& a, const std::optional<double>& b) { return !a && !b; }

// What the samples have to give that the device's totals lack, as far as
// the records carry it (Carried); 0 for nothing.
unsigned samplesWanted(const Measured& m, unsigned carried, Purpose purpose) {
  unsigned wanted = 0;
  if (!m.elapsed) wanted |= carriesRecords;
  if (!m.moving) wanted |= carriesPosition | carriesDistance | carriesSpeed;
  if (pairMissing(m.ascent, m.descent) || (purpose == Purpose::tours && !m.highest)) wanted |= carriesAltitude;
  if (pairMissing(m.hrAvg, m.hrMax)) wanted |= carriesHr;
  if (pairMissing(m.powerAvg, m.powerMax)) wanted |= carriesPower;
  return wanted & carried;
}

// What the device's totals lack, from the samples.
void fillFrom(const Measured& samples, Measured& m) {
  if (!m.elapsed) m.elapsed = samples.elapsed;
  if (!m.moving) m.moving = samples.moving;
  if (!m.highest) m.highest = samples.highest;
  if (pairMissing(m.ascent, m.descent)) {
    m.ascent = samples.ascent;
    m.descent = samples.descent;
  }
  if (pairMissing(m.hrAvg, m.hrMax)) {
    m.hrAvg = samples.hrAvg;
    m.hrMax = samples.hrMax;
  }
  if (pairMissing(m.powerAvg, m.powerMax)) {
    m.powerAvg = samples.powerAvg;
    m.powerMax = samples.powerMax;
  }
}

// A course, read for tours: one planned tour of its laps and samples.
Decoded courseOf(std::string_view bytes, const Collected& c) {
  const Values lapsum = c.laps.empty() ? Values{} : sumLaps(c.laps);
  const std::vector<Window> whole(1);
  SampleRouter router(whole, true);
  const TrackStats& track = readRecords(bytes, c.carried, router).stats().front();
  if (!lapsum[distance] && track.samples() == 0) return noRide("Strecke (Course) ohne Punkte");
  const Measured samples = track.figures();
  Activity a;
  a.planned = true;
  a.name = c.courseName;
  a.distance = lapsum[distance] ? *lapsum[distance] : track.distance();
  a.measured = measuredOf(lapsum);
  fillFrom(samples, a.measured);
  a.measured.elapsed.reset();
  a.measured.moving.reset();
  return {{std::move(a)}, {}};
}

}  // namespace

Decoded decodeFit(std::string_view bytes, Purpose purpose) {
  if (bytes.empty()) return {{}, errEmpty};
  Collected c;
  std::size_t pos = 0;
  // Several FIT files may follow each other in one (chained files).
  const Pass summaries{wantedFields};
  while (pos < bytes.size()) {
    if (const char* err = readFile(bytes, pos, c, summaries)) return {{}, err};
  }
  if (purpose == Purpose::tours && c.type == fileCourse) return courseOf(bytes, c);
  // A sound file without a ride: settings, a course, a day's monitoring.
  if (c.sessions.empty() && c.laps.empty()) return noRide(errNoSession);
  std::vector<Values> parts = c.sessions;
  if (parts.empty()) parts.push_back(sumLaps(c.laps));
  Decoded d;
  unsigned wanted = 0;
  for (const Values& v : parts) {
    d.activities.push_back(toActivity(v, c));
    wanted |= samplesWanted(d.activities.back().measured, c.carried, purpose);
  }
  if (wanted == 0) return d;
  std::vector<Window> windows;
  windows.reserve(parts.size());
  for (const Values& v : parts) windows.push_back(windowOf(v));
  const std::vector<Measured> samples = readSamples(bytes, windows, wanted);
  for (std::size_t i = 0; i < samples.size(); ++i) fillFrom(samples[i], d.activities[i].measured);
  return d;
}

}  // namespace zk::importer
