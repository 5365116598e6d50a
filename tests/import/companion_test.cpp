// zirkano-import run as a user runs it, for what goes beyond the training
// record: the ride details beside the training file (NAME.TRD), written
// both or neither with the records, and tour records from tracks.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "datafile/datafile.h"
#include "datafile/details.h"
#include "import/command.h"
#include "import/rides.h"
#include "support/harness.h"
#include "support/records.h"

namespace zk::importer {
namespace {

using namespace fixture;
using test::runImport;

const std::vector<std::string> anna = {"--fahrer", "Anna Berg"};
// Puts --fahrer Anna Berg before the given arguments; the tour runs below call runImport without
// it.
std::vector<std::string> withAnna(std::vector<std::string> more) {
  more.insert(more.begin(), anna.begin(), anna.end());
  return more;
}

// Used only for its length, to set a file size limit with room for one such record.
const std::string rideRecord =
    R"("Anna Berg                ","14.05.2023"," 45.7","30.0","87","ride                      ")"
    "\r\n";
// Its line: the key of the record above (worked out by a separate script),
// the start, the session's end (its time) less its start, the timer's
// 5482 s, nothing else measured, the file.
const std::string rideDetails =
    R"("f06c7cab7c9fe9e8","2023-05-14T08:30:00+00:00","5482","5482","","","","","","","","ride.fit")"
    "\r\n";
// A record of another rider already in the training file, which every failing run must leave
// untouched.
const std::string otherRecord =
    R"("Bernd Meier              ","01.05.2023"," 12.5","20.0","70","Stadt                     ")"
    "\r\n";

// Every record of a file with the given number of fields.
std::vector<std::vector<std::string>> recordsOf(const std::string& bytes, int fields) {
  // Reads records until atend; the training file has 6 fields per record and the details file
  // details::count.
  InFile in(bytes);
  std::vector<std::vector<std::string>> out;
  while (!atend(in)) out.push_back(readrecord(in, fields));
  return out;
}

// Two rides from two formats give two records and two detail lines, and line i carries the key of
// record i, so lines match records both by key and by position.
TEST(Details, EachRideItsLineBesideTheTrainingFile) {
  zk::test::TempDir dir;
  dir.write("ride.fit", fitRide());
  dir.write("Abend.gpx", gpxRide);
  test::CommandResult r = runImport(withAnna({"LOG.TRA", "ride.fit", "Abend.gpx"}), dir.path);
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  const std::string details = dir.read("LOG.TRD");
  EXPECT_EQ(details.substr(0, rideDetails.size()), rideDetails);
  // Line by line the key of the record beside it.
  const auto records = recordsOf(dir.read("LOG.TRA"), 6);
  const auto lines = recordsOf(details, details::count);
  ASSERT_EQ(records.size(), 2u);
  ASSERT_EQ(lines.size(), 2u);
  for (std::size_t i = 0; i < 2; ++i) EXPECT_EQ(lines[i][details::key], keyText(recordKey(records[i]))) << i;
  // The GPX ride: 2400 s from the first point to the last, all of it moving.
  EXPECT_EQ(lines[1][details::start], "2024-06-01T10:00:00+00:00");
  EXPECT_EQ(lines[1][details::elapsed], "2400");
  EXPECT_EQ(lines[1][details::moving], "2400");
  EXPECT_EQ(lines[1][details::file], "Abend.gpx");
}

TEST(Details, NamedInTheCaseOfTheTrainingFile) {
  zk::test::TempDir dir;
  dir.write("ride.fit", fitRide());
  dir.write("TRAINING.TRA", "");
  ASSERT_EQ(runImport(withAnna({"training.tra", "ride.fit"}), dir.path).status, 0);
  EXPECT_TRUE(std::filesystem::exists(dir.path / "TRAINING.TRD"));
  ASSERT_EQ(runImport(withAnna({"neu.tra", "ride.fit"}), dir.path).status, 0);
  EXPECT_TRUE(std::filesystem::exists(dir.path / "neu.trd"));
  // An existing companion is found whatever its case, as the program finds
  // its files.
  dir.write("Alt.Tra", "");
  dir.write("ALT.TRD", "");
  ASSERT_EQ(runImport(withAnna({"Alt.Tra", "ride.fit"}), dir.path).status, 0);
  // The existing empty ALT.TRD gets exactly the one line, and no second companion in the training
  // file's case is made.
  EXPECT_EQ(dir.read("ALT.TRD"), rideDetails);
  EXPECT_FALSE(std::filesystem::exists(dir.path / "Alt.Trd"));
}

// Importing the same two files again, in the other order, skips both activities and leaves both
// files byte for byte as they were.
TEST(Details, ASecondImportAddsNothingToEither) {
  zk::test::TempDir dir;
  dir.write("ride.fit", fitRide());
  dir.write("fahrt.tcx", tcxRide);
  ASSERT_EQ(runImport(withAnna({"LOG.TRA", "ride.fit", "fahrt.tcx"}), dir.path).status, 0);
  const std::string records = dir.read("LOG.TRA"), details = dir.read("LOG.TRD");
  test::CommandResult r = runImport(withAnna({"LOG.TRA", "fahrt.tcx", "ride.fit"}), dir.path);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("0 Sätze an LOG.TRA angehängt, 2 Aktivitäten übersprungen"), std::string::npos) << r.out;
  EXPECT_EQ(dir.read("LOG.TRA"), records);
  EXPECT_EQ(dir.read("LOG.TRD"), details);
}

TEST(Details, ProbeShowsTheLineAndCreatesNothing) {
  zk::test::TempDir dir;
  dir.write("ride.fit", fitRide());
  test::CommandResult r = runImport(withAnna({"--probe", "LOG.TRA", "ride.fit"}), dir.path);
  EXPECT_EQ(r.status, 0);
  // The probe shows the line indented four spaces and ending in a newline instead of the file's CR
  // LF, hence the last two bytes of rideDetails dropped.
  EXPECT_NE(r.out.find("    " + rideDetails.substr(0, rideDetails.size() - 2) + "\n"), std::string::npos) << r.out;
  EXPECT_FALSE(std::filesystem::exists(dir.path / "LOG.TRA"));
  EXPECT_FALSE(std::filesystem::exists(dir.path / "LOG.TRD"));
}

// A ride whose file name makes its detail line longer than its record.
const std::string longName = std::string(150, 'n') + ".fit";

// The FIT ride under a 154-byte name: a detail line that fails must also cancel its record, so
// LOG.TRA keeps only otherRecord and the run ends with status 1.
TEST(Details, ALineThatCannotBeWrittenLeavesTheTrainingFileAsItWas) {
  zk::test::TempDir dir;
  dir.write(longName, fitRide());
  dir.write("LOG.TRA", otherRecord);
  // Room for the record, not for its line.
  test::CommandSetup setup;
  // The limit lets LOG.TRA take one more record of rideRecord's size with 10 bytes to spare; the
  // same limit holds for every file the command writes.
  setup.fileSizeLimit = static_cast<off_t>(otherRecord.size() + rideRecord.size() + 10);
  test::CommandResult r = runImport(withAnna({"LOG.TRA", longName}), dir.path, setup);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(dir.read("LOG.TRA"), otherRecord);
  EXPECT_EQ(dir.read("LOG.TRD"), "");
  // The failure is reported twice: the ride's line on stdout names the file, and stderr gives the
  // write error itself.
  EXPECT_NE(r.out.find(": Fehler: nicht übernommen, Schreibfehler in LOG.TRD"), std::string::npos) << r.out;
  EXPECT_NE(r.err.find("LOG.TRD: Schreibfehler: Datenträger voll"), std::string::npos) << r.err;
  EXPECT_NE(r.out.find("0 Sätze an LOG.TRA angehängt"), std::string::npos) << r.out;
}

// The reverse case: the TCX import makes both files, then a limit 10 bytes over LOG.TRA's size
// stops the FIT ride's record. The assertion keeps LOG.TRD already under that limit, so what is
// checked is that the details file is not left with a line for a record that was never written.
TEST(Details, ARecordThatCannotBeWrittenLeavesTheDetailsAsTheyWere) {
  zk::test::TempDir dir;
  dir.write("ride.fit", fitRide());
  dir.write("fahrt.tcx", tcxRide);
  ASSERT_EQ(runImport(withAnna({"LOG.TRA", "fahrt.tcx"}), dir.path).status, 0);
  const std::string records = dir.read("LOG.TRA"), details = dir.read("LOG.TRD");
  ASSERT_LT(details.size(), records.size() + 10);
  test::CommandSetup setup;
  setup.fileSizeLimit = static_cast<off_t>(records.size() + 10);
  test::CommandResult r = runImport(withAnna({"LOG.TRA", "ride.fit"}), dir.path, setup);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(dir.read("LOG.TRA"), records);
  EXPECT_EQ(dir.read("LOG.TRD"), details);
  EXPECT_NE(r.err.find("LOG.TRA: Schreibfehler"), std::string::npos) << r.err;
}

TEST(Details, ACompanionThatTakesNoLineLeavesBothAlone) {
  // Cut short by hand, or held by another program: nothing is appended.
  const std::string cut = R"("0000000000000001","2024-)";
  // Runs twice: once with a companion cut off inside its first record, once with an empty
  // companion locked by the test; both end with status 1 and change neither file.
  for (const bool locked : {false, true}) {
    zk::test::TempDir dir;
    dir.write("ride.fit", fitRide());
    dir.write("LOG.TRA", otherRecord);
    const auto path = dir.write("LOG.TRD", locked ? std::string() : cut);
    const int fd = locked ? ::open(path.c_str(), O_RDWR | O_CLOEXEC) : -1;
    if (locked) {
      // An exclusive flock held through the whole run, on the test's own open file description,
      // which O_CLOEXEC keeps out of the child.
      ASSERT_EQ(::flock(fd, LOCK_EX), 0);
    }
    test::CommandResult r = runImport(withAnna({"LOG.TRA", "ride.fit"}), dir.path);
    if (locked) ::close(fd);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(locked ? "zirkano-import: LOG.TRD: Datei gerade in Benutzung"
                                : "zirkano-import: LOG.TRD: Datei endet mitten im Datensatz"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(dir.read("LOG.TRA"), otherRecord) << locked;
    EXPECT_EQ(dir.read("LOG.TRD"), locked ? std::string() : cut) << locked;
  }
}

// Three points 0.1 degrees apart along a meridian (22.239 km), at 500,
// 620 and 540 m: 120 m up, 80 m down, 620 m at most.
const std::string gpxTour = R"(<?xml version="1.0" encoding="UTF-8"?>
<gpx version="1.1" creator="test" xmlns="http://www.topografix.com/GPX/1/1">
  <trk><name>Über den Berg</name><trkseg>
    <trkpt lat="48.0" lon="11.0"><ele>500</ele><time>2024-06-01T10:00:00Z</time></trkpt>
    <trkpt lat="48.1" lon="11.0"><ele>620</ele><time>2024-06-01T10:20:00Z</time></trkpt>
    <trkpt lat="48.2" lon="11.0"><ele>540</ele><time>2024-06-01T10:40:00Z</time></trkpt>
  </trkseg></trk>
  <rte><name>Zurück</name><rtept lat="48.2" lon="11.0"/><rtept lat="48.0" lon="11.0"/></rte>
</gpx>
)";

// Without --fahrer and with a .TOU file, each trk and each rte of the GPX becomes one tour record;
// both span 0.2 degrees of latitude, shown as 22.2 km.
TEST(Tours, ATourRecordForEachTrackAndRoute) {
  zk::test::TempDir dir;
  dir.write("berg.gpx", gpxTour);
  test::CommandResult r = runImport({"TOUREN.TOU", "berg.gpx"}, dir.path);
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  // The track's record has its distance, date, the climb remark and the source file; the route has
  // no times, so its record has no date and no remark.
  const std::string tour = zk::test::quotedrecord(zk::test::tourrecord(
      {"", "",
       "\x9A"
       "ber den Berg",
       "", "22.2", "01.06.2024", "", "", "", "", "Anstieg 120 m, Abstieg 80 m, H\x94he max. 620 m", "berg.gpx"}));
  const std::string route =
      zk::test::quotedrecord(zk::test::tourrecord({"", "",
                                                   "Zur\x81"
                                                   "ck",
                                                   "", "22.2", "", "", "", "", "", "", "berg.gpx"}));
  EXPECT_EQ(dir.read("TOUREN.TOU"), tour + route);
  // Tours get no companion file.
  EXPECT_FALSE(std::filesystem::exists(dir.path / "TOUREN.TOD"));
  EXPECT_NE(r.out.find("berg.gpx: übernommen (01.06.2024, 22.2 km, Anstieg 120 m, Abstieg 80 m, Höhe max. 620 m); "
                       "übernommen (ohne Datum, 22.2 km)"),
            std::string::npos)
      << r.out;
  // Filled in by hand afterwards, the tour is still the same one.
  std::string edited = dir.read("TOUREN.TOU");
  // Overwrites the 11 bytes just after the first record's opening quote with the 11 letters of
  // Deutschland, so the file keeps its length; the rerun must still find the tour and append
  // nothing.
  edited.replace(1, 11, "Deutschland");
  dir.write("TOUREN.TOU", edited);
  r = runImport({"TOUREN.TOU", "berg.gpx"}, dir.path);
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("berg.gpx: übersprungen, schon in der Tourendatei (01.06.2024, 22.2 km"), std::string::npos)
      << r.out;
  EXPECT_EQ(dir.read("TOUREN.TOU"), edited);
}

// Each call is refused with status 2 before anything is reported: a rider option, a remark option,
// the name touren-2024.tou, and a tour file with no source file.
TEST(Tours, RideOptionsAndNamesZirkanoDoesNotListAreWrongCalls) {
  zk::test::TempDir dir;
  dir.write("berg.gpx", gpxTour);
  for (const std::vector<std::string>& args :
       {withAnna({"TOUREN.TOU", "berg.gpx"}), std::vector<std::string>{"--bemerkung=x", "TOUREN.TOU", "berg.gpx"},
        std::vector<std::string>{"touren-2024.tou", "berg.gpx"}, std::vector<std::string>{"TOUREN.TOU"}}) {
    test::CommandResult r = runImport(args, dir.path);
    EXPECT_EQ(r.status, 2) << args.front();
    EXPECT_EQ(r.out, "");
  }
  EXPECT_NE(runImport({"touren-2024.tou", "berg.gpx"}, dir.path).err.find("die Tourendatei braucht einen Namen"),
            std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(dir.path / "TOUREN.TOU"));
  // --probe and the sports as for rides.
  test::CommandResult r = runImport({"--probe", "TOUREN.TOU", "berg.gpx"}, dir.path);
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("berg.gpx: würde übernommen (01.06.2024"), std::string::npos) << r.out;
  // The probe counts both records, track and route, from the one file, and still creates nothing.
  EXPECT_NE(r.out.find("Probe: 1 Datei gelesen, 2 Sätze würden an TOUREN.TOU angehängt"), std::string::npos) << r.out;
  EXPECT_FALSE(std::filesystem::exists(dir.path / "TOUREN.TOU"));
  dir.write("lauf.fit", fitRun());
  r = runImport({"TOUREN.TOU", "lauf.fit"}, dir.path);
  // A FIT run is skipped for a tour file too, with its sport named.
  EXPECT_NE(r.out.find("lauf.fit: übersprungen, keine Radfahrt (Laufen)"), std::string::npos) << r.out;
}

}  // namespace
}  // namespace zk::importer
