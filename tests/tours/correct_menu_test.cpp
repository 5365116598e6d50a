// The tour correction chosen in the tour pop-up and started with "Ausführen".
#include <gtest/gtest.h>

#include "support/program_fixture.h"

namespace zk {
namespace {

// Each test feeds keys to the whole program through the fixture; keysRanOut is asserted first, so
// every key was read before the checks.
struct TourCorrectMenu : test::ProgramFixture {};

TEST_F(TourCorrectMenu, KorrekturRadtourIsTourmode5) {
  // These keys reach the tour correction choice without starting it.
  auto r = run(" ark");
  ASSERT_TRUE(r.keysRanOut);
  EXPECT_EQ(st.section, 4);
  EXPECT_EQ(st.tourmode, 5);
}

TEST_F(TourCorrectMenu, NoFileLoadedIsMessage3) {
  // Two steps right and Enter start it while no tour file is loaded.
  auto r = run(" ark{Right}{Right}{Enter}");
  ASSERT_TRUE(r.keysRanOut);
  EXPECT_TRUE(shows(r, "Sie haben vergessen, den"));
}

TEST_F(TourCorrectMenu, ATrainingFileIsMessage5) {
  // An empty training file is enough for it to be loaded.
  dir.write("log.tra", "");
  // The first line loads log.tra, the last starts the tour correction on it.
  auto r =
      run(" ade"
          "efl{Enter}{Enter}x{Esc}"
          "ark{Right}{Right}{Enter}");
  ASSERT_TRUE(r.keysRanOut);
  EXPECT_TRUE(shows(r, "Sie versuchen in der falschen"));
}

}  // namespace
}  // namespace zk
