// The main menu as a user drives it: choices recorded, dispatch, restarts.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "platform/cp437.h"
#include "shell/state.h"
#include "support/cases.h"
#include "support/program_fixture.h"

namespace zk {
namespace {

struct MainMenu : test::ProgramFixture {};

TEST_F(MainMenu, MenuBarOnEntry) {
  auto r = run(" ");
  ASSERT_TRUE(r.keysRanOut);
  EXPECT_NE(r.screenAtStop.find("    Info    Auswahl Programmteil    Ein/Ausgabegerät    Ausführen    Prg-Ende"),
            std::string::npos);
  EXPECT_TRUE(shows(r, "F1-Hilfe"));
  EXPECT_EQ(st.printeron, 0);
  EXPECT_EQ(st.welcomed, 1);
}

TEST_F(MainMenu, PrinterSwitchShowsOnTheNextPass) {
  auto r = run(" edE");
  ASSERT_TRUE(r.keysRanOut);
  EXPECT_EQ(st.printeron, 1);
  EXPECT_TRUE(shows(r, "Drucker    OFF"));
  EXPECT_FALSE(shows(r, "Drucker     ON"));
}

// Keeps the screen the program shows last, without waiting for a key.
struct PresentingHost : HeadlessHost {
  using HeadlessHost::HeadlessHost;
  std::optional<Screen> presented;
  void present(const Screen& s) override { presented = s; }
};

TEST(MainMenuEnd, PrgEndeEndsWithAClearedScreen) {
  test::TempDir dir;
  PresentingHost host(dir.path);
  host.keys(" p");
  ASSERT_TRUE(test::runProgram(host).ended);
  ASSERT_TRUE(host.presented);
  // Blank, light grey on blue, from the first row to the last.
  for (int row = 1; row <= Screen::rows; ++row) {
    for (int col = 1; col <= Screen::cols; ++col) {
      const Cell c = host.presented->get(row, col);
      ASSERT_TRUE(c.ch == ' ' && c.attr == 0x17)
          << "row " << row << ", column " << col << ": character " << int{c.ch} << " in attribute " << int{c.attr};
    }
  }
}

TEST_F(MainMenu, AusfuehrenBeforeAnyChoiceOnlyRepaints) {
  auto r = run(" {Right}{Right}{Right}{Enter}");
  ASSERT_TRUE(r.keysRanOut);
  EXPECT_EQ(st.section, Section::none);
  EXPECT_TRUE(shows(r, "░░░░"));
}

TEST_F(MainMenu, SectionAndModesAreRecorded) {
  // gear calculation, then training evaluation with a rider name
  auto r =
      run(" ab"
          "adaHans Rad{Enter}");
  ASSERT_TRUE(r.keysRanOut);
  EXPECT_EQ(st.section, Section::training);
  EXPECT_EQ(st.trainmode, TrainMode::evaluate);
  EXPECT_EQ(st.ridername, "Hans Rad" + std::string(19, ' '));
}

TEST_F(MainMenu, HotKeysTypedQuicklyAreNotLost) {
  auto r = run(" a{Ahead}b");
  ASSERT_TRUE(r.keysRanOut);
  EXPECT_EQ(st.section, Section::gear);
}

TEST_F(MainMenu, EscInASectionPullDownRecordsNothing) {
  auto r = run(" a{Down}{Esc}");
  ASSERT_TRUE(r.keysRanOut);
  EXPECT_EQ(st.section, Section::none);
}

TEST_F(MainMenu, SearchTermsAreResetAndRecordedWithoutTrailingBlanks) {
  auto r =
      run(" ar"
          "s"
          "s"
          "Köln / Bonn{Enter}");
  ASSERT_TRUE(r.keysRanOut);
  EXPECT_EQ(st.section, Section::tours);
  EXPECT_EQ(st.tourmode, TourMode::search);
  EXPECT_EQ(st.searchfield, 3);
  EXPECT_EQ(st.searchcrit[3], std::string("Köln / Bonn"_cp));
  EXPECT_EQ(st.searchcrit[1], std::string(31, ' '));
}

TEST_F(MainMenu, RouteWithoutSlashWarnsAndIsKept) {
  EXPECT_TRUE(
      showsAfter(" ar"
                 "s"
                 "s"
                 "Köln Bonn{Enter}",
                 "Sie haben den Schrägstrich"));
}

TEST_F(MainMenu, RouteWithoutSlashIsRecordedAsTyped) {
  auto r =
      run(" ar"
          "s"
          "s"
          "Köln Bonn{Enter}"
          "x");
  ASSERT_TRUE(r.keysRanOut);
  EXPECT_EQ(st.searchcrit[3], std::string("Köln Bonn"_cp));
  EXPECT_EQ(st.tourmode, TourMode::search);
}

struct SaveNameCase {
  const char* choose;  // keys that select the section and mode
  const char* typed;
  std::string savefile;
};
void PrintTo(const SaveNameCase& c, std::ostream* os) { *os << c.savefile; }

class SaveName : public MainMenu, public ::testing::WithParamInterface<SaveNameCase> {};

TEST_P(SaveName, ExtensionFollowsTheSection) {
  const auto& c = GetParam();
  auto r = run(std::string(" ") + c.choose + "efs" + c.typed + "{Enter}");
  ASSERT_TRUE(r.keysRanOut);
  EXPECT_EQ(st.savefile, c.savefile);
  EXPECT_EQ(st.savenamed, 1);
}

INSTANTIATE_TEST_SUITE_P(Dialog, SaveName,
                         ::testing::Values(SaveNameCase{"are", "touren", "touren  .tou"},
                                           SaveNameCase{"ar{Up}{Up}{Enter}", "touren", "touren  .lst"},
                                           SaveNameCase{"ade", "touren", "touren  .tra"},
                                           SaveNameCase{"ade", "zehnbuchst", "zehnbuch.tra"},
                                           SaveNameCase{"ab", "x", "x       "}),
                         test::CaseName());

// A save name that would lead out of the current folder, or name no file
// one could find there, is refused with a notice and asked for again, after
// ENTER and after ESC alike; the error window is not used.
struct RefusedNameCase {
  const char* name;
  const char* typed;
  friend void PrintTo(const RefusedNameCase& c, std::ostream* os) { *os << c.name; }
};

const RefusedNameCase refusedNames[] = {
    {"unix_path", "/tmp/x/rides.tra"}, {"dos_parent", "..\\RIDES"}, {"drive", "d:rides"}, {"star", "rid*"},
    {"question_mark", "ri?es"},        {"hidden", ".rides"},
};

class RefusedName : public MainMenu, public ::testing::WithParamInterface<RefusedNameCase> {};

TEST_P(RefusedName, NoticeThenTheBoxAgain) {
  const std::string typed = GetParam().typed;
  for (const char* key : {"{Enter}", "{Esc}"}) {
    auto r = run(" adeefs" + typed + key);
    ASSERT_TRUE(r.keysRanOut);
    EXPECT_TRUE(shows(r, "Unzulässiger Dateiname")) << key << r.screenAtStop;
    EXPECT_TRUE(shows(r, "Höchstens 8 Buchstaben oder Ziffern;")) << key;
    EXPECT_TRUE(shows(r, "Ordner mit 'Laufwerkwechsel' wählen")) << key;
    EXPECT_FALSE(shows(r, "F E H L E R")) << key;
    // The box comes back empty and 8 characters wide; a good name is taken.
    r = run(" adeefs" + typed + key + "x" + "ok{Enter}");
    ASSERT_TRUE(r.keysRanOut);
    EXPECT_EQ(st.savefile, "ok      .tra") << key;
    EXPECT_EQ(st.savenamed, 1) << key;
  }
  EXPECT_TRUE(std::filesystem::is_empty(dir.path));
}

INSTANTIATE_TEST_SUITE_P(Dialog, RefusedName, ::testing::ValuesIn(refusedNames), test::CaseName());

TEST_F(MainMenu, BlankSaveNameIsAskedAgainEscLeavesIt) {
  auto r =
      run(" ade"
          "efs"
          "{Enter}");
  ASSERT_TRUE(r.keysRanOut);
  EXPECT_TRUE(shows(r, "Dateiname"));  // asked again
  EXPECT_EQ(st.savenamed, 0);
}

// ESC leaves the save-name dialogue with a blank name, after a blank name
// and after a refused one.
TEST_F(MainMenu, EscLeavesTheSaveNameDialogWithABlankName) {
  for (const char* keys : {" adeefs{Enter}{Esc}", " adeefs..\\x{Enter}x{Esc}"}) {
    st = {};  // each from a fresh start
    ASSERT_TRUE(run(keys).keysRanOut) << keys;
    EXPECT_EQ(st.savenamed, 1) << keys;
    EXPECT_EQ(st.savefile, "        .tra") << keys;
  }
}

TEST_F(MainMenu, EscInTheDiskPopUpActsOnTheHighlightedItem) {
  // first use: "Disk-Informationen" is highlighted
  EXPECT_TRUE(showsAfter(" ef{Esc}", "Disk-Infos"));
}

TEST_F(MainMenu, EvaluationNeedsALoadedTrainingFile) {
  EXPECT_TRUE(
      showsAfter(" ada{Enter}"
                 "{Right}{Right}{Enter}",
                 "Sie haben vergessen, den"));
}

TEST_F(MainMenu, EvaluationRefusesATourFile) {
  dir.write("tour1.tou", "");
  // tours section, load the file, then training evaluation
  EXPECT_TRUE(
      showsAfter(" are"
                 "efl{Enter}{Enter}x"
                 "{Esc}ada{Enter}"
                 "{Right}{Right}{Enter}",
                 "Sie versuchen in der falschen"));
  EXPECT_EQ(st.loadedfile, "TOUR1   .TOU");
}

// F1 in the main menu shows the "Ablauf" help; the choice is then carried out
// with the key that left the help (ESC): pull-down items of groups 2 and 3
// are not recorded, "Ausführen" and "Prg-Ende" act as after ENTER.
struct F1Case {
  const char* keys;
  Section section;
  int printeron;
  const char* shown;  // text on screen when the keys ran out ("" = ended)
  const char* gone;   // text no longer on screen
};
void PrintTo(const F1Case& c, std::ostream* os) { *os << c.keys; }

class F1InTheMenu : public MainMenu, public ::testing::WithParamInterface<F1Case> {};

TEST_P(F1InTheMenu, HelpThenTheChoiceAsAfterEsc) {
  for (const char* f : {"zikhilf.hlp", "reclame.hlp"}) {
    std::filesystem::copy_file(std::string(ZIRKANO_BINARY_DIR) + "/help/" + f, dir.path / f);
  }
  const auto& c = GetParam();
  auto r = run(c.keys);
  EXPECT_EQ(st.section, c.section);
  EXPECT_EQ(st.printeron, c.printeron);
  if (*c.shown == 0) {
    EXPECT_TRUE(r.ended);
    return;
  }
  ASSERT_TRUE(r.keysRanOut);
  EXPECT_TRUE(shows(r, c.shown)) << r.screenAtStop;
  EXPECT_FALSE(shows(r, c.gone)) << r.screenAtStop;
}

INSTANTIATE_TEST_SUITE_P(Paths, F1InTheMenu,
                         ::testing::Values(F1Case{" {F1}", Section::none, 0, "So läuft das Programm ab", "F1-Hilfe"},
                                           F1Case{" a{Down}{F1}{Esc}", Section::none, 0, "Prg-Ende",
                                                  "Berechnung der Entfaltung"},
                                           F1Case{" e{Down}{F1}{Esc}", Section::none, 0, "Prg-Ende", "Drucker"},
                                           F1Case{" adaHans{Enter}{Right}{Right}{F1}{Esc}", Section::training, 0,
                                                  "Sie haben vergessen, den", "So läuft das Programm ab"},
                                           F1Case{" {End}{F1}{Esc}{Esc}", Section::none, 0, "", ""}),
                         test::CaseName());

TEST_F(MainMenu, F10InAPopUpAbortsAndStartsAfresh) {
  auto r = run(" edef{F10}");
  ASSERT_TRUE(r.keysRanOut);
  EXPECT_TRUE(shows(r, "A B B R U C H"));
  EXPECT_TRUE(shows(r, "<F10> - Taste abgebrochen !"));
  EXPECT_EQ(st.printeron, 1);
}

TEST_F(MainMenu, AfterTheAbortEverythingStartsAfresh) {
  EXPECT_TRUE(showsAfter(" edef{F10}x", "Herzlich Willkommen im Programm"));
}

TEST_F(MainMenu, TheAbortResetsTheShellState) {
  auto r = run(" edef{F10}x ");
  ASSERT_TRUE(r.keysRanOut);
  EXPECT_EQ(st.printeron, 0);
}

}  // namespace
}  // namespace zk
