/*
 * Draws the static parts of the training form: the blanked work area, the frame, the heading over
 * a rule of equal length, and every label of lines at its position.
 */
#include "training/trainform.h"

#include <string>

#include "forms/prompts.h"
#include "screenkit/windows.h"
#include "training/common.h"

namespace zk::trainform {

void draw(Kit& kit, std::string_view heading) {
  clearwork(kit);
  drawframe(kit, trainFrameTitle);
  printAt(kit, 5, 20, heading);
  printAt(kit, 6, 20, std::string(heading.size(), '-'));
  for (const auto& line : lines) printAt(kit, line.labelRow, line.labelCol, line.label);
}

}  // namespace zk::trainform
