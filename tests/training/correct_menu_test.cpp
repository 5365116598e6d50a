// The correction chosen in the training pop-up and started with "Ausführen",
// the whole program driven by keys.
#include <gtest/gtest.h>

#include "support/program_fixture.h"
#include "support/records.h"

namespace zk {
namespace {

struct CorrectMenu : test::ProgramFixture {};

const std::string anna = test::quotedrecord({"Anna Schmidt", "01.05.2024", "  40", "20.0", "80", "Regen"});
const std::string bernd = test::quotedrecord({"Bernd Meier", "02.05.2024", " 100", "35.0", "99", "flach"});

TEST_F(CorrectMenu, KorrekturIsTrainmode4) {
  auto r = run(" adk");
  ASSERT_TRUE(r.keysRanOut);
  EXPECT_EQ(st.section, 3);
  EXPECT_EQ(st.trainmode, 4);
}

TEST_F(CorrectMenu, NoFileLoadedIsMessage3) {
  auto r = run(" adk{Right}{Right}{Enter}");
  ASSERT_TRUE(r.keysRanOut);
  EXPECT_TRUE(shows(r, "Sie haben vergessen, den"));
}

TEST_F(CorrectMenu, ATourFileIsMessage5) {
  dir.write("tour1.tou", "");
  auto r =
      run(" are"
          "efl{Enter}{Enter}x{Esc}"
          "adk{Right}{Right}{Enter}");
  ASSERT_TRUE(r.keysRanOut);
  EXPECT_TRUE(shows(r, "Sie versuchen in der falschen"));
}

// A ride in the file twice: one deleted, the evaluation counts the other.
TEST_F(CorrectMenu, ADeletedDuplicateIsGoneFromTheEvaluation) {
  dir.write("log.tra", anna + bernd + bernd);
  const std::string load = "efl{Enter}{Enter}x{Esc}";
  auto r = run(" adk" + load + "{Right}{Enter}");
  ASSERT_TRUE(r.keysRanOut);
  EXPECT_TRUE(shows(r, "Korrektur der Datei LOG.TRA"));
  EXPECT_TRUE(shows(r, "Datensatz 3 von 3"));
  r = run(" adk" + load + "{Right}{Enter}{Del}j{Esc}");
  ASSERT_TRUE(r.keysRanOut);
  EXPECT_EQ(dir.read("log.tra"), anna + bernd);
  r = run(" adaBernd Meier{Enter}" + load + "{Right}{Enter}");
  ASSERT_TRUE(r.keysRanOut);
  // One ride of Bernd's, and the totals of one ride.
  EXPECT_TRUE(shows(r, "02.05.2024   100.0          35.0        99   flach")) << r.screenAtStop;
  EXPECT_TRUE(shows(r, "║                100.0          35.0        99 ")) << r.screenAtStop;
}

}  // namespace
}  // namespace zk
