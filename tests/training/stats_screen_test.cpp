// The training statistics on the screen and on paper.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <sstream>

#include "platform/cp437.h"
#include "platform/errors.h"
#include "print/escp_layout.h"
#include "screenkit/windows.h"
#include "support/cases.h"
#include "support/harness.h"
#include "support/records.h"
#include "training/screen_fixture.h"
#include "training/stats_fixture.h"
#include "training/training.h"

namespace zk {
namespace {

using test::pad;

// Every printed line holds at most 80 characters (bytes from 32 on).
void expectWithin80Columns(const std::string& bytes) {
  // Lines are split at newline only, so a carriage return stays in the line; it and any other byte
  // below 32, such as printer control codes, take no column.
  std::istringstream lines(bytes);
  std::string line;
  while (std::getline(lines, line, '\n')) {
    std::size_t columns = 0;
    for (unsigned char b : line) columns += b >= 32 ? 1 : 0;
    EXPECT_LE(columns, 80u) << line;
  }
}

// The fixture file LOG.TRA is written before each test; the period defaults to the whole file by
// month.
struct StatsFixture : test::TrainingScreen {
  std::string period = "ganze Datei M";

  void SetUp() override { dir.write(file, test::statsFixture()); }
  // Runs the statistics; true when they returned, false when the keys ran out.
  bool stats(std::string_view keys = "") {
    host.keys(keys);
    // returns is false when the keys ran out, so ASSERT_FALSE(stats()) means the table was left
    // waiting for a key.
    return returns([&] { trainstats(kit, rider, file, period, printeron); });
  }
  // The bytes the host captured as printer output.
  std::string printed() { return host.capture().bytes; }
};

TEST_F(StatsFixture, ScreenByMonthMatchesGolden) {
  ASSERT_FALSE(stats());
  test::expectGolden("training/stats_month.txt", test::screenText(kit.screen));
  // 0x71 is the PC text attribute with grey background 7 in the high nibble and blue 1 in the low
  // one.
  EXPECT_EQ(kit.screen.get(5, 26).attr, 0x71);  // the name in blue on grey
}

TEST_F(StatsFixture, ScreenByWeekMatchesGolden) {
  period = "ganze Datei W";
  ASSERT_FALSE(stats());
  test::expectGolden("training/stats_week.txt", test::screenText(kit.screen));
}

TEST_F(StatsFixture, PrintoutByWeekMatchesGolden) {
  period = "ganze Datei W";
  printeron = 1;
  // ESC leaves the table and Enter answers the printer request, so the week table is printed.
  ASSERT_TRUE(stats("{Esc}{Enter}"));
  test::expectGolden("training/stats_week.prn", printed());
}

TEST_F(StatsFixture, DetailsBesideTheFileAddTheClimbingAndTheirTimes) {
  // LOG.TRD has the same stem as LOG.TRA and holds the moving times and climbing of three rides
  // and a stale line.
  dir.write("LOG.TRD", test::statsDetails());
  ASSERT_FALSE(stats());
  test::expectGolden("training/stats_month_climbing.txt", test::screenText(kit.screen));
  period = "ganze Datei W";
  printeron = 1;
  ASSERT_TRUE(stats("{Esc}{Enter}"));
  test::expectGolden("training/stats_week_climbing.prn", printed());
  // The climbing column widens the rows, so the printout is checked against the 80-column limit
  // too.
  expectWithin80Columns(printed());
}

TEST_F(StatsFixture, DetailsOfOtherRidesOnlyChangeNothing) {
  std::string stale;
  // The first key is the stale one of statsDetails and the second matches no ride either, so the
  // table must equal the plain month golden.
  for (const char* key : {"0123456789abcdef", "00000000000000ff"}) {
    stale += test::quotedrecord({key, "2026-01-05T10:00:00+01:00", "", "3600", "500", "", "", "", "", "", "", "x"});
  }
  dir.write("log.trd", stale);  // found whatever its case, as every file
  ASSERT_FALSE(stats());
  test::expectGolden("training/stats_month.txt", test::screenText(kit.screen));
}

TEST_F(StatsFixture, EscAtThePrinterRequestPrintsNothing) {
  printeron = 1;
  ASSERT_TRUE(stats("{Esc}{Esc}"));
  EXPECT_TRUE(printed().empty());
  // Blanks in the work area show that the table was cleared after the printer request was
  // cancelled.
  EXPECT_EQ(at(9, 3, 20), std::string(20, ' '));  // the work area blanked
}

TEST_F(StatsFixture, EveryRiderForABlankName) {
  rider = std::string(27, ' ');
  ASSERT_FALSE(stats());
  EXPECT_EQ(at(5, 3, 34), "Trainingsstatistik für alle Fahrer");
  // All seven rides: 257 km in 4.7 + 3 1/3 + 1 h, about 9.03 h or 9:02, 227 km over the timed
  // hours gives 25.1 km/h, cadence (80+90+85+70+95)/5 = 84, longest 100 km.
  EXPECT_EQ(at(13, 3, 61), "Summe                    7    257.0    9:02  25.1  84   100.0");
}

TEST_F(StatsFixture, NoRecordOfTheRiderShowsTheEvaluationsNotice) {
  // Carla has no record, so the evaluation's notice about a missing name is shown instead of a
  // table.
  rider = pad("Carla", 27);
  ASSERT_FALSE(stats());
  EXPECT_NE(test::screenText(kit.screen).find("A C H T U N G"), std::string::npos);
  EXPECT_NE(at(12, 20, 40).find("Namen vorhanden !"), std::string::npos);
}

TEST_F(StatsFixture, NoRideInThePeriodSaysSo) {
  // Bernd's undated ride would count; Anna has none besides hers.
  rider = pad("Bernd Meier", 27);
  // The file is replaced by one dated ride before the period, so nothing falls in the range.
  dir.write(file, test::statsRide("Bernd Meier", "3.1.2026", "100", "30", "95", ""));
  period = "1.1.2027- M";
  printeron = 1;
  // The key clears the notice and stats returns; with the printer on, nothing was sent.
  ASSERT_TRUE(stats("x"));  // the notice, and nothing to print
  EXPECT_TRUE(printed().empty());
  host.keys("");
  // Run again without keys so the notice stays on the screen to be read.
  stats();
  EXPECT_NE(test::screenText(kit.screen).find("Im gewählten Zeitraum"), std::string::npos);
}

TEST_F(StatsFixture, NoFileNameIsMessage3) {
  // A file name of blanks counts as no file chosen.
  file = "   ";
  ASSERT_FALSE(stats());
  EXPECT_NE(test::screenText(kit.screen).find("bzw. keine Datei ausgewählt !"), std::string::npos);
}

TEST_F(StatsFixture, MissingFileIsError53) {
  file = "NONE.TRA";
  // A named file that does not exist raises the file-not-found runtime error rather than a
  // message.
  EXPECT_RUNTIME_ERROR(err::fileNotFound, stats());
}

TEST_F(StatsFixture, F1ShowsTheTopicStatistik) {
  // The help file is copied from the build tree so F1 finds its topic.
  std::filesystem::copy_file(std::string(ZIRKANO_BINARY_DIR) + "/help/zikhilf.hlp", dir.path / "zikhilf.hlp");
  ASSERT_FALSE(stats("{F1}"));
  EXPECT_NE(test::screenText(kit.screen).find("Die Trainingsstatistik"), std::string::npos);
  // F1 then ESC returns to the table, whose first row is still 12/2025.
  ASSERT_FALSE(stats("{F1}{Esc}"));
  // Back on the table, with its own status line.
  EXPECT_EQ(at(25, 1, 27), " F1-Hilfe  F10-PrgAbbruch  ");
  EXPECT_EQ(at(9, 3, 7), "12/2025");
}

// Figures no ride has, from a file written by other means: marked with "%"
// as the evaluation marks them, the screen and the paper keep their edges.
TEST_F(StatsFixture, AbsurdFiguresStayInsideScreenAndPaper) {
  // Two unquoted May 2026 rides of 3e38 km, one at 1e-30 km/h; the figures are far too wide for
  // their fields.
  dir.write(file, "anna schmidt,1.5.26,3e38,1e-30,99,x\r\nanna schmidt,2.5.26,3e38,20,99,x\r\n");
  printeron = 1;
  ASSERT_FALSE(stats());
  EXPECT_EQ(at(9, 3, 11), "05/2026    ");
  // A figure too wide for its field starts with "%", as in the evaluation.
  EXPECT_EQ(at(9, 29, 2), "%6");
  // The right frame stays in columns 79 and 80 on each of the three rows: May, the undated row and
  // the totals.
  for (int r = 9; r <= 11; ++r) EXPECT_EQ(at(r, 79, 2), " ║") << "row " << r;
  ASSERT_TRUE(stats("{Esc}{Enter}"));
  expectWithin80Columns(printed());
}

TEST_F(StatsFixture, F10Aborts) { EXPECT_THROW(stats("{F10}"), Abort); }

// ---- scrolling -----------------------------------------------------------------

// One ride a week from Monday 5 January 2026 on, week w riding w km.
std::string weeklyRides(int weeks) {
  // Monday 5 January 2026 lies in week 2 of 2026, since week 1 began on 29.12.2025.
  std::string f;
  const std::chrono::sys_days first = std::chrono::sys_days{std::chrono::year{2026} / 1 / 5};
  for (int w = 1; w <= weeks; ++w) {
    const std::string date = dateText(std::chrono::year_month_day{first + std::chrono::days{7 * (w - 1)}});
    f += test::statsRide("Anna Schmidt", date.c_str(), std::to_string(w).c_str(), "20", "80", "");
  }
  return f;
}

struct ScrollCase {
  const char* name;
  const char* keys;
  int firstWeek;  // the week on row 9
  // The status text expected on row 23.
  const char* info;
};

// Names each case in the test output by its name alone.
void PrintTo(const ScrollCase& c, std::ostream* os) { *os << c.name; }

// 30 rows with 12 shown: the last first row is 30 - 12 + 1 = 19, so PgDn goes 1, 13, then stops at
// 19, and End then PgUp gives 19 - 12 = 7.
const ScrollCase scrollCases[] = {
    {"at_the_start", "", 1, "Zeilen 1-12 von 30"},
    {"down", "{Down}{Down}", 3, "Zeilen 3-14 von 30"},
    {"up_stops_at_the_first", "{Down}{Up}{Up}", 1, "Zeilen 1-12 von 30"},
    {"page_down", "{PgDn}", 13, "Zeilen 13-24 von 30"},
    {"page_down_stops_at_the_last_page", "{PgDn}{PgDn}{PgDn}", 19, "Zeilen 19-30 von 30"},
    {"down_stops_at_the_last", "{End}{Down}", 19, "Zeilen 19-30 von 30"},
    {"page_up", "{End}{PgUp}", 7, "Zeilen 7-18 von 30"},
    {"home", "{End}{Home}", 1, "Zeilen 1-12 von 30"},
    {"other_keys_do_nothing", "{Enter}x{Left}", 1, "Zeilen 1-12 von 30"},
};

struct Scrolling : StatsFixture, ::testing::WithParamInterface<ScrollCase> {};

TEST_P(Scrolling, TwelveRowsTheTotalsAndTheBarsOfThePageShown) {
  const auto& c = GetParam();
  dir.write(file, weeklyRides(30));
  // A letter alone means the whole file by week.
  period = "W";
  ASSERT_FALSE(stats(c.keys));
  char label[32];
  // Ride w lies in week w + 1, so the row for the first ride shown is labelled with firstWeek + 1.
  std::snprintf(label, sizeof label, "KW %02d/2026", c.firstWeek + 1);
  EXPECT_EQ(at(9, 3, 10), label);
  // Rows 9 to 20 hold the 12 rows shown; the separator and the totals follow on rows 21 and 22.
  EXPECT_EQ(at(21, 3, 76), std::string(76, '-'));
  EXPECT_EQ(at(22, 3, 35), "Summe                   30    465.0");  // 1 + ... + 30
  EXPECT_EQ(at(23, 3, 20), test::pad(c.info, 20));
  // The last row shown has the most kilometres of the page: a full bar.
  EXPECT_EQ(at(20, 65, 14), "██████████████");
  // The bar's 14 blocks fill columns 65 to 78; column 79 stays blank before the frame.
  EXPECT_EQ(kit.screen.get(20, 79).ch, ' ');
}

INSTANTIATE_TEST_SUITE_P(Statistics, Scrolling, ::testing::ValuesIn(scrollCases), test::CaseName());

TEST_F(StatsFixture, AShortTableHasItsTotalsRightUnderIt) {
  // The month table has three rows, 12/2025, 01/2026 and the undated one, on rows 9 to 11.
  ASSERT_FALSE(stats());
  EXPECT_EQ(at(12, 3, 76), std::string(76, '-'));
  EXPECT_EQ(at(13, 3, 5), "Summe");
  // Row 23, which holds the scroll status in a long table, stays blank.
  EXPECT_EQ(at(23, 3, 76), std::string(76, ' '));  // nothing to scroll
}

// ---- on paper ----------------------------------------------------------------------

// 150 weeks: the printout runs over several sheets.
struct LongPrintout : StatsFixture {
  void SetUp() override {
    // 150 weekly rides with kilometres rising week by week.
    dir.write(file, weeklyRides(150));
    period = "W";
    printeron = 1;
  }
};

TEST_F(LongPrintout, EverySheetHasTheHeadAndItsOwnScale) {
  ASSERT_TRUE(stats("{Esc}{Enter}"));
  const auto sheets = escp::layout(printed());
  ASSERT_GE(sheets.size(), 3u);
  for (std::size_t s = 0; s < sheets.size(); ++s) {
    SCOPED_TRACE(s);
    const std::string text = escp::pageText(sheets[s]);
    EXPECT_NE(text.find("Zeitraum           Fahrten       km    Zeit  km/h  TF längste\n" + std::string(80, '-')),
              std::string::npos);
    // The last row of a sheet has its most kilometres: a bar of 18 blocks.
    std::istringstream lines(text);
    std::string line, last;
    while (std::getline(lines, line)) {
      if (line.starts_with("KW ")) last = line;
    }
    // Kilometres rise down each sheet, so its last row is its largest and gets the full 18-block
    // bar.
    EXPECT_TRUE(last.ends_with(" ██████████████████")) << last;
  }
}

TEST_F(LongPrintout, RowsReadBackByAProgram) {
  ASSERT_TRUE(stats("{Esc}{Enter}"));
  std::string text;
  for (const auto& sheet : escp::layout(printed())) text += escp::pageText(sheet);
  // A row starts with a week, month or year label followed by the ride count and the kilometres
  // with one decimal.
  const std::regex row("^(KW \\d\\d/\\d{4}|\\d\\d/\\d{4}|\\d{4}) +(\\d+) +(\\d+\\.\\d) .*$");
  std::istringstream lines(text);
  std::string line;
  int rows = 0, rides = 0;
  double km = 0;
  while (std::getline(lines, line)) {
    // pageText returns UTF-8, where a bar block takes 3 bytes, so the byte limit is three times
    // 80.
    EXPECT_LE(line.size(), 80u * 3) << line;  // UTF-8: at most 80 glyphs of 3 bytes
    std::smatch m;
    if (!std::regex_match(line, m, row)) continue;
    ++rows;
    rides += std::stoi(m[2]);
    km += std::stod(m[3]);
  }
  EXPECT_EQ(rows, 150);
  EXPECT_EQ(rides, 150);
  // 1 + ... + 150 = 150 · 151 / 2 = 11325 km, matching the totals line checked next.
  EXPECT_DOUBLE_EQ(km, 150 * 151 / 2);
  EXPECT_NE(text.find("Summe                  150  11325.0"), std::string::npos);
}

TEST_F(LongPrintout, NoPrintedLineIsWiderThan80Columns) {
  ASSERT_TRUE(stats("{Esc}{Enter}"));
  expectWithin80Columns(printed());
}

TEST_F(LongPrintout, PrinterFailureIsRaised) {
  host.capture().failWith = err::outOfPaper;
  // The capture fails with out-of-paper partway through the long printout, and stats must pass
  // that error on.
  host.capture().failAfter = 100;
  EXPECT_RUNTIME_ERROR(err::outOfPaper, stats("{Esc}{Enter}"));
}

}  // namespace
}  // namespace zk
