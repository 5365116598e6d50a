// The evaluation of one rider on screen and on the printer.
#include <gtest/gtest.h>

#include "datafile/datafile.h"
#include "platform/cp437.h"
#include "platform/errors.h"
#include "screenkit/windows.h"
#include "support/cases.h"
#include "support/harness.h"
#include "support/records.h"
#include "training/screen_fixture.h"
#include "training/training.h"

namespace zk {
namespace {

using test::pad;

// One record as the input form leaves it: every field as wide as its mask.
std::string rec(std::string_view name, std::string_view date, std::string_view dist, std::string_view speed,
                std::string_view cad, std::string_view remark) {
  auto right = [](std::string_view s, std::size_t n) { return std::string(n - s.size(), ' ') + std::string(s); };
  return encodeRecord(
      {pad(name, 25), right(date, 10), right(dist, 5), right(speed, 4), right(cad, 2), pad(remark, 26)});
}

std::string date(int i) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d.05.2024", i % 28 + 1);
  return buf;
}

// n records of Anna, distance 10+i, speed 20+i/10, cadence 80+i%10.
std::string annaRecords(int n, int from = 0) {
  std::string out;
  for (int i = from; i < from + n; ++i) {
    out += rec("Anna Schmidt", date(i), std::to_string(10 + i),
               std::string(1, '2').append(std::to_string(i % 10)).append(".5"), std::to_string(80 + i % 10),
               "Tag " + std::to_string(i + 1) + ", flach");
  }
  return out;
}

struct EvalFixture : test::TrainingScreen {
  // Runs the evaluation; true when it returned, false when the keys ran out.
  bool eval() {
    return returns([&] { traineval(kit, rider, file, printeron); });
  }
};

TEST_F(EvalFixture, ListsOnlyTheRiderAndAveragesOverHisRecords) {
  dir.write(file, rec("Anna Schmidt", "01.05.2024", "40", "20", "80", "Regen, kalt") +
                      rec("Bernd Meier", "01.05.2024", "100", "35", "99", "fremd") +
                      rec("ANNA SCHMIDT", "02.05.2024", "12.5", "30", "90",
                          "R\x81"
                          "ckenwind") +
                      rec("Bernd Meier", "03.05.2024", "100", "35", "99", "fremd"));
  ASSERT_FALSE(eval());  // stops at the key box after the totals
  EXPECT_EQ(at(5, 20, 36), "Auswertung der Werte für AnnaSchmidt");
  EXPECT_EQ(kit.screen.get(5, 45).attr, 0x71);  // the name in blue on grey
  EXPECT_EQ(kit.screen.get(5, 44).attr, 0x17);
  EXPECT_EQ(at(7, 6, 60), "Datum      Tages-km        km/h       TF         Bemerkung  ");
  EXPECT_EQ(at(8, 5, 70), std::string(70, '-'));
  EXPECT_EQ(at(9, 5, 71), "01.05.2024    40.0          20.0        80   Regen, kalt               ");
  EXPECT_EQ(at(10, 5, 71), "02.05.2024    12.5          30.0        90   Rückenwind                ");
  EXPECT_EQ(at(11, 5, 70), std::string(70, '-'));
  // Sum 52.5; the averages divide by Anna's two records only.
  EXPECT_EQ(at(12, 5, 45), "              52.5          25.0        85   ");
  EXPECT_NE(at(22, 20, 40).find("Bitte eine Taste für weiter ..."), std::string::npos);
}

// The last page of records, the totals and the key box, for files whose
// totals would have reached the key box's rows: the page is shown first, then
// blanked, and the totals open the next page above the key box.
struct TotalsCase {
  const char* name;
  int records;         // Anna's records
  bool otherAfter;     // one record of Bernd after them
  const char* totals;  // row 10 from column 17
};

void PrintTo(const TotalsCase& c, std::ostream* os) { *os << c.name; }

struct TotalsOnTheirOwnPage : EvalFixture, ::testing::WithParamInterface<TotalsCase> {
  void SetUp() override {
    const TotalsCase& c = GetParam();
    std::string f = annaRecords(c.records);
    if (c.otherAfter) f += rec("Bernd Meier", "01.06.2024", "99", "30", "90", "fremd");
    dir.write(file, f);
  }
};

TEST_P(TotalsOnTheirOwnPage, RecordsFirstThenTheTotalsAboveTheKeyBox) {
  const TotalsCase& c = GetParam();
  const int last = 8 + c.records;
  ASSERT_FALSE(eval());  // the key box under the records
  EXPECT_EQ(at(last, 5, 10), date(c.records - 1));
  EXPECT_NE(at(22, 20, 40).find("Bitte eine Taste für weiter ..."), std::string::npos);
  // Nothing of the totals is drawn on this page.
  for (int r = last + 1; r <= 20; ++r) EXPECT_EQ(at(r, 3, 75), std::string(75, ' ')) << "row " << r;
  EXPECT_EQ(host.waits, 1);

  host.keys("{Enter}");
  ASSERT_FALSE(eval());  // the key box under the totals
  EXPECT_EQ(host.waits, 3);
  EXPECT_EQ(at(9, 5, 70), std::string(70, '-'));
  EXPECT_EQ(at(10, 3, 75), std::string(14, ' ') + c.totals + std::string(75 - 14 - 30, ' '));
  for (int r = 11; r <= 20; ++r) EXPECT_EQ(at(r, 3, 75), std::string(75, ' ')) << "row " << r;
  EXPECT_EQ(at(21, 20, 1), "\u2552");  // the box's frame, not a total, on row 21
  EXPECT_NE(at(22, 20, 40).find("Bitte eine Taste für weiter ..."), std::string::npos);

  host.keys("{Enter}{Enter}");
  ASSERT_TRUE(eval());  // two key boxes, nothing more
}

// 10+...+20 = 165 km over 11 records, 186 over 12; speeds and cadences from
// annaRecords.
INSTANTIATE_TEST_SUITE_P(Training, TotalsOnTheirOwnPage,
                         ::testing::Values(TotalsCase{"ElevenRecords", 11, false, " 165.0          24.6        84"},
                                           TotalsCase{"TwelveRecords", 12, false, " 186.0          24.3        84"},
                                           TotalsCase{"ElevenThenAnotherRider", 11, true,
                                                      " 165.0          24.6        84"}),
                         test::CaseName());

TEST_F(EvalFixture, TwelveRecordsThenAnotherRiderTotalsOnTheNextPage) {
  dir.write(file, annaRecords(12) + rec("Bernd Meier", "01.06.2024", "99", "30", "90", "fremd"));
  host.keys("{Enter}");
  ASSERT_FALSE(eval());  // the key box under the totals
  EXPECT_EQ(host.waits, 2);
  EXPECT_EQ(at(9, 5, 70), std::string(70, '-'));
  EXPECT_EQ(at(10, 17, 30), " 186.0          24.3        84");
  for (int r = 11; r <= 20; ++r) EXPECT_EQ(at(r, 3, 75), std::string(75, ' ')) << "row " << r;
}

// Ten records leave the rule and the totals on rows 19 and 20, above the box.
TEST_F(EvalFixture, TenRecordsKeepTheTotalsOnTheirPage) {
  dir.write(file, annaRecords(10));
  host.keys("");
  ASSERT_FALSE(eval());
  EXPECT_EQ(host.waits, 1);
  EXPECT_EQ(at(18, 5, 10), "10.05.2024");
  EXPECT_EQ(at(19, 5, 70), std::string(70, '-'));
  EXPECT_EQ(at(20, 17, 30), " 145.0          25.0        85");
}

// Halves of the figures as they are held go up, on screen and on paper.
TEST_F(EvalFixture, HalvesRoundUpOnScreenAndPrinter) {
  dir.write(file, rec("Anna Schmidt", "01.05.2024", "60.25", "28", "84", "") +
                      rec("Anna Schmidt", "02.05.2024", "0", "28.5", "85", ""));
  printeron = 1;
  ASSERT_FALSE(eval());
  EXPECT_EQ(at(9, 17, 30), "  60.3          28.0        84");
  EXPECT_EQ(at(12, 17, 30), "  60.3          28.3        85");  // 60.25, 28.25, 84.5
  host.keys("{Enter}{Enter}");
  ASSERT_TRUE(eval());
  const std::string& b = host.capture().bytes;
  EXPECT_NE(b.find("01.05.2024       60.3    28.0      84"), std::string::npos);
  EXPECT_NE(b.find("\r\n" + std::string(24, ' ') + "  60.3    28.3      85\r\n"), std::string::npos);
}

// Averages over the values that exist: a field of blanks (a ride without a
// cadence sensor) has none, a 0 is a value. Three rides of Anna each.
struct AverageCase {
  const char* name;
  const char* speeds[3];
  const char* cadences[3];
  const char* totals;  // from column 17 on screen, from column 25 on paper
  friend void PrintTo(const AverageCase& c, std::ostream* os) { *os << c.name; }
};

const AverageCase averageCases[] = {
    {"one_cadence_blank_one_zero", {"20", "25", "30"}, {"80", "  ", " 0"}, "  90.0          25.0        40"},
    {"no_cadence_at_all", {"20", "    ", "30"}, {"  ", "  ", "  "}, "  90.0          25.0          "},
    {"no_speed_at_all", {"    ", "    ", "    "}, {"80", "90", "  "}, "  90.0                      85"},
};

struct Averages : EvalFixture, ::testing::WithParamInterface<AverageCase> {};

TEST_P(Averages, CountOnlyTheRidesWithAValueOnScreenAndPaper) {
  const AverageCase& c = GetParam();
  dir.write(file, rec("Anna Schmidt", "01.05.2024", "40", c.speeds[0], c.cadences[0], "") +
                      rec("Bernd Meier", "01.05.2024", "99", "35", "99", "fremd") +
                      rec("Anna Schmidt", "02.05.2024", "30", c.speeds[1], c.cadences[1], "ohne Sensor") +
                      rec("Anna Schmidt", "03.05.2024", "20", c.speeds[2], c.cadences[2], ""));
  printeron = 1;
  ASSERT_FALSE(eval());
  EXPECT_EQ(at(13, 17, 32), std::string(c.totals) + "  ");
  host.keys("{Enter}{Enter}");
  ASSERT_TRUE(eval());
  const std::string totals = c.totals;
  // The same figures in the printout's columns (sum, then a tab to 33 and 43).
  const std::string printed = totals.substr(0, 6) + "  " + totals.substr(14, 6) + "    " + totals.substr(26, 4);
  EXPECT_NE(host.capture().bytes.find("\r\n" + std::string(24, ' ') + printed + "\r\n"), std::string::npos)
      << host.capture().bytes;
}

INSTANTIATE_TEST_SUITE_P(Training, Averages, ::testing::ValuesIn(averageCases), test::CaseName());

TEST_F(EvalFixture, ThirteenthRecordStartsANewPage) {
  dir.write(file, annaRecords(13));
  host.keys("{Enter}");
  ASSERT_FALSE(eval());  // second key box
  EXPECT_EQ(at(9, 5, 10), "13.05.2024");
  EXPECT_EQ(at(10, 5, 70), std::string(70, '-'));
  EXPECT_EQ(at(11, 17, 6), " 208.0");
  for (int r = 12; r <= 20; ++r) EXPECT_EQ(at(r, 3, 75), std::string(75, ' ')) << "row " << r;
}

TEST_F(EvalFixture, OverlongRemarkStopsWhereThePageIsBlanked) {
  // A file written by other means: unquoted, short fields, LF after CR.
  std::string f;
  for (int i = 0; i < 13; ++i) f += "anna schmidt,1.5.24,10,20,80," + std::string(40, 'x') + "\r\n";
  dir.write(file, f);
  host.keys("{Enter}");
  ASSERT_FALSE(eval());
  EXPECT_EQ(at(9, 50, 28), std::string(28, 'x'));
  for (int r = 12; r <= 20; ++r) EXPECT_EQ(at(r, 3, 76), std::string(76, ' ')) << "row " << r;
  EXPECT_EQ(kit.screen.get(9, 79).ch, ' ');
}

TEST_F(EvalFixture, HugeSumIsMarkedWithPercent) {
  dir.write(file, rec("Anna Schmidt", "01.05.2024", "6000", "20", "80", "") +
                      rec("Anna Schmidt", "02.05.2024", "6000", "20", "80", ""));
  ASSERT_FALSE(eval());
  EXPECT_EQ(at(12, 17, 8), "%12000.0");
}

// A value far too wide for its picture (from a file written by other means)
// stops at the column the page change blanks: the frame and the next row
// stay as they were.
TEST_F(EvalFixture, HugeValueStopsBeforeTheFrame) {
  dir.write(file, "anna schmidt,1.5.24,10,20,80,x\r\nanna schmidt,2.5.24,10,20,3e38,x\r\n");
  ASSERT_FALSE(eval());
  EXPECT_EQ(at(10, 42, 8), "%3000000");
  EXPECT_EQ(at(12, 43, 4), "%150");
  for (int r = 9; r <= 13; ++r) {
    EXPECT_EQ(at(r, 78, 3), "  \u2551") << "row " << r;
    EXPECT_EQ(at(r, 1, 1), "\u2551") << "row " << r;
  }
}

TEST_F(EvalFixture, NoRecordOfTheRiderShowsTheNotice) {
  dir.write(file, rec("Bernd Meier", "01.05.2024", "40", "20", "80", ""));
  ASSERT_FALSE(eval());
  EXPECT_NE(test::screenText(kit.screen).find("A C H T U N G"), std::string::npos);
  EXPECT_NE(at(12, 20, 40).find("Namen vorhanden !"), std::string::npos);
  EXPECT_EQ(at(9, 5, 10), std::string(10, ' '));
}

TEST_F(EvalFixture, EmptyFileGivesNoticeThenPrinterPrompt) {
  dir.write(file, "");
  printeron = 1;
  host.keys("x{Esc}");
  ASSERT_TRUE(eval());
  EXPECT_EQ(host.waits, 2);
  EXPECT_TRUE(host.capture().bytes.empty());
}

TEST_F(EvalFixture, MissingFileNameShowsMessageThree) {
  file = "   ";
  ASSERT_FALSE(eval());
  EXPECT_NE(test::screenText(kit.screen).find("bzw. keine Datei ausgewählt !"), std::string::npos);
}

TEST_F(EvalFixture, RecordCutShortIsInputPastEnd) {
  dir.write(file, rec("Anna Schmidt", "01.05.2024", "40", "20", "80", "") + "\"Anna Schmidt\",\"02.05.2024\"");
  EXPECT_RUNTIME_ERROR(err::inputPastEnd, eval());
}

// 45 records of Anna, then one of Bernd: three key boxes on full pages, the
// final one after the totals; the printout breaks its page after 40 lines.
struct PrintFixture : EvalFixture {
  void SetUp() override {
    dir.write(file, annaRecords(45) + rec("Bernd Meier", "01.06.2024", "99", "30", "90", "fremd"));
    printeron = 1;
  }
};

TEST_F(PrintFixture, PaperNoticeBetweenPages) {
  host.keys("{Enter}{Enter}{Enter}{Enter}{Enter}");  // four key boxes, then ENTER prints
  ASSERT_FALSE(eval());
  EXPECT_NE(test::screenText(kit.screen).find("Bitte Papier einlegen !"), std::string::npos);
  const std::string& b = host.capture().bytes;
  EXPECT_EQ(b.substr(b.size() - 6), std::string("\f\r\n\r\r\n"));
}

TEST_F(PrintFixture, PrintoutMatchesGolden) {
  host.keys("{Enter}{Enter}{Enter}{Enter}{Enter}x");
  ASSERT_TRUE(eval());
  test::expectGolden("training/printout.prn", host.capture().bytes);
}

TEST_F(PrintFixture, EscAtThePrinterPromptPrintsNothing) {
  host.keys("{Enter}{Enter}{Enter}{Enter}{Esc}");
  ASSERT_TRUE(eval());
  EXPECT_TRUE(host.capture().bytes.empty());
}

TEST_F(PrintFixture, PrinterFailureIsRaised) {
  host.capture().failWith = err::outOfPaper;
  host.capture().failAfter = 100;
  host.keys("{Enter}{Enter}{Enter}{Enter}{Enter}");
  EXPECT_RUNTIME_ERROR(err::outOfPaper, eval());
}

}  // namespace
}  // namespace zk
