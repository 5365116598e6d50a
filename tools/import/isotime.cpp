/*
 * Turns an ISO 8601 date or date-time text, such as a GPX point time, into seconds since the Unix
 * epoch in UTC, with the fraction of a second kept. parseIsoTime trims white space and reads the
 * date, an optional time and the zone through digits() and zone(), checking each field's range.
 * The calendar check and the day count come from std::chrono.
 */
#include <chrono>
#include <cstdint>

#include "import/activity.h"

namespace zk::importer {

namespace {

// Reads exactly n digits at p; false when there are fewer.
bool digits(std::string_view s, std::size_t& p, int n, int& value) {
  // p moves past each digit read, even when a later one fails.
  value = 0;
  for (int i = 0; i < n; ++i, ++p) {
    if (p >= s.size() || s[p] < '0' || s[p] > '9') return false;
    value = value * 10 + (s[p] - '0');
  }
  return true;
}

// The zone at p: "Z", "+hh:mm", "+hhmm", "+hh" or nothing (UTC); its
// offset from UTC in seconds.
bool zone(std::string_view s, std::size_t& p, int& offset) {
  offset = 0;
  if (p == s.size()) return true;
  // A Z must end the text.
  if (s[p] == 'Z' || s[p] == 'z') return ++p == s.size();
  if (s[p] != '+' && s[p] != '-') return false;
  int sign = s[p++] == '-' ? -1 : 1;
  int hh = 0, mm = 0;
  if (!digits(s, p, 2, hh)) return false;
  // The colon is optional, so "+0130" and "+01:30" both give 5400.
  if (p < s.size() && s[p] == ':') ++p;
  // Minutes are read only if something follows, so "+01" gives 3600.
  if (p < s.size() && !digits(s, p, 2, mm)) return false;
  if (hh > 23 || mm > 59 || p != s.size()) return false;
  // This offset is subtracted later, so "12:00+02:00" becomes 10:00 UTC.
  offset = sign * (hh * 3600 + mm * 60);
  return true;
}

}  // namespace

std::optional<double> parseIsoTime(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\n' || s.front() == '\r'))
    s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\n' || s.back() == '\r'))
    s.remove_suffix(1);
  std::size_t p = 0;
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, sec = 0;
  if (!digits(s, p, 4, y) || p >= s.size() || s[p++] != '-' || !digits(s, p, 2, mo) || p >= s.size() || s[p++] != '-' ||
      !digits(s, p, 2, d))
    return std::nullopt;
  const std::chrono::year_month_day date{std::chrono::year(y), std::chrono::month(static_cast<unsigned>(mo)),
                                         std::chrono::day(static_cast<unsigned>(d))};
  // Rejects dates that do not exist, such as 2023-02-30.
  if (!date.ok()) return std::nullopt;
  double fraction = 0;
  // A date alone means midnight.
  if (p < s.size() && (s[p] == 'T' || s[p] == 't' || s[p] == ' ')) {
    ++p;
    if (!digits(s, p, 2, h) || p >= s.size() || s[p++] != ':' || !digits(s, p, 2, mi)) return std::nullopt;
    // Seconds are optional; "12:30" leaves sec at 0.
    if (p < s.size() && s[p] == ':' && (++p, !digits(s, p, 2, sec))) return std::nullopt;
    if (p < s.size() && (s[p] == '.' || s[p] == ',')) {
      double unit = 0.1;
      if (++p >= s.size() || s[p] < '0' || s[p] > '9') return std::nullopt;
      // Each digit weighs a tenth of the one before, so ".25" gives 0.2 + 0.05.
      for (; p < s.size() && s[p] >= '0' && s[p] <= '9'; ++p, unit /= 10) fraction += (s[p] - '0') * unit;
    }
    // Hour 24 and second 60 pass and simply add on: 23:59:60 gives the same count as the next
    // midnight.
    if (h > 24 || mi > 59 || sec > 60) return std::nullopt;
  }
  int offset = 0;
  if (!zone(s, p, offset)) return std::nullopt;
  const std::int64_t days = std::chrono::sys_days(date).time_since_epoch().count();
  // sys_days counts days from 1970-01-01, so days times 86400 gives that midnight in seconds.
  std::int64_t t = days * 86400 + std::int64_t{h} * 3600 + std::int64_t{mi} * 60 + sec - offset;
  return static_cast<double>(t) + fraction;
}

}  // namespace zk::importer
