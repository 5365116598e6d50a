// The gear development calculator.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "screenkit/kit.h"

namespace zk {

// The tooth arrays: ten chainrings, and thirteen sprockets for today's
// cassettes. A count beyond them is an index error.
inline constexpr int maxRings = 10;
inline constexpr int maxSprockets = 13;

// The crank length a bike has until it is told otherwise, and the lengths
// taken, in tenths of a millimetre.
inline constexpr int16_t defaultCrank = 1725, shortestCrank = 1500, longestCrank = 1850;

// One bicycle: what gearcalc collects and geartable may change.
struct GearSet {
  int16_t wheelsize = 0;
  int16_t ringcount = 0;
  int16_t sprocketcount = 0;
  int16_t cadence = 0;
  std::array<int16_t, maxRings + 1> ringteeth{};          // 1 ... 10
  std::array<int16_t, maxSprockets + 1> sprocketteeth{};  // 1 ... 13
  // The wheel by its roll-out in mm, from the tyre list or measured; 0 for
  // a wheel in whole inches, which the calculation then takes as always.
  int16_t circumference = 0;
  std::string tyre;  // the listed tyre ("25-622 700x25C"); empty when measured
  int16_t crank = defaultCrank;
  std::string name;  // under which the bike is saved; empty until then
};

// Whether the wheel is known by its roll-out rather than in whole inches.
inline bool rollsOut(const GearSet& set) { return set.circumference > 0; }

// Metres per crank revolution for chainring teeth c and sprocket teeth s;
// error 11 when s is 0.
float development(int16_t wheelsize, int16_t c, int16_t s);
// The same for the wheel of a set: its roll-out when it has one.
float development(const GearSet& set, int16_t c, int16_t s);
// Gear inches: the wheel's diameter in inches times the ratio.
double gearInches(const GearSet& set, int16_t c, int16_t s);
// Gain ratio: the wheel's radius over the crank length, times the ratio.
double gainRatio(const GearSet& set, int16_t c, int16_t s);
// km/h at cadence n for a stored development.
float speed(float development, int16_t n);

// The crank length as written: "172.5", "170".
std::string crankText(int16_t tenths);
// A crank length typed or stored ("172.5", "172,5", "170") in tenths of a
// millimetre; nothing when the text is no such number.
std::optional<int16_t> crankFromText(std::string_view text);

// Value of an edited number field: leading blanks skipped, an optional minus,
// the digits up to the first other character; empty gives 0; error 6 when it
// does not fit in 16 bits.
int16_t fieldNumber(std::string_view text);

void gearcalc(Kit& kit, int16_t printeron);
// What the table screen hands back besides the changed set: whether the
// overview of all gears (F7) was opened, so that the printout adds it, and
// the saved bike it was compared with there.
struct TableOutcome {
  bool overview = false;
  std::optional<GearSet> compared;
};
// The table screen until ESC; F9 saves the bike.
TableOutcome geartable(Kit& kit, int& row, int& col, int lowrow, int hicol, int locol, int rowstep, int colstep,
                       GearSet& set);
void gearprint(Kit& kit, const GearSet& set);

}  // namespace zk
