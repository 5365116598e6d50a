// The training input form: its fields and how it is drawn, for entering a
// ride and for correcting a stored one.
#pragma once

#include <array>
#include <string_view>

#include "platform/cp437.h"
#include "screenkit/editor.h"
#include "screenkit/kit.h"

namespace zk::trainform {

inline constexpr int fieldCount = 6;

struct Line {
  std::string_view label;
  int labelRow, labelCol;
  FieldPos field;
};

// The three figures take a typed decimal comma as the point (mask "n"): the
// evaluation would read "23,5" as 23.
inline constexpr std::array<Line, fieldCount> lines = {{
    {"Name  :", 8, 20, {8, 28, "lllllllllllllllllllllllll"}},
    {"Datum [tt.mm.jjjj] :", 10, 20, {10, 40, "rrrrrrrrrr"}},
    {"gefahrene Tagesstrecke         [km] :", 12, 20, {12, 58, "nnnnn"}},
    {"Durchschnittsgeschwindigkeit [km/h] :", 14, 20, {14, 59, "nnnn"}},
    {"Trittfrequenz [Kurbelumdrehung/min] :", 16, 20, {16, 61, "nn"}},
    {"Bemerkung :", 18, 20, {18, 31, "llllllllllllllllllllllllll"}},
}};

// The fields, for the editor.
inline constexpr std::array<FieldPos, fieldCount> fields = [] {
  std::array<FieldPos, fieldCount> out{};
  for (std::size_t i = 0; i < out.size(); ++i) out[i] = lines[i].field;
  return out;
}();

inline constexpr std::string_view inputHeading = "Eingabe der Werte für die Datei - Training:"_cp;

// The work area blanked, the frame, the heading underlined at row 5 and the
// labels.
void draw(Kit& kit, std::string_view heading);

}  // namespace zk::trainform
