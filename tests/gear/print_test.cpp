// The printed gear tables, byte for byte.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "gear/bikes.h"
#include "gear/gear.h"
#include "platform/cp437.h"
#include "platform/errors.h"
#include "support/harness.h"

namespace zk {
namespace {

using test::bike;

std::string printed(const GearSet& set) {
  test::TempDir dir;
  HeadlessHost host(dir.path);
  Kit kit(host);
  gearprint(kit, set);
  return host.capture().bytes;
}

std::string sp(int n) { return std::string(static_cast<std::size_t>(n), ' '); }
const std::string crlf = "\r\n";
const std::string esc = "\x1B";

// Lines written out by hand from the layout of the report.
std::string joined(std::initializer_list<std::string> lines) {
  std::string out;
  for (const auto& l : lines) out += l + crlf;
  return out;
}

TEST(GearPrint, TwoByTwoExample) {
  const std::string ritzel = sp(9) + "Ritzel" + sp(14) + std::string("Kettenblätter"_cp);
  const std::string rule = sp(9) + std::string(45, '-');
  const std::string rings = sp(19) + " 52 " + sp(6) + " 42 ";
  const std::string expected = joined({
      "",
      "",
      esc + "E" + sp(18) + "Entfaltung in m bei einer Kurbelumdrehung",
      sp(18) + std::string(41, '-'),
      esc + "F",
      "",
      sp(9) + std::string("Radgröße in Zoll     :  28 "_cp),
      sp(9) + std::string("Anzahl Kettenblätter :   2 "_cp),
      sp(9) + "Anzahl der Ritzel    :   2 ",
      "",
      "",
      ritzel,
      rule,
      rings,
      "",
      sp(9) + " 13 " + sp(4) + " 8.94 " + sp(4) + " 7.22 ",
      sp(9) + " 21 " + sp(4) + " 5.53 " + sp(4) + " 4.47 ",
      "",
      "",
      "",
      esc + "E" + sp(8) + "Geschwindigkeit bei  80 Umdrehungen/Minute",
      sp(8) + std::string(47, '-'),
      esc + "F",
      "",
      ritzel,
      rule,
      rings,
      "",
      sp(9) + " 13 " + sp(4) + " 42.9" + sp(5) + " 34.6",
      sp(9) + " 21 " + sp(4) + " 26.6" + sp(5) + " 21.4",
      "",
      "\r",
      "\f",
  });
  const std::string bytes = printed(bike(28, 80, {52, 42}, {13, 21}));
  EXPECT_EQ(bytes, expected);
  test::expectGolden("gear/print_28_2x2.prn", bytes);
}

TEST(GearPrint, OneChainringOneSprocket) {
  const std::string bytes = printed(bike(28, 90, {52}, {13}));
  EXPECT_NE(bytes.find(crlf + sp(19) + " 52 " + crlf + crlf + sp(9) + " 13 " + sp(4) + " 8.94 " + crlf),
            std::string::npos);
  EXPECT_NE(bytes.find(crlf + sp(9) + " 13 " + sp(4) + " 48.3" + crlf + crlf + "\r" + crlf + "\f" + crlf),
            std::string::npos);
  EXPECT_NE(bytes.find("Geschwindigkeit bei  90 Umdrehungen"), std::string::npos);
}

TEST(GearPrint, ThreeChainringsTabColumns) {
  const std::string bytes = printed(bike(26, 80, {48, 38, 28}, {14}));
  // Header numbers at columns 20, 30, 40; values at 18, 28, 38.
  EXPECT_NE(bytes.find(crlf + sp(19) + " 48 " + sp(6) + " 38 " + sp(6) + " 28 " + crlf), std::string::npos);
  EXPECT_NE(bytes.find(crlf + sp(9) + " 14 " + sp(4) + " 7.11 " + sp(4) + " 5.63 " + sp(4) + " 4.15 " + crlf),
            std::string::npos);
  EXPECT_NE(bytes.find(crlf + sp(9) + " 14 " + sp(4) + " 34.1" + sp(5) + " 27.0" + sp(5) + " 19.9" + crlf),
            std::string::npos);
}

TEST(GearPrint, ZeroSprocketStopsWithDivisionByZero) {
  EXPECT_RUNTIME_ERROR(err::divisionByZero, printed(bike(28, 80, {52}, {13, 0})));
}

TEST(GearPrint, PrinterFailureReachesTheCaller) {
  test::TempDir dir;
  HeadlessHost host(dir.path);
  host.capture().failWith = err::outOfPaper;
  host.capture().failAfter = 10;
  Kit kit(host);
  EXPECT_RUNTIME_ERROR(err::outOfPaper, gearprint(kit, bike(28, 80, {52}, {13})));
}

}  // namespace
}  // namespace zk
