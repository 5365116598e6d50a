// The figures and the text pages of the overview of all gears.
#include "gear/overview.h"

#include <algorithm>
#include <numeric>
#include <string_view>

#include "gear/tyres.h"
#include "platform/cp437.h"
#include "platform/errors.h"
#include "platform/numbers.h"
#include "platform/text.h"

namespace zk {

namespace {

// Chainrings side by side on page 1: three of three figures fit the 76
// columns, two of four.
int ringsPerBand(const GearSet& set) { return rollsOut(set) ? 2 : 3; }

// Pads on the left to width; a text as wide or wider comes back whole, so an overlong figure
// widens its row instead of being cut: rjust("7", 4) is "   7".
std::string rjust(std::string_view s, std::size_t width) {
  std::string out(s.size() < width ? width - s.size() : 0, ' ');
  return out.append(s);
}

std::string line(const std::string& s) { return std::string(trimRight(s)); }

// Counts are clamped to the arrays, so every loop below stays inside ringteeth and sprocketteeth,
// and a negative count gives no rows.
int ringsOf(const GearSet& set) { return std::clamp<int>(set.ringcount, 0, maxRings); }
int sprocketsOf(const GearSet& set) { return std::clamp<int>(set.sprocketcount, 0, maxSprockets); }
int16_t ringTeeth(const GearSet& set, int i) { return set.ringteeth[static_cast<std::size_t>(i)]; }
int16_t sprocketTeeth(const GearSet& set, int j) { return set.sprocketteeth[static_cast<std::size_t>(j)]; }

// The table screen counts a cadence of 0 as 80; so does the overview.
int16_t cadenceOf(const GearSet& set) { return set.cadence == 0 ? int16_t{80} : set.cadence; }

// Indices 1 ... n ordered by tooth count (ties in list order), the first two.
template <typename Less>
std::vector<int> firstTwo(int n, Less less) {
  // Indices start at 1 like the tooth arrays; n of 0 gives none and n of 1 gives one. The stable
  // sort keeps list order on ties: sprockets 28, 24, 24, 11 ordered largest first give 1 and 2.
  std::vector<int> order(static_cast<std::size_t>(n));
  std::iota(order.begin(), order.end(), 1);
  std::stable_sort(order.begin(), order.end(), less);
  order.resize(std::min<std::size_t>(order.size(), 2));
  return order;
}

void markCrossChain(const GearSet& set, std::vector<RankedGear>& gears) {
  const int rings = ringsOf(set), sprockets = sprocketsOf(set);
  // With a single chainring nothing is cross-chained. On a tie for the largest or smallest ring
  // the first in the list counts, since only a strictly bigger or smaller one replaces it.
  if (rings < 2) return;
  int largest = 1, smallest = 1;
  for (int i = 2; i <= rings; ++i) {
    if (ringTeeth(set, i) > ringTeeth(set, largest)) largest = i;
    if (ringTeeth(set, i) < ringTeeth(set, smallest)) smallest = i;
  }
  const auto big = firstTwo(sprockets, [&](int a, int b) { return sprocketTeeth(set, a) > sprocketTeeth(set, b); });
  const auto small = firstTwo(sprockets, [&](int a, int b) { return sprocketTeeth(set, a) < sprocketTeeth(set, b); });
  // Gears are matched by ring and sprocket index, not by position, so this works before rankGears
  // sorts them. Rings 50 and 34 with sprockets 11, 13, 15, 17, 19, 21, 24, 28 mark 50x28, 50x24,
  // 34x11 and 34x13.
  for (auto& g : gears) {
    const auto in = [&](const std::vector<int>& v) { return std::find(v.begin(), v.end(), g.sprocket) != v.end(); };
    if ((g.ring == largest && in(big)) || (g.ring == smallest && in(small))) g.crossChain = true;
  }
}

}  // namespace

double gearRatio(int16_t c, int16_t s) {
  if (s == 0) raiseError(err::divisionByZero);
  return static_cast<double>(c) / s;
}

// Percent by which sprocket j+1 has more teeth than sprocket j, negative when it has fewer;
// matrixBand passes only j below the sprocket count. 13 then 15 teeth: 100 * 2 / 13 = 15.38.
double sprocketStep(const GearSet& set, int j) {
  const int16_t s = sprocketTeeth(set, j);
  if (s == 0) raiseError(err::divisionByZero);
  // Multiplied first: a step of exactly x.x5 % stays an exact half.
  return 100.0 * (sprocketTeeth(set, j + 1) - s) / s;
}

// Percent by which the harder gear's stored development exceeds the lighter one's, worked in long
// double; rankedRow calls it only when the lighter development is not 0.
double gearGap(const RankedGear& lighter, const RankedGear& harder) {
  const long double lo = lighter.development, hi = harder.development;
  return static_cast<double>((hi - lo) * 100 / lo);
}

std::vector<RankedGear> rankGears(const GearSet& set) {
  std::vector<RankedGear> gears;
  // One entry per chainring and sprocket pair, chainring by chainring; the stable sort keeps that
  // order among equal developments.
  for (int i = 1; i <= ringsOf(set); ++i) {
    for (int j = 1; j <= sprocketsOf(set); ++j) {
      gears.push_back({i, j, development(set, ringTeeth(set, i), sprocketTeeth(set, j))});
    }
  }
  markCrossChain(set, gears);
  std::stable_sort(gears.begin(), gears.end(),
                   [](const RankedGear& a, const RankedGear& b) { return a.development < b.development; });
  // Sorted, a gear within 3 % of any other is within 3 % of a neighbour. The
  // stored developments are compared exactly: (hi - lo) * 100 < 3 * lo.
  for (std::size_t k = 0; k + 1 < gears.size(); ++k) {
    const long double lo = gears[k].development, hi = gears[k + 1].development;
    // Both neighbours get the mark: 4.00 and 4.10 give 10 < 12, so both overlap; 4.00 and 4.20
    // give 20, not below 12.
    if ((hi - lo) * 100 < 3 * lo) gears[k].overlaps = gears[k + 1].overlaps = true;
  }
  return gears;
}

namespace {

// One chainring's figures for sprocket j: development, ratio, the gear
// inches with a roll-out, speed.
std::string matrixCell(const GearSet& set, int i, int j) {
  // Seven columns per figure: 21 characters, or 28 with the gear inches of a roll-out, matching
  // the headings matrixBand builds. Speed uses cadenceOf, so a cadence of 0 is worked at 80.
  const int16_t c = ringTeeth(set, i), s = sprocketTeeth(set, j);
  const float d = development(set, c, s);
  std::string cell = rjust(picture(d, "##.##"), 7) + rjust(picture(gearRatio(c, s), "##.##"), 7);
  if (rollsOut(set)) cell += rjust(picture(gearInches(set, c, s), "###.#"), 7);
  return cell + rjust(picture(speed(d, cadenceOf(set)), "###.#"), 7);
}

// A chainring's name centred over its figures (all but two of its columns).
std::string ringHead(const std::string& ring, std::size_t width) {
  // Two leading blanks plus half the spare room: "Kettenblatt 50" (14) over 28 columns has room
  // 26, gets 2 + 6 blanks, then is padded to 28. A longer name keeps its two blanks and is not
  // cut.
  const std::size_t room = width - 2;
  std::string cell = std::string(2 + (ring.size() < room ? (room - ring.size()) / 2 : 0), ' ') + ring;
  if (cell.size() < width) cell.resize(width, ' ');
  return cell;
}

// Chainrings first ... last side by side, one row per sprocket.
void matrixBand(const GearSet& set, int first, int last, OverviewPage& page) {
  auto& out = page.lines;
  // The table entry opens at the band's first line; its middle value equals the three heading
  // lines pushed next, and its end is filled in once the rows are written.
  page.tables.push_back({out.size(), 3, 0});
  std::string head = "Ritzel", units = "      ";
  std::string figures = rjust("Entf.", 7) + rjust("Übers."_cp, 7);
  if (rollsOut(set)) figures += rjust("Zoll", 7);
  figures += rjust("km/h", 7);
  for (int i = first; i <= last; ++i) {
    head += ringHead("Kettenblatt " + std::to_string(ringTeeth(set, i)), figures.size());
    units += figures;
  }
  out.push_back(line(head + rjust("Sprung", 7)));
  out.push_back(line(units + rjust("%", 7)));
  out.emplace_back(units.size() + 7, '-');
  // One row per sprocket; the last row has no Sprung figure, since sprocketStep compares with the
  // next sprocket.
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
  // Chainrings go in bands of two or three with a blank line between bands: three rings with a
  // roll-out give bands 1-2 and 3.
  const int band = ringsPerBand(set);
  for (int first = 1; first <= ringsOf(set); first += band) {
    if (first > 1) page.lines.emplace_back();
    matrixBand(set, first, std::min(first + band - 1, ringsOf(set)), page);
  }
  page.lines.emplace_back();
  page.lines.emplace_back("Entf. = Entfaltung in m, Übers. = Zähne Kettenblatt : Zähne Ritzel,"_cp);
  if (rollsOut(set)) page.lines.emplace_back("Zoll = Raddurchmesser in Zoll x Übersetzung (Gear Inches),"_cp);
  page.lines.emplace_back("Sprung = Zähne mehr am nächsten Ritzel in Prozent"_cp);
  if (rollsOut(set)) page.lines.push_back(wheelLine(set));
  return page;
}

// The columns of the sorted list: number, chainring, sprocket, development,
// ratio, gain ratio (none without a roll-out), speed, step.
struct RankedColumns {
  // Column widths; gain 0 drops the gain column from both head and rows. Both sets sum to 52, so
  // the roll-out layout makes room for the gain column by narrowing the others.
  std::size_t nr, ring, sprocket, development, ratio, gain, speed, gap;
};
constexpr RankedColumns classicColumns{4, 7, 8, 8, 8, 0, 8, 9};
constexpr RankedColumns gainColumns{4, 6, 7, 7, 7, 6, 7, 8};

const RankedColumns& rankedColumns(const GearSet& set) { return rollsOut(set) ? gainColumns : classicColumns; }

std::string rankedRow(const GearSet& set, const std::vector<RankedGear>& gears, std::size_t k) {
  const RankedColumns& w = rankedColumns(set);
  const RankedGear& g = gears[k];
  const int16_t c = ringTeeth(set, g.ring), s = sprocketTeeth(set, g.sprocket);
  std::string row = rjust(std::to_string(k + 1), w.nr) + rjust(std::to_string(c), w.ring) +
                    rjust(std::to_string(s), w.sprocket) + rjust(picture(g.development, "##.##"), w.development) +
                    rjust(picture(gearRatio(c, s), "##.##"), w.ratio);
  if (w.gain > 0) row += rjust(picture(gainRatio(set, c, s), "##.##"), w.gain);
  row += rjust(picture(speed(g.development, cadenceOf(set)), "###.#"), w.speed);
  // No gap after the last gear or from a development of 0; blanks of the gap width keep the notes
  // in their column.
  const bool gap = k + 1 < gears.size() && g.development != 0;
  row += gap ? rjust(picture(gearGap(g, gears[k + 1]), "###.#"), w.gap) : std::string(w.gap, ' ');
  row += std::string(g.overlaps ? "  überlappt "_cp : "            ");
  if (g.crossChain) row += std::string("Schräglauf"_cp);
  return line(row);
}

std::string rankedHead(const GearSet& set) {
  const RankedColumns& w = rankedColumns(set);
  std::string head = rjust("Nr.", w.nr) + rjust("Blatt", w.ring) + rjust("Ritzel", w.sprocket) +
                     rjust("Entf.", w.development) + rjust("Übers."_cp, w.ratio);
  if (w.gain > 0) head += rjust("Gain", w.gain);
  return head + rjust("km/h", w.speed) + rjust("Abstand", w.gap) + "  Hinweis";
}

OverviewPage rankedPage(const GearSet& set) {
  OverviewPage page;
  // With a roll-out the heading names the crank, since the gain column depends on its length.
  page.heading = rollsOut(set) ? std::string("Alle Gänge nach der Entfaltung, vom leichtesten an; Kurbel "_cp) +
                                     crankText(set.crank) + " mm"
                               : std::string("Alle Gänge nach der Entfaltung geordnet, vom leichtesten an"_cp);
  page.lines.push_back(rankedHead(set));
  page.lines.emplace_back(74, '-');
  const auto gears = rankGears(set);
  for (std::size_t k = 0; k < gears.size(); ++k) page.lines.push_back(rankedRow(set, gears, k));
  page.tables.push_back({0, 2, page.lines.size()});
  page.lines.emplace_back();
  page.lines.emplace_back("Abstand    = zum nächsten Gang in Prozent der Entfaltung"_cp);
  if (rollsOut(set)) page.lines.emplace_back("Gain       = Radius des Rades : Kurbellänge x Übersetzung"_cp);
  page.lines.emplace_back("überlappt  = weniger als 3 % Abstand zu einem anderen Gang"_cp);
  page.lines.emplace_back("Schräglauf = größtes Blatt mit den zwei größten Ritzeln oder"_cp);
  page.lines.emplace_back("             kleinstes Blatt mit den zwei kleinsten Ritzeln");
  return page;
}

// Page 3: every gear, in the order of page 2, at cadences 60 to 120.
constexpr int lowCadence = 60, highCadence = 120, cadenceStep = 10;

OverviewPage cadencePage(const GearSet& set) {
  OverviewPage page;
  page.heading = "Geschwindigkeit in km/h bei 60 bis 120 Umdrehungen/Minute";
  // Seven cadence columns, 60, 70 ... 120. The gears come from a fresh rankGears of the same set,
  // so their numbers match page 2.
  std::string head = rjust("Nr.", 4) + rjust("Blatt", 7) + rjust("Ritzel", 8);
  for (int n = lowCadence; n <= highCadence; n += cadenceStep) head += rjust(std::to_string(n), 7);
  page.lines.push_back(head);
  page.lines.emplace_back(head.size(), '-');
  const auto gears = rankGears(set);
  for (std::size_t k = 0; k < gears.size(); ++k) {
    const RankedGear& g = gears[k];
    std::string row = rjust(std::to_string(k + 1), 4) + rjust(std::to_string(ringTeeth(set, g.ring)), 7) +
                      rjust(std::to_string(sprocketTeeth(set, g.sprocket)), 8);
    for (int n = lowCadence; n <= highCadence; n += cadenceStep)
      row += rjust(picture(speed(g.development, static_cast<int16_t>(n)), "###.#"), 7);
    page.lines.push_back(row);
  }
  page.tables.push_back({0, 2, page.lines.size()});
  page.lines.emplace_back();
  page.lines.emplace_back("Über den Spalten die Trittfrequenz in Umdrehungen/Minute;"_cp);
  page.lines.emplace_back("die Gänge in der Reihenfolge von Seite 2");
  return page;
}

}  // namespace

bool reachable(float development, const std::vector<RankedGear>& other) {
  const long double d = development;
  return std::any_of(other.begin(), other.end(), [&](const RankedGear& g) {
    const long double gap = g.development - d;
    // Within 3 % of d, measured against this bike's development and inclusive, unlike the strict
    // test in rankGears: d 5.00 and 5.10 give 10 <= 15, reachable; 5.20 gives 20, not. An empty
    // other list reaches nothing.
    return (gap < 0 ? -gap : gap) * 100 <= 3 * d;
  });
}

namespace {

// A bike's name centred over its half of the comparison.
std::string sideHead(std::string_view text, std::size_t width) {
  const std::string t(text.substr(0, std::min(text.size(), width)));
  // Cut to width, then centred and padded to width: "Rennrad" in 24 gets 8 leading blanks and 9
  // trailing.
  std::string cell = std::string((width - t.size()) / 2, ' ') + t;
  cell.resize(width, ' ');
  return cell;
}

// Chainring, sprocket and development of gear k of one bike, marked when
// the other bike has nothing within 3 %; blanks when it has fewer gears.
std::string sideCell(const GearSet& set, const std::vector<RankedGear>& gears, std::size_t k,
                     const std::vector<RankedGear>& other) {
  // Always 24 characters, the width sideHead and the column line use: three figures of 7 and a
  // marker of 3.
  if (k >= gears.size()) return std::string(24, ' ');
  const RankedGear& g = gears[k];
  return rjust(std::to_string(ringTeeth(set, g.ring)), 7) + rjust(std::to_string(sprocketTeeth(set, g.sprocket)), 7) +
         rjust(picture(g.development, "##.##"), 7) + (reachable(g.development, other) ? "   " : "  *");
}

OverviewPage comparisonPage(const GearSet& set, const GearSet& other) {
  OverviewPage page;
  page.heading = "Vergleich zweier Räder: alle Gänge nach der Entfaltung"_cp;
  const std::string name = set.name.empty() ? std::string("dieses Rad") : set.name;
  page.lines.push_back(line("    " + sideHead(name, 24) + "    " + sideHead(other.name, 24)));
  page.lines.push_back(line("    " + sideHead(wheelShort(set), 24) + "    " + sideHead(wheelShort(other), 24)));
  const std::string columns = rjust("Blatt", 7) + rjust("Ritzel", 7) + rjust("Entf.", 7) + "   ";
  page.lines.push_back(line(rjust("Nr.", 4) + columns + "    " + columns));
  page.lines.emplace_back(56, '-');
  const auto mine = rankGears(set), theirs = rankGears(other);
  // As many rows as the bike with more gears has; the other side is blank beyond its own gears.
  for (std::size_t k = 0; k < std::max(mine.size(), theirs.size()); ++k) {
    page.lines.push_back(line(rjust(std::to_string(k + 1), 4) + sideCell(set, mine, k, theirs) + "    " +
                              sideCell(other, theirs, k, mine)));
  }
  // Two name lines, the column line and the dash line make the four heading lines.
  page.tables.push_back({0, 4, page.lines.size()});
  page.lines.emplace_back();
  page.lines.emplace_back("* = kein Gang des anderen Rades liegt innerhalb von 3 % der Entfaltung");
  return page;
}

}  // namespace

std::vector<OverviewPage> overviewPages(const GearSet& set, const GearSet* compared) {
  // Matrix and sorted list always; the cadence page only with a roll-out; the comparison only when
  // a bike is given, and last.
  std::vector<OverviewPage> pages{matrixPage(set), rankedPage(set)};
  if (rollsOut(set)) pages.push_back(cadencePage(set));
  if (compared) pages.push_back(comparisonPage(set, *compared));
  return pages;
}

}  // namespace zk
