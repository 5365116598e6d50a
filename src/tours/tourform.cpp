/*
 * Paints the fixed part of the tour form from the items table; an item with an empty label, a
 * field's second line, gets no text.
 */
#include "tours/tourform.h"

#include "forms/prompts.h"
#include "screenkit/windows.h"

namespace zk::tourform {

void draw(Kit& kit, std::string_view heading) {
  clearwork(kit);
  drawframe(kit, title);
  if (!heading.empty()) printAt(kit, 4, 10, heading);
  for (const auto& item : items) {
    if (!item.label.empty()) printAt(kit, item.row, item.col, item.label);
  }
}

}  // namespace zk::tourform
