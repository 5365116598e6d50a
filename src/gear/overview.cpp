// The figures and the text pages of the overview of all gears.
#include "gear/overview.h"

#include <algorithm>
#include <numeric>
#include <string_view>

#include "platform/cp437.h"
#include "platform/errors.h"
#include "platform/numbers.h"
#include "platform/text.h"

namespace zk {

namespace {

// Chainrings side by side on page 1: three fit the 76 columns.
constexpr int ringsPerBand = 3;

std::string rjust(std::string_view s, std::size_t width) {
  std::string out(s.size() < width ? width - s.size() : 0, ' ');
  return out.append(s);
}

std::string line(std::string s) { return std::string(trimRight(s)); }

int ringsOf(const GearSet& set) { return std::clamp<int>(set.ringcount, 0, maxRings); }
int sprocketsOf(const GearSet& set) { return std::clamp<int>(set.sprocketcount, 0, maxSprockets); }
int16_t ringTeeth(const GearSet& set, int i) { return set.ringteeth[static_cast<std::size_t>(i)]; }
int16_t sprocketTeeth(const GearSet& set, int j) { return set.sprocketteeth[static_cast<std::size_t>(j)]; }

// The table screen counts a cadence of 0 as 80; so does the overview.
int16_t cadenceOf(const GearSet& set) { return set.cadence == 0 ? int16_t{80} : set.cadence; }

// Indices 1 ... n ordered by tooth count (ties in list order), the first two.
template <typename Less>
std::vector<int> firstTwo(int n, Less less) {
  std::vector<int> order(static_cast<std::size_t>(n));
  std::iota(order.begin(), order.end(), 1);
  std::stable_sort(order.begin(), order.end(), less);
  order.resize(std::min<std::size_t>(order.size(), 2));
  return order;
}

void markCrossChain(const GearSet& set, std::vector<RankedGear>& gears) {
  const int rings = ringsOf(set), sprockets = sprocketsOf(set);
  if (rings < 2) return;
  int largest = 1, smallest = 1;
  for (int i = 2; i <= rings; ++i) {
    if (ringTeeth(set, i) > ringTeeth(set, largest)) largest = i;
    if (ringTeeth(set, i) < ringTeeth(set, smallest)) smallest = i;
  }
  const auto big = firstTwo(sprockets, [&](int a, int b) { return sprocketTeeth(set, a) > sprocketTeeth(set, b); });
  const auto small = firstTwo(sprockets, [&](int a, int b) { return sprocketTeeth(set, a) < sprocketTeeth(set, b); });
  for (auto& g : gears) {
    const auto in = [&](const std::vector<int>& v) { return std::find(v.begin(), v.end(), g.sprocket) != v.end(); };
    if ((g.ring == largest && in(big)) || (g.ring == smallest && in(small))) g.crossChain = true;
  }
}

}  // namespace

double gearRatio(int16_t c, int16_t s) {
  if (s == 0) raise(err::divisionByZero);
  return static_cast<double>(c) / s;
}

double sprocketStep(const GearSet& set, int j) {
  const int16_t s = sprocketTeeth(set, j);
  if (s == 0) raise(err::divisionByZero);
  // Multiplied first: a step of exactly x.x5 % stays an exact half.
  return 100.0 * (sprocketTeeth(set, j + 1) - s) / s;
}

double gearGap(const RankedGear& lighter, const RankedGear& harder) {
  const long double lo = lighter.development, hi = harder.development;
  return static_cast<double>((hi - lo) * 100 / lo);
}

std::vector<RankedGear> rankGears(const GearSet& set) {
  std::vector<RankedGear> gears;
  for (int i = 1; i <= ringsOf(set); ++i) {
    for (int j = 1; j <= sprocketsOf(set); ++j) {
      gears.push_back({i, j, development(set.wheelsize, ringTeeth(set, i), sprocketTeeth(set, j))});
    }
  }
  markCrossChain(set, gears);
  std::stable_sort(gears.begin(), gears.end(),
                   [](const RankedGear& a, const RankedGear& b) { return a.development < b.development; });
  // Sorted, a gear within 3 % of any other is within 3 % of a neighbour. The
  // stored developments are compared exactly: (hi - lo) * 100 < 3 * lo.
  for (std::size_t k = 0; k + 1 < gears.size(); ++k) {
    const long double lo = gears[k].development, hi = gears[k + 1].development;
    if ((hi - lo) * 100 < 3 * lo) gears[k].overlaps = gears[k + 1].overlaps = true;
  }
  return gears;
}

namespace {

// One chainring's three figures for sprocket j: development, ratio, speed.
std::string matrixCell(const GearSet& set, int i, int j) {
  const float d = development(set.wheelsize, ringTeeth(set, i), sprocketTeeth(set, j));
  return rjust(picture(d, "##.##"), 7) +
         rjust(picture(gearRatio(ringTeeth(set, i), sprocketTeeth(set, j)), "##.##"), 7) +
         rjust(picture(speed(d, cadenceOf(set)), "###.#"), 7);
}

// A chainring's name centred over its three figures (19 of its 21 columns).
std::string ringHead(const std::string& ring) {
  std::string cell = std::string(2 + (ring.size() < 19 ? (19 - ring.size()) / 2 : 0), ' ') + ring;
  if (cell.size() < 21) cell.resize(21, ' ');
  return cell;
}

// Chainrings first ... last side by side, one row per sprocket.
void matrixBand(const GearSet& set, int first, int last, OverviewPage& page) {
  auto& out = page.lines;
  page.tables.push_back({out.size(), 3, 0});
  std::string head = "Ritzel", units = "      ";
  for (int i = first; i <= last; ++i) {
    head += ringHead("Kettenblatt " + std::to_string(ringTeeth(set, i)));
    units += rjust("Entf.", 7) + rjust("Übers."_cp, 7) + rjust("km/h", 7);
  }
  out.push_back(line(head + rjust("Sprung", 7)));
  out.push_back(line(units + rjust("%", 7)));
  out.push_back(std::string(units.size() + 7, '-'));
  for (int j = 1; j <= sprocketsOf(set); ++j) {
    std::string row = rjust(std::to_string(sprocketTeeth(set, j)), 6);
    for (int i = first; i <= last; ++i) row += matrixCell(set, i, j);
    if (j < sprocketsOf(set)) row += rjust(picture(sprocketStep(set, j), "###.#"), 7);
    out.push_back(line(row));
  }
  page.tables.back().end = out.size();
}

OverviewPage matrixPage(const GearSet& set) {
  OverviewPage page;
  page.heading = std::string("Entfaltung, Übersetzung und Geschwindigkeit bei "_cp) + std::to_string(cadenceOf(set)) +
                 " Umdrehungen/Minute";
  for (int first = 1; first <= ringsOf(set); first += ringsPerBand) {
    if (first > 1) page.lines.emplace_back();
    matrixBand(set, first, std::min(first + ringsPerBand - 1, ringsOf(set)), page);
  }
  page.lines.emplace_back();
  page.lines.emplace_back("Entf. = Entfaltung in m, Übers. = Zähne Kettenblatt : Zähne Ritzel,"_cp);
  page.lines.emplace_back("Sprung = Zähne mehr am nächsten Ritzel in Prozent"_cp);
  return page;
}

std::string rankedRow(const GearSet& set, const std::vector<RankedGear>& gears, std::size_t k) {
  const RankedGear& g = gears[k];
  const int16_t c = ringTeeth(set, g.ring), s = sprocketTeeth(set, g.sprocket);
  std::string row = rjust(std::to_string(k + 1), 4) + rjust(std::to_string(c), 7) + rjust(std::to_string(s), 8) +
                    rjust(picture(g.development, "##.##"), 8) + rjust(picture(gearRatio(c, s), "##.##"), 8) +
                    rjust(picture(speed(g.development, cadenceOf(set)), "###.#"), 8);
  const bool gap = k + 1 < gears.size() && g.development != 0;
  row += gap ? rjust(picture(gearGap(g, gears[k + 1]), "###.#"), 9) : std::string(9, ' ');
  row += std::string(g.overlaps ? "  überlappt "_cp : "            ");
  if (g.crossChain) row += std::string("Schräglauf"_cp);
  return line(row);
}

OverviewPage rankedPage(const GearSet& set) {
  OverviewPage page;
  page.heading = std::string("Alle Gänge nach der Entfaltung geordnet, vom leichtesten an"_cp);
  page.lines.push_back(rjust("Nr.", 4) + rjust("Blatt", 7) + rjust("Ritzel", 8) + rjust("Entf.", 8) +
                       rjust("Übers."_cp, 8) + rjust("km/h", 8) + rjust("Abstand", 9) + "  Hinweis");
  page.lines.push_back(std::string(74, '-'));
  const auto gears = rankGears(set);
  for (std::size_t k = 0; k < gears.size(); ++k) page.lines.push_back(rankedRow(set, gears, k));
  page.tables.push_back({0, 2, page.lines.size()});
  page.lines.emplace_back();
  page.lines.emplace_back("Abstand    = zum nächsten Gang in Prozent der Entfaltung"_cp);
  page.lines.emplace_back("überlappt  = weniger als 3 % Abstand zu einem anderen Gang"_cp);
  page.lines.emplace_back("Schräglauf = größtes Blatt mit den zwei größten Ritzeln oder"_cp);
  page.lines.emplace_back("             kleinstes Blatt mit den zwei kleinsten Ritzeln");
  return page;
}

}  // namespace

std::array<OverviewPage, 2> overviewPages(const GearSet& set) { return {matrixPage(set), rankedPage(set)}; }

}  // namespace zk
