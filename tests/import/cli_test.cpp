// zirkano-import run as a user runs it: arguments, folders, sports,
// duplicates, probes and the training file's safety.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <thread>
#include <utility>

#include "import/command.h"
#include "import/rides.h"
#include "support/harness.h"

namespace zk::importer {
namespace {

using namespace fixture;
using test::runImport;

// Pads s with blanks to n characters, or cuts it to n when it is longer.
std::string left(std::string_view s, std::size_t n) {
  std::string out(s);
  out.resize(n, ' ');
  return out;
}
// Puts blanks before s until it is n characters wide; a longer s is returned whole.
std::string right(std::string_view s, std::size_t n) {
  return std::string(n > s.size() ? n - s.size() : 0, ' ') + std::string(s);
}

// One record as the training file holds it, written out here rather than
// by the program's encoder.
std::string record(std::string_view name, std::string_view date, std::string_view dist, std::string_view speed,
                   std::string_view cad, std::string_view remark) {
  // Six quoted fields joined by ",": the name left-aligned in 25, the date as given, the distance
  // right-aligned in 5, the speed in 4, the cadence in 2 and the remark left-aligned in 26, closed
  // by CR LF; an empty cadence becomes two blanks.
  std::string r(1, '"');
  r.append(left(name, 25)).append("\",\"").append(date).append("\",\"").append(right(dist, 5)).append("\",\"");
  r.append(right(speed, 4)).append("\",\"").append(right(cad, 2)).append("\",\"").append(left(remark, 26));
  return r.append("\"\r\n");
}

// The record that fitRide() yields, written out in full; its remark "ride" is the file name
// without its extension.
const std::string rideRecord =
    R"("Anna Berg                ","14.05.2023"," 45.7","30.0","87","ride                      ")"
    "\r\n";
const std::string gpxRecord = record("Anna Berg", "01.06.2024", "22.2", "33.4", "", "Abendrunde");
const std::string tcxRecord = record("Anna Berg", "02.06.2024", "27.0", "32.4", "86", "fahrt");
const std::string runRecord = record("Anna Berg", "15.05.2023", "10.0", "10.8", "85", "lauf");
// Another rider's record, used to show that the import appends behind what is already there and
// leaves it unchanged.
const std::string otherRecord = record("Bernd Meier", "01.05.2023", "12.5", "20.0", "70", "Stadt");

struct CliCase {
  std::string name;
  std::vector<std::pair<std::string, std::string>> files;  // written into the folder first
  std::optional<std::string> before;                       // LOG.TRA before the run; none: no such file
  std::vector<std::string> args;
  int status;
  std::optional<std::string> after;   // LOG.TRA after the run; none: the file must not exist
  std::vector<std::string> out = {};  // texts stdout must hold
  std::vector<std::string> err = {};  // texts stderr must hold
  // The time zone given to the run; a ride's date follows it.
  std::string tz = "UTC";
};
void PrintTo(const CliCase& c, std::ostream* os) { *os << c.name; }

class CommandLine : public ::testing::TestWithParam<CliCase> {};

TEST_P(CommandLine, StatusFileAndReport) {
  const CliCase& c = GetParam();
  zk::test::TempDir dir;
  // Files are written with their subfolders created first; LOG.TRA is written only when the case
  // gives its contents before the run.
  for (const auto& [name, bytes] : c.files) {
    std::filesystem::create_directories((dir.path / name).parent_path());
    dir.write(name, bytes);
  }
  if (c.before) dir.write("LOG.TRA", *c.before);
  test::CommandResult r = runImport(c.args, dir.path, {c.tz});
  EXPECT_EQ(r.status, c.status) << r.out << r.err;
  // With no expected contents, the run must not even have created the training file.
  if (c.after) {
    EXPECT_EQ(dir.read("LOG.TRA"), *c.after) << r.out << r.err;
  } else {
    EXPECT_FALSE(std::filesystem::exists(dir.path / "LOG.TRA"));
  }
  for (const std::string& t : c.out) EXPECT_NE(r.out.find(t), std::string::npos) << t << "\n" << r.out;
  for (const std::string& t : c.err) EXPECT_NE(r.err.find(t), std::string::npos) << t << "\n" << r.err;
  // A usage error is one line on stderr; nothing else writes there without
  // a terminal (no progress bar, no control characters).
  if (c.status == 2) {
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  }
  // Neither stream may hold a carriage return or an escape character.
  EXPECT_EQ(r.err.find_first_of("\r\x1b"), std::string::npos);
  EXPECT_EQ(r.out.find_first_of("\r\x1b"), std::string::npos);
}

const std::vector<std::string> anna = {"--fahrer", "Anna Berg"};
// Puts "--fahrer" and "Anna Berg" in front of the given arguments.
std::vector<std::string> withAnna(std::vector<std::string> more) {
  more.insert(more.begin(), anna.begin(), anna.end());
  return more;
}

// A multisport file: a ride, a run, a ride with a track cadence.
std::string multisport() {
  return fitActivity({{may14, cycling, 3600000, 4000000, 11111, 90},
                      {may14 + 4000, running, 1800000, 500000, 2778, 170},
                      {may14 + 6000, cycling, 1200000, 1500000, 12500, 131}});
}

// The expected records show the rules: the remark defaults to the file name without its
// extensions, a long remark is cut to 26 characters, a folder is read in name order without its
// subfolders or other files, and the remark takes no part in finding a duplicate. A ride of the
// same day with other figures is no duplicate, a run is skipped unless --alle-sportarten is given,
// and usage errors end with status 2 and no file written.
INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLine,
    ::testing::Values(
        CliCase{"fit_ride",
                {{"ride.fit", fitRide()}},
                std::nullopt,
                withAnna({"LOG.TRA", "ride.fit"}),
                0,
                rideRecord,
                {"ride.fit: übernommen (14.05.2023, 45.7 km, 30.0 km/h, TF 87)",
                 "Fertig: 1 Datei gelesen, 1 Satz an LOG.TRA angehängt, 0 Aktivitäten übersprungen, 0 Dateien mit "
                 "Fehler."}},
        CliCase{"appended_behind_other_records",
                {{"ride.fit", fitRide()}, {"fahrt.tcx", tcxRide}},
                otherRecord,
                withAnna({"LOG.TRA", "ride.fit", "fahrt.tcx"}),
                0,
                otherRecord + rideRecord + tcxRecord},
        CliCase{"remark_and_name_given",
                {{"ride.fit", fitRide()}},
                std::nullopt,
                {"--bemerkung=Donau, Tag 1 mit sehr viel Gegenwind", "--fahrer=Jürgen Müller", "LOG.TRA", "ride.fit"},
                0,
                record("J\x81rgen M\x81ller", "14.05.2023", "45.7", "30.0", "87", "Donau, Tag 1 mit sehr viel")},
        CliCase{"date_in_the_local_time_zone",
                {{"late.fit", fitActivity({{may14 + 14 * 3600, cycling, 3600000, 2000000, 5556, 80}})}},
                std::nullopt,
                withAnna({"LOG.TRA", "late.fit"}),
                0,
                record("Anna Berg", "15.05.2023", "20.0", "20.0", "80", "late"),
                {},
                {},
                "CET-1CEST,M3.5.0,M10.5.0/3"},
        CliCase{"gzip_files",
                {{"ride.fit.gz", gzip(fitRide())}, {"Abend.GPX.GZ", gzip(gpxRide)}},
                std::nullopt,
                withAnna({"LOG.TRA", "ride.fit.gz", "Abend.GPX.GZ"}),
                0,
                rideRecord + gpxRecord},
        CliCase{"folder_takes_only_activity_files",
                {{"acts/b.FIT", fitRide()},
                 {"acts/a.gpx.Gz", gzip(gpxRide)},
                 {"acts/fahrt.tcx", tcxRide},
                 {"acts/notes.txt", "keine Fahrt"},
                 {"acts/ride.fit.zip", fitRide()},
                 {"acts/sub/run.fit", fitRun()}},
                std::nullopt,
                withAnna({"LOG.TRA", "acts"}),
                0,
                gpxRecord + record("Anna Berg", "14.05.2023", "45.7", "30.0", "87", "b") + tcxRecord,
                {"acts/a.gpx.Gz: übernommen", "Fertig: 3 Dateien gelesen, 3 Sätze"}},
        CliCase{"folder_without_activity_files",
                {{"leer/notes.txt", "x"}},
                std::nullopt,
                withAnna({"LOG.TRA", "leer"}),
                0,
                "",
                {"leer: übersprungen, keine FIT-, GPX- oder TCX-Datei im Ordner"}},
        CliCase{"run_skipped_by_default",
                {{"lauf.fit", fitRun()}},
                std::nullopt,
                withAnna({"LOG.TRA", "lauf.fit"}),
                0,
                "",
                {"lauf.fit: übersprungen, keine Radfahrt (Laufen)", "1 Aktivität übersprungen (1 keine Radfahrt"}},
        CliCase{"run_imported_with_all_sports",
                {{"lauf.fit", fitRun()}},
                std::nullopt,
                withAnna({"--alle-sportarten", "LOG.TRA", "lauf.fit"}),
                0,
                runRecord},
        CliCase{"multisport_one_record_per_ride",
                {{"tri.fit", multisport()}},
                std::nullopt,
                withAnna({"LOG.TRA", "tri.fit"}),
                0,
                record("Anna Berg", "14.05.2023", "40.0", "40.0", "90", "tri") +
                    record("Anna Berg", "14.05.2023", "15.0", "45.0", "131", "tri"),
                {"tri.fit: übernommen (14.05.2023, 40.0 km, 40.0 km/h, TF 90); übersprungen, keine Radfahrt "
                 "(Laufen); übernommen (14.05.2023, 15.0 km, 45.0 km/h, TF 131)"}},
        CliCase{"duplicate_changes_nothing",
                {{"ride.fit", fitRide()}},
                otherRecord + rideRecord,
                withAnna({"LOG.TRA", "ride.fit"}),
                0,
                otherRecord + rideRecord,
                {"ride.fit: übersprungen, schon in der Trainingsdatei (14.05.2023, 45.7 km",
                 "(0 keine Radfahrt, 1 schon in der Datei)"}},
        // The remark is no part of the ride: a renamed file, or a second
        // export of the same ride, is not imported again.
        CliCase{"duplicate_under_another_remark",
                {{"2023-05-14-ride.fit", fitRide()}},
                record("Anna Berg", "14.05.2023", "45.7", "30.0", "87", "Morgenrunde"),
                withAnna({"LOG.TRA", "2023-05-14-ride.fit"}),
                0,
                record("Anna Berg", "14.05.2023", "45.7", "30.0", "87", "Morgenrunde"),
                {"2023-05-14-ride.fit: übersprungen, schon in der Trainingsdatei (14.05.2023, 45.7 km"}},
        CliCase{"same_file_twice_in_one_run",
                {{"ride.fit", fitRide()}},
                std::nullopt,
                withAnna({"LOG.TRA", "ride.fit", "./ride.fit"}),
                0,
                rideRecord,
                {"./ride.fit: übersprungen, schon in der Trainingsdatei"}},
        CliCase{"other_ride_of_the_same_day_stays",
                {{"ride.fit", fitRide()},
                 {"ride2.fit", fitActivity({{may14 + 7200, cycling, 3600000, 2000000, 5556, 80}})}},
                rideRecord,
                withAnna({"LOG.TRA", "ride2.fit"}),
                0,
                rideRecord + record("Anna Berg", "14.05.2023", "20.0", "20.0", "80", "ride2")},
        CliCase{"unreadable_files_and_the_rest_imported",
                {{"kaputt.fit", "Das ist keine FIT-Datei, nur Text."}, {"ride.fit", fitRide()}},
                std::nullopt,
                withAnna({"LOG.TRA", "kaputt.fit", "fehlt.gpx", "ride.fit"}),
                1,
                rideRecord,
                {"kaputt.fit: Fehler: kein gültiger FIT-Dateikopf", "fehlt.gpx: Fehler: Datei nicht gefunden",
                 "2 Dateien mit Fehler"}},
        CliCase{"probe_writes_nothing",
                {{"ride.fit", fitRide()}},
                otherRecord,
                withAnna({"--probe", "LOG.TRA", "ride.fit"}),
                0,
                otherRecord,
                {"ride.fit: würde übernommen (14.05.2023, 45.7 km, 30.0 km/h, TF 87)",
                 "    \"Anna Berg                \",\"14.05.2023\",\" 45.7\",\"30.0\",\"87\",\"ride",
                 "Probe: 1 Datei gelesen, 1 Satz würde an LOG.TRA angehängt"}},
        CliCase{"probe_creates_no_file",
                {{"ride.fit", fitRide()}},
                std::nullopt,
                withAnna({"--probe", "LOG.TRA", "ride.fit"}),
                0,
                std::nullopt},
        CliCase{"data_after_the_end_mark",
                {{"ride.fit", fitRide()}},
                otherRecord + "\x1a" + otherRecord,
                withAnna({"LOG.TRA", "ride.fit"}),
                1,
                otherRecord + "\x1a" + otherRecord,
                {},
                {"LOG.TRA: Daten hinter dem Dateiende-Zeichen"}},
        CliCase{"file_ending_behind_a_comma",
                {{"ride.fit", fitRide()}},
                otherRecord + "\"Anna Berg\",",
                withAnna({"LOG.TRA", "ride.fit"}),
                1,
                otherRecord + "\"Anna Berg\",",
                {},
                {"LOG.TRA: Datei endet mitten im Datensatz"}},
        CliCase{"file_ending_inside_a_record",
                {{"ride.fit", fitRide()}},
                otherRecord + "\"Anna Berg\",\"14.05.2023\"\r\n",
                withAnna({"LOG.TRA", "ride.fit"}),
                1,
                otherRecord + "\"Anna Berg\",\"14.05.2023\"\r\n",
                {"ride.fit: Fehler: nicht übernommen, LOG.TRA: Datei endet mitten im Datensatz"}},
        CliCase{"help", {}, std::nullopt, {"--help"}, 0, std::nullopt, {"Aufruf: zirkano-import --fahrer NAME"}},
        CliCase{"version", {}, std::nullopt, {"--version"}, 0, std::nullopt, {"zirkano-import (Zirkano)"}},
        CliCase{"no_rider",
                {{"ride.fit", fitRide()}},
                std::nullopt,
                {"LOG.TRA", "ride.fit"},
                2,
                std::nullopt,
                {},
                {"--fahrer NAME fehlt"}},
        CliCase{"rider_without_name",
                {{"ride.fit", fitRide()}},
                std::nullopt,
                {"LOG.TRA", "ride.fit", "--fahrer"},
                2,
                std::nullopt,
                {},
                {"--fahrer braucht einen Namen"}},
        CliCase{"unknown_option",
                {{"ride.fit", fitRide()}},
                std::nullopt,
                withAnna({"--schnell", "LOG.TRA", "ride.fit"}),
                2,
                std::nullopt,
                {},
                {"zirkano-import: unbekannte Option „--schnell“"}},
        CliCase{"no_activity", {}, std::nullopt, withAnna({"LOG.TRA"}), 2, std::nullopt, {}, {"keine AKTIVITÄT"}},
        CliCase{"rider_twice",
                {{"ride.fit", fitRide()}},
                std::nullopt,
                {"--fahrer", "Anna Berg", "--fahrer=Bernd Meier", "LOG.TRA", "ride.fit"},
                2,
                std::nullopt,
                {},
                {"zirkano-import: --fahrer mehrmals angegeben"}},
        CliCase{"activity_file_named_as_training_file",
                {{"ride.fit", fitRide()}},
                std::nullopt,
                withAnna({"ride.fit", "LOG.TRA"}),
                2,
                std::nullopt,
                {},
                {"muss auf .tra enden: „ride.fit“"}}),
    [](const auto& tc) { return tc.param.name; });

TEST(CommandLine, DifferentCaseFindsTheExistingFile) {
  // As the program's own saving does: "log.tra" is the file LOG.TRA.
  zk::test::TempDir dir;
  dir.write("ride.fit", fitRide());
  dir.write("LOG.TRA", otherRecord);
  // The training file is named in small letters while the existing file is LOG.TRA.
  test::CommandResult r = runImport(withAnna({"log.tra", "ride.fit"}), dir.path);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(dir.read("LOG.TRA"), otherRecord + rideRecord);
  // No second file with a lower-case name is made beside it.
  EXPECT_FALSE(std::filesystem::exists(dir.path / "log.tra"));
}

struct WriteFailure {
  std::string name;
  std::size_t roomFor;  // records that still fit below the size limit
};
void PrintTo(const WriteFailure& c, std::ostream* os) { *os << c.name; }

class FailedWrite : public ::testing::TestWithParam<WriteFailure> {};

TEST_P(FailedWrite, EndsTheRunAndKeepsWhatWasAppended) {
  zk::test::TempDir dir;
  dir.write("ride.fit", fitRide());
  dir.write("fahrt.tcx", tcxRide);
  dir.write("LOG.TRA", otherRecord);
  const std::string all[] = {otherRecord, rideRecord, tcxRecord};
  std::string expected;
  // expected holds otherRecord and the roomFor records after it; with roomFor 0 it is only
  // otherRecord, so rideRecord is the first record that no longer fits.
  for (std::size_t i = 0; i <= GetParam().roomFor; ++i) expected += all[i];
  test::CommandSetup setup;
  // The size limit is exactly expected's length, so the next record cannot be written.
  setup.fileSizeLimit = static_cast<off_t>(expected.size());
  test::CommandResult r = runImport(withAnna({"LOG.TRA", "ride.fit", "fahrt.tcx"}), dir.path, setup);
  EXPECT_EQ(r.status, 1);
  // The file ends exactly on the last whole record: the failed write leaves no partial bytes
  // behind.
  EXPECT_EQ(dir.read("LOG.TRA"), expected);
  EXPECT_NE(r.err.find("LOG.TRA: Schreibfehler: Datenträger voll oder Dateigröße begrenzt; Lauf abgebrochen"),
            std::string::npos)
      << r.err;
  EXPECT_NE(r.out.find("Abgebrochen: "), std::string::npos) << r.out;
  // The activity file whose record could not be written is one with an error.
  EXPECT_NE(r.out.find(", 1 Datei mit Fehler."), std::string::npos) << r.out;
}

INSTANTIATE_TEST_SUITE_P(Limits, FailedWrite,
                         ::testing::Values(WriteFailure{"first_record", 0}, WriteFailure{"second_record", 1}),
                         [](const auto& tc) { return tc.param.name; });

TEST(CommandLine, LockedTrainingFileIsLeftAlone) {
  zk::test::TempDir dir;
  dir.write("ride.fit", fitRide());
  const auto path = dir.write("LOG.TRA", otherRecord);
  // Another writer (the program saving a record) holds the lock.
  int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  // The test takes the exclusive lock itself and holds it for the whole run.
  ASSERT_EQ(::flock(fd, LOCK_EX), 0);
  test::CommandResult r = runImport(withAnna({"LOG.TRA", "ride.fit"}), dir.path);
  ::close(fd);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("zirkano-import: LOG.TRA: Datei gerade in Benutzung"), std::string::npos) << r.err;
  // The import gave up without touching the file.
  EXPECT_EQ(dir.read("LOG.TRA"), otherRecord);
}

// A folder of 200 rides, one a day from may14 on.
void writeRides(const zk::test::TempDir& dir, int rides) {
  std::filesystem::create_directories(dir.path / "acts");
  for (int i = 0; i < rides; ++i) {
    char name[32];
    // Three-digit numbers keep name order equal to day order; each ride starts 86400 seconds after
    // the one before.
    std::snprintf(name, sizeof name, "acts/r%03d.fit", i);
    dir.write(name,
              fitActivity({{may14 + 86400u * static_cast<std::uint32_t>(i), cycling, 3600000, 2000000, 5556, 80}}));
  }
}

// Waits until the import has put its first record into the file, then
// takes the file's lock as the program's saving does; -1 when it cannot.
int lockOnceStarted(const std::filesystem::path& path) {
  std::error_code ec;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  // Polls every millisecond, for up to 30 seconds, while the file is missing, its size cannot be
  // read, or it is still empty.
  while (std::filesystem::file_size(path, ec) == 0 || ec) {
    if (std::chrono::steady_clock::now() > deadline) return -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
  // flock without LOCK_NB waits until the import releases its lock; if it fails, the descriptor is
  // closed and -1 returned.
  if (fd >= 0 && ::flock(fd, LOCK_EX) != 0) ::close(std::exchange(fd, -1));
  return fd;
}

// Every record ends in CR LF, so counting line feeds counts records.
std::size_t records(const std::string& file) {
  return static_cast<std::size_t>(std::count(file.begin(), file.end(), '\n'));
}

TEST(CommandLine, ProgramSavesWhileALongImportRuns) {
  // 200 rides. As soon as the first is in the file, another writer (the
  // program saving a typed ride) waits for the lock, adds the import's last
  // ride under a remark of its own and lets go.
  zk::test::TempDir dir;
  constexpr std::size_t rides = 200;
  writeRides(dir, rides);
  const std::string typed = record("Anna Berg", "29.11.2023", "20.0", "20.0", "80", "von Hand");
  test::CommandResult r;
  // The import runs on its own thread so that the test can take the lock meanwhile.
  std::thread import([&] { r = runImport(withAnna({"LOG.TRA", "acts"}), dir.path); });
  const int fd = lockOnceStarted(dir.path / "LOG.TRA");
  // The thread is joined before the assertion can return, since destroying a joinable std::thread
  // ends the program.
  if (fd < 0) import.join();
  ASSERT_GE(fd, 0);
  // Read while the lock is held, so it shows the file as the import left it between two activity
  // files.
  const std::string before = dir.read("LOG.TRA");
  // The typed record has the date the report expects for r199 and the figures its activity yields,
  // under another remark, so the import later finds r199 as a duplicate.
  ASSERT_EQ(::write(fd, typed.data(), typed.size()), static_cast<ssize_t>(typed.size()));
  ::flock(fd, LOCK_UN);
  ::close(fd);
  import.join();

  // The lock came free while the import ran, between two activity files.
  EXPECT_LT(records(before), rides);
  // The file ends on CR LF: the lock was only granted on a record boundary.
  EXPECT_EQ(before.substr(before.size() - 2), "\r\n");
  EXPECT_EQ(r.status, 0) << r.err;
  // The import saw the record written meanwhile: its last ride is there once.
  EXPECT_NE(r.out.find("acts/r199.fit: übersprungen, schon in der Trainingsdatei (29.11.2023"), std::string::npos)
      << r.out;
  const std::string after = dir.read("LOG.TRA");
  // 199 imported rides plus the typed one make 200 records, with r199 itself skipped.
  EXPECT_EQ(records(after), rides);
  // The file only grew: the snapshot is its prefix and the typed record follows right after it.
  EXPECT_EQ(after.substr(0, before.size()), before);
  EXPECT_EQ(after.substr(before.size(), typed.size()), typed);
}

TEST(CommandLine, LockHeldInTheMiddleEndsTheRun) {
  // Another writer takes the lock once the import has begun and keeps it
  // longer than the import waits: the activity file then is one with an
  // error, the run ends, every record before it stays whole.
  zk::test::TempDir dir;
  writeRides(dir, 200);
  test::CommandResult r;
  std::thread import([&] { r = runImport(withAnna({"LOG.TRA", "acts"}), dir.path); });
  // lockOnceStarted keeps the lock until after the import has ended, which is longer than the
  // import waits for it.
  const int fd = lockOnceStarted(dir.path / "LOG.TRA");
  import.join();
  ASSERT_GE(fd, 0);
  ::close(fd);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find(": Fehler: nicht übernommen, LOG.TRA: Datei gerade in Benutzung\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find(", 1 Datei mit Fehler."), std::string::npos) << r.out;
  EXPECT_NE(r.err.find("LOG.TRA: Datei gerade in Benutzung"), std::string::npos) << r.err;
  const std::string file = dir.read("LOG.TRA");
  const std::size_t n = records(file);
  EXPECT_GT(n, 0u);
  EXPECT_LT(n, 200u);
  // The report's count matches the records in the file, with "Satz" for one record and "Sätze" for
  // more.
  EXPECT_NE(r.out.find(std::to_string(n) + (n == 1 ? " Satz an" : " Sätze an")), std::string::npos) << r.out;
  // The last record written is whole.
  EXPECT_EQ(file.substr(file.size() - 2), "\r\n");
}

TEST(CommandLine, TrainingFileNamedSoThatZirkanoListsIt) {
  struct Case {
    const char* name;
    int status;
  };
  // Only a name of 1 to 8 letters or digits before .tra, in any case, is accepted; Ü counts as a
  // letter and a subfolder is allowed. A hyphen, blank, plus sign, second point or empty name
  // gives status 2.
  const Case cases[] = {{"training-2026.tra", 2}, {" .tra", 2},   {".tra", 2},
                        {"a+b.tra", 2},           {"a b.tra", 2}, {"TOUR.1.tra", 2},
                        {"TRAINING.TRA", 0},      {"x.Tra", 0},   {"daten/MÜLLER_1.TRA", 0},
                        {"daten/12345678.tra", 0}};
  for (const Case& c : cases) {
    zk::test::TempDir dir;
    dir.write("ride.fit", fitRide());
    std::filesystem::create_directories(dir.path / "daten");
    test::CommandResult r = runImport(withAnna({c.name, "ride.fit"}), dir.path);
    EXPECT_EQ(r.status, c.status) << c.name << "\n" << r.err;
    // The training file exists afterwards only when its name was accepted.
    EXPECT_EQ(std::filesystem::exists(dir.path / c.name), c.status == 0) << c.name;
    if (c.status == 2) {
      EXPECT_NE(r.err.find("die Trainingsdatei braucht einen Namen aus 1 bis 8 Buchstaben oder Ziffern vor .tra, "
                           "sonst zeigt Zirkano sie nicht: „" +
                           std::string(c.name) + "“"),
                std::string::npos)
          << r.err;
    }
  }
}

TEST(CommandLine, HelpFitsEightyColumns) {
  zk::test::TempDir dir;
  test::CommandResult r = runImport({"--help"}, dir.path);
  ASSERT_EQ(r.status, 0);
  std::size_t from = 0;
  for (std::size_t end; (end = r.out.find('\n', from)) != std::string::npos; from = end + 1) {
    const std::string line = r.out.substr(from, end - from);
    // Columns are characters: UTF-8 bytes that start one.
    const auto columns = std::count_if(line.begin(), line.end(), [](char c) { return (c & 0xC0) != 0x80; });
    EXPECT_LE(columns, 80) << line;
  }
}

TEST(CommandLine, ProgressBarOnlyOnATerminal) {
  zk::test::TempDir dir;
  std::vector<std::string> args = withAnna({"LOG.TRA"});
  for (int i = 0; i < 8; ++i) {
    std::string name = std::string(1, 'r').append(std::to_string(i)).append(".fit");
    dir.write(name,
              fitActivity({{may14 + 86400u * static_cast<std::uint32_t>(i), cycling, 3600000, 2000000, 5556, 80}}));
    args.push_back(name);
  }
  test::CommandResult piped = runImport(args, dir.path);
  EXPECT_EQ(piped.status, 0);
  // Without a terminal, stderr stays empty.
  EXPECT_EQ(piped.err, "");
  // The file is removed so that the second run imports the same eight rides again instead of
  // finding them as duplicates, and its report can equal the first.
  std::filesystem::remove(dir.path / "LOG.TRA");
  test::CommandSetup setup;
  setup.stderrTerminal = true;
  test::CommandResult shown = runImport(args, dir.path, setup);
  EXPECT_EQ(shown.status, 0);
  // On a terminal the bar is redrawn after a carriage return and counts the files out of 8.
  EXPECT_NE(shown.err.find("\r[#######"), std::string::npos) << shown.err;
  EXPECT_NE(shown.err.find("/8 Dateien"), std::string::npos) << shown.err;
  // The report itself is the same.
  EXPECT_EQ(shown.out, piped.out);
}

}  // namespace
}  // namespace zk::importer
