#include "gear/tyres.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

#include "platform/numbers.h"

namespace zk {

namespace {

// Roll-outs from the published table bike computers are set up with; the
// sizes it lacks (marked computed) are pi x (bead seat + 2 x width), rounded:
// 47-584: pi x 678 = 2130.0, 65-584: pi x 714 = 2243.1, 50-622: pi x 722 =
// 2268.2, 66-622: pi x 754 = 2368.8.
constexpr std::array<Tyre, 30> tyres = {{
    {"23-622", "Rennrad 700x23C", 2096, false, 28},   {"25-622", "Rennrad 700x25C", 2105, false, 28},
    {"28-622", "Rennrad 700x28C", 2136, false, 28},   {"30-622", "Rennrad 700x30C", 2146, false, 28},
    {"32-622", "Rennrad 700x32C", 2155, false, 28},   {"35-622", "Gravel 700x35C", 2168, false, 28},
    {"38-622", "Gravel 700x38C", 2180, false, 28},    {"40-622", "Gravel 700x40C", 2200, false, 28},
    {"45-622", "Gravel 700x45C", 2242, false, 28},    {"47-622", "Gravel 700x47C", 2268, false, 28},
    {"40-584", "650B 27.5x1.50", 2079, false, 27},    {"47-584", "650B 27.5x1.75", 2130, true, 27},
    {"54-584", "650B 27.5x2.10", 2148, false, 27},    {"57-584", "650B 27.5x2.25", 2182, false, 27},
    {"65-584", "650B 27.5x2.60", 2243, true, 27},     {"50-622", "MTB 29x2.00", 2268, true, 29},
    {"54-622", "MTB 29x2.10", 2288, false, 29},       {"56-622", "MTB 29x2.20", 2298, false, 29},
    {"58-622", "MTB 29x2.30", 2326, false, 29},       {"66-622", "MTB 29x2.60", 2369, true, 29},
    {"40-559", "Touren 26x1.50", 2010, false, 26},    {"47-559", "Touren 26x1.75", 2023, false, 26},
    {"54-559", "MTB 26x2.10", 2068, false, 26},       {"60-559", "MTB 26x2.35", 2083, false, 26},
    {"35-406", "Faltrad 20x1.35", 1460, false, 20},   {"47-406", "Faltrad 20x1.75", 1515, false, 20},
    {"37-451", "Faltrad 20x1 3/8", 1615, false, 20},  {"35-349", "Faltrad 16x1 3/8", 1300, false, 16},
    {"47-305", "Kinderrad 16x1.75", 1195, false, 16}, {"54-305", "Kinderrad 16x2.00", 1245, false, 16},
}};

// Names are padded or cut to this width so that the roll-out column lines up.
constexpr std::size_t nameWidth = 18;

// Pads on the left; a string already as wide or wider comes back whole, not cut.
std::string rjust(std::string_view s, std::size_t width) {
  return std::string(s.size() < width ? width - s.size() : 0, ' ').append(s);
}

}  // namespace

std::span<const Tyre> tyreList() { return tyres; }

const Tyre* findTyre(std::string_view etrto) {
  const auto it = std::find_if(tyres.begin(), tyres.end(), [&](const Tyre& t) { return t.etrto == etrto; });
  return it == tyres.end() ? nullptr : &*it;
}

int16_t nearestInch(int16_t circumference) {
  // pi from 4 x atan(1), in long double.
  const long double pi = 4 * std::atan(1.0L);
  // Roll-out / pi is the diameter in mm, / 25.4 in inches: 2105 mm gives 670.0 mm, 26.38 inches,
  // and 26 after cint.
  return cint(static_cast<double>(circumference / pi / 25.4L));
}

void setWheel(GearSet& set, int16_t circumference, std::string_view etrto) {
  // All three fields are set together, so wheelsize always belongs to the roll-out stored with it.
  set.circumference = circumference;
  set.tyre = std::string(etrto);
  set.wheelsize = nearestInch(circumference);
}

std::string tyreListLine(const Tyre& t) {
  std::string name(t.name);
  // resize pads a short name with blanks and cuts a longer one at 18: "Rennrad 700x25C" (15) gets
  // three blanks.
  name.resize(nameWidth, ' ');
  // The trailing blank makes a listed line as long as a computed one ending in "*": "25-622
  // Rennrad 700x25C    2105 mm ".
  return std::string(t.etrto) + "  " + name + rjust(std::to_string(t.circumference), 4) + " mm" +
         (t.computed ? "*" : " ");
}

std::string tyreName(const GearSet& set) {
  const Tyre* t = findTyre(set.tyre);
  // A size the table lacks is returned as it stands.
  return t ? set.tyre + " " + std::string(t->name) : set.tyre;
}

std::string wheelLine(const GearSet& set) {
  if (!rollsOut(set)) return {};
  const std::string mm = "Abrollumfang " + std::to_string(set.circumference) + " mm";
  // An empty size is what setWheel stores for a roll-out typed in at the prompt.
  if (set.tyre.empty()) return "Rad: gemessener " + mm;
  return "Reifen: " + tyreName(set) + ", " + mm;
}

std::string wheelShort(const GearSet& set) {
  if (!rollsOut(set)) return std::to_string(set.wheelsize) + " Zoll";
  if (!set.tyre.empty()) return set.tyre;
  return std::to_string(set.circumference) + " mm";
}

std::size_t listLineFor(int inches) {
  // Nothing typed (0 or less) opens at the measured roll-out line.
  if (inches <= 0) return 0;
  std::size_t best = 0;
  int bestGap = 0;
  for (std::size_t k = 0; k < tyres.size(); ++k) {
    const int gap = std::abs(tyres[k].inches - inches);
    if (best == 0 || gap < bestGap) {
      best = k + 1;
      bestGap = gap;
    }
  }
  return best;
}

}  // namespace zk
