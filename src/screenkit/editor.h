// The editors: lineedit under an input mask, editfields over a form of
// fields, and the one-line inputbox.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "screenkit/kit.h"

namespace zk {

// One field of a form: where it stands and its input mask.
struct FieldPos {
  int row;
  int col;
  std::string_view mask;
};

// Edits text at (row, col) under mask in attribute colour; text comes back
// exactly as long as the mask. The ending key is available via lastkey.
// Besides the mask characters of the kit, "n" takes any character like "r"
// but stores a typed "," as "." (numbers of the data forms); "w" takes
// digits and "-" like "#", but a typed "," or "." ends the edit and is the
// ending key (a whole-number field whose caller offers the fraction meant).
void lineedit(Kit& kit, int row, int col, std::string_view mask, std::string& text, int colour);
// Edits the form fields[0..] (field numbers count from 1) starting at
// `field`; on return `field` is where editing ended.
void editfields(Kit& kit, int& field, std::span<const FieldPos> fields, std::span<std::string> texts, int colour);
// Exit keys of editfields: pairs of (character code, scan code).
void fieldkeys(Kit& kit, std::span<const uint8_t> keys);
// A framed one-line box with title; text keeps its length (the field width).
void inputbox(Kit& kit, int row, int col, std::string_view title, std::string& text);
// The same box showing only `shown` cells of the field (the box is shown + 4
// columns wide); a longer text scrolls so that the cursor stays in view.
void inputbox(Kit& kit, int row, int col, std::string_view title, std::string& text, int shown);

// Raising to a capital as the masks do (a-z and the CP437 umlauts).
uint8_t capital(uint8_t c);

}  // namespace zk
