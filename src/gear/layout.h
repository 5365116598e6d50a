// Where the gear screens put the chainring and sprocket lists. A bicycle of
// up to three chainrings and eight sprockets gets the classic screen: one
// column per list from row 13. A bigger drivetrain would run into the labels
// on rows 20 and 22 and onto the status row, so its lists fold after seven
// entries into a second column 15 places to the right; the labels and values
// keep their places below.
#pragma once

#include "gear/gear.h"

namespace zk::gearlayout {

inline constexpr int firstRow = 13;
inline constexpr int perColumn = 7;
inline constexpr int columnShift = 15;

// Chainring tooth counts from column 10 with their marker in column 20;
// sprocket markers in column 50 and their tooth counts from column 60.
inline constexpr int ringTeethCol = 10, ringMarkerCol = 20, sprocketMarkerCol = 50, sprocketTeethCol = 60;

struct Place {
  int row, col;
};

// Whether the lists need the folded layout.
inline bool folded(const GearSet& set) { return set.ringcount > 3 || set.sprocketcount > 8; }

// Screen place of entry `index` (1 ...) of a list whose first entry stands
// at (firstRow, col).
inline Place place(bool fold, int index, int col) {
  if (!fold || index < 1) return {firstRow - 1 + index, col};
  return {firstRow + (index - 1) % perColumn, col + columnShift * ((index - 1) / perColumn)};
}

}  // namespace zk::gearlayout
