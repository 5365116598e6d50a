// The training input form and the choice of a fitting save file.
#include <gtest/gtest.h>

#include <functional>

#include "forms/prompts.h"
#include "platform/cp437.h"
#include "platform/errors.h"
#include "support/harness.h"
#include "support/lockholder.h"
#include "training/training.h"

namespace zk {
namespace {

struct InputFixture : ::testing::Test {
  test::TempDir dir;
  HeadlessHost host{dir.path};
  Kit kit{host};
  int16_t savenamed = 1;
  std::string savefile = "tag1    .tra";

  void input() {
    try {
      traininput(kit, savenamed, savefile);
    } catch (const ScriptExhausted& e) {
      FAIL() << "keys ran out:\n" << e.screen;
    }
  }
};

// Names that already fit are kept without a question.
TEST(FitSaveName, FittingNamesAreKept) {
  test::TempDir dir;
  HeadlessHost host(dir.path);
  Kit kit(host);
  for (std::string name : {"tag1    .tra", "TAG1.TRA", "  log.Tra  "}) {
    std::string keep = name;
    EXPECT_TRUE(fitSaveName(kit, name, ".tra")) << keep;
    EXPECT_EQ(name, keep);
  }
  EXPECT_EQ(host.waits, 0);
}

TEST(FitSaveName, OtherNamesAreQuestioned) {
  test::TempDir dir;
  HeadlessHost host(dir.path);
  Kit kit(host);
  for (std::string name : {"reise   .tou", "    .tra", "", "tra", "log.lst", "log.trax", "tag.tra .tra"}) {
    std::string keep = name;
    EXPECT_THROW(fitSaveName(kit, name, ".tra"), ScriptExhausted) << keep;  // waits for an answer
    EXPECT_EQ(name, keep);
  }
}

TEST_F(InputFixture, FormLayout) {
  EXPECT_THROW(traininput(kit, savenamed, savefile), ScriptExhausted);
  auto at = [&](int r, int c, int n) { return test::at(kit.screen, r, c, n); };
  EXPECT_NE(at(3, 1, 80).find(" D A T E I  -  T R A I N I N G E R G E B N I S S E "), std::string::npos);
  EXPECT_EQ(at(5, 20, 43), "Eingabe der Werte für die Datei - Training:");
  EXPECT_EQ(at(6, 20, 44), std::string(43, '-') + " ");
  EXPECT_EQ(at(8, 20, 7), "Name  :");
  EXPECT_EQ(at(10, 20, 20), "Datum [tt.mm.jjjj] :");
  EXPECT_EQ(at(12, 20, 37), "gefahrene Tagesstrecke         [km] :");
  EXPECT_EQ(at(14, 20, 37), "Durchschnittsgeschwindigkeit [km/h] :");
  EXPECT_EQ(at(16, 20, 37), "Trittfrequenz [Kurbelumdrehung/min] :");
  EXPECT_EQ(at(18, 20, 11), "Bemerkung :");
  EXPECT_NE(at(25, 1, 80).find("F10-PrgAbbruch"), std::string::npos);
}

const std::string annaKeys = "Anna Schmidt{Enter}01.05.2024{Enter}45.5{Enter}25.3{Enter}85{Enter}Regen, kalt{Esc}";
// The record as the file holds it: every field quoted and as wide as its mask.
const std::string annaBytes =
    "\"Anna Schmidt             \",\"01.05.2024\",\" 45.5\",\"25.3\",\"85\",\"Regen, kalt               \"\r\n";

// These drive the real form editor and the input box.
TEST_F(InputFixture, TwoRidersSaved) {
  host.keys(annaKeys + "jn");
  host.keys("Bernd M\xC3\xBCller{Enter}02.05.2024{Enter}100{Enter}30{Enter}90{Enter}Gegenwind{Esc}jj");
  input();
  EXPECT_EQ(
      dir.read("tag1.tra"),
      annaBytes +
          "\"Bernd M\x81ller             \",\"02.05.2024\",\"  100\",\"  30\",\"90\",\"Gegenwind                 \"\r\n");
  EXPECT_EQ(host.keysLeft(), 0u);
  EXPECT_NE(test::at(kit.screen, 25, 1, 80).find("F10-Abbruch"), std::string::npos);
}

// A decimal comma typed in the figures is the point the evaluation reads;
// the date and the remark keep their commas.
TEST_F(InputFixture, DecimalCommaInTheFiguresIsAPoint) {
  const std::string keys = "Anna Schmidt{Enter}01,05,2024{Enter}23,5{Enter}25,3{Enter}8,{Enter}Regen, kalt{Esc}";
  host.keys(keys);
  EXPECT_THROW(traininput(kit, savenamed, savefile), ScriptExhausted);  // at "Daten speichern (j/n)"
  EXPECT_EQ(test::at(kit.screen, 12, 58, 5), " 23.5");                  // shown so while typed
  EXPECT_EQ(test::at(kit.screen, 14, 59, 4), "25.3");
  host.keys(keys + "jj");
  input();
  EXPECT_EQ(
      dir.read("tag1.tra"),
      "\"Anna Schmidt             \",\"01,05,2024\",\" 23.5\",\"25.3\",\"8.\",\"Regen, kalt               \"\r\n");
}

// Without a save name, ESC asks for one before the save question; the name
// holds for the rest of the run.
TEST_F(InputFixture, NoSaveNameAsksForOneAtEsc) {
  savenamed = 0;
  savefile = "";
  host.keys(annaKeys);
  EXPECT_THROW(traininput(kit, savenamed, savefile), ScriptExhausted);
  EXPECT_NE(test::screenText(kit.screen).find("Dateiname"), std::string::npos);
  EXPECT_EQ(test::at(kit.screen, 13, 57, 11), std::string(11, ' '));  // the dialog's box, 11 wide

  Kit fresh(host);
  host.keys(annaKeys + "{Enter}" + "log{Enter}" + "jn");  // a blank name is asked for again
  host.keys("Bernd{Esc}jj");                              // the next record: no name question
  traininput(fresh, savenamed, savefile);
  EXPECT_EQ(savenamed, 1);
  EXPECT_EQ(savefile, "log     .tra");
  const std::string bernd =
      "\"Bernd                    \",\"          \",\"     \",\"    \",\"  \",\"                          \"\r\n";
  EXPECT_EQ(dir.read("log.tra"), annaBytes + bernd);
  EXPECT_EQ(host.keysLeft(), 0u);
}

TEST_F(InputFixture, NoSaveNameAndEscInTheNameBoxSavesNothing) {
  savenamed = 0;
  host.keys(annaKeys + "log{Esc}" + "j");
  input();
  EXPECT_EQ(savenamed, 0);
  EXPECT_TRUE(std::filesystem::is_empty(dir.path));
  EXPECT_EQ(host.keysLeft(), 0u);
}

// F1 asks to save only when a name is set; ESC then asks for the name.
TEST_F(InputFixture, NoSaveNameF1AsksNothing) {
  savenamed = 0;
  host.keys("Anna{F1}{Esc}{Esc}j");
  input();
  EXPECT_EQ(host.beeps, 1);  // the help, which is missing here
  EXPECT_TRUE(std::filesystem::is_empty(dir.path));
  EXPECT_EQ(host.keysLeft(), 0u);
}

// A host that shows onWait every screen it waits for a key at.
struct StopHost : HeadlessHost {
  using HeadlessHost::HeadlessHost;
  std::function<void(const std::string&)> onWait;
  KeyPress wait(const Screen& screen) override {
    if (onWait) onWait(screen.dump());
    return HeadlessHost::wait(screen);
  }
};

// Saved while another program holds the file: the question, "n" keeps the
// record in the form, a later "j" saves it once the other program is done.
TEST(TrainingInput, BusyFileAsksAgainAndKeepsTheRecord) {
  test::TempDir dir;
  StopHost host(dir.path);
  Kit kit(host);
  int16_t savenamed = 1;
  std::string savefile = "tag1    .tra";
  dir.write("tag1.tra", "");
  test::LockHolder other(dir.path / "tag1.tra");
  int questions = 0;
  host.onWait = [&](const std::string& screen) {
    if (screen.find("Datei gerade in Benutzung - nochmal versuchen (j/n)") == std::string::npos) return;
    if (++questions == 2) other.letGo();
  };
  host.keys(annaKeys + "j" + "n");  // save, then give up
  host.keys("{Esc}jjj");            // back in the form: ESC, save, try again, end
  ASSERT_TRUE(test::runWithKit(host, kit, [&] { traininput(kit, savenamed, savefile); }));
  EXPECT_EQ(questions, 2);
  EXPECT_EQ(dir.read("tag1.tra"), annaBytes);
  EXPECT_EQ(host.keysLeft(), 0u);
}

TEST_F(InputFixture, HelpThenEscSavesTwice) {
  host.keys("Anna{F1}j{Esc}jj");
  input();
  const std::string one =
      "\"Anna                     \",\"          \",\"     \",\"    \",\"  \",\"                          \"\r\n";
  EXPECT_EQ(dir.read("tag1.tra"), one + one);
}

TEST_F(InputFixture, TourNameAsksForTrainingName) {
  savefile = "reise   .tou";
  host.keys(annaKeys + "j" + "log{Enter}" + "j");
  input();
  EXPECT_EQ(savefile, "log     .tra");
  EXPECT_EQ(dir.read("log.tra"), annaBytes);
  EXPECT_FALSE(std::filesystem::exists(dir.path / "reise.tou"));
}

TEST_F(InputFixture, NoFittingNameSavesNothing) {
  savefile = ".tou";
  host.keys(annaKeys + "j" + "{Esc}" + "x" + "j");
  input();
  EXPECT_TRUE(std::filesystem::is_empty(dir.path));
  EXPECT_EQ(host.keysLeft(), 0u);
}

TEST_F(InputFixture, AbortKeepsSavedRecords) {
  host.keys(annaKeys + "jn" + "Bernd{F10}");
  EXPECT_THROW(traininput(kit, savenamed, savefile), Abort);
  EXPECT_EQ(dir.read("tag1.tra"), annaBytes);
}

}  // namespace
}  // namespace zk
