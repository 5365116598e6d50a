// Placeholder until the menu module lands.
#include "screenkit/menu.h"

namespace zk {
// Replaces the whole MenuState with a fresh one, so the palette returns to preset 1, depth and
// open levels clear, group goes back to 1 and exit keys empty.
void initmenu(Kit& kit) { kit.menu = MenuState{}; }
// Draws nothing and ignores the definition; every call leaves menugroup at 5.
void menu(Kit& kit, std::string_view, std::string&, int) { kit.menu.menugroup = 5; }
void popmenu(Kit&, int, int&, std::string_view, std::string&) {}
void closemenu(Kit&) {}
int menudepth(Kit& kit) { return kit.menu.depth; }
int menugroup(Kit& kit) { return kit.menu.menugroup; }
int menuitem(Kit& kit) { return kit.menu.menuitem; }
void menukeys(Kit&, std::span<const uint8_t>) {}
void menupalette(Kit&, int) {}
void setpalette(Kit&, std::span<const int16_t, 15>) {}
void getpalette(Kit&, std::span<int16_t, 15>) {}
}  // namespace zk
