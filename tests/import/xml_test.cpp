// GPX and TCX decoding, gzip and ISO times.
#include <gtest/gtest.h>

#include <cmath>

#include "import/activity.h"
#include "import/rides.h"
#include "support/cases.h"
#include "support/harness.h"

namespace zk::importer {
namespace {

// Along a meridian the haversine distance is R * dlat: 0.01 degrees of
// latitude are 6371008.8 m * 0.01 * pi / 180 = 1111.9508023353 m.
constexpr double hundredth = 1111.9508023353292;

// Three steps of 0.01 degrees north at the equator, each in 120 s (120.5 s
// for the last, in a second segment after a gap of 0.03 degrees that is not
// ridden); between them a pause of 360 s in which the rider creeps 0.00001
// degrees (1.11 m, slower than 1 km/h: distance but no moving time).
// Distance = 3.001 * hundredth = 3336.9643578 m, moving time = 360.5 s.
// The cadence is the mean of 80, 90 and 100 (one point has none), from
// version 2 and version 1 of the extension. The first point's time,
// 2024-06-01T10:00:00Z, is Unix 1717236000; 12:20+02:00 is 10:20Z.
const std::string gpx11 = R"(<?xml version="1.0" encoding="UTF-8"?>
<gpx version="1.1" creator="test" xmlns="http://www.topografix.com/GPX/1/1"
     xmlns:tp2="http://www.garmin.com/xmlschemas/TrackPointExtension/v2"
     xmlns:tp1="http://www.garmin.com/xmlschemas/TrackPointExtension/v1">
  <metadata><name>Datei-Name</name><time>2024-05-31T08:00:00Z</time></metadata>
  <trk><name>Morgenrunde über den Berg</name><type>cycling</type>
    <trkseg>
      <trkpt lat="0.00" lon="0"><time>2024-06-01T10:00:00Z</time>
        <extensions><tp2:TrackPointExtension><tp2:cad>80</tp2:cad></tp2:TrackPointExtension></extensions></trkpt>
      <trkpt lat="0.01" lon="0"><time>2024-06-01T10:02:00Z</time>
        <extensions><tp2:TrackPointExtension><tp2:hr>120</tp2:hr><tp2:cad>90</tp2:cad></tp2:TrackPointExtension></extensions></trkpt>
      <trkpt lat="0.02" lon="0"><time>2024-06-01T10:04:00Z</time></trkpt>
      <trkpt lat="0.02001" lon="0"><time>2024-06-01T10:10:00Z</time></trkpt>
    </trkseg>
    <trkseg>
      <trkpt lat="0.05" lon="0"><time>2024-06-01T12:20:00+02:00</time></trkpt>
      <trkpt lat="0.06" lon="0"><time>2024-06-01T10:22:00.5Z</time>
        <extensions><tp1:TrackPointExtension><tp1:cad>100</tp1:cad></tp1:TrackPointExtension></extensions></trkpt>
    </trkseg>
  </trk>
</gpx>
)";

// GPX 1.0 without point times: the date is the file's own <time>, the
// name the file's <name>; 0.02 degrees ridden.
const std::string gpx10 = R"(<?xml version="1.0"?>
<gpx version="1.0" creator="test" xmlns="http://www.topografix.com/GPX/1/0">
  <name>Alte Tour</name>
  <time>2009-07-04T18:30:00Z</time>
  <trk><trkseg>
    <trkpt lat="45.00" lon="7.0"/><trkpt lat="45.01" lon="7.0"/><trkpt lat="45.02" lon="7.0"/>
  </trkseg></trk>
</gpx>
)";

TEST(Gpx, SumsAllSegmentsIntoOneRide) {
  Decoded d = decodeGpx(gpx11);
  ASSERT_TRUE(d.ok()) << d.error;
  ASSERT_EQ(d.activities.size(), 1u);
  const Activity& a = d.activities[0];
  EXPECT_EQ(a.start, 1717236000);
  EXPECT_EQ(a.sport, Sport::cycling);
  EXPECT_NEAR(a.distance, 3.001 * hundredth, 1e-6);
  ASSERT_TRUE(a.speed);
  EXPECT_NEAR(*a.speed, 3.001 * hundredth / 360.5, 1e-9);
  ASSERT_TRUE(a.cadence);
  EXPECT_DOUBLE_EQ(*a.cadence, 90);
  EXPECT_EQ(a.name, "Morgenrunde über den Berg");
  EXPECT_FALSE(a.datefromfile);
}

TEST(Gpx, WithoutPointTimesTakesTheFileTime) {
  Decoded d = decodeGpx(gpx10);
  ASSERT_TRUE(d.ok()) << d.error;
  const Activity& a = d.activities.at(0);
  EXPECT_EQ(a.start, 1246732200);  // 2009-07-04T18:30:00Z
  EXPECT_TRUE(a.datefromfile);
  EXPECT_FALSE(a.speed);
  EXPECT_FALSE(a.cadence);
  EXPECT_NEAR(a.distance, 2 * hundredth, 1e-6);
  EXPECT_EQ(a.name, "Alte Tour");
}

// A one-point track of the given type.
std::string typed(const std::string& type) {
  return R"(<gpx version="1.1" xmlns="http://www.topografix.com/GPX/1/1"><trk>)" + type +
         R"(<trkseg><trkpt lat="1" lon="2"><time>2024-01-01T00:00:00Z</time></trkpt></trkseg></trk></gpx>)";
}

TEST(Gpx, TrackTypeDecidesTheSport) {
  struct Case {
    const char* type;
    Sport sport;
  };
  const Case cases[] = {{"", Sport::cycling},
                        {"<type>cycling</type>", Sport::cycling},
                        {"<type>MTB</type>", Sport::cycling},
                        {"<type>Running</type>", Sport::other},
                        {"<type>Trail-Lauf</type>", Sport::other},
                        {"<type>Nordic WALKING</type>", Sport::other},
                        {"<type>Spazierengehen</type>", Sport::other},
                        {"<type>hiking</type>", Sport::other},
                        {"<type>Wanderung</type>", Sport::other},
                        {"<type>swim</type>", Sport::other},
                        {"<type>Schwimmen</type>", Sport::other},
                        {"<type>Skitour</type>", Sport::other}};
  for (const Case& c : cases) {
    Decoded d = decodeGpx(typed(c.type));
    ASSERT_TRUE(d.ok()) << c.type << ": " << d.error;
    EXPECT_EQ(d.activities.at(0).sport, c.sport) << c.type;
    // A ride of one point: no distance, and no time to give a speed.
    EXPECT_EQ(d.activities.at(0).distance, 0);
    EXPECT_FALSE(d.activities.at(0).speed);
  }
  // One track of another sport makes the whole file one.
  std::string two = typed("<type>cycling</type>");
  two.insert(two.find("</gpx>"), "<trk><type>run</type></trk>");
  EXPECT_EQ(decodeGpx(two).activities.at(0).sport, Sport::other);
}

struct BadCase {
  std::string name;
  std::string bytes;
  std::string error;
};
void PrintTo(const BadCase& c, std::ostream* os) { *os << c.name; }

class GpxRefusedTest : public ::testing::TestWithParam<BadCase> {};

TEST_P(GpxRefusedTest, GivesTheReason) {
  Decoded d = decodeGpx(GetParam().bytes);
  EXPECT_EQ(d.error, GetParam().error);
  EXPECT_TRUE(d.activities.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Files, GpxRefusedTest,
    ::testing::Values(
        BadCase{"not_xml", "<gpx><trk><trkseg>", "keine gültige XML-Datei"},
        BadCase{"binary", std::string("\x0E\x10\x00\x00", 4), "keine gültige XML-Datei"},
        BadCase{"other_root", "<kml/>", "keine GPX-Datei"},
        BadCase{"own_entities",
                R"(<!DOCTYPE gpx [<!ENTITY a "aaaaaaaa"><!ENTITY b "&a;&a;&a;&a;&a;&a;&a;&a;">]>
                   <gpx><trk><name>&b;</name><trkseg><trkpt lat="1" lon="2"><time>2024-01-01T00:00:00Z</time>
                   </trkpt></trkseg></trk></gpx>)",
                "XML-Datei mit eigenen Entitäten"},
        BadCase{"file_of_zeros", std::string(1 << 20, '\0'), "keine gültige XML-Datei"},
        BadCase{"binary_after_white_space", "\r\n  \x01\x02<gpx/>", "keine gültige XML-Datei"},
        BadCase{"unknown_encoding", R"(<?xml version="1.0" encoding="X-NIRGENDS"?><gpx/>)",
                "unbekannte Zeichenkodierung X-NIRGENDS"},
        // EUC-JP of two bytes each: 0xA4 0x22 is no character of it.
        BadCase{"bytes_outside_the_declared_encoding",
                "<?xml version=\"1.0\" encoding=\"EUC-JP\"?>\n<gpx><trk><name>\xA4\xA2\xA4\x22</name></trk></gpx>",
                "Zeichen passen nicht zur Zeichenkodierung der Datei"}),
    test::CaseName());

// Laps of 1800 s / 15000 m / cadence 80, 1200 s / 9000 m / 95 and 600 s /
// 3000 m without cadence: 27000 m / 3600 s = 7.5 m/s, cadence
// (80 * 1800 + 95 * 1200) / (1800 + 1200) = 86. The first lap starts
// 2024-06-02T07:00:00Z (Unix 1717311600), after the activity's Id.
const std::string tcx = R"(<?xml version="1.0" encoding="UTF-8"?>
<TrainingCenterDatabase xmlns="http://www.garmin.com/xmlschemas/TrainingCenterDatabase/v2">
  <Activities>
    <Activity Sport="Biking">
      <Id>2024-06-02T06:59:58Z</Id>
      <Lap StartTime="2024-06-02T07:00:00Z"><TotalTimeSeconds>1800</TotalTimeSeconds>
        <DistanceMeters>15000</DistanceMeters><Cadence>80</Cadence></Lap>
      <Lap StartTime="2024-06-02T07:30:00Z"><TotalTimeSeconds>1200.0</TotalTimeSeconds>
        <DistanceMeters>9000.0</DistanceMeters><Cadence>95</Cadence></Lap>
      <Lap StartTime="2024-06-02T07:50:00Z"><TotalTimeSeconds>600</TotalTimeSeconds>
        <DistanceMeters>3000</DistanceMeters></Lap>
      <Notes>Feierabendrunde</Notes>
    </Activity>
    <Activity Sport="Running">
      <Id>2024-06-03T18:00:00Z</Id>
      <Lap StartTime="2024-06-03T18:00:00+02:00"><TotalTimeSeconds>1000</TotalTimeSeconds>
        <DistanceMeters>3000</DistanceMeters></Lap>
    </Activity>
  </Activities>
</TrainingCenterDatabase>
)";

TEST(Tcx, OneActivityPerActivityElement) {
  Decoded d = decodeTcx(tcx);
  ASSERT_TRUE(d.ok()) << d.error;
  ASSERT_EQ(d.activities.size(), 2u);
  const Activity& ride = d.activities[0];
  EXPECT_EQ(ride.start, 1717311600);
  EXPECT_EQ(ride.sport, Sport::cycling);
  EXPECT_EQ(ride.sportname, "Biking");
  EXPECT_DOUBLE_EQ(ride.distance, 27000);
  EXPECT_DOUBLE_EQ(ride.speed.value_or(-1), 7.5);
  EXPECT_DOUBLE_EQ(ride.cadence.value_or(-1), 86);
  EXPECT_EQ(ride.name, "Feierabendrunde");
  const Activity& run = d.activities[1];
  EXPECT_EQ(run.start, 1717430400);  // 2024-06-03T16:00:00Z
  EXPECT_EQ(run.sport, Sport::other);
  EXPECT_EQ(run.sportname, "Running");
  EXPECT_DOUBLE_EQ(run.speed.value_or(-1), 3.0);
  EXPECT_FALSE(run.cadence);
}

class TcxRefusedTest : public ::testing::TestWithParam<BadCase> {};

TEST_P(TcxRefusedTest, GivesTheReason) {
  Decoded d = decodeTcx(GetParam().bytes);
  EXPECT_EQ(d.error, GetParam().error);
  EXPECT_TRUE(d.activities.empty());
}

INSTANTIATE_TEST_SUITE_P(Files, TcxRefusedTest,
                         ::testing::Values(BadCase{"not_xml", "TrainingCenterDatabase", "keine gültige XML-Datei"},
                                           BadCase{"gpx_root", "<gpx/>", "keine TCX-Datei"},
                                           BadCase{"cut_short", tcx.substr(0, 400), "keine gültige XML-Datei"}),
                         test::CaseName());

// Sound files without a ride, and activities that cannot be one: read, each
// with a reason of its own instead of a refusal of the file.
struct NoRideCase {
  std::string name;
  Format format;
  std::string bytes;
  std::vector<std::string> skips;  // per activity; empty: a ride
};
void PrintTo(const NoRideCase& c, std::ostream* os) { *os << c.name; }

class NoRideTest : public ::testing::TestWithParam<NoRideCase> {};

TEST_P(NoRideTest, GivesTheReasons) {
  const NoRideCase& c = GetParam();
  Decoded d = c.format == Format::gpx ? decodeGpx(c.bytes) : decodeTcx(c.bytes);
  ASSERT_TRUE(d.ok()) << d.error;
  ASSERT_EQ(d.activities.size(), c.skips.size());
  for (std::size_t i = 0; i < c.skips.size(); ++i) EXPECT_EQ(d.activities[i].skip, c.skips[i]) << i;
}

// A TCX activity of one lap; what goes between <Activity> and <Lap>, and
// the lap's attributes.
std::string tcxActivity(const std::string& sport, const std::string& lapAttrs, const std::string& id) {
  return "<Activity Sport=\"" + sport + "\">" + id + "<Lap" + lapAttrs +
         "><TotalTimeSeconds>10</TotalTimeSeconds><DistanceMeters>50</DistanceMeters></Lap></Activity>";
}
std::string tcxOf(const std::string& activities) {
  return "<TrainingCenterDatabase><Activities>" + activities + "</Activities></TrainingCenterDatabase>";
}

INSTANTIATE_TEST_SUITE_P(
    Files, NoRideTest,
    ::testing::Values(
        NoRideCase{"gpx_waypoints_only",
                   Format::gpx,
                   R"(<gpx version="1.1"><wpt lat="1" lon="2"><time>2024-01-01T00:00:00Z</time></wpt></gpx>)",
                   {"nur Wegpunkte (wpt), keine Trackpunkte"}},
        NoRideCase{"gpx_route_only",
                   Format::gpx,
                   R"(<gpx version="1.1"><wpt lat="1" lon="2"/><rte><rtept lat="1" lon="2"/><rtept lat="1.1" lon="2"/>
                      </rte></gpx>)",
                   {"nur eine Route (rte), keine Trackpunkte"}},
        NoRideCase{"gpx_points_without_position",
                   Format::gpx,
                   R"(<gpx><trk><trkseg><trkpt/><trkpt lat="x" lon="1"/></trkseg></trk></gpx>)",
                   {"keine Trackpunkte"}},
        NoRideCase{"gpx_no_time_at_all",
                   Format::gpx,
                   R"(<gpx><metadata><name>x</name></metadata><trk><trkseg>
                 <trkpt lat="1" lon="2"/><trkpt lat="1.1" lon="2"/></trkseg></trk></gpx>)",
                   {"keine Zeitangabe"}},
        NoRideCase{"tcx_no_activity", Format::tcx, tcxOf(""), {"keine Aktivität in der TCX-Datei"}},
        NoRideCase{"tcx_course_only",
                   Format::tcx,
                   R"(<TrainingCenterDatabase><Courses><Course><Name>Runde</Name><Lap/></Course></Courses>
                      </TrainingCenterDatabase>)",
                   {"nur Strecken (Course), keine Aktivität"}},
        // The activity without laps or times is skipped; the ride beside it
        // is not lost with it.
        NoRideCase{"tcx_activity_without_lap_beside_a_ride",
                   Format::tcx,
                   tcxOf(R"(<Activity Sport="Biking"><Id>2024-06-02T06:59:58Z</Id></Activity>)" +
                         tcxActivity("Biking", R"( StartTime="2024-06-02T08:00:00Z")", "")),
                   {"Aktivität ohne Runden (Lap)", ""}},
        NoRideCase{
            "tcx_activity_without_time", Format::tcx, tcxOf(tcxActivity("Biking", "", "")), {"keine Zeitangabe"}}),
    test::CaseName());

TEST(Tcx, MultisportSessionGivesEachSport) {
  Decoded d = decodeTcx(fixture::tcxMultisport);
  ASSERT_TRUE(d.ok()) << d.error;
  ASSERT_EQ(d.activities.size(), 3u);
  const Activity &ride = d.activities[0], &run = d.activities[1], &second = d.activities[2];
  EXPECT_EQ(ride.sport, Sport::cycling);
  EXPECT_EQ(ride.start, 1717912800);  // 2024-06-09T06:00:00Z
  EXPECT_DOUBLE_EQ(ride.distance, 36000);
  EXPECT_DOUBLE_EQ(ride.speed.value_or(-1), 10);
  EXPECT_DOUBLE_EQ(ride.cadence.value_or(-1), 88);
  EXPECT_EQ(run.sport, Sport::other);
  EXPECT_EQ(run.sportname, "Running");
  EXPECT_DOUBLE_EQ(run.distance, 5400);
  EXPECT_EQ(second.sport, Sport::cycling);
  EXPECT_DOUBLE_EQ(second.distance, 12000);
  // Laps without a cadence: the mean of the track points', zeros counted
  // as the device wrote them: (80 + 0 + 91) / 3.
  EXPECT_DOUBLE_EQ(second.cadence.value_or(-1), 57);
}

TEST(Tcx, LapsWithoutDistanceGiveNoSpeed) {
  Decoded d = decodeTcx(R"(<TrainingCenterDatabase><Activities><Activity Sport="Biking">
      <Lap StartTime="2024-06-02T08:00:00Z"><TotalTimeSeconds>600</TotalTimeSeconds></Lap>
      </Activity></Activities></TrainingCenterDatabase>)");
  ASSERT_TRUE(d.ok()) << d.error;
  EXPECT_FALSE(d.activities.at(0).speed);
  EXPECT_DOUBLE_EQ(d.activities.at(0).distance, 0);
}

// A one-point track named by the text given, in a file of that declaration.
std::string namedTrack(const std::string& declaration, const std::string& name) {
  return declaration + "<gpx><trk><name>" + name +
         R"(</name><trkseg><trkpt lat="1" lon="2"><time>2024-01-01T00:00:00Z</time></trkpt></trkseg></trk></gpx>)";
}

TEST(Gpx, BytesThatAreNoUtf8CostTheirCharacterNotTheRide) {
  const std::string utf8Decl = R"(<?xml version="1.0" encoding="UTF-8"?>)";
  struct Case {
    std::string declaration, name, read;
  };
  const Case cases[] = {
      {utf8Decl, "M\xFCnchen", "M\uFFFDnchen"},              // a Latin-1 byte
      {"", "M\xFCnchen", "M\uFFFDnchen"},                    // no declaration: UTF-8 too
      {"\xEF\xBB\xBF", "Gr\xC3\xBC\xC3", "Gr\u00FC\uFFFD"},  // a byte order mark; a sequence cut off
      {utf8Decl,
       "Tour\x01\x7F"
       "2",
       "Tour\uFFFD\x7F"
       "2"},                                               // a control character XML forbids
      {utf8Decl, "\xED\xA0\x80x", "\uFFFD\uFFFD\uFFFDx"},  // a surrogate
      {utf8Decl, "\xEF\xBF\xBEx", "\uFFFD\uFFFD\uFFFDx"},  // U+FFFE
      {R"(<?xml version="1.0" encoding="ISO-8859-1"?>)", "M\xFCnchen", "M\u00FCnchen"},
  };
  for (const Case& c : cases) {
    Decoded d = decodeGpx(namedTrack(c.declaration, c.name));
    ASSERT_TRUE(d.ok()) << c.name << ": " << d.error;
    EXPECT_EQ(d.activities.at(0).name, c.read) << c.name;
  }
}

TEST(Gpx, CharactersAcrossTheReadingBlocksStayWhole) {
  // Padding puts "ü" (two bytes) and "€" (three) across the first blocks
  // read: the first 4 KB looked at, then 64 KB at a time.
  std::vector<std::size_t> offsets;
  for (std::size_t k = 0; k < 6; ++k) {
    offsets.push_back(4091 + k);
    offsets.push_back(4096 + 65531 + k);
  }
  for (std::size_t before : offsets) {
    const std::string open = "<gpx><!--", close = "--><trk><name>";
    std::string padded = open + std::string(before - open.size() - close.size(), 'a') + close;
    padded +=
        "\xC3\xBC\xE2\x82\xAC</name><trkseg><trkpt lat=\"1\" lon=\"2\"><time>2024-01-01T00:00:00Z</time>"
        "</trkpt></trkseg></trk></gpx>";
    Decoded d = decodeGpx(padded);
    ASSERT_TRUE(d.ok()) << before << ": " << d.error;
    EXPECT_EQ(d.activities.at(0).name, "\u00FC\u20AC") << before;
  }
}

TEST(Gpx, NamesAndTimesWhereverTheVersionPutsThem) {
  // CDATA, a GPX 1.1 file name beside a 1.0 one, a point time among other
  // elements, and the first track that has a name.
  Decoded d = decodeGpx(R"(<gpx><name>alt</name><metadata><name>neu</name></metadata>
      <trk><trkseg><trkpt lat="1" lon="2"><ele>5</ele><time>2024-01-01T00:00:00Z</time></trkpt></trkseg></trk>
      <trk><name><![CDATA[Zweite & letzte]]></name></trk></gpx>)");
  ASSERT_TRUE(d.ok()) << d.error;
  EXPECT_EQ(d.activities.at(0).name, "Zweite & letzte");
  EXPECT_EQ(d.activities.at(0).start, 1704067200);
  Decoded unnamed = decodeGpx(R"(<gpx><name>alt</name><metadata><name>neu</name></metadata>
      <trk><trkseg><trkpt lat="1" lon="2"><time>2024-01-01T00:00:00Z</time></trkpt></trkseg></trk></gpx>)");
  EXPECT_EQ(unnamed.activities.at(0).name, "neu");
}

TEST(XmlDecode, RootElementChoosesTheFormat) {
  EXPECT_EQ(decode(gpx11, Format::tcx).activities.size(), 1u);
  EXPECT_EQ(decode(tcx, Format::unknown).activities.size(), 2u);
  EXPECT_EQ(decode("<kml/>", Format::gpx).error, "weder GPX noch TCX");
  EXPECT_EQ(decode("hello", Format::unknown).error, "weder FIT noch GPX noch TCX");
  EXPECT_EQ(decode("", Format::gpx).error, "leere Datei");
}

using fixture::gzip;

TEST(Gzip, PackedFilesReadAsTheirContents) {
  test::TempDir dir;
  Decoded d = readActivities(dir.write("Tour.GPX.GZ", gzip(gpx11)));
  ASSERT_TRUE(d.ok()) << d.error;
  EXPECT_NEAR(d.activities.at(0).distance, 3.001 * hundredth, 1e-6);
  // Two members one after the other, as concatenated .gz files are.
  std::string out, error;
  std::string half = tcx.substr(0, 100);
  ASSERT_TRUE(gunzip(gzip(half) + gzip(tcx.substr(100)), maxFileSize, out, error)) << error;
  EXPECT_EQ(out, tcx);
}

TEST(Gzip, DamagedOrHugeDataAreRefused) {
  std::string packed = gzip(gpx11);
  EXPECT_EQ(decode(packed.substr(0, packed.size() / 2)).error, "gzip-Daten unvollständig");
  std::string broken = packed;
  broken[12] = static_cast<char>(broken[12] ^ 0x55);
  broken[13] = static_cast<char>(broken[13] ^ 0x55);
  EXPECT_NE(decode(broken).error, "");
  EXPECT_EQ(decode(packed.substr(0, 10)).error, "gzip-Daten unvollständig");
  // The limit against files that unpack to a flood.
  std::string out, error;
  EXPECT_FALSE(gunzip(gzip(std::string(100000, 'x')), 65536, out, error));
  EXPECT_EQ(error, "entpackt größer als 512 MB");
  EXPECT_TRUE(gunzip(gzip(std::string(100000, 'x')), 100000, out, error)) << error;
}

TEST(ReadActivities, NamesWhyAFileCannotBeRead) {
  test::TempDir dir;
  EXPECT_EQ(readActivities(dir.path / "fehlt.fit").error, "Datei nicht gefunden");
  EXPECT_EQ(readActivities(dir.path).error, "ist ein Ordner");
  EXPECT_EQ(readActivities(dir.write("leer.gpx", "")).error, "leere Datei");
}

TEST(FormatOf, NamesOfActivityFiles) {
  EXPECT_EQ(formatOf("ride.fit"), Format::fit);
  EXPECT_EQ(formatOf("RIDE.FIT.GZ"), Format::fit);
  EXPECT_EQ(formatOf("a.Gpx"), Format::gpx);
  EXPECT_EQ(formatOf("b.tcx.gz"), Format::tcx);
  EXPECT_EQ(formatOf("c.gz"), Format::unknown);
  EXPECT_EQ(formatOf("d.fit.zip"), Format::unknown);
  EXPECT_EQ(formatOf("fit"), Format::unknown);
}

TEST(IsoTime, ReadsTheFormsFilesUse) {
  struct Case {
    const char* text;
    std::optional<double> utc;
  };
  const Case cases[] = {
      {"2024-06-01T10:00:00Z", 1717236000},
      {"  2024-06-01T10:00:00Z\n", 1717236000},
      {"2024-06-01T12:00:00+02:00", 1717236000},
      {"2024-06-01T12:00:00+0200", 1717236000},
      {"2024-06-01T04:30:00-05:30", 1717236000},
      {"2024-06-01T10:00:00", 1717236000},  // no zone: UTC
      {"2024-06-01T10:00:00.25Z", 1717236000.25},
      {"2000-02-29T00:00:00Z", 951782400},
      {"1970-01-01T00:00:00Z", 0},
      {"2023-02-29T00:00:00Z", std::nullopt},
      // the calendar before 1970 and across the century rules
      {"1969-12-31T23:59:59Z", -1},
      {"1600-02-29T00:00:00Z", -11670998400},
      {"2100-03-01T00:00:00Z", 4107542400},
      {"2100-02-29T00:00:00Z", std::nullopt},
      {"2024-06-00T00:00:00Z", std::nullopt},
      {"2024-13-01T00:00:00Z", std::nullopt},
      {"2024-06-01T10:00:00+25:00", std::nullopt},
      {"2024-06-01T10:00:00Zx", std::nullopt},
      {"2024-06-01T10:00:00.Z", std::nullopt},
      {"gestern", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(parseIsoTime(c.text), c.utc) << c.text;
}

TEST(GreatCircle, HaversineOnTheMeanEarthRadius) {
  EXPECT_NEAR(greatCircle(0, 0, 0.01, 0), hundredth, 1e-9);
  // A quarter of the equator.
  EXPECT_NEAR(greatCircle(0, 0, 0, 90), 6371008.8 * M_PI / 2, 1e-6);
  // Antipodes do not run past the domain of asin.
  EXPECT_NEAR(greatCircle(0, 0, 0, 180), 6371008.8 * M_PI, 1e-6);
}

}  // namespace
}  // namespace zk::importer
