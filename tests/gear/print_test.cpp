// The printed gear tables, byte for byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "gear/bikes.h"
#include "gear/gear.h"
#include "gear/overview.h"
#include "gear/tyres.h"
#include "platform/cp437.h"
#include "platform/errors.h"
#include "print/escp_layout.h"
#include "support/cases.h"
#include "support/harness.h"

namespace zk {
namespace {

using test::bike;

using Report = std::function<void(Kit&, const GearSet&)>;

std::string printed(const GearSet& set, const Report& report = gearprint) {
  test::TempDir dir;
  HeadlessHost host(dir.path);
  Kit kit(host);
  report(kit, set);
  return host.capture().bytes;
}

// The overview printed on its own, without a bike to compare.
const Report overview = [](Kit& kit, const GearSet& set) { printOverview(kit, set); };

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
  // A table's bold heading with its rule, and the table itself: the head,
  // its rule, the chainrings, then a row per sprocket.
  const auto heading = [](int indent, const std::string& title, std::size_t width) {
    return joined({esc + "E" + sp(indent) + title, sp(indent) + std::string(width, '-'), esc + "F", ""});
  };
  const auto table = [](std::initializer_list<std::string> rows) {
    return joined({sp(9) + "Ritzel" + sp(14) + std::string("Kettenblätter"_cp), sp(9) + std::string(45, '-'),
                   sp(19) + " 52 " + sp(6) + " 42 ", ""}) +
           joined(rows) + crlf;
  };
  const std::string expected =
      joined({"", ""}) + heading(18, "Entfaltung in m bei einer Kurbelumdrehung", 41) +
      joined({
          sp(9) + std::string("Radgröße in Zoll     :  28 "_cp),
          sp(9) + std::string("Anzahl Kettenblätter :   2 "_cp),
          sp(9) + "Anzahl der Ritzel    :   2 ",
          "",
          "",
      }) +
      table({sp(9) + " 13 " + sp(4) + " 8.94 " + sp(4) + " 7.22 ",
             sp(9) + " 21 " + sp(4) + " 5.53 " + sp(4) + " 4.47 "}) +
      joined({"", ""}) + heading(8, "Geschwindigkeit bei  80 Umdrehungen/Minute", 47) +
      table({sp(9) + " 13 " + sp(4) + " 42.9" + sp(5) + " 34.6", sp(9) + " 21 " + sp(4) + " 26.6" + sp(5) + " 21.4"}) +
      joined({"\r", "\f"});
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

// Every drivetrain from 1 to 10 chainrings on the biggest cassette, in
// whole inches and on the biggest tyre of the list (its figures the widest):
// no printed line of the gear tables or of the overview, also with a bike
// compared, is wider than the 80 columns of the paper (ESC E / ESC F take no
// room on paper).
struct WidthCase {
  int rings;
  bool tyre;
};
void PrintTo(const WidthCase& c, std::ostream* os) { *os << c.rings << " x 13" << (c.tyre ? " on 66-622" : ""); }

class PrintWidth : public testing::TestWithParam<WidthCase> {};

std::size_t widestLine(const std::string& bytes) {
  std::size_t widest = 0, col = 0;
  for (std::size_t k = 0; k < bytes.size(); ++k) {
    const auto b = static_cast<unsigned char>(bytes[k]);
    if (b == 27) {
      ++k;
    } else if (b == '\n') {
      col = 0;
    } else if (b >= 32) {
      widest = std::max(widest, ++col);
    }
  }
  return widest;
}

TEST_P(PrintWidth, NoLineOver80Columns) {
  const test::Teeth rings = {53, 52, 50, 48, 46, 44, 42, 39, 36, 34};
  GearSet set = bike(28, 90, test::Teeth(rings.begin(), rings.begin() + GetParam().rings), test::gravelCassette);
  if (GetParam().tyre) setWheel(set, 2369, "66-622");
  GearSet other = bike(16, 60, rings, test::roadCassette);
  other.name = std::string(20, 'M');
  EXPECT_LE(widestLine(printed(set)), 80u);
  EXPECT_LE(widestLine(printed(set, overview)), 80u);
  EXPECT_LE(widestLine(printed(set, [&](Kit& kit, const GearSet& s) { printOverview(kit, s, &other); })), 80u);
}

std::vector<WidthCase> widthCases() {
  std::vector<WidthCase> cases;
  for (bool tyre : {false, true}) {
    for (int rings = 1; rings <= 10; ++rings) cases.push_back({rings, tyre});
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(OneToTen, PrintWidth, testing::ValuesIn(widthCases()), test::CaseName());

// A roll-out is printed under the wheel size with its tyre, or as measured;
// the tables use it: 2.11 m x 52/13 = 8.44 m, x 80 x 60 / 1000 = 40.5 km/h.
TEST(GearPrint, RolloutUnderTheWheelSize) {
  GearSet set = bike(0, 80, {52}, {13});
  setWheel(set, 2110, "");
  const std::string bytes = printed(set);
  EXPECT_NE(
      bytes.find(std::string("Radgröße in Zoll     :  26 \r\n"_cp) + sp(9) +
                 "Abrollumfang in mm   :  2110 gemessen\r\n" + sp(9) + std::string("Anzahl Kettenblätter :   1 "_cp)),
      std::string::npos);
  EXPECT_NE(bytes.find(crlf + sp(9) + " 13 " + sp(4) + " 8.44 " + crlf), std::string::npos);
  EXPECT_NE(bytes.find(crlf + sp(9) + " 13 " + sp(4) + " 40.5" + crlf), std::string::npos);
}

// Six chainrings still make one band, byte for byte as always.
TEST(GearPrint, SixChainringsInOneBand) {
  const std::string bytes = printed(bike(28, 90, {53, 50, 46, 42, 39, 34}, test::gravelCassette));
  test::expectGolden("gear/print_28_6x13.prn", bytes);
  EXPECT_EQ(bytes.find("\f"), bytes.size() - 3);
}

// Ten chainrings: chainrings 1-6 in a first band and 7-10 in a second,
// each with its head, the values two columns left of their tooth counts.
// The two tables do not fit one sheet, so the speed table starts the next.
TEST(GearPrint, TenChainringsInTwoBands) {
  const std::string bytes = printed(bike(28, 80, {60, 56, 53, 52, 50, 48, 46, 42, 39, 34}, {13, 21}));
  const std::string head1 = crlf + sp(19) + " 60 " + sp(6) + " 56 " + sp(6) + " 53 " + sp(6) + " 52 " + sp(6) + " 50 " +
                            sp(6) + " 48 " + crlf + crlf;
  const std::string head2 = crlf + sp(19) + " 46 " + sp(6) + " 42 " + sp(6) + " 39 " + sp(6) + " 34 " + crlf + crlf;
  // 28 inch: 2.2342476 m per turn of a 1:1 gear; 46/13 = 7.91, 34/21 = 3.62.
  const std::string band2 = head2 + sp(9) + " 13 " + sp(4) + " 7.91 " + sp(4) + " 7.22 " + sp(4) + " 6.7 " + sp(5) +
                            " 5.84 " + crlf + sp(9) + " 21 " + sp(4) + " 4.89 " + sp(4) + " 4.47 " + sp(4) + " 4.15 " +
                            sp(4) + " 3.62 " + crlf;
  const auto first = bytes.find(head1), second = bytes.find(band2);
  ASSERT_NE(first, std::string::npos);
  ASSERT_NE(second, std::string::npos);
  EXPECT_LT(first, second);
  // An empty line and the band's own head between the bands.
  EXPECT_NE(bytes.find(crlf + crlf + sp(9) + "Ritzel" + sp(14) + std::string("Kettenblätter"_cp) + crlf + sp(9) +
                       std::string(45, '-') + band2),
            std::string::npos);
  const auto sheets = escp::layout(bytes);
  EXPECT_EQ(sheets.size(), 1u);  // two sprockets: both tables on one sheet
}

TEST(GearPrint, TablesTooLongForOneSheetPutTheSpeedTableOnTheNext) {
  const GearSet set = bike(28, 90, {60, 56, 53, 52, 50, 48, 46, 42, 39, 34}, test::gravelCassette);
  const auto sheets = escp::layout(printed(set));
  ASSERT_EQ(sheets.size(), 2u);
  const std::string first = escp::pageText(sheets[0]), second = escp::pageText(sheets[1]);
  EXPECT_NE(first.find("Entfaltung in m bei einer Kurbelumdrehung"), std::string::npos);
  EXPECT_EQ(first.find("Geschwindigkeit"), std::string::npos);
  EXPECT_NE(second.find("Geschwindigkeit bei  90 Umdrehungen/Minute"), std::string::npos);
  // Both bands of the speed table are on its sheet.
  EXPECT_EQ(std::count(second.begin(), second.end(), '\n') > 40, true);
}

// A 10 x 13 overview takes several sheets: on every sheet each row of a
// table stands below a column head of its own table.
TEST(GearPrint, OverviewRepeatsTheColumnHeadOnEverySheet) {
  const GearSet set = bike(28, 90, {60, 56, 53, 52, 50, 48, 46, 42, 39, 34}, test::gravelCassette);
  const auto sheets = escp::layout(printed(set, overview));
  ASSERT_GE(sheets.size(), 3u);
  // Sorted list: number, chainring, sprocket, development; matrix: sprocket
  // and three figures of a chainring.
  const std::regex ranked(R"(^ +\d+ +\d+ +\d+ +\d+\.\d\d )"), matrix(R"(^ +\d+ +\d+\.\d\d +\d+\.\d\d +\d+\.\d)");
  int rankedSheets = 0;
  for (const auto& sheet : sheets) {
    std::istringstream text(escp::pageText(sheet));
    bool rankedHead = false, matrixHead = false, counted = false;
    for (std::string line; std::getline(text, line);) {
      rankedHead = rankedHead || line.find("Nr.  Blatt  Ritzel") != std::string::npos;
      matrixHead = matrixHead || line.find("Ritzel    Kettenblatt") != std::string::npos;
      if (std::regex_search(line, ranked)) {
        EXPECT_TRUE(rankedHead) << line;
        if (!counted) ++rankedSheets;
        counted = true;
      } else if (std::regex_search(line, matrix)) {
        EXPECT_TRUE(matrixHead) << line;
      }
    }
  }
  // 130 gears run over three sheets.
  EXPECT_GE(rankedSheets, 3);
}

}  // namespace
}  // namespace zk
