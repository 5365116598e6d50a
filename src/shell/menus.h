// The main menu and its pop-ups: every item with its hot key, in the order
// shown, and what choosing it records in the shell state or runs. An item
// is one line of a table here; a new mode also needs its value in
// forms/sections.h and its case in "Ausführen" (shell.cpp).
#pragma once

#include "screenkit/kit.h"
#include "shell/state.h"

namespace zk {

// Start-up step 6: the definitions built afresh, their selection memories
// on the first item again.
void assignMenus(ShellState& st);

// The groups of the bar with items: what their choice records or runs.
void chooseInfo(Kit& kit, ShellState& st);
void chooseSection(Kit& kit, ShellState& st);
void chooseDevice(Kit& kit, ShellState& st);

}  // namespace zk
