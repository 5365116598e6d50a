// Correcting the tour file: the list of its tours, a tour's length corrected
// in the input form, a tour deleted.
#include <gtest/gtest.h>

#include <string>

#include "platform/cp437.h"
#include "screenkit/windows.h"
#include "support/harness.h"
#include "support/records.h"
#include "tours/tours.h"

namespace zk {
namespace {

using test::pad;

const std::string donau = test::quotedrecord(test::tourrecord(
    {std::string("Österreich"_cp), std::string("Oberösterreich"_cp), "Passau - Linz - Wien", "", "320", "Juni 2023"}));
const std::string mosel = test::quotedrecord(test::tourrecord(
    {"Deutschland", "Rheinland-Pfalz", "Trier - Bernkastel - Koblenz", "", "195", "Mai 2024", "Moselradweg"}));
// Written by another program: unquoted, the fields as short as they are.
const std::string loire("Frankreich,Centre-Val de Loire,Orléans - Tours,,150,,,,,,,,,,\r\n"_cp);

struct TourCorrectFixture : ::testing::Test {
  test::TempDir dir;
  HeadlessHost host{dir.path};
  Kit kit{host};
  std::string file = "REISEN  .TOU";

  void SetUp() override { dir.write("REISEN.TOU", donau + loire + mosel); }
  bool correct(std::string_view keys) {
    host.keys(keys);
    color(kit, 7, 1);
    return test::runWithKit(host, kit, [&] { tourcorrect(kit, file); });
  }
  std::string now() { return dir.read("REISEN.TOU"); }
};

TEST_F(TourCorrectFixture, TheListShowsLengthCountryRegionAndRoute) {
  ASSERT_FALSE(correct(""));
  test::expectGolden("tours/correct_list.txt", test::screenText(kit.screen));
}

TEST_F(TourCorrectFixture, EnterOpensTheTourInTheInputForm) {
  ASSERT_FALSE(correct("{Up}{Enter}"));
  test::expectGolden("tours/correct_form.txt", test::screenText(kit.screen));
}

TEST_F(TourCorrectFixture, ACorrectedLengthReplacesTheTourInItsPlace) {
  // Field 5 is the length: four fields down.
  ASSERT_TRUE(correct("{Up}{Enter}{Down}{Down}{Down}{Down}165{Esc}j{Esc}"));
  EXPECT_EQ(now(), donau +
                       "\"Frankreich\",\"Centre-Val de Loire\",\"Orl\x82"
                       "ans - Tours\",\"\",\"  165\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\"\r\n" +
                       mosel);
  EXPECT_EQ(dir.read("REISEN.BAK"), donau + loire + mosel);
}

TEST_F(TourCorrectFixture, EntfDeletesTheTour) {
  ASSERT_TRUE(correct("{Home}{Del}j{Esc}"));
  EXPECT_EQ(now(), loire + mosel);
}

}  // namespace
}  // namespace zk
