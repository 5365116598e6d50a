// The arithmetic of the training statistics: dates as typed, ISO weeks,
// the period box, the sums of a period and the bars.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "platform/errors.h"
#include "platform/files.h"
#include "support/cases.h"
#include "support/harness.h"
#include "support/records.h"
#include "training/stats.h"
#include "training/stats_fixture.h"
#include "training/stats_table.h"

namespace zk {
namespace {

using namespace std::chrono;

// ---- dates as people type them ----------------------------------------------

struct DateCase {
  const char* name;
  const char* text;
  std::optional<Date> date;
  friend void PrintTo(const DateCase& c, std::ostream* os) { *os << c.name; }
};

const DateCase dateCases[] = {
    {"full", "05.04.2026", 2026y / April / 5},
    {"short_day_and_month", "5.4.2026", 2026y / April / 5},
    {"two_digit_year", "5.4.26", 2026y / April / 5},
    {"blanks_around", "   5.4.26  ", 2026y / April / 5},
    {"year_79_is_2079", "1.1.79", 2079y / January / 1},
    {"year_80_is_1980", "1.1.80", 1980y / January / 1},
    {"year_00_is_2000", "29.2.00", 2000y / February / 29},
    {"leap_day", "29.02.2024", 2024y / February / 29},
    {"no_leap_day", "29.02.2025", std::nullopt},
    {"day_31_in_april", "31.04.2026", std::nullopt},
    {"month_13", "1.13.2026", std::nullopt},
    {"three_digit_day", "005.04.2026", std::nullopt},
    {"three_digit_year", "5.4.026", std::nullopt},
    {"year_before_1000", "5.4.0026", std::nullopt},
    {"signed_year", "5.4.-026", std::nullopt},
    {"trailing_text", "5.4.2026x", std::nullopt},
    {"trailing_dot", "5.4.2026.", std::nullopt},
    {"commas", "5,4,2026", std::nullopt},
    {"blank_field", "          ", std::nullopt},
};

struct Dates : ::testing::TestWithParam<DateCase> {};

TEST_P(Dates, ReadAsTyped) {
  const auto& c = GetParam();
  EXPECT_EQ(readDate(c.text), c.date);
}

INSTANTIATE_TEST_SUITE_P(Statistics, Dates, ::testing::ValuesIn(dateCases), test::CaseName());

// ---- ISO weeks ----------------------------------------------------------------

struct WeekCase {
  const char* name;
  Date date;
  const char* label;
  friend void PrintTo(const WeekCase& c, std::ostream* os) { *os << c.name; }
};

// 1 January 2026 is a Thursday, 2021 began on a Friday, 2020 had 53 weeks.
const WeekCase weekCases[] = {
    {"thursday_1_january", 2026y / January / 1, "KW 01/2026"},
    {"monday_before_is_week_1", 2025y / December / 29, "KW 01/2026"},
    {"sunday_before_is_week_52", 2025y / December / 28, "KW 52/2025"},
    {"sunday_3_january_in_week_53", 2021y / January / 3, "KW 53/2020"},
    {"monday_4_january", 2021y / January / 4, "KW 01/2021"},
    {"mid_year", 2026y / April / 5, "KW 14/2026"},
};

struct Weeks : ::testing::TestWithParam<WeekCase> {};

TEST_P(Weeks, BelongToTheYearOfTheirThursday) {
  const auto& c = GetParam();
  EXPECT_EQ(periodLabel(Division::week, periodOf(Division::week, c.date)), c.label);
}

INSTANTIATE_TEST_SUITE_P(Statistics, Weeks, ::testing::ValuesIn(weekCases), test::CaseName());

TEST(StatsPeriods, MonthsAndYearsSortInDateOrder) {
  EXPECT_EQ(periodLabel(Division::month, periodOf(Division::month, 2026y / April / 5)), "04/2026");
  EXPECT_EQ(periodLabel(Division::year, periodOf(Division::year, 2026y / April / 5)), "2026");
  EXPECT_LT(periodOf(Division::month, 2025y / December / 31), periodOf(Division::month, 2026y / January / 1));
  EXPECT_LT(periodOf(Division::week, 2025y / December / 28), periodOf(Division::week, 2025y / December / 29));
}

// ---- the period box -------------------------------------------------------------

struct RangeCase {
  const char* name;
  const char* text;
  bool readable;
  std::optional<Date> from = {}, to = {};
  Division division = Division::month;
  friend void PrintTo(const RangeCase& c, std::ostream* os) { *os << c.name; }
};

const RangeCase rangeCases[] = {
    {"proposal", "ganze Datei M                        ", true},
    {"empty_is_whole_file", "                ", true},
    {"letter_alone", " w ", true, {}, {}, Division::week},
    {"year_by_weeks", "01.01.2026-31.12.2026 W", true, 2026y / January / 1, 2026y / December / 31, Division::week},
    {"open_end_small_letter", " 1.4.26 - j", true, 2026y / April / 1, {}, Division::year},
    {"open_start", "-31.12.2025 J", true, {}, 2025y / December / 31, Division::year},
    {"no_letter_is_by_month", "01.01.2026-31.12.2026", true, 2026y / January / 1, 2026y / December / 31},
    {"one_day", "5.4.2026-5.4.2026 W", true, 2026y / April / 5, 2026y / April / 5, Division::week},
    {"whole_file_in_capitals", "GANZE DATEI J", true, {}, {}, Division::year},
    {"backwards", "31.12.2026-01.01.2026 W", false},
    {"unknown_letter", "01.01.2026-31.12.2026 X", false},
    {"date_without_dash", "01.01.2026 W", false},
    {"two_dashes", "1.1.26-2.1.26-3.1.26", false},
    {"unreadable_date", "01.01.2026-31.02.2026", false},
    {"words", "letzte Woche", false},
};

struct Ranges : ::testing::TestWithParam<RangeCase> {};

TEST_P(Ranges, ReadFromTheBox) {
  const auto& c = GetParam();
  const auto r = readRange(c.text);
  ASSERT_EQ(r.has_value(), c.readable);
  if (!r) return;
  EXPECT_EQ(r->from, c.from);
  EXPECT_EQ(r->to, c.to);
  EXPECT_EQ(r->division, c.division);
}

INSTANTIATE_TEST_SUITE_P(Statistics, Ranges, ::testing::ValuesIn(rangeCases), test::CaseName());

TEST(StatsRanges, InWordsForTheHeadings) {
  EXPECT_EQ(rangeText(*readRange(statsbox::proposal)), "ganze Datei, nach Monaten");
  EXPECT_EQ(rangeText(*readRange("1.1.26-31.12.26 W")), "01.01.2026-31.12.2026, nach Wochen");
  EXPECT_EQ(rangeText(*readRange("1.4.26- J")), "ab 01.04.2026, nach Jahren");
  EXPECT_EQ(rangeText(*readRange("-31.12.2025")), "bis 31.12.2025, nach Monaten");
}

// ---- the sums of the fixture ------------------------------------------------------

// A row as worked out by hand; nothing for a figure without rides to give it.
struct Sums {
  const char* label;
  long rides;
  double km, hours;
  std::optional<double> speed, cadence;
  double longest;
};

struct SumsCase {
  const char* name;
  const char* rider;
  const char* range;
  std::vector<Sums> rows;  // the last one is the totals
  friend void PrintTo(const SumsCase& c, std::ostream* os) { *os << c.name; }
};

// The rides of stats_fixture.h. Anna: 28.12.2025 40 km at 25 (1.6 h), TF 80;
// 29.12.2025 "12,5" = 12 km at 20 (0.6 h), TF 90; 2.1.26 30 km without
// speed, TF 85; 5.1.2026 45 km at 30 (1.5 h) without cadence; 31.02.2026
// (no such day) 20 km at 20 (1 h), TF 70. Bernd: 3.1.2026 100 km at 30
// (3 1/3 h), TF 95; "xx" 10 km at 10 (1 h) without cadence.
// Anna's ride of 31.02.2026 and all of her rides.
const Sums annaUndated{"ohne lesbares Datum", 1, 20, 1, 20, 70, 20};
// 40 + 12 + 30 + 45 + 20 km; 1.6 + 0.6 + 1.5 + 1 h for 117 km; cadence
// (80 + 90 + 85 + 70) / 4.
const Sums annaTotals{"Summe", 5, 147, 4.7, 117 / 4.7, 81.25, 45};

const SumsCase sumsCases[] = {
    {"anna_by_week",
     "Anna Schmidt",
     "ganze Datei W",
     {{"KW 52/2025", 1, 40, 1.6, 25, 80, 40},
      // 29.12.2025 is the Monday of week 1 of 2026; the ride of 2.1. has no
      // time: 12 km in 0.6 h; cadence (90 + 85) / 2.
      {"KW 01/2026", 2, 42, 0.6, 20, 87.5, 30},
      {"KW 02/2026", 1, 45, 1.5, 30, std::nullopt, 45},
      annaUndated,
      annaTotals}},
    {"anna_by_month",
     "ANNA SCHMIDT",
     "ganze Datei M",
     {{"12/2025", 2, 52, 2.2, 52 / 2.2, 85, 40}, {"01/2026", 2, 75, 1.5, 30, 85, 45}, annaUndated, annaTotals}},
    {"anna_by_year",
     "anna schmidt",
     "J",
     {{"2025", 2, 52, 2.2, 52 / 2.2, 85, 40}, {"2026", 2, 75, 1.5, 30, 85, 45}, annaUndated, annaTotals}},
    // The weeks of 2026 only: the ride of 29.12.2025 is in week 1 of 2026
    // but not in the range; the undated ride is counted all the same.
    {"anna_weeks_of_2026",
     "Anna Schmidt",
     "01.01.2026-31.12.2026 W",
     {{"KW 01/2026", 1, 30, 0, std::nullopt, 85, 30},
      {"KW 02/2026", 1, 45, 1.5, 30, std::nullopt, 45},
      annaUndated,
      {"Summe", 3, 95, 2.5, 65 / 2.5, 77.5, 45}}},
    // A blank name: both riders. January: 30 + 45 + 100 km, 1.5 + 3 1/3 h
    // for 145 km, cadence (85 + 95) / 2.
    {"everyone_by_month",
     "",
     "ganze Datei M",
     {{"12/2025", 2, 52, 2.2, 52 / 2.2, 85, 40},
      {"01/2026", 3, 175, 1.5 + 10.0 / 3, 30, 90, 100},
      {"ohne lesbares Datum", 2, 30, 2, 15, 70, 20},
      {"Summe", 7, 257, 4.7 + 10.0 / 3 + 1, 227 / (4.7 + 10.0 / 3 + 1), (80 + 90 + 85 + 70 + 95) / 5.0, 100}}},
};

struct FixtureSums : ::testing::TestWithParam<SumsCase> {};

void expectSums(const Sums& want, const std::string& label, const PeriodSums& got) {
  SCOPED_TRACE(want.label);
  EXPECT_EQ(label, want.label);
  EXPECT_EQ(got.rides, want.rides);
  EXPECT_NEAR(got.km, want.km, 1e-4);
  EXPECT_NEAR(got.hours, want.hours, 1e-4);
  EXPECT_EQ(got.speed().has_value(), want.speed.has_value());
  if (want.speed && got.speed()) {
    EXPECT_NEAR(*got.speed(), *want.speed, 1e-4);
  }
  EXPECT_EQ(got.cadence().has_value(), want.cadence.has_value());
  if (want.cadence && got.cadence()) {
    EXPECT_NEAR(*got.cadence(), *want.cadence, 1e-4);
  }
  EXPECT_NEAR(got.longest, want.longest, 1e-4);
}

TEST_P(FixtureSums, WorkedOutByHand) {
  const auto& c = GetParam();
  InFile file(test::statsFixture());
  const TrainingStats stats = readStats(file, test::pad(c.rider, 27), *readRange(c.range));
  const auto rows = stats.rows();
  ASSERT_EQ(rows.size() + 1, c.rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i) expectSums(c.rows[i], rows[i].label, rows[i].sums);
  expectSums(c.rows.back(), "Summe", stats.total());
}

INSTANTIATE_TEST_SUITE_P(Statistics, FixtureSums, ::testing::ValuesIn(sumsCases), test::CaseName());

// With the details beside the file: a ride's moving time instead of its
// distance over its speed, and its climbing. Anna by month: 12/2025 rode
// 1.5 + 0.6 h for 52 km (24.76 km/h), 350 m up; 01/2026 1 + 1.5 h for 75
// km (30 km/h), 120 m up (the ride without speed now has a time); the
// undated ride as before. The stale line and Bernd's count for nobody.
TEST(StatsFile, DetailsGiveMovingTimeAndClimbing) {
  InFile file(test::statsFixture());
  InFile details(test::statsDetails());
  const TrainingStats stats =
      readStats(file, test::pad("Anna Schmidt", 27), *readRange("ganze Datei M"), {}, readFacts(details));
  const auto rows = stats.rows();
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_NEAR(rows[0].sums.hours, 2.1, 1e-9);
  EXPECT_NEAR(*rows[0].sums.speed(), 52 / 2.1, 1e-9);
  EXPECT_EQ(rows[0].sums.climb, 350);
  EXPECT_EQ(rows[0].sums.climbs, 1);
  EXPECT_NEAR(rows[1].sums.hours, 2.5, 1e-9);
  EXPECT_NEAR(*rows[1].sums.speed(), 30, 1e-9);
  EXPECT_EQ(rows[1].sums.climb, 120);
  EXPECT_EQ(rows[2].sums.climbs, 0);
  EXPECT_NEAR(stats.total().hours, 5.6, 1e-9);
  EXPECT_NEAR(*stats.total().speed(), 147 / 5.6, 1e-9);
  EXPECT_EQ(stats.total().climb, 470);
  EXPECT_TRUE(stats.climbing());
}

TEST(StatsFile, ARideOnATrainerCountsItsTimeNotItsSpeed) {
  // 0 km in 30 minutes beside 20 km in an hour: 1.5 h, 20 km/h.
  const std::string rides = test::statsRide("Anna", "1.3.2026", "0.0", "0.0", "82", "Rolle") +
                            test::statsRide("Anna", "2.3.2026", "20", "20", "", "");
  InFile first(rides);
  std::vector<std::vector<std::string>> records;
  while (!atend(first)) records.push_back(readrecord(first, 6));
  RideDetails trainer;
  trainer.moving = 1800;
  trainer.ascent = 4;
  InFile file(rides);
  InFile details(encodeRecord(detailFields(recordKey(records[0]), trainer)));
  const TrainingStats stats = readStats(file, "", StatsRange{}, {}, readFacts(details));
  EXPECT_NEAR(stats.total().hours, 1.5, 1e-9);
  EXPECT_NEAR(*stats.total().speed(), 20, 1e-9);
  EXPECT_EQ(stats.total().climb, 4);
}

TEST(StatsFile, OnlyStaleLinesChangeNothing) {
  InFile file(test::statsFixture());
  InFile details(test::statsDetails());
  const TrainingStats stats =
      readStats(file, test::pad("Bernd Meier", 27), *readRange("1.1.2027- M"), {}, readFacts(details));
  // Bernd's ride with details is outside the range; his undated one has none.
  EXPECT_FALSE(stats.climbing());
  EXPECT_NEAR(stats.total().hours, 1, 1e-9);
}

TEST(StatsFile, RecordsOfTheRiderOutsideTheRangeAreStillHis) {
  InFile file(test::statsFixture());
  const TrainingStats stats = readStats(file, test::pad("Bernd Meier", 27), *readRange("1.1.2027- M"));
  EXPECT_EQ(stats.riderRecords(), 2);
  // His undated ride is counted; his dated one is not in the range.
  EXPECT_EQ(stats.total().rides, 1);
}

TEST(StatsFile, ARecordCutShortIsInputPastEnd) {
  InFile file(test::statsFixture() + "\"Anna Schmidt\",\"1.2.2026\"");
  EXPECT_RUNTIME_ERROR(err::inputPastEnd, readStats(file, "", StatsRange{}));
}

// ---- the bars ------------------------------------------------------------------------

struct BarCase {
  const char* name;
  double km, largest;
  int full;
  bool half;
  friend void PrintTo(const BarCase& c, std::ostream* os) { *os << c.name; }
};

const BarCase barCases[] = {
    {"largest_fills_the_width", 100, 100, 14, false},
    {"half_of_it", 50, 100, 7, false},
    {"odd_half_steps", 53.6, 100, 7, true},            // 15.008 half columns
    {"rounded_to_half_columns", 51.7, 100, 7, false},  // 14.476
    {"a_little_is_half_a_block", 0.1, 100, 0, true},
    {"nothing_ridden", 0, 100, 0, false},
    {"no_largest", 10, 0, 0, false},
};

struct Bars : ::testing::TestWithParam<BarCase> {};

TEST_P(Bars, FullAndHalfBlocks) {
  const auto& c = GetParam();
  std::string want;
  for (int i = 0; i < c.full; ++i) want += "\xDB";
  if (c.half) want += "\xDD";
  EXPECT_EQ(statsBar(c.km, c.largest, 14), want);
}

INSTANTIATE_TEST_SUITE_P(Statistics, Bars, ::testing::ValuesIn(barCases), test::CaseName());

}  // namespace
}  // namespace zk
