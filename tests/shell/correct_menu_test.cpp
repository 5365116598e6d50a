// The correction chosen in the training or tour pop-up and started with
// "Ausführen", the whole program driven by keys.
#include <gtest/gtest.h>

#include <ostream>

#include "forms/sections.h"
#include "support/cases.h"
#include "support/program_fixture.h"
#include "support/records.h"

namespace zk {
namespace {

struct CorrectMenu : test::ProgramFixture {};

const std::string load = "efl{Enter}{Enter}x{Esc}";

struct ChoiceCase {
  const char* what;
  const char* otherKind;  // a file of the other kind, loaded first ("": none)
  const char* keys;       // the section, its pop-up's item and "Ausführen"
  const char* shown;      // what "Ausführen" shows
  friend void PrintTo(const ChoiceCase& c, std::ostream* os) { *os << c.what; }
};

const ChoiceCase choices[] = {
    {"training_without_a_file_is_message_3", "", "adk{Right}{Right}{Enter}", "Sie haben vergessen, den"},
    {"training_with_a_tour_file_is_message_5", "tour1.tou", "adk{Right}{Right}{Enter}",
     "Sie versuchen in der falschen"},
    {"tours_without_a_file_is_message_3", "", "ark{Right}{Right}{Enter}", "Sie haben vergessen, den"},
    {"tours_with_a_training_file_is_message_5", "log.tra", "ark{Right}{Right}{Enter}", "Sie versuchen in der falschen"},
};

struct Choice : CorrectMenu, ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(Choice, RefusedAsTheEvaluationAndTheSearchAre) {
  const auto& c = GetParam();
  std::string keys = " ";
  if (*c.otherKind) {
    dir.write(c.otherKind, "");
    // The other section chosen, so that the file list offers that kind.
    keys += std::string(c.keys[1] == 'd' ? "are" : "ade") + load;
  }
  auto r = run(keys + c.keys);
  ASSERT_TRUE(r.keysRanOut);
  EXPECT_TRUE(shows(r, c.shown)) << r.screenAtStop;
}

INSTANTIATE_TEST_SUITE_P(Correction, Choice, ::testing::ValuesIn(choices), test::CaseName());

TEST_F(CorrectMenu, TheItemsRecordTheirModes) {
  ASSERT_TRUE(run(" adk").keysRanOut);
  EXPECT_EQ(st.section, Section::training);
  EXPECT_EQ(st.trainmode, TrainMode::correct);
  ASSERT_TRUE(run(" ark").keysRanOut);
  EXPECT_EQ(st.section, Section::tours);
  EXPECT_EQ(st.tourmode, TourMode::correct);
}

const std::string anna = test::quotedrecord({"Anna Schmidt", "01.05.2024", "  40", "20.0", "80", "Regen"});
const std::string bernd = test::quotedrecord({"Bernd Meier", "02.05.2024", " 100", "35.0", "99", "flach"});

// A ride in the file twice: one deleted, the evaluation counts the other.
TEST_F(CorrectMenu, ADeletedDuplicateIsGoneFromTheEvaluation) {
  dir.write("log.tra", anna + bernd + bernd);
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
