// The fields of an imported training record, as the input form writes them.
#include "import/record.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ctime>

#include "platform/cp437.h"

namespace zk::importer {
namespace {

struct FigureCase {
  double value;
  std::size_t width;
  std::string text;
};

// The cases show the rule: one decimal if it fits the width, else rounded whole units
// right-aligned, and if even those are wider the text grows past the width rather than being cut
// (123456.7 in 5 gives "123457"). Rounding comes before the fit test: 999.96 becomes 1000.0, six
// characters, so it falls back to " 1000". Negative values and NaN both come out as 0.0.
TEST(FormFigure, OneDecimalThenWholeUnitsThenItsOwnWidth) {
  const FigureCase cases[] = {
      {12.5, 5, " 12.5"},   {0, 5, "  0.0"},      {88.79721, 5, " 88.8"}, {999.94, 5, "999.9"},
      {999.96, 5, " 1000"}, {1234.5, 5, " 1235"}, {12345.4, 5, "12345"},  {123456.7, 5, "123457"},
      {29.876, 4, "29.9"},  {3.746, 4, " 3.7"},   {99.94, 4, "99.9"},     {99.96, 4, " 100"},
      {105.3, 4, " 105"},   {9999.6, 4, "10000"}, {-3, 4, " 0.0"},        {NAN, 5, "  0.0"},
  };
  // The streamed value and width tell which case failed.
  for (const auto& c : cases) EXPECT_EQ(formFigure(c.value, c.width), c.text) << c.value << " in " << c.width;
}

// Cadence is a two-character field: absent gives two blanks and one digit is padded on the left.
// Three digits widen the field instead of being cut. Halves round away from zero, so 87.5 gives 88
// and 99.5 gives 100.
TEST(FormCadence, WholeRoundedHalfAwayNeverCut) {
  EXPECT_EQ(formCadence(std::nullopt), "  ");
  EXPECT_EQ(formCadence(88.0), "88");
  EXPECT_EQ(formCadence(87.5), "88");
  EXPECT_EQ(formCadence(86.49), "86");
  EXPECT_EQ(formCadence(7.0), " 7");
  EXPECT_EQ(formCadence(0.0), " 0");
  EXPECT_EQ(formCadence(131.0), "131");
  EXPECT_EQ(formCadence(99.5), "100");
}

// The cases show the rule. Text goes from UTF-8 to code page 437 and leading blanks are dropped.
// The result is cut or blank-padded to the width, counted in code page 437 characters, so "Straße
// 5°" fills exactly 9. Double quotes become single quotes, and tab, CR and LF each become one
// blank. Each character code page 437 lacks becomes one "?".
TEST(FormText, CodePage437CutAndPadded) {
  struct Case {
    const char* utf8;
    std::size_t width;
    std::string text;
  };
  const Case cases[] = {
      {"Jürgen Müller", 25, "J\x81rgen M\x81ller            "},
      {"Ein sehr langer Fahrername, der nicht passt", 25, "Ein sehr langer Fahrernam"},
      {"  eingerückt", 11,
       "einger\x81"
       "ckt "},
      {"東京ライド", 26, "?????                     "},
      {"Tour \"Alpen\"", 14, "Tour 'Alpen'  "},
      {"a\tb\r\nc", 6, "a b  c"},
      {"Straße 5°", 9,
       "Stra\xE1"
       "e 5\xF8"},
      {"☺ ⌂", 4, "? ? "},
      {"", 3, "   "},
  };
  for (const auto& c : cases) EXPECT_EQ(formText(c.utf8, c.width), c.text) << c.utf8;
}

// Sets TZ for one test and puts the old value back.
class ZoneGuard {
 public:
  // TZ is saved only if set, so the destructor can tell "unset" from "set". tzset makes the C
  // library's local-time functions see the new zone.
  explicit ZoneGuard(const char* zone) {
    if (const char* old = std::getenv("TZ")) old_ = old;
    ::setenv("TZ", zone, 1);
    ::tzset();
  }
  ~ZoneGuard() {
    if (old_) {
      ::setenv("TZ", old_->c_str(), 1);
    } else {
      ::unsetenv("TZ");
    }
    ::tzset();
  }

 private:
  // Empty when TZ was unset at construction; the destructor then unsets it again.
  std::optional<std::string> old_;
};

// formDate writes DD.MM.YYYY of the start in the process's local zone. The two instants just after
// local midnight in Berlin fall on the next day there. The 22:59 one stays on the 1st in both
// zones.
TEST(FormDate, LocalDateOfTheStart) {
  constexpr std::int64_t summerNight = 1717281000;     // 2024-06-01T22:30:00Z, 00:30 CEST
  constexpr std::int64_t newYear = 1704151800;         // 2024-01-01T23:30:00Z, 00:30 CET
  constexpr std::int64_t beforeMidnight = 1717275540;  // 2024-06-01T20:59:00Z, 22:59 CEST
  {
    // Each guard lives only to its closing brace, so TZ is restored before the next block sets
    // another zone.
    ZoneGuard zone("UTC");
    EXPECT_EQ(formDate(summerNight), "01.06.2024");
    EXPECT_EQ(formDate(newYear), "01.01.2024");
    EXPECT_EQ(formDate(beforeMidnight), "01.06.2024");
  }
  {
    ZoneGuard zone("Europe/Berlin");
    EXPECT_EQ(formDate(summerNight), "02.06.2024");
    EXPECT_EQ(formDate(newYear), "02.01.2024");
    EXPECT_EQ(formDate(beforeMidnight), "01.06.2024");
  }
}

TEST(RecordFields, AsTheFormLeavesThem) {
  ZoneGuard zone("Europe/Berlin");
  Activity a;
  a.start = 1717236000;  // 2024-06-01T10:00:00Z
  a.distance = 88797.21;
  a.speed = 8.299;  // 29.8764 km/h
  a.cadence = 131;
  a.name = "Große Runde um den Bodensee mit Freunden";
  std::vector<std::string> expect = {"Anna Schmidt             ",
                                     "01.06.2024",
                                     " 88.8",
                                     "29.9",
                                     "131",
                                     "Gro\xE1"
                                     "e Runde um den Bodense"};
  // With no remark given, the activity's name becomes the remark.
  EXPECT_EQ(recordFields(a, "Anna Schmidt", std::nullopt, "datei"), expect);

  // The remark: given, else the name, else the file's base name.
  EXPECT_EQ(recordFields(a, "A", std::string("Bemerkung"), "datei")[5], "Bemerkung                 ");
  // An empty remark still counts as given: the field is all blanks, not the name.
  EXPECT_EQ(recordFields(a, "A", std::string(), "datei")[5], std::string(26, ' '));
  a.name.clear();
  // With neither remark nor name, the file name passed in is used as it stands.
  EXPECT_EQ(recordFields(a, "A", std::nullopt, "2024-06-01-ride")[5], "2024-06-01-ride           ");

  // No cadence, no speed known (a GPX file without point times): blanks,
  // which the evaluation does not count as 0.
  a.cadence.reset();
  a.speed.reset();
  a.distance = 0;
  auto f = recordFields(a, "A", std::nullopt, "x");
  // A zero distance is still a figure, unlike the absent speed and cadence below.
  EXPECT_EQ(f[2], "  0.0");
  EXPECT_EQ(f[3], "    ");
  EXPECT_EQ(f[4], "  ");

  // A name of which code page 437 has no character is no name; one with a
  // single such character is.
  a.name = "東京ライド";
  EXPECT_EQ(recordFields(a, "A", std::nullopt, "tokio-2024")[5], "tokio-2024                ");
  a.name = "\xEF\xBF\xBD\xEF\xBF\xBD";  // what is left of two bytes that were no UTF-8
  EXPECT_EQ(recordFields(a, "A", std::nullopt, "tokio-2024")[5], "tokio-2024                ");
  a.name = "東京 Tour";
  // One mappable character is enough: the name is kept with a "?" per unmapped character.
  EXPECT_EQ(recordFields(a, "A", std::nullopt, "tokio-2024")[5], "?? Tour                   ");
  // A remark given is kept as given.
  EXPECT_EQ(recordFields(a, "A", std::string("東京"), "tokio-2024")[5], "??                        ");
}

// With localclock set, the start is the device's wall-clock time, and its date is read as it
// stands, whatever TZ says. Without it, the start is UTC and is converted to local time.
TEST(RecordFields, DeviceLocalTimeIsTheDateAsItStands) {
  ZoneGuard zone("America/New_York");
  Activity a;
  a.start = 1717281000;  // 2024-06-01 22:30 on the device's own clock
  a.localclock = true;
  EXPECT_EQ(recordFields(a, "A", std::nullopt, "x")[1], "01.06.2024");
  a.localclock = false;  // as UTC: 18:30 in New York
  EXPECT_EQ(recordFields(a, "A", std::nullopt, "x")[1], "01.06.2024");
  // 1717281000 + 10800 is 01:30 UTC on the 2nd, which is 21:30 on the 1st in New York at UTC-4.
  // Read as the device's own clock, it is the 2nd.
  a.start += 3 * 3600;  // 01:30 UTC on the 2nd, still the 1st in New York; the 2nd on the clock
  EXPECT_EQ(recordFields(a, "A", std::nullopt, "x")[1], "01.06.2024");
  a.localclock = true;
  EXPECT_EQ(recordFields(a, "A", std::nullopt, "x")[1], "02.06.2024");
}

// An input to impossible(); why is the exact message expected, empty when the activity passes.
struct LimitCase {
  const char* name;
  std::int64_t start;
  double distance;              // m
  std::optional<double> speed;  // m/s
  Sport sport;
  std::string why;
};

// From the cases: a local date before 1980 fails, with 1980-01-01 00:00 Berlin time passing. A
// start on tomorrow's local date passes, but one on the day after fails. A cycling speed above 150
// km/h fails, and the message shows whole km/h (7846509 * 3.6 = 28247432.4 gives 28247432). 38538
// km fails while 1500 km passes. Sport::other skips the speed and distance checks but not the date
// check. An unknown speed passes.
TEST(Impossible, DatesAndRidesThatCannotBe) {
  ZoneGuard zone("Europe/Berlin");
  constexpr std::int64_t now = 1717236000;  // Saturday 2024-06-01, 12:00 in Berlin
  const LimitCase cases[] = {
      {"ordinary ride", now - 86400, 45000, 8.3, Sport::cycling, ""},
      {"1901 (a GPX with a broken clock)", -2147483000, 2000, 4.0, Sport::cycling, "unmögliches Datum (13.12.1901)"},
      {"last day of 1979 in Berlin", 315529200 - 1, 2000, 4.0, Sport::cycling, "unmögliches Datum (31.12.1979)"},
      {"first day of 1980 in Berlin", 315529200, 2000, 4.0, Sport::cycling, ""},
      {"tomorrow evening", now + 86400 + 6 * 3600, 2000, 4.0, Sport::cycling, ""},
      {"the day after tomorrow", now + 2 * 86400 - 7200, 2000, 4.0, Sport::cycling,
       "Datum in der Zukunft (03.06.2024)"},
      {"150 km/h", now, 150000, 150 / 3.6, Sport::cycling, ""},
      {"above 150 km/h", now, 150000, 150.1 / 3.6, Sport::cycling, "unmögliche Geschwindigkeit (150 km/h)"},
      {"28 million km/h", now, 150000, 7846509, Sport::cycling, "unmögliche Geschwindigkeit (28247432 km/h)"},
      {"1500 km", now, 1500000, 8.0, Sport::cycling, ""},
      {"38538 km", now, 38538000, 8.0, Sport::cycling, "unmögliche Strecke (38538 km)"},
      {"a flight is no ride", now, 3000000, 250.0, Sport::other, ""},
      {"a flight in 1901", -2147483000, 3000000, 250.0, Sport::other, "unmögliches Datum (13.12.1901)"},
      {"no speed known", now, 2000, std::nullopt, Sport::cycling, ""},
  };
  for (const LimitCase& c : cases) {
    Activity a;
    a.start = c.start;
    a.distance = c.distance;
    a.speed = c.speed;
    a.sport = c.sport;
    EXPECT_EQ(impossible(a, now), c.why) << c.name;
  }
}

// isoStart writes the local time with its offset, including half hours (+05:30). With localclock
// set, the stored time is printed unchanged and without an offset.
TEST(IsoStart, LocalTimeWithItsOffsetFromUtc) {
  constexpr std::int64_t summer = 1717236000;  // 2024-06-01T10:00:00Z
  constexpr std::int64_t winter = 1704103200;  // 2024-01-01T10:00:00Z
  struct Case {
    const char* zone;
    std::int64_t time;
    bool localclock;
    const char* iso;
  };
  const Case cases[] = {
      {"UTC", summer, false, "2024-06-01T10:00:00+00:00"},
      {"Europe/Berlin", summer, false, "2024-06-01T12:00:00+02:00"},
      {"Europe/Berlin", winter, false, "2024-01-01T11:00:00+01:00"},
      {"America/New_York", summer, false, "2024-06-01T06:00:00-04:00"},
      {"Asia/Kolkata", summer, false, "2024-06-01T15:30:00+05:30"},
      // A device that knew only its local time: that time, no offset.
      {"Europe/Berlin", summer, true, "2024-06-01T10:00:00"},
  };
  for (const Case& c : cases) {
    // The guard is inside the loop, so each case sets its own zone and restores TZ at the end of
    // the iteration.
    ZoneGuard zone(c.zone);
    EXPECT_EQ(isoStart(c.time, c.localclock), c.iso) << c.zone;
  }
}

// detailLine is one CSV line with every field quoted, ending in CRLF. It holds the record's key,
// the ISO start and elapsed and moving time (5482.5 kept). Then come ascent and heart rates
// rounded to whole numbers (449.6 gives 450, 141.7 gives 142), two empty fields and top speed in
// km/h with one decimal (15.25 * 3.6 = 54.9). Last is the file name with double quotes turned into
// single quotes.
TEST(DetailLine, KeyOfTheRecordAndWhatTheDeviceMeasured) {
  ZoneGuard zone("Europe/Berlin");
  Activity a;
  a.start = 1717236000;
  a.measured.elapsed = 5600;
  a.measured.moving = 5482.5;
  a.measured.ascent = 449.6;
  a.measured.descent = 440;
  a.measured.hrAvg = 141.7;
  a.measured.hrMax = 178;
  a.measured.maxSpeed = 15.25;  // m/s: 54.9 km/h
  const std::vector<std::string> record = recordFields(a, "Anna Berg", std::nullopt, "x");
  // The key of those six fields, worked out by a separate script.
  EXPECT_EQ(record, (std::vector<std::string>{"Anna Berg                ", "01.06.2024", "  0.0", "    ", "  ",
                                              "x                         "}));
  EXPECT_EQ(detailLine(record, a, "Fahrt \"Nord\".fit"),
            "\"5edf75f713647208\",\"2024-06-01T12:00:00+02:00\",\"5600\",\"5482.5\",\"450\",\"440\",\"142\","
            "\"178\",\"\",\"\",\"54.9\",\"Fahrt 'Nord'.fit\"\r\n");
}

// As the figures grow, the wording shortens: "höchster Punkt" becomes "Höhe max.", then
// "Anstieg/Abstieg" become "Anst./Abst.". Values are rounded to whole metres, and any absent value
// drops its part.
TEST(ClimbText, TheWordsThatFitFortySevenCharacters) {
  struct Case {
    std::optional<double> ascent, descent, highest;
    const char* text;
  };
  const Case cases[] = {
      {12, 11, 8, "Anstieg 12 m, Abstieg 11 m, höchster Punkt 8 m"},
      {834, 780, 876, "Anstieg 834 m, Abstieg 780 m, Höhe max. 876 m"},
      {1234, 1180, 876, "Anstieg 1234 m, Abstieg 1180 m, Höhe max. 876 m"},
      {1234, 1180, 2758, "Anst. 1234 m, Abst. 1180 m, Höhe max. 2758 m"},
      {12345, 12345, -430, "Anst. 12345 m, Abst. 12345 m, Höhe max. -430 m"},
      {299.4, 287.5, std::nullopt, "Anstieg 299 m, Abstieg 288 m"},
      {std::nullopt, std::nullopt, 212.6, "höchster Punkt 213 m"},
      {std::nullopt, std::nullopt, std::nullopt, ""},
  };
  for (const Case& c : cases) {
    Measured m;
    m.ascent = c.ascent;
    m.descent = c.descent;
    m.highest = c.highest;
    EXPECT_EQ(climbText(m), c.text);
    // The limit is checked in code page 437, where ö is one byte rather than UTF-8's two.
    EXPECT_LE(cp437::fromUtf8(climbText(m)).size(), 47u) << c.text;
  }
}

// tourFields gives one field per entry of tourWidths, and only six are filled. These are the name
// (quotes replaced, cut), the length (123456 m gives "123.5") and the date right-aligned in 15.
// Then come the climbing text padded out, and the file name as passed, extension included.
TEST(TourFields, LengthNameDayClimbingAndFileTheRestForTheUser) {
  ZoneGuard zone("Europe/Berlin");
  Activity a;
  a.start = 1717236000;
  a.distance = 123456;
  a.name = "Donau \"Ulm - Passau\" mit dem Rad, erster Teil bis Regensburg und weiter";
  a.measured.ascent = 834;
  a.measured.descent = 780;
  a.measured.highest = 876;
  std::vector<std::string> expect;
  // Starting from blanks of each width means only the filled fields need setting.
  for (std::size_t w : tourWidths) expect.emplace_back(w, ' ');
  expect[2] = "Donau 'Ulm - Passau' mit dem Rad, erster Teil bis Re";
  expect[4] = "123.5";
  expect[5] = "     01.06.2024";
  expect[10] = "Anstieg 834 m, Abstieg 780 m, H\x94he max. 876 m  ";
  expect[11] = "donau-2024.gpx                                 ";
  EXPECT_EQ(tourFields(a, "donau-2024.gpx"), expect);
  // A planned route was ridden on no day; a long one is whole kilometres.
  a.planned = true;
  a.distance = 2345678;
  const auto planned = tourFields(a, "x.gpx");
  // A planned tour gets no date. Its 2345678 m is too long for one decimal in 5, so it becomes "
  // 2346".
  EXPECT_EQ(planned[5], std::string(15, ' '));
  EXPECT_EQ(planned[4], " 2346");
  // tourFigures joins the filled figures without padding. For a planned tour it opens with "ohne
  // Datum". For an empty activity only that and "0.0 km" remain.
  EXPECT_EQ(tourFigures(planned), "ohne Datum, 2346 km, Anstieg 834 m, Abstieg 780 m, Höhe max. 876 m");
  Activity empty;
  empty.planned = true;
  EXPECT_EQ(tourFigures(tourFields(empty, "x.gpx")), "ohne Datum, 0.0 km");
}

// A 3000 km tour passes here. A future date fails unless the tour is planned, but the length limit
// holds for planned tours too: 123456789 m is reported as 123457 km.
TEST(ImpossibleTour, TheDateOfARiddenOneTheLengthOfAny) {
  ZoneGuard zone("Europe/Berlin");
  constexpr std::int64_t now = 1717236000;
  Activity a;
  a.start = now;
  a.distance = 3000000;  // a tour of 3000 km is no day's ride, but a tour
  EXPECT_EQ(impossibleTour(a, now), "");
  a.start = now + 3 * 86400;
  EXPECT_EQ(impossibleTour(a, now), "Datum in der Zukunft (04.06.2024)");
  a.planned = true;  // its times are planned ones
  EXPECT_EQ(impossibleTour(a, now), "");
  a.distance = 123456789;
  EXPECT_EQ(impossibleTour(a, now), "unmögliche Strecke (123457 km)");
}

// baseName drops folders and a trailing activity extension in any case, along with a ".gz" before
// it. A file with another extension, a lone ".gz" or nothing before the extension keeps its name.
TEST(BaseName, WithoutFoldersAndActivityExtensions) {
  EXPECT_EQ(baseName("/home/anna/export/Tour.FIT.GZ"), "Tour");
  EXPECT_EQ(baseName("morgen.gpx"), "morgen");
  EXPECT_EQ(baseName("a.b.tcx"), "a.b");
  EXPECT_EQ(baseName("dir/notes.txt"), "notes.txt");
  EXPECT_EQ(baseName("x.gz"), "x.gz");
  EXPECT_EQ(baseName(".fit"), ".fit");
}

}  // namespace
}  // namespace zk::importer
