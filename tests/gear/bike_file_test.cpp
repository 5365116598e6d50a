// Saved bikes: the bike file ZIRKANO.RAD written, read back, replaced by
// name, and refused when damaged; F9 on the table screen and in the input
// block.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gear/bikefile.h"
#include "gear/gearrun.h"
#include "gear/tyres.h"
#include "platform/errors.h"
#include "support/cases.h"
#include "support/program_fixture.h"

namespace zk {
namespace {

// The road bike on 28-622 tyres (2136 mm, the wheel field 27) and the
// gravel bike in whole inches, as the file holds them.
const std::string roadRecord =
    "\"Rennrad\",\"27\",\"2136\",\"28-622\",\"90\",\"172.5\",\"50 34\",\"11 12 13 14 15 16 17 19 21 24 27 30\"\r\n";
const std::string gravelRecord =
    "\"Gravelrad\",\"28\",\"0\",\"\",\"85\",\"175\",\"40\",\"9 10 11 12 13 14 16 18 20 23 26 30 36\"\r\n";

GearSet roadBike() {
  GearSet set = test::bike(0, 90, test::roadRings, test::roadCassette);
  setWheel(set, 2136, "28-622");
  set.name = "Rennrad";
  return set;
}

GearSet gravelBike() {
  GearSet set = test::bike(28, 85, {40}, test::gravelCassette);
  set.crank = 1750;
  set.name = "Gravelrad";
  return set;
}

void expectSameBike(const GearSet& a, const GearSet& b) {
  EXPECT_EQ(a.name, b.name);
  EXPECT_EQ(a.wheelsize, b.wheelsize);
  EXPECT_EQ(a.circumference, b.circumference);
  EXPECT_EQ(a.tyre, b.tyre);
  EXPECT_EQ(a.cadence, b.cadence);
  EXPECT_EQ(a.crank, b.crank);
  EXPECT_EQ(a.ringcount, b.ringcount);
  EXPECT_EQ(a.sprocketcount, b.sprocketcount);
  EXPECT_EQ(a.ringteeth, b.ringteeth);
  EXPECT_EQ(a.sprocketteeth, b.sprocketteeth);
}

struct BikeFile : testing::Test {
  test::TempDir dir;
  Disk disk{dir.path.string()};
};

TEST_F(BikeFile, SavedLoadedAndSavedAgainIsTheSameFile) {
  EXPECT_FALSE(saveBike(disk, roadBike()));
  EXPECT_FALSE(saveBike(disk, gravelBike()));
  EXPECT_EQ(dir.read("ZIRKANO.RAD"), roadRecord + gravelRecord);
  const auto bikes = readBikes(disk);
  ASSERT_EQ(bikes.size(), 2u);
  expectSameBike(bikes[0], roadBike());
  expectSameBike(bikes[1], gravelBike());
  EXPECT_TRUE(saveBike(disk, bikes[0]));
  EXPECT_TRUE(saveBike(disk, bikes[1]));
  EXPECT_EQ(dir.read("ZIRKANO.RAD"), roadRecord + gravelRecord);
}

// The name decides, capitals and small letters alike; the bike keeps its
// place in the file and takes the name as typed now.
TEST_F(BikeFile, SameNameReplacesInItsPlace) {
  saveBike(disk, roadBike());
  saveBike(disk, gravelBike());
  GearSet faster = roadBike();
  faster.name = "RENNRAD";
  faster.cadence = 95;
  EXPECT_TRUE(saveBike(disk, faster));
  std::string changed = roadRecord;
  changed.replace(changed.find("Rennrad"), 7, "RENNRAD");
  changed.replace(changed.find("\"90\""), 4, "\"95\"");
  EXPECT_EQ(dir.read("ZIRKANO.RAD"), changed + gravelRecord);
}

// A file written by hand without a final line end: the new bike goes
// behind it; rewritten, its trailing blank lines and Ctrl-Z go.
TEST_F(BikeFile, HandWrittenFile) {
  std::string hand = gravelRecord.substr(0, gravelRecord.size() - 2);
  dir.write("ZIRKANO.RAD", hand);
  saveBike(disk, roadBike());
  EXPECT_EQ(dir.read("ZIRKANO.RAD"), hand + "\r\n" + roadRecord);
  dir.write("ZIRKANO.RAD", gravelRecord + roadRecord + "\r\n\r\n\x1A");
  saveBike(disk, gravelBike());
  EXPECT_EQ(dir.read("ZIRKANO.RAD"), gravelRecord + roadRecord);
}

TEST_F(BikeFile, NoFileIsNoBike) { EXPECT_TRUE(readBikes(disk).empty()); }

// A damaged bike file is a run-time error, whatever it holds.
struct DamageCase {
  const char* what;
  std::string bytes;
  int error;
};
void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.what; }

// The road record with field k (0 ...) replaced.
std::string roadWith(std::size_t k, const std::string& field) {
  std::vector<std::string> fields;
  std::size_t at = 0;
  for (int i = 0; i < bikeFields; ++i) {
    const std::size_t open = roadRecord.find('"', at), close = roadRecord.find('"', open + 1);
    fields.push_back(roadRecord.substr(open + 1, close - open - 1));
    at = close + 1;
  }
  fields[k] = field;
  std::string out;
  for (const auto& f : fields) out += (out.empty() ? "\"" : ",\"") + f + "\"";
  return out + "\r\n";
}

const DamageCase damages[] = {
    {"letters among the teeth", roadWith(6, "50 3x"), err::wrongReadType},
    {"no chainring", roadWith(6, " "), err::wrongReadType},
    {"eleven chainrings", roadWith(6, "1 2 3 4 5 6 7 8 9 10 11"), err::subscript},
    {"fourteen sprockets", roadWith(7, "1 2 3 4 5 6 7 8 9 10 11 12 13 14"), err::subscript},
    {"a tooth count of three digits", roadWith(7, "11 100"), err::wrongReadType},
    {"a crank of 200 mm", roadWith(5, "200"), err::wrongReadType},
    {"a crank of 172.55 mm", roadWith(5, "172.55"), err::wrongReadType},
    {"a roll-out of 999 mm", roadWith(2, "999"), err::wrongReadType},
    {"a roll-out of 2501 mm", roadWith(2, "2501"), err::wrongReadType},
    {"a cadence of 1000", roadWith(4, "1000"), err::wrongReadType},
    {"a wheel of 100 inches", roadWith(1, "100"), err::wrongReadType},
    {"no name", roadWith(0, "  "), err::wrongReadType},
    {"seven fields", "\"Rennrad\",\"27\",\"2136\",\"28-622\",\"90\",\"172.5\",\"50 34\"\r\n", err::inputPastEnd},
    {"a quote never closed", roadRecord + "\"Gravelrad,\"28\"", err::inputPastEnd},
    {"binary bytes", std::string("\x01\x02\xFF\r\n\x00\x7F", 7), err::inputPastEnd},
};

class DamagedBikeFile : public testing::TestWithParam<DamageCase> {};

TEST_P(DamagedBikeFile, IsARunTimeError) {
  test::TempDir dir;
  Disk disk(dir.path.string());
  dir.write("ZIRKANO.RAD", GetParam().bytes);
  EXPECT_RUNTIME_ERROR(GetParam().error, readBikes(disk));
  // Nothing is appended to it either, and it stays as it was.
  EXPECT_NE(test::runTimeErrorOf([&] { saveBike(disk, gravelBike()); }), 0);
  EXPECT_EQ(dir.read("ZIRKANO.RAD"), GetParam().bytes);
}

INSTANTIATE_TEST_SUITE_P(Bikes, DamagedBikeFile, testing::ValuesIn(damages), test::CaseName());

// The screens: F9 on the table saves, F9 in the input block loads.
struct SavedBikes : test::GearRun {
  std::string road() const { return test::typedOnTyre(28, 2, 90, test::roadRings, test::roadCassette); }
};

// Typed, saved, loaded (every field filled, ENTER through the tooth counts)
// and saved again under the name it came with: the same file.
TEST_F(SavedBikes, SavedLoadedAndSavedAgainGiveTheSameFile) {
  EXPECT_FALSE(run(road() + " {F9}"));
  EXPECT_NE(screen().find("Name des Rades"), std::string::npos);
  EXPECT_TRUE(run(road() + " {F9}Rennrad{Enter}x{Esc}"));
  EXPECT_EQ(dir.read("ZIRKANO.RAD"), roadRecord);
  EXPECT_FALSE(run("{F9}{Enter}"));
  EXPECT_EQ(at(6, 35, 2), "27");
  EXPECT_EQ(at(7, 35, 2), " 2");
  EXPECT_EQ(at(8, 35, 2), "12");
  EXPECT_EQ(at(6, 65, 3), " 90");
  EXPECT_EQ(at(10, 10, 52), "Reifen: 28-622 Rennrad 700x28C, Abrollumfang 2136 mm");
  // 50/11 on 2136 mm at 90 per minute: 9.71 m, 52.4 km/h.
  EXPECT_FALSE(run("{F9}{Enter}{Esc}" + test::times(14, "{Enter}") + " "));
  EXPECT_EQ(at(20, 30, 5), " 9.71");
  EXPECT_EQ(at(22, 45, 5), " 52.4");
  EXPECT_TRUE(run("{F9}{Enter}{Esc}" + test::times(14, "{Enter}") + "{F9}{Enter}x{Esc}"));
  EXPECT_EQ(dir.read("ZIRKANO.RAD"), roadRecord);
}

TEST_F(SavedBikes, SavedNoticeNamesTheFile) {
  EXPECT_FALSE(run(road() + " {F9}Rennrad{Enter}"));
  EXPECT_NE(screen().find("Rad gespeichert"), std::string::npos);
  EXPECT_NE(screen().find("in ZIRKANO.RAD"), std::string::npos);
  EXPECT_FALSE(run(road() + " {F9}Rennrad{Enter}"));
  EXPECT_NE(screen().find("in ZIRKANO.RAD ersetzt"), std::string::npos);
  // ESC in the name box saves nothing.
  EXPECT_TRUE(run(road() + " {F9}Anderes{Esc}{Esc}"));
  EXPECT_EQ(dir.read("ZIRKANO.RAD"), roadRecord);
}

// A loaded bike's tooth counts stand in their fields; a typed one replaces
// it. The gravel bike in 28 inches, 42/9: 2.2342476 x 42 / 9 = 10.43 m.
TEST_F(SavedBikes, LoadedFieldsCanBeChanged) {
  dir.write("ZIRKANO.RAD", roadRecord + gravelRecord);
  EXPECT_FALSE(run("{F9}{Down}{Enter}{Esc}42{Enter}" + test::times(13, "{Enter}") + " "));
  EXPECT_EQ(at(20, 30, 5), "10.43");
  EXPECT_EQ(row(10), row(12));  // whole inches: no tyre line
}

TEST_F(SavedBikes, EscInTheListLoadsNothing) {
  dir.write("ZIRKANO.RAD", roadRecord);
  EXPECT_FALSE(run("{F9}{Esc}"));
  EXPECT_EQ(at(6, 35, 2), "  ");
  EXPECT_EQ(kit.windowcount, 1);
}

TEST_F(SavedBikes, NoBikeSavedYet) {
  EXPECT_FALSE(run("{F9}"));
  EXPECT_NE(screen().find("Noch kein Rad gespeichert."), std::string::npos);
  EXPECT_FALSE(run("{F9}x"));
  EXPECT_EQ(kit.screen.cursorRow, 6);
}

// Through the whole program: a damaged bike file shows the error window and
// the program goes on.
struct DamagedFromTheMenu : test::ProgramFixture {};

TEST_F(DamagedFromTheMenu, ErrorWindowNotACrash) {
  dir.write("ZIRKANO.RAD", roadWith(6, "50 3x"));
  auto r = run(" ab{Right}{Right}{Enter}{F9}");
  ASSERT_TRUE(r.keysRanOut);
  EXPECT_TRUE(shows(r, "F E H L E R")) << r.screenAtStop;
  EXPECT_TRUE(shows(r, "Falscher Datentype bei READ !")) << r.screenAtStop;
  r = run(" ab{Right}{Right}{Enter}{F9}x");
  ASSERT_TRUE(r.keysRanOut);
  EXPECT_TRUE(shows(r, "F1-Hilfe")) << r.screenAtStop;
  EXPECT_FALSE(shows(r, "F E H L E R")) << r.screenAtStop;
}

}  // namespace
}  // namespace zk
