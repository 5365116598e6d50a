// The tour form shared by the input and the search display: labels, field
// places, masks, and the frame title.
#pragma once

#include <array>
#include <string_view>

#include "platform/cp437.h"
#include "screenkit/editor.h"
#include "tours/tourmatch.h"

namespace zk::tourform {

inline constexpr std::string_view title = " D A T E I  -  Z I R K A N O T O U R E N ";

inline constexpr std::string_view wide = "llllllllllllllllllllllllllllllllllllllllllllllllllll";  // 52
inline constexpr std::string_view narrow = "lllllllllllllllllllllllllllllllllllllllllllllll";     // 47
inline constexpr std::string_view lengthmask = "rrrrr";
inline constexpr std::string_view riddenmask = "rrrrrrrrrrrrrrr";

struct Label {
  int row, col;
  std::string_view text;
};

// The input form's labels.
inline const std::array<Label, 12> labels = {{
    {6, 10, "Land/Staat:"},
    {7, 10, "Region    :"},
    {8, 10, "Strecke   :"},
    {10, 10, "Länge [km]:"_cp},
    {10, 40, "wann gefahren:"},
    {11, 10, "Radwege   :"},
    {12, 10, "Karten    :"},
    {13, 10, "Buchtips  :"},
    {14, 10, "Unterkunft:"},
    {15, 10, "weitere Infos:"},
    {17, 10, "Sehenswürdigkeiten:"_cp},
    {19, 10, "Anmerkungen  :"},
}};

// The input form's fields, in record order.
inline constexpr std::array<FieldPos, tourfield::count> fields = {{
    {6, 23, wide},
    {7, 23, wide},
    {8, 23, wide},
    {9, 23, wide},
    {10, 23, lengthmask},
    {10, 55, riddenmask},
    {11, 23, wide},
    {12, 23, wide},
    {13, 23, wide},
    {14, 23, wide},
    {15, 25, narrow},
    {16, 25, narrow},
    {17, 30, narrow},
    {18, 30, narrow},
    {19, 25, wide},
}};

// A found tour on the screen: where each field goes, with its caption (empty
// for the second line of an item).
struct Shown {
  int row, col;
  std::string_view caption;
};
inline const std::array<Shown, tourfield::count> shown = {{
    {6, 10, "Land/Staat: "},
    {7, 10, "Region    : "},
    {8, 10, "Strecke   : "},
    {9, 22, ""},
    {10, 10, "Länge [km]: "_cp},
    {10, 40, "wann gefahren: "},
    {11, 10, "Radwege   : "},
    {12, 10, "Karten    : "},
    {13, 10, "Buchtips  : "},
    {14, 10, "Unterkunft: "},
    {15, 10, "weitere Infos: "},
    {16, 25, ""},
    {17, 10, "Sehenswürdigkeiten: "_cp},
    {18, 33, ""},
    {19, 10, "Anmerkungen  : "},
}};

}  // namespace zk::tourform
