// The menu system: a menu bar with pull-downs, pop-up lists, the palette.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "screenkit/kit.h"

namespace zk {

namespace kiterr {
inline constexpr int emptyMenu = 10, tooManyPopups = 12;
}

void initmenu(Kit& kit);
// Runs the menu bar over `definition` ("[Group]<K >Item..."); writes the
// selection memories back into it. gap: blank columns before each title.
void menu(Kit& kit, std::string_view title, std::string& definition, int gap);
// Opens a pop-up list at (row, col) and lets the user choose; it stays open
// until closemenu. col may be moved left so the pop-up fits.
void popmenu(Kit& kit, int row, int& col, std::string_view title, std::string& items);
void closemenu(Kit& kit);
int menudepth(Kit& kit);
int menugroup(Kit& kit);
int menuitem(Kit& kit);
// Exit keys: pairs of (character code, scan code), at most 25 pairs.
void menukeys(Kit& kit, std::span<const uint8_t> keys);
void menupalette(Kit& kit, int n);
void setpalette(Kit& kit, std::span<const int16_t, 15> values);
void getpalette(Kit& kit, std::span<int16_t, 15> values);

}  // namespace zk
