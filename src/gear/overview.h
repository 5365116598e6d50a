// The overview of all gears (F7 on the table screen): every chainring and
// sprocket combination with development, ratio, speed and the steps between
// the sprockets, and the gears sorted by development with their overlaps and
// cross-chain combinations marked. A wheel known by its roll-out adds the
// gear inches, the gain ratio and the speeds at cadences 60-120; a saved
// bike chosen for comparison adds both bikes' gears side by side.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "gear/gear.h"

namespace zk {

// Chainring teeth over sprocket teeth; error 11 for a sprocket of 0 teeth.
double gearRatio(int16_t c, int16_t s);
// Step from sprocket j to sprocket j + 1 in percent of sprocket j's teeth.
double sprocketStep(const GearSet& set, int j);

// One gear in the order of development.
struct RankedGear {
  int ring = 0, sprocket = 0;  // indices into the tooth arrays
  float development = 0;
  bool overlaps = false;    // less than 3 % of development from another gear
  bool crossChain = false;  // largest ring on the two largest sprockets, smallest on the two smallest
};
// Every combination from the lightest gear to the hardest; equal
// developments keep the order chainring by chainring, sprocket by sprocket.
std::vector<RankedGear> rankGears(const GearSet& set);
// Development step from one gear to the next harder one, in percent of the
// lighter one.
double gearGap(const RankedGear& lighter, const RankedGear& harder);

// A page of the overview: its heading and its lines (code page 437), on the
// screen one below the other, on paper with the heading in bold. Among the
// lines stand tables: a column head of headLines lines from line `first`,
// then its rows up to (not including) line `end`. A head stays in view
// while its rows scroll, and is printed again on every sheet they run onto.
struct OverviewTable {
  std::size_t first = 0, headLines = 0, end = 0;
};
struct OverviewPage {
  std::string heading;
  std::vector<std::string> lines;
  std::vector<OverviewTable> tables;
};
// Page 1, the matrix of sprockets and chainrings; page 2, the gears sorted;
// with a roll-out page 3, the speeds at cadences 60-120; with a bike to
// compare, the comparison last.
std::vector<OverviewPage> overviewPages(const GearSet& set, const GearSet* compared = nullptr);

// Whether a gear's development lies within 3 % of some gear of the other
// bike.
bool reachable(float development, const std::vector<RankedGear>& other);

// The overview screen until ESC; F1 help, F10 abort; F8 sets the crank
// length, F9 chooses a saved bike to compare with.
void gearOverview(Kit& kit, GearSet& set, std::optional<GearSet>& compared);
// The overview as a report of its own, ending with a form feed.
void printOverview(Kit& kit, const GearSet& set, const GearSet* compared = nullptr);

}  // namespace zk
