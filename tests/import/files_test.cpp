// zirkano-import on files as devices and apps get them wrong: clocks
// without a date, malformed definitions, impossible values, files without a
// ride, text that is not what it says it is. Each gives its line and exit
// status; libxml2 never speaks on the terminal.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "import/command.h"
#include "import/rides.h"
#include "support/cases.h"
#include "support/harness.h"

namespace zk::importer {
namespace {

using namespace fixture;

// One odd input: its file, the report line expected after "file: ", the exit status, any extra
// options, and what LOG.TRA must hold afterwards.
struct FileCase {
  std::string name;
  std::string file;  // its name in the folder
  std::string bytes;
  std::string line;  // its line of the report, whole
  int status;
  std::vector<std::string> options = {};  // besides --fahrer
  // Empty when the file must give no record.
  std::string record = {};                // the record appended, when one is
};
// gtest then prints a failing case by its name alone, not its bytes, one of which is a megabyte of
// zeros.
void PrintTo(const FileCase& c, std::ostream* os) { *os << c.name; }

class OddFile : public ::testing::TestWithParam<FileCase> {};

// Each case runs with --fahrer Anna Berg, its options, LOG.TRA and its file, and checks the
// status, the first report line, an empty stderr and the training file.
TEST_P(OddFile, GivesItsLineAndStatus) {
  const FileCase& c = GetParam();
  zk::test::TempDir dir;
  dir.write(c.file, c.bytes);
  std::vector<std::string> args = {"--fahrer", "Anna Berg"};
  args.insert(args.end(), c.options.begin(), c.options.end());
  args.insert(args.end(), {"LOG.TRA", c.file});
  test::CommandResult r = test::runImport(args, dir.path);
  EXPECT_EQ(r.status, c.status) << r.out;
  // With no newline, find gives npos and substr takes the whole output.
  EXPECT_EQ(r.out.substr(0, r.out.find('\n')), c.file + ": " + c.line);
  EXPECT_EQ(r.err, "");
  // A case with status 1 must leave no record of the bad file either.
  EXPECT_EQ(dir.read("LOG.TRA"), c.record);
}

// The GPX ride of rides.h with texts replaced: its track named in a byte
// that is no UTF-8 (Latin-1 ü), its points a second apart instead of 20
// minutes (22239 m in 2 s: 40030 km/h), its days run back to 1901.
std::string gpxWith(std::vector<std::pair<std::string_view, std::string_view>> changes) {
  std::string g = gpxRide;
  for (const auto& [from, to] : changes) {
    // Replaces every occurrence, searching from the start each time, with each change applied to
    // the result of the ones before.
    for (std::size_t at; (at = g.find(from)) != std::string::npos;) g.replace(at, from.size(), to);
  }
  return g;
}

// Two records from the two cycling legs of one multisport file, 36.0 and 12.0 km; the running leg
// between them gives none.
const std::string tcxRecords =
    "\"Anna Berg                \",\"09.06.2024\",\" 36.0\",\"36.0\",\"88\",\"multi                     \"\r\n"
    "\"Anna Berg                \",\"09.06.2024\",\" 12.0\",\"36.0\",\"57\",\"multi                     \"\r\n";

// Two identical sessions give one record. A FIT clock counting from power-on is skipped without a
// date under Anchor::none and taken under Anchor::created. A GPX name byte that is not UTF-8 ends
// up as ?, and a GPX ride without TF leaves that field as two spaces. The file of zeros is 1 << 20
// = 1048576 bytes. Broken files give status 1, and skipped ones 0.
INSTANTIATE_TEST_SUITE_P(
    Files, OddFile,
    ::testing::Values(
        FileCase{"fit_clock_since_power_on", "fr70.fit", fitPowerOnClock(Anchor::none),
                 "übersprungen, kein Datum: die Uhr des Geräts zählt nur seit dem Einschalten", 0},
        FileCase{
            "fit_clock_since_power_on_dated_by_the_file",
            "fr70.fit",
            fitPowerOnClock(Anchor::created),
            "übernommen (14.05.2023, 30.0 km, 30.0 km/h, TF 80)",
            0,
            {},
            "\"Anna Berg                \",\"14.05.2023\",\" 30.0\",\"30.0\",\"80\",\"fr70                      \"\r\n"},
        FileCase{"fit_time_field_of_type_float", "kaputt.fit", fitWithFieldType(2, 4, 0x88),
                 "Fehler: FIT-Datei beschädigt: ungültige Felddefinition", 1},
        FileCase{"fit_session_without_sport", "ohne.fit", fitActivity({{may14, none8, 3600000, 3000000, 8333, 80}}),
                 "übersprungen, keine Radfahrt (ohne Sportart)", 0},
        FileCase{
            "fit_device_speed_zero",
            "zwift.fit",
            fitActivity({{may14, cycling, 2760000, 1490000, 0, 85}}),
            "übernommen (14.05.2023, 14.9 km, 19.4 km/h, TF 85)",
            0,
            {},
            "\"Anna Berg                \",\"14.05.2023\",\" 14.9\",\"19.4\",\"85\",\"zwift                     \"\r\n"},
        FileCase{
            "fit_two_identical_sessions",
            "doppelt.fit",
            fitActivity({{may14, cycling, 5482000, 4567890, 8333, 87}, {may14, cycling, 5482000, 4567890, 8333, 87}}),
            "übernommen (14.05.2023, 45.7 km, 30.0 km/h, TF 87)",
            0,
            {},
            "\"Anna Berg                \",\"14.05.2023\",\" 45.7\",\"30.0\",\"87\",\"doppelt                   \"\r\n"},
        FileCase{"tcx_multisport",
                 "multi.tcx",
                 tcxMultisport,
                 "übernommen (09.06.2024, 36.0 km, 36.0 km/h, TF 88); übersprungen, keine Radfahrt (Running); "
                 "übernommen (09.06.2024, 12.0 km, 36.0 km/h, TF 57)",
                 0,
                 {},
                 tcxRecords},
        FileCase{"gpx_route_only", "route.gpx",
                 R"(<gpx version="1.1"><rte><rtept lat="1" lon="2"/><rtept lat="1.1" lon="2"/></rte></gpx>)",
                 "übersprungen, nur eine Route (rte), keine Trackpunkte", 0},
        FileCase{"gpx_without_any_time", "alt.gpx",
                 R"(<gpx><trk><trkseg><trkpt lat="1" lon="2"/><trkpt lat="1.1" lon="2"/></trkseg></trk></gpx>)",
                 "übersprungen, keine Zeitangabe", 0},
        FileCase{
            "gpx_name_not_utf8",
            "abend.gpx",
            gpxWith({{"Abendrunde", "M\xFCnchen"}}),
            "übernommen (01.06.2024, 22.2 km, 33.4 km/h)",
            0,
            {},
            "\"Anna Berg                \",\"01.06.2024\",\" 22.2\",\"33.4\",\"  \",\"M?nchen                   \"\r\n"},
        FileCase{"gpx_impossible_speed", "schnell.gpx",
                 gpxWith({{"10:20:00Z", "10:00:01Z"}, {"10:40:00Z", "10:00:02Z"}}),
                 "übersprungen, unmögliche Geschwindigkeit (40030 km/h)", 0},
        FileCase{"gpx_dated_1901", "mojstrovka.gpx", gpxWith({{"2024-06-01", "1901-12-13"}}),
                 "übersprungen, unmögliches Datum (13.12.1901)", 0},
        FileCase{"gpx_bytes_outside_its_encoding", "euc.gpx",
                 "<?xml version=\"1.0\" encoding=\"EUC-JP\"?>\n<gpx><trk><name>\xA4\xA2\xA4\x22</name></trk></gpx>",
                 "Fehler: Zeichen passen nicht zur Zeichenkodierung der Datei", 1},
        FileCase{"gpx_of_zeros", "null.gpx", std::string(1 << 20, '\0'), "Fehler: keine gültige XML-Datei", 1}),
    zk::test::CaseName());

}  // namespace
}  // namespace zk::importer
