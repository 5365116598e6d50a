// Imported rides as the program's own evaluation lists and sums them.
#include <gtest/gtest.h>

#include "import/command.h"
#include "import/rides.h"
#include "screenkit/windows.h"
#include "support/harness.h"
#include "training/training.h"

namespace zk::importer {
namespace {

using namespace fixture;

// The log starts with one record of another rider. The FIT run is imported along with the three
// rides, yet only the rides show up in the rider's list, in date order.
TEST(RoundTrip, ImportedRidesEvaluatedWithTheirTotals) {
  zk::test::TempDir dir;
  dir.write("LOG.TRA", "\"Bernd Meier              \",\"01.05.2023\",\"  100\",\"35.0\",\"99\",\"fremd\"\r\n");
  dir.write("ride.fit", fitRide());
  dir.write("abend.gpx", gpxRide);
  dir.write("fahrt.tcx.gz", gzip(tcxRide));
  dir.write("lauf.fit", fitRun());
  test::CommandResult r = test::runImport(
      {"--fahrer", "Anna Berg", "LOG.TRA", "ride.fit", "abend.gpx", "fahrt.tcx.gz", "lauf.fit"}, dir.path);
  ASSERT_EQ(r.status, 0) << r.out << r.err;

  HeadlessHost host{dir.path};
  Kit kit{host};
  // The rider is passed in capitals and padded to 27, yet the rows below show the imported records
  // found.
  std::string rider = "ANNA BERG                  ";
  std::string file = "LOG.TRA";
  int16_t printeron = 0;
  color(kit, 7, 1);
  // traineval runs until the scripted keys run out at the key box. By then the list has been drawn
  // on the screen.
  EXPECT_THROW(traineval(kit, rider, file, printeron), ScriptExhausted);  // at the key box
  auto at = [&](int row) { return zk::test::at(kit.screen, row, 5, 71); };
  EXPECT_EQ(at(9), "14.05.2023    45.7          30.0        87   ride                      ");
  // The GPX ride's blank cadence is shown as 0 here, but it is left out of the cadence average
  // below.
  EXPECT_EQ(at(10), "01.06.2024    22.2          33.4         0   Abendrunde                ");
  EXPECT_EQ(at(11), "02.06.2024    27.0          32.4        86   fahrt                     ");
  EXPECT_EQ(at(12).substr(0, 70), std::string(70, '-'));
  // 45.7 + 22.2 + 27.0 km; (30.0 + 33.4 + 32.4) / 3 km/h; (87 + 86) / 2, the
  // GPX ride having no cadence.
  EXPECT_EQ(zk::test::at(kit.screen, 13, 5, 45), "              94.9          31.9        87   ");
}

}  // namespace
}  // namespace zk::importer
