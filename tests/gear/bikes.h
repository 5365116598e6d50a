// Bicycles for the gear tests, and the keys that type them into the input
// block.
#pragma once

#include <string>
#include <vector>

#include "gear/gear.h"

namespace zk::test {

using Teeth = std::vector<int16_t>;

inline GearSet bike(int16_t wheel, int16_t cadence, const Teeth& rings, const Teeth& sprockets) {
  GearSet s;
  s.wheelsize = wheel;
  s.cadence = cadence;
  for (auto t : rings) s.ringteeth[static_cast<std::size_t>(++s.ringcount)] = t;
  for (auto t : sprockets) s.sprocketteeth[static_cast<std::size_t>(++s.sprocketcount)] = t;
  return s;
}

// Every tooth count of a bicycle, as typed after the header form.
inline std::string typedTeeth(const Teeth& rings, const Teeth& sprockets) {
  std::string keys;
  for (int t : rings) keys += std::to_string(t) + "{Enter}";
  for (int t : sprockets) keys += std::to_string(t) + "{Enter}";
  return keys;
}

// The counts and the cadence from the second field of the header form on.
inline std::string typedCounts(int cadence, const Teeth& rings, const Teeth& sprockets) {
  return std::to_string(rings.size()) + "{Enter}" + std::to_string(sprockets.size()) + "{Enter}" +
         std::to_string(cadence) + "{Esc}";
}

// Header form and every tooth count of a bicycle, as typed.
inline std::string typed(int wheel, int cadence, const Teeth& rings, const Teeth& sprockets) {
  return std::to_string(wheel) + "{Enter}" + typedCounts(cadence, rings, sprockets) + typedTeeth(rings, sprockets);
}

// The same with a tyre of the list: the size typed with a point opens the
// list there, `downs` steps the bar on (28 opens at 23-622: one down is
// 25-622, two 28-622), ENTER takes it and the form goes on in field 2.
inline std::string typedOnTyre(int size, int downs, int cadence, const Teeth& rings, const Teeth& sprockets) {
  std::string keys = std::to_string(size) + ".";
  for (int i = 0; i < downs; ++i) keys += "{Down}";
  return keys + "{Enter}" + typedCounts(cadence, rings, sprockets) + typedTeeth(rings, sprockets);
}

// A key n times.
inline std::string times(int n, const std::string& key) {
  std::string keys;
  for (int i = 0; i < n; ++i) keys += key;
  return keys;
}

// The road bike (2 x 12) and the gravel bike (1 x 13) of the overview tests.
inline const Teeth roadRings = {50, 34};
inline const Teeth roadCassette = {11, 12, 13, 14, 15, 16, 17, 19, 21, 24, 27, 30};
inline const Teeth gravelCassette = {9, 10, 11, 12, 13, 14, 16, 18, 20, 23, 26, 30, 36};

}  // namespace zk::test
