// Correcting the training file: the list of its rides, a ride opened in the
// input form and saved in its place, a ride deleted, the search, and the
// refusals.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>

#include "datafile/datafile.h"
#include "platform/cp437.h"
#include "screenkit/windows.h"
#include "support/cases.h"
#include "support/harness.h"
#include "support/records.h"
#include "training/training.h"

namespace zk {
namespace {

using test::pad;

// Rides 1 to 18 as the input form saves them.
std::string formRide(int i) {
  // Rider names cycle by i % 3, so rides 1, 4, 7 and so on are Bernd Meier, the ones the "bernd"
  // search cases land on; the distance 20 + i gets three leading blanks, e.g. ride 4 gives "
  // 24", five wide like the form's field.
  static const char* const riders[] = {"Anna Schmidt", "Bernd Meier", "Carla Rossi"};
  char date[16];
  std::snprintf(date, sizeof date, "%02d.05.2024", i);
  return test::quotedrecord({pad(riders[i % 3], 25), date, "   " + std::to_string(20 + i), "25.0", "85",
                             pad("Runde " + std::to_string(i), 26)});
}

// Ride 19 written by another program, unquoted; ride 20 as the form saves it.
const std::string ride19 = "Dieter Wolf,19.05.2024,70,28.0,90,Sonne\r\n";
// The remark holds a comma inside its quotes, so it must stay one field; the name's bytes above
// 0x7F are what the umlaut search case matches with a search typed in UTF-8.
const std::string ride20 =
    "\"J\x81rgen M\x81ller            \",\"20.05.2024\",\" 64.3\",\"25.2\",\"75\",\"Alb-Aufstieg, z\x84h          \"\r\n";

// The file ends in a 0x1A byte after ride 20; tests compare whole files, so a rewrite must keep
// it.
std::string rides() {
  std::string f;
  for (int i = 1; i <= 18; ++i) f += formRide(i);
  return f + ride19 + ride20 + "\x1A";
}

struct CorrectFixture : ::testing::Test {
  test::TempDir dir;
  HeadlessHost host{dir.path};
  Kit kit{host};
  std::string file = "LOG.TRA";

  // Each test starts from the 20-ride file and may overwrite it before calling correct.
  void SetUp() override { dir.write(file, rides()); }
  // Runs the correction; true when it returned, false when the keys ran out.
  bool correct(std::string_view keys) {
    host.keys(keys);
    color(kit, 7, 1);
    // runWithKit turns running out of keys into false, so a false result means the correction was
    // still waiting for a key.
    return test::runWithKit(host, kit, [&] { traincorrect(kit, file); });
  }
  std::string at(int row, int col, int n) { return test::at(kit.screen, row, col, n); }
  std::string screen() { return test::screenText(kit.screen); }
  bool shows(std::string_view text) { return screen().find(text) != std::string::npos; }
  std::string now() { return dir.read(file); }
};

// No keys leave the list as it opens: rides 7 to 20 fill rows 9 to 22, so the bar on ride 20 is on
// row 22, with attribute 0x70 against 0x17 on the row above.
TEST_F(CorrectFixture, TheListShowsTheLastPageWithTheBarOnTheLastRide) {
  ASSERT_FALSE(correct(""));
  test::expectGolden("training/correct_list.txt", screen());
  EXPECT_EQ(kit.screen.get(22, 3).attr, 0x70);  // the bar
  EXPECT_EQ(kit.screen.get(21, 3).attr, 0x17);
  EXPECT_EQ(at(25, 1, 27), " F1-Hilfe  F10-PrgAbbruch  ");
}

TEST_F(CorrectFixture, EnterOpensTheRideInTheInputForm) {
  ASSERT_FALSE(correct("{Enter}"));
  test::expectGolden("training/correct_form.txt", screen());
}

TEST_F(CorrectFixture, ACorrectedDistanceReplacesTheRideInItsPlace) {
  // Down twice reaches the distance; "65,5" is stored as " 65.5", dot and right-aligned to five.
  // The answer j saves, and LOG.BAK keeps the file as it was.
  ASSERT_TRUE(correct("{Enter}{Down}{Down}65,5{Esc}j{Esc}"));
  std::string expected = rides();
  expected.replace(expected.find(ride20), ride20.size(),
                   "\"J\x81rgen M\x81ller            \",\"20.05.2024\",\" 65.5\",\"25.2\",\"75\",\"Alb-Aufstieg, "
                   "z\x84h          \"\r\n");
  EXPECT_EQ(now(), expected);
  EXPECT_EQ(dir.read("LOG.BAK"), rides());
}

TEST_F(CorrectFixture, FieldsLeftAsTheyWereKeepTheirText) {
  // Ride 19's fields are shorter than the form's; only the remark changes.
  ASSERT_TRUE(correct("{Up}{Enter}{Up}Regen{Esc}j{Esc}"));
  std::string expected = rides();
  expected.replace(expected.find(ride19), ride19.size(),
                   "\"Dieter Wolf\",\"19.05.2024\",\"70\",\"28.0\",\"90\",\"Regen                     \"\r\n");
  EXPECT_EQ(now(), expected);
}

struct KeptCase {
  const char* what;
  const char* keys;
  friend void PrintTo(const KeptCase& c, std::ostream* os) { *os << c.what; }
};

// Each case leaves the file unchanged and writes no LOG.BAK.
const KeptCase keptCases[] = {
    {"answer_n_to_the_save_question", "{Enter}{Down}{Down}99{Esc}n{Esc}"},
    {"nothing_changed", "{Enter}{Esc}j{Esc}"},
    {"answer_n_to_the_delete_question", "{Del}n{Esc}"},
    {"esc_at_once", "{Esc}"},
};

struct Kept : CorrectFixture, ::testing::WithParamInterface<KeptCase> {};

TEST_P(Kept, TheFileStaysAsItWas) {
  ASSERT_TRUE(correct(GetParam().keys));
  EXPECT_EQ(now(), rides());
  EXPECT_FALSE(std::filesystem::exists(dir.path / "LOG.BAK"));
  // Back in the menu's work area, with the main status line.
  EXPECT_EQ(at(9, 3, 20), std::string(20, ' '));
  EXPECT_EQ(at(25, 1, 12), "    F1-Hilfe");
}

INSTANTIATE_TEST_SUITE_P(Correction, Kept, ::testing::ValuesIn(keptCases), test::CaseName());

TEST_F(CorrectFixture, EntfDeletesTheRideUnderTheBar) {
  // The bar on ride 19 deletes it; the bar stays on row 22, where old ride 20 is now number 19 of
  // 19.
  ASSERT_FALSE(correct("{Up}{Del}j"));
  std::string expected = rides();
  expected.erase(expected.find(ride19), ride19.size());
  EXPECT_EQ(now(), expected);
  // The bar stays in its place, now on the ride after it.
  EXPECT_EQ(at(23, 3, 20), pad("Datensatz 19 von 19", 20));
  EXPECT_EQ(kit.screen.get(22, 3).attr, 0x70);
}

TEST_F(CorrectFixture, TheLastRideDeletedLeavesNoRide) {
  // Deleting the only ride leaves an empty file.
  dir.write(file, ride20);
  ASSERT_FALSE(correct("{Del}j"));
  EXPECT_EQ(now(), "");
  EXPECT_TRUE(shows("Kein entsprechender (mehr)"));
}

struct MoveCase {
  const char* what;
  const char* keys;
  int bar;      // the ride under the bar
  int topRide;  // the ride on row 9
  friend void PrintTo(const MoveCase& c, std::ostream* os) { *os << c.what; }
};

// PgUp moves the bar from 20 to 6, with ride 6 on top. The search starts after the bar and wraps,
// so from ride 20 "bernd" finds ride 1 and from ride 1 it finds ride 4.
const MoveCase moveCases[] = {
    {"at_the_start", "", 20, 7},
    {"up_within_the_page", "{Up}{Up}", 18, 7},
    {"home", "{Home}", 1, 1},
    {"page_up", "{PgUp}", 6, 6},
    {"page_down_stops_at_the_last", "{Home}{PgDn}{PgDn}", 20, 7},
    {"search_goes_on_at_the_first", "{F3}bernd{Enter}", 1, 1},
    {"search_finds_the_next", "{Home}{F3}bernd{Enter}", 4, 1},
    {"search_with_umlauts", "{Home}{F3}J\xC3\x9CRGEN{Enter}", 20, 7},
    {"f3_then_esc_stays", "{F3}bernd{Esc}", 20, 7},
};

struct Moving : CorrectFixture, ::testing::WithParamInterface<MoveCase> {};

TEST_P(Moving, TheBarAndThePage) {
  ASSERT_FALSE(correct(GetParam().keys));
  // Row 23 gives the bar's ride, and the date on row 9 tells which ride heads the page.
  EXPECT_EQ(at(23, 3, 20), pad("Datensatz " + std::to_string(GetParam().bar) + " von 20", 20));
  char date[16];
  std::snprintf(date, sizeof date, "%02d.05.2024", GetParam().topRide);
  EXPECT_EQ(at(9, 3, 10), date);
}

INSTANTIATE_TEST_SUITE_P(Correction, Moving, ::testing::ValuesIn(moveCases), test::CaseName());

TEST_F(CorrectFixture, ASearchThatFindsNothingIsMessage1) {
  ASSERT_FALSE(correct("{F3}Alpen{Enter}"));
  EXPECT_TRUE(shows("Kein entsprechender (mehr)"));
}

TEST_F(CorrectFixture, ARideThatDoesNotFitTheFormIsNotOpenedButCanBeDeleted) {
  const std::string tooLong = "Eva,21.05.2024,40,20,80,eine Bemerkung mit mehr als 26 Zeichen\r\n";
  dir.write(file, ride20 + tooLong);
  // The bar starts on the last ride, whose remark is over 26 characters: Enter is refused with a
  // message, but Del still removes it.
  ASSERT_FALSE(correct("{Enter}"));
  EXPECT_TRUE(shows("Feld 6 ist länger als im Formular"));
  EXPECT_FALSE(shows("Korrektur Datensatz"));
  ASSERT_FALSE(correct("{Del}j"));
  EXPECT_EQ(now(), ride20);
}

TEST_F(CorrectFixture, ControlBytesAndQuotesInAFieldAreNamed) {
  // The first ride's remark spans a CR LF inside quotes; the second has a lone quote. The bar
  // starts on the second, so Up reaches the first.
  dir.write(file, "Eva,21.05.2024,40,20,80,\"zwei\r\nZeilen\"\r\nEva,22.05.2024,40,20,80,12\" Rad\r\n");
  ASSERT_FALSE(correct("{Enter}"));
  EXPECT_TRUE(shows("Feld 6 enthält Anführungszeichen"));
  ASSERT_FALSE(correct("{Up}{Enter}"));
  EXPECT_TRUE(shows("Feld 6 enthält Steuerzeichen"));
}

// Another program appends a ride while the form is open.
struct Meanwhile : HeadlessHost {
  using HeadlessHost::HeadlessHost;
  bool appended = false, told = false;
  // On the first screen asking to save, a ride is appended to LOG.TRA behind the correction's
  // back; told notes whether the changed-file message ever appeared.
  KeyPress wait(const Screen& screen) override {
    const std::string text = test::screenText(screen);
    if (!appended && text.find("Änderung speichern") != std::string::npos) {
      saverecord(disk(), "LOG.TRA", {"Eva", "21.05.2024", "40", "20", "80", "neu"});
      appended = true;
    }
    told = told || text.find("Die Datei wurde inzwischen geändert:") != std::string::npos;
    return HeadlessHost::wait(screen);
  }
};

TEST_F(CorrectFixture, AChangeByAnotherProgramMeanwhileIsRefusedAndTheListReadAgain) {
  Meanwhile other(dir.path);
  Kit otherKit(other);
  other.keys("{Enter}{Down}{Down}99{Esc}jx");
  // traincorrect is called without runWithKit, so the keys running out after x surfaces as
  // ScriptExhausted.
  EXPECT_THROW(traincorrect(otherKit, file), ScriptExhausted);
  EXPECT_TRUE(other.told);
  // The refused save leaves no " 99" in the file, and the list is re-read with 21 rides.
  EXPECT_EQ(dir.read(file).find(" 99"), std::string::npos);
  // The list as the file is now, the bar where it was.
  EXPECT_EQ(test::at(otherKit.screen, 23, 3, 20), pad("Datensatz 20 von 21", 20));
}

TEST_F(CorrectFixture, AFileWithoutRidesIsMessage1) {
  // A file holding only CR LF and 0x1A counts as having no rides.
  dir.write(file, "\r\n\x1A");
  ASSERT_FALSE(correct(""));
  EXPECT_TRUE(shows("Kein entsprechender (mehr)"));
}

TEST_F(CorrectFixture, F1ShowsTheTopicKorrektur) {
  std::filesystem::copy_file(std::string(ZIRKANO_BINARY_DIR) + "/help/zikhilf.hlp", dir.path / "zikhilf.hlp");
  ASSERT_FALSE(correct("{F1}"));
  EXPECT_TRUE(shows("Datensätze korrigieren und löschen"));
  ASSERT_FALSE(correct("{F1}{Esc}"));
  EXPECT_EQ(at(25, 1, 27), " F1-Hilfe  F10-PrgAbbruch  ");
  // After the help, the status line and the bar on ride 20 are as before F1.
  EXPECT_EQ(at(23, 3, 20), pad("Datensatz 20 von 20", 20));
}

// F10 ends the program through Abort instead of returning to the menu.
TEST_F(CorrectFixture, F10Aborts) { EXPECT_THROW(correct("{F10}"), Abort); }

}  // namespace
}  // namespace zk
