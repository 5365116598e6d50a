// The tyres the gear calculator knows by their ETRTO size (width - bead seat
// diameter in mm), with the names they go by and their roll-out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "gear/gear.h"
#include "screenkit/kit.h"

namespace zk {

struct Tyre {
  std::string_view etrto;  // "25-622"
  std::string_view name;   // "Rennrad 700x25C"
  int16_t circumference;   // roll-out in mm
  // Not in the published roll-out table: pi x (bead seat + 2 x width).
  bool computed;
  int inches;  // what a cyclist types for its size: 28 for 700C, 27 for 27.5"
};

// Every listed tyre, road bikes first, children's bikes last.
std::span<const Tyre> tyreList();
const Tyre* findTyre(std::string_view etrto);

// The roll-outs a measured value may have, in mm.
inline constexpr int16_t shortestRollout = 1000, longestRollout = 2500;

// The nearest whole inch of a wheel of this roll-out, for the wheel field.
int16_t nearestInch(int16_t circumference);
// The wheel set to a roll-out: a listed tyre, or a measured one (no tyre).
void setWheel(GearSet& set, int16_t circumference, std::string_view etrto);

// A tyre's line in the tyre list: size, name, roll-out (computed ones marked).
std::string tyreListLine(const Tyre& t);
// The wheel's tyre with its size and name ("25-622 Rennrad 700x25C"); its
// size alone when the list lacks it; "" for a measured roll-out.
std::string tyreName(const GearSet& set);
// The line under the input block that names the wheel ("" for whole inches).
std::string wheelLine(const GearSet& set);
// The wheel in a few characters: the tyre's size, the roll-out or the inches.
std::string wheelShort(const GearSet& set);
// The list line a typed size (the whole inches before a point) opens at:
// the first tyre of that size, else the nearest size; 0 (the line for a
// measured roll-out) when nothing is typed.
std::size_t listLineFor(int inches);

// The tyre list from line `start`, its first line for a measured roll-out
// typed in (asked again while outside 1000-2500 mm); the chosen wheel goes
// into set. False when the user gave up with ESC: set stays as it was.
bool chooseTyre(Kit& kit, GearSet& set, std::size_t start);

}  // namespace zk
