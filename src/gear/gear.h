// The gear development calculator.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "screenkit/kit.h"

namespace zk {

// The tooth arrays: ten chainrings, and thirteen sprockets for today's
// cassettes. A count beyond them is an index error.
inline constexpr int maxRings = 10;
inline constexpr int maxSprockets = 13;

// One bicycle: what gearcalc collects and geartable may change.
struct GearSet {
  int16_t wheelsize = 0;
  int16_t ringcount = 0;
  int16_t sprocketcount = 0;
  int16_t cadence = 0;
  std::array<int16_t, maxRings + 1> ringteeth{};          // 1 ... 10
  std::array<int16_t, maxSprockets + 1> sprocketteeth{};  // 1 ... 13
};

// Metres per crank revolution for chainring teeth c and sprocket teeth s;
// error 11 when s is 0.
float development(int16_t wheelsize, int16_t c, int16_t s);
// km/h at cadence n for a stored development.
float speed(float development, int16_t n);

// Value of an edited number field: leading blanks skipped, an optional minus,
// the digits up to the first other character; empty gives 0; error 6 when it
// does not fit in 16 bits.
int16_t fieldNumber(std::string_view text);

void gearcalc(Kit& kit, int16_t& printeron);
// The table screen until ESC; true when the overview of all gears (F7) was
// opened meanwhile, so that the printout can add it.
bool geartable(Kit& kit, int& row, int& col, int lowrow, int hicol, int locol, int rowstep, int colstep, GearSet& set);
void gearprint(Kit& kit, const GearSet& set);

}  // namespace zk
