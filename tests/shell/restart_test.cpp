// Run-time errors and the F10 abort as a user meets them from the menu, and
// whole sections driven through the menu.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/cp437.h"
#include "shell/state.h"
#include "support/program_fixture.h"

namespace zk {
namespace {

struct Restarts : test::ProgramFixture {
  // The error window the run stopped at: its frame, the error's name, and
  // the whole screen against its golden file.
  static void expectErrorWindow(const test::ProgramRun& r, std::string_view name, const char* golden) {
    ASSERT_TRUE(r.keysRanOut);
    for (std::string_view frame : {"F E H L E R", "In der Abarbeitung ist",
                                   "folgender Fehler aufgetreten:", "Drücken Sie <ENTER>", "für einen Neustart !"}) {
      EXPECT_TRUE(shows(r, frame)) << frame;
    }
    EXPECT_TRUE(shows(r, name)) << name;
    test::expectGolden(golden, r.screenAtStop);
  }
};

// "Laufwerkwechsel" to a directory that does not exist: error 76.
constexpr std::string_view missingPath =
    "efw"
    "C:\\NICHTDA{Enter}";

TEST_F(Restarts, ErrorWindowNamesTheError) {
  auto r = run(std::string(" ") + std::string(missingPath));
  expectErrorWindow(r, "Pfad nicht existent", "shell/error76.txt");
}

TEST_F(Restarts, CutRecordShowsInputPastEnd) {
  // A record cut short: reading past the end of the file is error 62.
  dir.write("kurz.tra", "\"Hans\",\"1.1.2024\"\r\n");
  auto r =
      run(" ada"
          "Hans{Enter}"
          "efl{Enter}{Enter}x"
          "{Esc}{Right}{Enter}");
  expectErrorWindow(r, "Datei unvollständig", "shell/error62.txt");
}

TEST_F(Restarts, AfterAnErrorTheStateIsKeptAndNoWelcome) {
  dir.write("tour1.tou", "");
  auto r = run(std::string(" ed"
                           "are"
                           "efl{Enter}{Enter}x") +
               "{Esc}" + std::string(missingPath) + "x");
  ASSERT_TRUE(r.keysRanOut);
  EXPECT_FALSE(shows(r, "Herzlich Willkommen"));
  EXPECT_TRUE(shows(r, "Drucker    OFF"));  // the pull-down is re-entered
  EXPECT_EQ(st.printeron, 1);
  EXPECT_EQ(st.section, Section::tours);
  EXPECT_EQ(st.loadedfile, "TOUR1   .TOU");
  EXPECT_EQ(st.fileloaded, 1);
}

TEST_F(Restarts, AHundredErrorsInARowStillShowTheErrorWindow) {
  std::string keys = " e";
  for (int i = 0; i < 101; ++i)
    keys +=
        "fw"
        "C:\\NICHTDA{Enter}" +
        std::string(i < 100 ? "x" : "");
  auto r = run(keys);
  ASSERT_TRUE(r.keysRanOut);
  EXPECT_TRUE(shows(r, "Pfad nicht existent"));
  EXPECT_EQ(host.keysLeft(), 0u);
}

TEST_F(Restarts, F1AtTheErrorWindowShowsHelpThenRestarts) {
  std::filesystem::copy_file(std::string(ZIRKANO_BINARY_DIR) + "/help/zikhilf.hlp", dir.path / "zikhilf.hlp");
  auto r = run(std::string(" ") + std::string(missingPath) + "{F1}");
  ASSERT_TRUE(r.keysRanOut);
  EXPECT_TRUE(shows(r, "So läuft das Programm ab"));
  r = run(std::string(" ") + std::string(missingPath) + "{F1}{Esc}");
  EXPECT_FALSE(shows(r, "F E H L E R"));
  EXPECT_TRUE(shows(r, "Prg-Ende"));
}

TEST_F(Restarts, F10AtTheErrorWindowAborts) {
  auto r = run(std::string(" ") + std::string(missingPath) + "{F10}");
  ASSERT_TRUE(r.keysRanOut);
  EXPECT_TRUE(shows(r, "A B B R U C H"));
  test::expectGolden("shell/abort.txt", r.screenAtStop);
}

// Keeps every report handed on (endJob) apart from bytes not yet handed on.
struct JobPrinter : Printer {
  std::vector<std::string> jobs;
  std::string pending;
  void put(uint8_t b) override { pending += static_cast<char>(b); }
  void endJob() override { jobs.push_back(std::exchange(pending, {})); }
};

struct JobHost : HeadlessHost {
  using HeadlessHost::HeadlessHost;
  JobPrinter printed;
  Printer& printer() override { return printed; }
};

// F10 at the paper notice between two pages of the training printout: the
// first page goes to the printer as one report, and nothing follows it.
TEST(Abort, HandsOnTheReportItBrokeOff) {
  test::TempDir dir;
  std::string log;
  for (int i = 1; i <= 45; ++i)
    log += "\"Hans\",\"01.05.2024\",\"10\",\"20\",\"80\",\"Tag " + std::to_string(i) + ".\"\r\n";
  dir.write("log.tra", log);
  JobHost host{dir.path};
  host.keys(
      " ed"                                  // printer on
      "adaHans{Enter}"                       // evaluation for Hans
      "efl{Enter}{Enter}x"                   // load log.tra
      "{Esc}{Right}{Enter}"                  // run it
      "{Enter}{Enter}{Enter}{Enter}{Enter}"  // four screen pages, then print
      "{F10}x");                             // abort at the paper notice
  auto r = test::runProgram(host);
  ASSERT_TRUE(r.keysRanOut);
  EXPECT_TRUE(test::ProgramFixture::shows(r, "Herzlich Willkommen im Programm")) << r.screenAtStop;
  ASSERT_EQ(host.printed.jobs.size(), 1u);
  const std::string& report = host.printed.jobs[0];
  EXPECT_NE(report.find("Tag 40."), std::string::npos);
  EXPECT_EQ(report.find("Tag 41."), std::string::npos);
  EXPECT_TRUE(report.ends_with("\f\r\n\r\r\n"));  // the page break before the notice
  EXPECT_EQ(host.printed.pending, "");
}

TEST_F(Restarts, GearCalculationFromTheMenuPrintsTheTables) {
  auto r =
      run(" ed"
          "ab{Right}{Right}{Enter}"
          "28{Enter}2{Enter}2{Enter}80{Esc}"
          "52{Enter}42{Enter}13{Enter}21{Enter}"
          " ");
  ASSERT_TRUE(r.keysRanOut);
  EXPECT_TRUE(shows(r, "Entfaltung in m :    8.94"));
  EXPECT_TRUE(shows(r, "erreichte Geschwindigkeit km/h :    42.9"));
  r =
      run(" ed"
          "ab{Right}{Right}{Enter}"
          "28{Enter}2{Enter}2{Enter}80{Esc}"
          "52{Enter}42{Enter}13{Enter}21{Enter}"
          " {Esc}{Enter}");
  ASSERT_TRUE(r.keysRanOut);
  EXPECT_TRUE(shows(r, "Prg-Ende"));
  // The second run printed once; the first run's program never reached the prompt.
  ASSERT_FALSE(host.capture().bytes.empty());
  test::expectGolden("gear/print_28_2x2.prn", host.capture().bytes);
}

TEST_F(Restarts, MissingValueGivesMessageFour) {
  EXPECT_TRUE(
      showsAfter(" ab{Right}{Right}{Enter}"
                 "28{Enter}{Enter}1{Enter}{Esc}"
                 "13{Enter}",
                 "Sie haben unvollständige"));
}

TEST_F(Restarts, ZeroSprocketReachedOnTheTableIsDivisionByZero) {
  EXPECT_TRUE(
      showsAfter(" ab{Right}{Right}{Enter}"
                 "28{Enter}1{Enter}2{Enter}80{Esc}"
                 "52{Enter}"
                 "13{Enter}0{Enter}"
                 " {Right}{Down}",
                 "Division durch Null"));
}

TEST_F(Restarts, ChecklistLoadedChangedSavedReloadedPrinted) {
  const std::string demo = test::readFile(std::string(ZIRKANO_SOURCE_DIR) + "/demo/packen.lst");
  ASSERT_FALSE(demo.empty());
  dir.write("packen.lst", demo);
  auto r =
      run(" ar{Up}{Up}{Enter}"
          "efl{Enter}{Enter}x"
          "{Esc}{Right}{Enter}"
          "{Enter}{Enter}{Down}Zeltheringe{Esc}j"  // change item 2 and save
          "ed{Right}{Enter}"                       // printer on, run again
          "{Enter}{Enter}{Esc}n{Enter}");          // no save, print
  ASSERT_TRUE(r.keysRanOut);
  EXPECT_EQ(st.savefile, "PACKEN  .LST");
  std::string saved = dir.read("packen.lst");
  EXPECT_NE(saved.find("\"Zeltheringe     \"\r\n"), std::string::npos);
  EXPECT_NE(saved.find("\"Sommertour 2025"), std::string::npos);
  const std::string& printed = host.capture().bytes;
  EXPECT_NE(printed.find("Name : Sommertour 2025"), std::string::npos);
  EXPECT_NE(printed.find("Zeltheringe"), std::string::npos);
  EXPECT_EQ(printed.find("Flickzeug"), std::string::npos);
  EXPECT_NE(printed.find("Luftpumpe"), std::string::npos);
}

}  // namespace
}  // namespace zk
