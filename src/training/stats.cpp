/*
 * Turns a training file into sums per period. readRange parses the period box into a StatsRange.
 * readStats hands each record to TrainingStats::add, which filters by rider and range and attaches
 * climbing and moving time from the details read by readFacts. The Ride then goes into the
 * PeriodSums of its periodOf number, or into the undated sums, and also into the total. rows
 * labels the periods in map order.
 */
#include "training/stats.h"

#include <algorithm>
#include <cstdio>

#include "datafile/datafile.h"
#include "platform/text.h"

namespace zk {

namespace {

using namespace std::chrono;

// The six fields are name, date, distance, speed, cadence and remark; rideOf reads up to index 4.
constexpr int fieldCount = 6;

// Trims blanks and tabs at both ends, so " 5\t" gives "5" and an all-blank text gives empty.
std::string_view trimmed(std::string_view s) {
  const auto first = s.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

// Any other character makes readRange fail.
std::optional<Division> divisionOf(char c) {
  switch (c) {
    case 'W':
    case 'w': return Division::week;
    case 'M':
    case 'm': return Division::month;
    case 'J':
    case 'j': return Division::year;
    default: return std::nullopt;
  }
}

// One end of a range: empty is open, anything else must be a date.
bool rangeEnd(std::string_view text, std::optional<Date>& end) {
  text = trimmed(text);
  // An empty end leaves the optional unset, and inRange treats an unset end as open.
  if (text.empty()) return true;
  end = readDate(text);
  return end.has_value();
}

// v % 100 keeps at most two digits, so the text always fits the buffer.
std::string twoDigits(unsigned v) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02u", v % 100);
  return buf;
}

std::string yearText(int y) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d", y);
  return buf;
}

}  // namespace

std::optional<StatsRange> readRange(std::string_view text) {
  StatsRange range;
  std::string_view s = trimmed(text);
  // The letter stands on its own at the end.
  if (!s.empty() && (s.size() == 1 || s[s.size() - 2] == ' ')) {
    const auto division = divisionOf(s.back());
    if (!division) return std::nullopt;
    range.division = *division;
    s = trimmed(s.substr(0, s.size() - 1));
  }
  if (s.empty() || sameNoCase(s, "ganze Datei")) return range;
  const auto dash = s.find('-');
  // Exactly one dash is required; "01.01.2026-" leaves the end open.
  if (dash == std::string_view::npos || s.find('-', dash + 1) != std::string_view::npos) return std::nullopt;
  if (!rangeEnd(s.substr(0, dash), range.from) || !rangeEnd(s.substr(dash + 1), range.to)) return std::nullopt;
  if (range.from && range.to && sys_days{*range.to} < sys_days{*range.from}) return std::nullopt;
  return range;
}

std::string rangeText(const StatsRange& range) {
  std::string text;
  if (!range.from && !range.to) {
    text = "ganze Datei";
  } else if (!range.to) {
    text = "ab " + dateText(*range.from);
  } else if (!range.from) {
    text = "bis " + dateText(*range.to);
  } else {
    text = dateText(*range.from) + "-" + dateText(*range.to);
  }
  switch (range.division) {
    case Division::week: return text + ", nach Wochen";
    case Division::month: return text + ", nach Monaten";
    case Division::year: return text + ", nach Jahren";
  }
  return text;
}

// For the week, 2024-12-30 is a Monday, so its Thursday is 2025-01-02. That gives ISO year 2025
// and week (1 / 7) + 1 = 1, which is 202501.
int periodOf(Division division, const Date& date) {
  const int y = static_cast<int>(date.year());
  switch (division) {
    case Division::week: {
      // An ISO week belongs to the year of its Thursday.
      const sys_days d{date};
      const sys_days thursday = d + days{4 - static_cast<int>(weekday{d}.iso_encoding())};
      const year isoYear = year_month_day{thursday}.year();
      const auto week = (thursday - sys_days{isoYear / January / 1}).count() / 7 + 1;
      return static_cast<int>(isoYear) * 100 + static_cast<int>(week);
    }
    case Division::month: return y * 100 + static_cast<int>(static_cast<unsigned>(date.month()));
    case Division::year: return y;
  }
  return y;
}

// This inverts periodOf: 202501 by week becomes "KW 01/2025", and 202604 by month becomes
// "04/2026".
std::string periodLabel(Division division, int period) {
  switch (division) {
    case Division::week: return "KW " + twoDigits(static_cast<unsigned>(period % 100)) + "/" + yearText(period / 100);
    case Division::month: return twoDigits(static_cast<unsigned>(period % 100)) + "/" + yearText(period / 100);
    case Division::year: return yearText(period);
  }
  return {};
}

// rec needs at least five entries, since indexes 1 to 4 are read unchecked. An unreadable date
// leaves date unset.
Ride rideOf(std::span<const std::string_view> rec) {
  Ride r;
  r.date = readDate(rec[1]);
  r.km = fieldvalue(rec[2]);
  r.speed = fieldvalue(rec[3]);
  if (!trimBlanks(rec[4]).empty()) r.cadence = fieldvalue(rec[4]);
  return r;
}

// The first ride sets longest even when its km is 0. A moving time from the details wins over km /
// speed: 30 km at 20 km/h adds 1.5 h, but 5400 s of moving time gives the same 1.5 h without
// needing a speed. A ride with neither adds no hours.
void PeriodSums::add(const Ride& ride) {
  ++rides;
  km += ride.km;
  longest = rides == 1 ? ride.km : std::max(longest, ride.km);
  if (ride.moving && *ride.moving > 0) {
    // The device's riding time, also of a ride on a trainer without km.
    const double h = *ride.moving / 3600;
    hours += h;
    if (ride.km > 0) {
      timedKm += ride.km;
      speedHours += h;
    }
  } else if (ride.km > 0 && ride.speed > 0) {
    timedKm += ride.km;
    hours += ride.km / ride.speed;
    speedHours += ride.km / ride.speed;
  }
  if (ride.cadence) {
    ++cadences;
    cadenceSum += *ride.cadence;
  }
  if (ride.climb) {
    ++climbs;
    climb += *ride.climb;
  }
}

// The speed is weighted by time, not averaged per ride: 30 km in 1.5 h plus 20 km in 0.5 h gives
// 50 / 2 = 25.
std::optional<double> PeriodSums::speed() const {
  if (speedHours <= 0) return std::nullopt;
  return timedKm / speedHours;
}

std::optional<double> PeriodSums::cadence() const {
  if (cadences == 0) return std::nullopt;
  return cadenceSum / static_cast<double>(cadences);
}

// `between` runs before each line, and a line whose key cannot be read is skipped. The collection
// is sorted once, after the last line is added.
FactsByKey readFacts(InFile& details, const std::function<void()>& between) {
  FactsByKey facts;
  forEachDetail(details, [&](std::span<const std::string_view> line) {
    if (between) between();
    const auto key = readKey(line[details::key]);
    if (!key) return;
    const RideDetails d = detailsOf(line);
    facts.add(*key, {d.ascent, d.moving});
  });
  facts.sort();
  return facts;
}

// The rider is copied, so the view need not outlive the object.
TrainingStats::TrainingStats(std::string_view rider, const StatsRange& range, FactsByKey facts)
    : rider_(rider), everyRider_(trimBlanks(rider).empty()), range_(range), facts_(std::move(facts)) {}

Ride TrainingStats::rideWithFacts(std::span<const std::string_view> rec) {
  Ride ride = rideOf(rec);
  if (facts_.empty()) return ride;
  // A ride without a details line keeps climb and moving unset, so add falls back to km over
  // speed.
  if (const RideFacts* f = facts_.take(recordKey(rec.first(details::recordFields)))) {
    ride.climb = f->climb;
    ride.moving = f->moving;
  }
  return ride;
}

bool TrainingStats::inRange(const Date& d) const {
  const sys_days day{d};
  return (!range_.from || sys_days{*range_.from} <= day) && (!range_.to || day <= sys_days{*range_.to});
}

// riderRecords_ is counted before the date test, so a rider with records outside the range can be
// told apart from one with none. A ride without a readable date always reaches the total. last_
// stays valid across later inserts because std::map never moves its elements; it spares a lookup
// while consecutive records share a period.
void TrainingStats::add(std::span<const std::string_view> rec) {
  if (!everyRider_ && !namematch(rider_, rec[0])) return;
  ++riderRecords_;
  const Ride ride = rideWithFacts(rec);
  if (!ride.date) {
    undated_.add(ride);
  } else if (inRange(*ride.date)) {
    const int period = periodOf(range_.division, *ride.date);
    if (last_ == nullptr || period != lastPeriod_) {
      last_ = &periods_[period];
      lastPeriod_ = period;
    }
    last_->add(ride);
  } else {
    return;
  }
  total_.add(ride);
}

// The map's ascending keys are date order, because of how periodOf encodes periods. The undated
// row comes last and only when it has rides.
std::vector<StatsRow> TrainingStats::rows() const {
  std::vector<StatsRow> out;
  out.reserve(periods_.size() + 1);
  for (const auto& [period, sums] : periods_) out.push_back({periodLabel(range_.division, period), sums, true});
  if (undated_.rides > 0) out.push_back({std::string(undatedLabel), undated_, false});
  return out;
}

TrainingStats readStats(InFile& file, std::string_view rider, const StatsRange& range,
                        const std::function<void()>& between, FactsByKey facts) {
  TrainingStats stats(rider, range, std::move(facts));
  RecordReader in(file);
  while (!in.atEnd()) {
    if (between) between();
    stats.add(in.read(fieldCount));
  }
  return stats;
}

}  // namespace zk
