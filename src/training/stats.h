// Training statistics: the rides of one rider (or of all) summed up per
// week, month or year. This is the arithmetic only, without a screen: the
// periods, the sums of a period and one pass over a training file (the
// dates as people type them are the data-file format's). The screen and
// the printout build on it.
#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "datafile/dates.h"
#include "datafile/details.h"
#include "platform/files.h"

namespace zk {

enum class Division { week, month, year };

// What the statistics cover: the rides from `from` to `to`, both days
// included, a missing end open; grouped by weeks, months or years.
struct StatsRange {
  std::optional<Date> from, to;
  Division division = Division::month;
};

// The period box: "von-bis" and the letter W, M or J, as in
// "01.01.2026-31.12.2026 W". Either date may be left out ("01.01.2026- M");
// no dates at all, or "ganze Datei", is the whole file; no letter is by
// month. Nothing when the text cannot be read or the range runs backwards.
std::optional<StatsRange> readRange(std::string_view text);
// The range in words for the headings: "01.01.2026-31.12.2026, nach Wochen".
std::string rangeText(const StatsRange& range);

namespace statsbox {
inline constexpr std::string_view title = "Zeitraum (von-bis), Einteilung W/M/J";
// What the box proposes: the whole file by month.
inline constexpr std::string_view proposal = "ganze Datei M";
// The field's width: a range with blanks around the dash and the letter.
inline constexpr std::size_t width = 37;
}  // namespace statsbox

// The period a date falls in, as a number that sorts in date order: ISO
// year * 100 + ISO week, year * 100 + month, or the year.
int periodOf(Division division, const Date& date);
// The period's label: "KW 14/2026", "04/2026", "2026".
std::string periodLabel(Division division, int period);

// One ride as the statistics take it from a training record, and from its
// line in the details beside the training file where it has one.
struct Ride {
  std::optional<Date> date;
  double km = 0;
  double speed = 0;
  std::optional<double> cadence;  // none for a blank field
  std::optional<double> climb;    // metres up
  std::optional<double> moving;   // seconds of riding
};

// What the statistics take from a ride's details.
struct RideFacts {
  std::optional<double> climb, moving;
};
using FactsByKey = DetailsByKey<RideFacts>;
// Reads the details file beside a training file; a line cut short at its
// end is none. Between the lines calls `between`.
FactsByKey readFacts(InFile& details, const std::function<void()>& between = {});
// The ride of a training record (name, date, distance, speed, cadence,
// remark); the figures read as everywhere in the program ("12,5" is 12).
Ride rideOf(std::span<const std::string_view> rec);

// The sums of the rides of one period.
struct PeriodSums {
  long rides = 0;
  double km = 0;
  // The riding time: a ride's moving time from its details, else its
  // distance over its speed (when both are above 0).
  double hours = 0;
  // The rides with a distance and such a time: their kilometres and hours.
  double timedKm = 0, speedHours = 0;
  // Rides whose cadence field is not blank.
  long cadences = 0;
  double cadenceSum = 0;
  double longest = 0;
  // Rides whose details know their climbing.
  long climbs = 0;
  double climb = 0;

  void add(const Ride& ride);
  // Kilometres over hours of the timed rides; nothing without one.
  std::optional<double> speed() const;
  std::optional<double> cadence() const;
};

// A row of the statistics: a period, or the rides without a readable date.
struct StatsRow {
  std::string label;
  PeriodSums sums;
  bool dated = true;
};

inline constexpr std::string_view undatedLabel = "ohne lesbares Datum";

// The statistics of one selection, record by record. Only the sums of the
// periods are kept, so a file of any length needs the same memory.
class TrainingStats {
 public:
  // A blank rider takes the rides of every rider; facts are the details
  // of the rides by the key of their records.
  TrainingStats(std::string_view rider, const StatsRange& range, FactsByKey facts = {});
  // A record of the training file: counted when it is the rider's and its
  // date is in the range; a ride without a readable date always is.
  void add(std::span<const std::string_view> rec);

  // The periods that have rides in date order, then the undated rides.
  std::vector<StatsRow> rows() const;
  const PeriodSums& total() const { return total_; }
  // The rider's records in the file, whatever their date.
  long riderRecords() const { return riderRecords_; }
  const StatsRange& range() const { return range_; }
  // Whether a ride counted knows its climbing (from its details): then the
  // statistics show a column of it.
  bool climbing() const { return total_.climbs > 0; }

 private:
  bool inRange(const Date& d) const;
  Ride rideWithFacts(std::span<const std::string_view> rec);

  std::string rider_;
  bool everyRider_;
  StatsRange range_;
  std::map<int, PeriodSums> periods_;
  // The period of the record before: files run in date order, so it is
  // mostly the next record's too.
  int lastPeriod_ = 0;
  PeriodSums* last_ = nullptr;
  PeriodSums undated_, total_;
  long riderRecords_ = 0;
  FactsByKey facts_;
};

// Reads the training file once, from start to end; between the records
// calls `between` (a request to end the program is looked for there).
TrainingStats readStats(InFile& file, std::string_view rider, const StatsRange& range,
                        const std::function<void()>& between = {}, FactsByKey facts = {});

}  // namespace zk
