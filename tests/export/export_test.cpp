// The CSV of training and tour files: the values, the quoting, the details
// beside a training file, files cut short, and the demo files as golden
// files (tests/export/readback.py reads those back with Python's csv).
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "export/csv.h"
#include "export/export.h"
#include "platform/cp437.h"
#include "support/harness.h"
#include "support/records.h"

namespace zk::exporter {
namespace {

using test::quotedrecord;

// A raw field, with what csv::number and csv::date are each expected to make of it.
struct ValueCase {
  const char* field;
  const char* number;
  const char* date;
};

TEST(CsvValues, NumbersWithAPointDatesAsIsoTheRestAsTyped) {
  // Numbers are trimmed and get a decimal point for a comma, with leading zeros kept. Only a real
  // day.month.year becomes ISO: "1.2.03" gives 2003-02-01, while "31.02.2026" and "12,5" stay as
  // typed. Blank fields give empty strings.
  const ValueCase cases[] = {
      {"  12.5", "12.5", "12.5"},
      {"12,5", "12.5", "12,5"},
      {" 045", "045", "045"},
      {"-3", "-3", "-3"},
      {"1.2.3", "1.2.3", "1.2.3"},
      {"1.2.03", "1.2.03", "2003-02-01"},
      {"", "", ""},
      {"  ", "", ""},
      {"zwölf", "zwölf", "zwölf"},
      {"12 km", "12 km", "12 km"},
      {" 5.4.26 ", "5.4.26", "2026-04-05"},
      {"05.04.2026", "05.04.2026", "2026-04-05"},
      {"31.02.2026", "31.02.2026", "31.02.2026"},
      {"Juni 2019", "Juni 2019", "Juni 2019"},
  };
  for (const ValueCase& c : cases) {
    // The csv functions take bytes in code page 437, as they stand in a data file, so each case is
    // converted first.
    const std::string cp = cp437::fromUtf8(c.field);
    EXPECT_EQ(csv::number(cp), c.number) << c.field;
    EXPECT_EQ(csv::date(cp), c.date) << c.field;
  }
  // Code page 437 as UTF-8, the padding gone; a line end inside a quoted
  // field is the text's own, another control byte its picture.
  EXPECT_EQ(csv::text("  J\x81rgen M\x81ller      "), "Jürgen Müller");
  // CR LF inside the text stays as it is, while the Ctrl-Z byte becomes the arrow.
  EXPECT_EQ(csv::text("zwei\r\nZeilen\x1a"), "zwei\r\nZeilen→");
}

TEST(CsvLine, QuotedOnlyWhereNeededQuotesDoubled) {
  // An empty field leaves nothing between its commas, and every line ends in CR LF.
  EXPECT_EQ(csv::line({"a", "b c", ""}), "a,b c,\r\n");
  EXPECT_EQ(csv::line({"Regen, kalt", "sagt \"nein\"", "zwei\nZeilen"}),
            "\"Regen, kalt\",\"sagt \"\"nein\"\"\",\"zwei\nZeilen\"\r\n");
}

// The output of an export, and how it went.
struct Exported {
  std::string csv;
  Outcome outcome;
};

// Exports into a temporary file, rewinds it and reads it back whole. The file's name is passed as
// the name that problem messages begin with.
Exported exported(const std::filesystem::path& file, Kind kind) {
  std::FILE* out = std::tmpfile();
  Exported e;
  e.outcome = exportFile(file, kind, file.filename().string(), out);
  std::rewind(out);
  char buf[4096];
  for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, out)) > 0;) e.csv.append(buf, n);
  std::fclose(out);
  return e;
}

// The padded name and " 45.7" come out trimmed, and 14.05.2023 comes out as ISO.
const std::string anna = quotedrecord({"Anna Berg                ", "14.05.2023", " 45.7", "30.0", "87", "Runde"});
// "xx" is not a date and is kept as typed; "12,5" becomes 12.5, and the remark with a comma gets
// quoted.
const std::string bernd = quotedrecord({"Bernd Meier", "xx", "12,5", "20", "", "Stadt, Land"});
const std::string head = "Fahrer,Datum,km,km/h,TF,Bemerkung";
const std::string detailHead =
    ",Start,Gesamtzeit (s),Fahrzeit (s),Anstieg (m),Abstieg (m),Puls Mittel,Puls max,Leistung Mittel (W),"
    "Leistung max (W),Höchstgeschwindigkeit (km/h),Aktivitätsdatei";

TEST(Export, TrainingFileWithoutDetails) {
  test::TempDir dir;
  const Exported e = exported(dir.write("LOG.TRA", anna + bernd), Kind::training);
  EXPECT_TRUE(e.outcome.ok());
  EXPECT_EQ(e.csv, head + "\r\nAnna Berg,2023-05-14,45.7,30.0,87,Runde\r\nBernd Meier,xx,12.5,20,,\"Stadt, Land\"\r\n");
}

TEST(Export, DetailsBesideTheTrainingFileByTheKeyOfEachRecord) {
  test::TempDir dir;
  // The key of Anna's record (worked out by a separate script), and a
  // stale line; the companion in another case than the training file.
  dir.write("log.trd", quotedrecord({"00ac4c8324d30e95", "2023-05-14T10:30:00+02:00", "5600", "5482", "450", "440",
                                     "142", "178", "", "", "54.9", "ride.fit"}) +
                           quotedrecord({"0123456789abcdef", "x", "", "", "9", "", "", "", "", "", "", "y"}));
  const Exported e = exported(dir.write("LOG.TRA", anna + bernd), Kind::training);
  EXPECT_TRUE(e.outcome.ok());
  // The details take eleven columns after the six record fields; the key column itself is not
  // written. Bernd's record matches no key, so it gets eleven empty fields. The stale line matches
  // no record and does not appear.
  EXPECT_EQ(e.csv,
            head + detailHead +
                "\r\nAnna Berg,2023-05-14,45.7,30.0,87,Runde,2023-05-14T10:30:00+02:00,5600,5482,450,440,142,178,"
                ",,54.9,ride.fit\r\n"
                "Bernd Meier,xx,12.5,20,,\"Stadt, Land\",,,,,,,,,,,\r\n");
}

TEST(Export, AFileEndingInsideARecordGivesItsWholeRecords) {
  test::TempDir dir;
  // The second record stops after two fields, so only Anna's whole record is exported.
  const Exported e = exported(dir.write("LOG.TRA", anna + "\"Bernd Meier\",\"1.5.2024\""), Kind::training);
  EXPECT_FALSE(e.outcome.ok());
  EXPECT_EQ(e.csv, head + "\r\nAnna Berg,2023-05-14,45.7,30.0,87,Runde\r\n");
  ASSERT_EQ(e.outcome.problems.size(), 1u);
  EXPECT_EQ(e.outcome.problems[0],
            "LOG.TRA: endet mitten in einem Datensatz; die vollständigen Sätze davor sind ausgegeben");
}

TEST(Export, AMissingFileWritesNothing) {
  test::TempDir dir;
  const Exported e = exported(dir.path / "FEHLT.TOU", Kind::tours);
  // Nothing is written, not even the header line.
  EXPECT_EQ(e.csv, "");
  EXPECT_EQ(e.outcome.problems, std::vector<std::string>{"FEHLT.TOU: Datei nicht gefunden"});
}

TEST(Export, AnOutputThatTakesNothingIsAFailure) {
  test::TempDir dir;
  // Every write to /dev/full fails because no space is left, so the export cannot finish writing.
  std::FILE* full = std::fopen("/dev/full", "w");
  ASSERT_NE(full, nullptr);
  const Outcome o = exportFile(dir.write("LOG.TRA", anna), Kind::training, "LOG.TRA", full);
  std::fclose(full);
  // Failing to write shows up in written being false, not in an exception.
  EXPECT_FALSE(o.written);
}

TEST(Export, TheDemoFilesAsGoldenFiles) {
  const std::filesystem::path demo = std::filesystem::path(ZIRKANO_SOURCE_DIR) / "demo";
  const Exported training = exported(demo / "training.tra", Kind::training);
  EXPECT_TRUE(training.outcome.ok());
  // The CSV is compared with the stored file of that name under the test data.
  test::expectGolden("export/training.csv", training.csv);
  const Exported tours = exported(demo / "touren.tou", Kind::tours);
  EXPECT_TRUE(tours.outcome.ok());
  test::expectGolden("export/touren.csv", tours.csv);
}

TEST(KindOf, TrainingAndTourFilesByTheirNames) {
  EXPECT_EQ(kindOf("TRAINING.TRA"), Kind::training);
  EXPECT_EQ(kindOf("daten/log.tra"), Kind::training);
  EXPECT_EQ(kindOf("Touren.Tou"), Kind::tours);
  // The name must end in exactly .tra or .tou, in any case; a longer extension, a .bak after it,
  // or a name without a dot and stem gives no kind.
  for (const char* name : {"log.trd", "tra", "x.tra.bak", "packen.lst", "log.ttra", ".tr"}) {
    EXPECT_FALSE(kindOf(name)) << name;
  }
}

}  // namespace
}  // namespace zk::exporter
