// The tour form shared by the input and the search display: labels, field
// places, masks, and the frame title.
#pragma once

#include <array>
#include <string_view>

#include "platform/cp437.h"
#include "screenkit/editor.h"
#include "screenkit/kit.h"
#include "tours/tourmatch.h"

namespace zk::tourform {

inline constexpr std::string_view title = " D A T E I  -  Z I R K A N O T O U R E N ";

inline constexpr std::string_view wide = "llllllllllllllllllllllllllllllllllllllllllllllllllll";  // 52
inline constexpr std::string_view narrow = "lllllllllllllllllllllllllllllllllllllllllllllll";     // 47
// A typed decimal comma becomes the point the search reads the length with.
inline constexpr std::string_view lengthMask = "nnnnn";
inline constexpr std::string_view riddenMask = "rrrrrrrrrrrrrrr";

// One field of a tour, in record order. The input form writes the label at
// (row, col) and edits the field at (row, fieldCol); a found tour is shown
// as the label and a blank followed by the field, at (row, col). The second
// line of an item has no label: the search shows it alone at (row, col).
// Most fields are a 52-character line beside a label in column 10.
struct Item {
  int row;
  std::string_view label;
  int col = 10;
  int fieldCol = 23;
  std::string_view mask = wide;
};

inline constexpr std::array<Item, tourfield::count> items = {{
    {6, "Land/Staat:"},
    {7, "Region    :"},
    {8, "Strecke   :"},
    {9, "", 22},
    {10, "Länge [km]:"_cp, 10, 23, lengthMask},
    {10, "wann gefahren:", 40, 55, riddenMask},
    {11, "Radwege   :"},
    {12, "Karten    :"},
    {13, "Buchtips  :"},
    {14, "Unterkunft:"},
    {15, "weitere Infos:", 10, 25, narrow},
    {16, "", 25, 25, narrow},
    {17, "Sehenswürdigkeiten:"_cp, 10, 30, narrow},
    {18, "", 33, 30, narrow},
    {19, "Anmerkungen  :", 10, 25},
}};

// The input form's fields, for the editor.
inline constexpr std::array<FieldPos, tourfield::count> fields = [] {
  std::array<FieldPos, tourfield::count> out{};
  for (std::size_t i = 0; i < out.size(); ++i) out[i] = {items[i].row, items[i].fieldCol, items[i].mask};
  return out;
}();

// The work area blanked, the frame, a heading at row 4 (none when empty)
// and the labels.
void draw(Kit& kit, std::string_view heading);

}  // namespace zk::tourform
