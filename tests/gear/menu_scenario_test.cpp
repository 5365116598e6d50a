// The gear calculator for big drivetrains as a user reaches it: from the
// main menu, through the whole program.
#include <gtest/gtest.h>

#include "gear/bikes.h"
#include "support/program_fixture.h"

namespace zk {
namespace {

struct GearFromTheMenu : test::ProgramFixture {};

// "Auswahl Programmteil" > "Berechnung der Entfaltung", then "Ausführen".
constexpr std::string_view startGear = " ab{Right}{Right}{Enter}";

// 28 inch at 90 per minute: 2.2342476 m per unit of C / S, times 5.4 for
// km/h. Chainring 4 (22) on sprocket 1 (13): 2.2342476 * 22 / 13 = 3.781034
// m, 20.41758 km/h. Chainring 3 (32) would give 5.50 and 29.7.
TEST_F(GearFromTheMenu, FourthChainringShowsItsOwnValues) {
  auto r = run(std::string(startGear) + test::typed(28, 90, {52, 42, 32, 22}, {13, 21}) + "{Down}{Down}{Down}");
  ASSERT_TRUE(r.keysRanOut);
  EXPECT_TRUE(shows(r, "Entfaltung in m :    3.78")) << r.screenAtStop;
  EXPECT_TRUE(shows(r, "erreichte Geschwindigkeit km/h :    20.4")) << r.screenAtStop;
  EXPECT_TRUE(shows(r, "22        <=")) << r.screenAtStop;
}

TEST_F(GearFromTheMenu, FourteenSprocketsShowTheIndexErrorWithItsText) {
  test::Teeth fourteen = test::gravelCassette;
  fourteen.push_back(40);
  // The 14th field lies beyond the tooth array: the error comes before it.
  std::string keys = test::typed(28, 90, {40}, fourteen);
  keys.resize(keys.rfind("40{Enter}"));
  auto r = run(std::string(startGear) + keys);
  ASSERT_TRUE(r.keysRanOut);
  EXPECT_TRUE(shows(r, "F E H L E R")) << r.screenAtStop;
  EXPECT_TRUE(shows(r, "Zu viele Einträge")) << r.screenAtStop;
}

}  // namespace
}  // namespace zk
