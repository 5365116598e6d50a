/*
 * Turns a decoded activity into the fixed-width code page 437 fields of a training record, a tour
 * record or a details line, and judges whether its date, speed and distance are plausible.
 * formFigure, formDate and formText shape every field. impossible and impossibleTour format their
 * figures the same way, so their messages show values as they would be written.
 */
#include "import/record.h"

#include <algorithm>
#include <cmath>
#include <ctime>

#include "datafile/datafile.h"
#include "platform/cp437.h"
#include "platform/text.h"

namespace zk::importer {

namespace {

// Nothing a record could hold comes near this; it keeps the rounding sane
// for absurd figures.
constexpr double largest = 1e12;

std::string padLeft(std::string s, std::size_t width) {
  if (s.size() < width) s.insert(0, width - s.size(), ' ');
  return s;
}

// std::llround rounds halves away from zero: 2.5 gives 3, and 87.5 gives 88.
long long roundHalfAway(double v) { return std::llround(v); }

// The calendar day of a UTC time in the local time zone, or of a device's
// local time as it stands.
std::optional<std::tm> calendarOf(std::int64_t time, bool localclock) {
  auto t = static_cast<std::time_t>(time);
  std::tm tm{};
  // A device's local time is stored as if it were UTC, so gmtime_r returns its fields unchanged.
  if (!(localclock ? gmtime_r(&t, &tm) : localtime_r(&t, &tm))) return std::nullopt;
  return tm;
}

}  // namespace

std::string formFigure(double value, std::size_t width) {
  if (!std::isfinite(value) || value < 0) value = 0;
  if (value > largest) value = largest;
  // Rounding the tenths once avoids a double rounding: 12.345 gives 123 tenths and "12.3", padded
  // to " 12.3" in a width of 5.
  long long tenths = roundHalfAway(value * 10);
  std::string s = std::to_string(tenths / 10) + '.' + std::to_string(tenths % 10);
  // Otherwise it falls back to whole units: 99.96 in a width of 4 gives 1000 tenths and "100.0",
  // which is too wide, so the result is " 100".
  if (s.size() <= width) return padLeft(s, width);
  return padLeft(std::to_string(roundHalfAway(value)), width);
}

std::string formCadence(std::optional<double> cadence) {
  if (!cadence) return std::string(cadenceWidth, ' ');
  // Missing, negative and non-finite cadences all become 0. A cadence of 123 gives "123" in three
  // places, as padLeft never cuts.
  double v = std::isfinite(*cadence) && *cadence > 0 ? std::min(*cadence, largest) : 0;
  return padLeft(std::to_string(roundHalfAway(v)), cadenceWidth);
}

std::string formDate(std::int64_t utc, bool localclock) {
  const std::optional<std::tm> tm = calendarOf(utc, localclock);
  if (!tm) return std::string(dateWidth, ' ');
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02d.%02d.%04d", tm->tm_mday, tm->tm_mon + 1, tm->tm_year + 1900);
  return padLeft(buf, dateWidth);
}

std::string cp437Text(std::string_view utf8) {
  std::string out;
  std::size_t i = 0;
  while (i < utf8.size()) {
    // The loop relies on decodeUtf8 advancing i, and each code point yields exactly one output
    // byte.
    char32_t c = cp437::decodeUtf8(utf8, i);
    int b = cp437::fromUnicode(c);
    // Control characters are tested on the code point first, so a tab becomes a blank, not '?'.
    if (c < 0x20 || c == 0x7F) {
      b = ' ';
    } else if (c == U'"') {
      b = '\'';
    } else if (b < 0x20 || b == 0x7F) {  // no such character, or one whose byte is a control code
      b = '?';
    }
    out += static_cast<char>(b);
  }
  return out;
}

std::string formText(std::string_view utf8, std::size_t width) {
  std::string out = cp437Text(utf8);
  // For an all-blank text, find_first_not_of gives npos, and the min then erases all of it.
  out.erase(0, std::min(out.find_first_not_of(' '), out.size()));
  // Cuts or pads to the width: "  Tour" in a width of 6 becomes "Tour  ".
  out.resize(width, ' ');
  return out;
}

bool showable(std::string_view utf8) {
  std::size_t i = 0;
  while (i < utf8.size()) {
    const int b = cp437::fromUnicode(cp437::decodeUtf8(utf8, i));
    if (b > 0x20 && b != 0x7F) return true;
  }
  return false;
}

std::vector<std::string> recordFields(const Activity& a, std::string_view rider,
                                      const std::optional<std::string>& remark, std::string_view fallback) {
  // A given remark wins even when it is empty; the name is used only when it is showable.
  std::string_view note = remark ? std::string_view(*remark) : showable(a.name) ? std::string_view(a.name) : fallback;
  // Metres and metres per second come in, km and km/h go out: 25432 m gives " 25.4", and 7.5 m/s
  // gives "27.0".
  return {formText(rider, nameWidth),
          formDate(a.start, a.localclock),
          formFigure(a.distance / 1000, distanceWidth),
          a.speed ? formFigure(*a.speed * 3.6, speedWidth) : std::string(speedWidth, ' '),
          formCadence(a.cadence),
          formText(note, remarkWidth)};
}

namespace {

// The limits of a ride.
constexpr int firstYear = 1980;
constexpr double fastest = 150;   // km/h on average
constexpr double longest = 1500;  // km

// Year, month and day as one number (20240601), local or as it stands.
std::optional<long> dayOf(std::int64_t time, bool localclock) {
  const std::optional<std::tm> tm = calendarOf(time, localclock);
  if (!tm) return std::nullopt;
  return (tm->tm_year + 1900L) * 10000 + (tm->tm_mon + 1L) * 100 + tm->tm_mday;
}

std::string trimmed(std::string s) {
  s.erase(0, s.find_first_not_of(' '));
  return s;
}

// The local day after the one of now.
std::optional<long> dayAfter(std::int64_t now) {
  auto t = static_cast<std::time_t>(now);
  std::tm tm{};
  if (!localtime_r(&t, &tm)) return std::nullopt;
  // mktime normalises the overflowing day, so 31 January becomes 1 February. Noon keeps a
  // daylight-saving shift from moving the time into another day.
  tm.tm_mday += 1;
  tm.tm_hour = 12;
  tm.tm_isdst = -1;
  t = std::mktime(&tm);
  return t == -1 ? std::nullopt : dayOf(t, false);
}

}  // namespace

std::string impossible(const Activity& a, std::int64_t now) {
  const std::optional<long> day = dayOf(a.start, a.localclock);
  if (!day) return "unmögliches Datum";
  if (*day / 10000 < firstYear) return "unmögliches Datum (" + formDate(a.start, a.localclock) + ")";
  // A start on the day after today still passes; when that day cannot be computed, this check is
  // skipped.
  if (auto tomorrow = dayAfter(now); tomorrow && *day > *tomorrow) {
    return "Datum in der Zukunft (" + formDate(a.start, a.localclock) + ")";
  }
  if (a.sport != Sport::cycling) return {};
  if (a.speed && *a.speed * 3.6 > fastest) {
    return "unmögliche Geschwindigkeit (" + trimmed(formFigure(*a.speed * 3.6, speedWidth)) + " km/h)";
  }
  if (a.distance / 1000 > longest) {
    return "unmögliche Strecke (" + trimmed(formFigure(a.distance / 1000, distanceWidth)) + " km)";
  }
  return {};
}

std::string baseName(std::string_view path) {
  auto slash = path.find_last_of('/');
  std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  if (formatOf(name) == Format::unknown) return std::string(name);
  std::string_view stem = name;
  // "tour.fit.gz" minus three characters is "tour.fit", a known format, so ".gz" goes here and
  // ".fit" below.
  if (stem.size() > 3 && formatOf(stem.substr(0, stem.size() - 3)) != Format::unknown) stem.remove_suffix(3);  // .gz
  stem.remove_suffix(4);  // .fit, .gpx or .tcx
  // A bare ".fit" would leave nothing, so the whole name is kept.
  return std::string(stem.empty() ? name : stem);
}

namespace {

std::optional<double> kmh(const std::optional<double>& metresPerSecond) {
  if (!metresPerSecond) return std::nullopt;
  return *metresPerSecond * 3.6;
}

// A figure in whole metres.
std::string metres(double value) { return std::to_string(std::llround(value)) + " m"; }

// Characters, as code page 437 counts them.
std::size_t width(std::string_view utf8) {
  std::size_t n = 0;
  // Counts code points, as cp437Text writes one byte for each.
  for (std::size_t i = 0; i < utf8.size(); ++n) cp437::decodeUtf8(utf8, i);
  return n;
}

}  // namespace

std::string isoStart(std::int64_t utc, bool localclock) {
  auto t = static_cast<std::time_t>(utc);
  std::tm tm{};
  if (!(localclock ? gmtime_r(&t, &tm) : localtime_r(&t, &tm))) return {};
  char buf[64];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                tm.tm_hour, tm.tm_min, tm.tm_sec);
  std::string s = buf;
  if (localclock) return s;
  // tm_gmtoff is seconds east of UTC: 7200 gives "+02:00", and -16200 gives "-04:30".
  const long offset = tm.tm_gmtoff / 60;
  std::snprintf(buf, sizeof buf, "%c%02ld:%02ld", offset < 0 ? '-' : '+', std::labs(offset) / 60,
                std::labs(offset) % 60);
  return s + buf;
}

RideDetails rideDetails(const Activity& a, std::string_view file) {
  const Measured& m = a.measured;
  RideDetails d;
  d.start = isoStart(a.start, a.localclock);
  d.elapsed = m.elapsed;
  d.moving = m.moving;
  d.ascent = m.ascent;
  d.descent = m.descent;
  d.hrAvg = m.hrAvg;
  d.hrMax = m.hrMax;
  d.powerAvg = m.powerAvg;
  d.powerMax = m.powerMax;
  // Only the top speed is converted to km/h; the other figures are copied as measured.
  d.maxSpeed = kmh(m.maxSpeed);
  d.file = cp437Text(file);
  return d;
}

std::string detailLine(const std::vector<std::string>& record, const Activity& a, std::string_view file) {
  return encodeRecord(detailFields(recordKey(record), rideDetails(a, file)));
}

std::string climbText(const Measured& m) {
  // The words of the climbing, shorter and shorter until they fit.
  struct Words {
    const char *up, *down, *top;
  };
  constexpr Words forms[] = {{"Anstieg ", "Abstieg ", "höchster Punkt "},
                             {"Anstieg ", "Abstieg ", "Höhe max. "},
                             {"Anst. ", "Abst. ", "Höhe max. "}};
  std::string text;
  // The longest form is tried first. With all three values it makes 50 characters, over 47; the
  // second form, with "Höhe max. 876 m", makes 45 and fits.
  for (const Words& w : forms) {
    text.clear();
    auto part = [&text](const char* word, const std::optional<double>& value) {
      if (!value) return;
      if (!text.empty()) text += ", ";
      text += word + metres(*value);
    };
    part(w.up, m.ascent);
    part(w.down, m.descent);
    part(w.top, m.highest);
    // When no form fits, the shortest is returned whole, and tourFields' formText cuts it.
    if (width(text) <= tourWidths[tourInfo1]) break;
  }
  return text;
}

std::vector<std::string> tourFields(const Activity& a, std::string_view file) {
  std::vector<std::string> f;
  for (std::size_t width : tourWidths) f.emplace_back(width, ' ');
  f[tourRoute] = formText(a.name, tourWidths[tourRoute]);
  f[tourLength] = formFigure(a.distance / 1000, tourWidths[tourLength]);
  // Planned routes and tracks dated only by their file get no ridden date. The 10-character date
  // sits right-aligned in the 15-wide field.
  if (!a.planned && !a.datefromfile) {
    const std::string date = formDate(a.start, a.localclock);
    f[tourRidden] = padLeft(date, tourWidths[tourRidden]);
  }
  f[tourInfo1] = formText(climbText(a.measured), tourWidths[tourInfo1]);
  f[tourInfo2] = formText(file, tourWidths[tourInfo2]);
  return f;
}

std::string tourFigures(const std::vector<std::string>& fields) {
  const std::string ridden = trimmed(fields[tourRidden]);
  std::string s = (ridden.empty() ? std::string("ohne Datum") : ridden) + ", " + trimmed(fields[tourLength]) + " km";
  const std::string climb(trimRight(cp437::toUtf8(fields[tourInfo1])));
  if (!climb.empty()) s += ", " + climb;
  return s;
}

std::string impossibleTour(const Activity& a, std::int64_t now) {
  if (!a.planned && !a.datefromfile) {
    Activity dated = a;
    // Zeroed so that the 1500 km limit for one ride does not apply; the date and, for a ride, the
    // speed are still checked.
    dated.distance = 0;  // a tour may be longer than a day's ride
    if (std::string why = impossible(dated, now); !why.empty()) return why;
  }
  // Too wide even in whole km: 99999.4 gives "99999", but 99999.5 rounds to 100000, which takes
  // six places.
  if (formFigure(a.distance / 1000, tourWidths[tourLength]).size() > tourWidths[tourLength]) {
    return "unmögliche Strecke (" + trimmed(formFigure(a.distance / 1000, tourWidths[tourLength])) + " km)";
  }
  return {};
}

}  // namespace zk::importer
