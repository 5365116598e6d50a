// The statistics chosen in the training pop-up and started with "Ausführen",
// the whole program driven by keys.
#include <gtest/gtest.h>

#include "platform/cp437.h"
#include "support/program_fixture.h"
#include "support/records.h"
#include "training/stats_fixture.h"

namespace zk {
namespace {

using test::pad;

// Adds nothing to ProgramFixture; each run(keys) starts the program afresh, reports whether the
// keys ran out, and leaves the program's choices in st for the checks.
struct StatsMenu : test::ProgramFixture {};

TEST_F(StatsMenu, RiderAndTheProposedPeriodAreRecorded) {
  // The first Enter takes the typed name and the second takes the proposed period unchanged, so
  // statsperiod holds the proposal padded to the box's 37 columns.
  auto r = run(" adsAnna Schmidt{Enter}{Enter}");
  ASSERT_TRUE(r.keysRanOut);
  EXPECT_EQ(st.section, Section::training);
  EXPECT_EQ(st.trainmode, TrainMode::statistics);
  EXPECT_EQ(st.ridername, pad("Anna Schmidt", 27));
  EXPECT_EQ(st.statsperiod, pad("ganze Datei M", 37));
}

TEST_F(StatsMenu, ATypedPeriodReplacesTheProposal) {
  // Enter in an empty name box leaves the rider blank, 27 spaces, which the statistics read as
  // every rider.
  auto r = run(" ads{Enter}01.01.2026-31.12.2026 W{Enter}");
  ASSERT_TRUE(r.keysRanOut);
  EXPECT_EQ(st.trainmode, TrainMode::statistics);
  EXPECT_EQ(st.ridername, std::string(27, ' '));
  EXPECT_EQ(st.statsperiod, pad("01.01.2026-31.12.2026 W", 37));
}

// ESC in either box goes back to the menu and records nothing: the choice
// made before stays.
TEST_F(StatsMenu, EscInTheNameBoxKeepsTheEarlierChoice) {
  // The evaluation with Hans is chosen first, then the statistics are started and left with ESC in
  // the name box, so st still shows the evaluation and Hans and the period box never appears.
  auto r = run(" adaHans{Enter}adsAnna{Esc}");
  ASSERT_TRUE(r.keysRanOut);
  EXPECT_EQ(st.trainmode, TrainMode::evaluate);
  EXPECT_EQ(st.ridername, pad("Hans", 27));
  EXPECT_TRUE(shows(r, "Auswahl Programmteil"));
  EXPECT_FALSE(shows(r, "Zeitraum (von-bis)"));
}

TEST_F(StatsMenu, EscInThePeriodBoxKeepsTheEarlierChoice) {
  // The evaluation never sets a period, so after ESC in the period box statsperiod is still empty.
  auto r = run(" adaHans{Enter}adsAnna{Enter}{Esc}");
  ASSERT_TRUE(r.keysRanOut);
  EXPECT_EQ(st.trainmode, TrainMode::evaluate);
  EXPECT_EQ(st.ridername, pad("Hans", 27));
  EXPECT_TRUE(st.statsperiod.empty());
}

// Each run starts the program afresh.
TEST_F(StatsMenu, AnUnreadablePeriodIsAskedForAgain) {
  // 31.02.2026 is no date, so the period is refused and the notice with an example is shown.
  const std::string typed = " adsAnna{Enter}31.02.2026-{Enter}";
  auto r = run(typed);
  ASSERT_TRUE(r.keysRanOut);
  EXPECT_TRUE(shows(r, "Zeitraum ungültig, zum Beispiel:"));
  // Any key clears the notice and the period box comes back holding the text typed before.
  r = run(typed + "x");
  ASSERT_TRUE(r.keysRanOut);
  EXPECT_TRUE(shows(r, "│ 31.02.2026-"));  // the box again, with the text typed
  // Ctrl-Y empties the box before the new period is typed, so only "1.2.2026-" is recorded.
  r = run(typed + "x{Ctrl-Y}1.2.2026-{Enter}");
  ASSERT_TRUE(r.keysRanOut);
  EXPECT_EQ(st.trainmode, TrainMode::statistics);
  EXPECT_EQ(st.statsperiod, pad("1.2.2026-", 37));
}

TEST_F(StatsMenu, NoFileLoadedIsMessage3) {
  // With no file loaded, the statistics stop at message 3 instead of showing a table.
  EXPECT_TRUE(showsAfter(" adsAnna{Enter}{Enter}{Right}{Right}{Enter}", "Sie haben vergessen, den"));
}

TEST_F(StatsMenu, ATourFileIsMessage5) {
  dir.write("tour1.tou", "");
  // A tour file is loaded through the file menu first, so the statistics find the wrong kind of
  // file and show message 5.
  EXPECT_TRUE(
      showsAfter(" are"
                 "efl{Enter}{Enter}x{Esc}"
                 "adsAnna{Enter}{Enter}"
                 "{Right}{Right}{Enter}",
                 "Sie versuchen in der falschen"));
}

TEST_F(StatsMenu, TheLoadedFileByWeek) {
  dir.write("log.tra", test::statsFixture());
  const std::string keys =
      " adsAnna Schmidt{Enter}{Ctrl-Y}W{Enter}"
      "efl{Enter}{Enter}x{Esc}"
      "{Right}{Enter}";
  auto r = run(keys);
  ASSERT_TRUE(r.keysRanOut);
  EXPECT_TRUE(shows(r, "Zeitraum: ganze Datei, nach Wochen"));
  // Week 1 of 2026 holds Anna's rides of 29.12.2025 and 2.1.26: 12 + 30 = 42 km, 0.6 h shown as
  // 0:36, 20 km/h, cadence 87.5 rounded to 88, longest 30 km.
  EXPECT_TRUE(shows(r, "KW 01/2026               2     42.0    0:36  20.0  88    30.0"));
  EXPECT_TRUE(shows(r, "Rollen:Cursor/PgUp/PgDn/Pos1/Ende"));
  // ESC: back to the menu and its status line; the choice stays.
  r = run(keys + "{Esc}");
  ASSERT_TRUE(r.keysRanOut);
  EXPECT_FALSE(shows(r, "KW 01/2026"));
  EXPECT_FALSE(shows(r, "Rollen:"));
  EXPECT_TRUE(shows(r, "F10-Abbruch"));
  EXPECT_EQ(st.trainmode, TrainMode::statistics);
}

}  // namespace
}  // namespace zk
