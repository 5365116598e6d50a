// Windows and text output on the text screen, and the keyboard services the
// menus, editors and help viewer build on.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "screenkit/kit.h"

namespace zk {

// Kit error numbers of the window module.
namespace kiterr {
inline constexpr int noWindow = 1, stackFull = 2, closeEmpty = 3, release = 4, memory = 5;
}

void initscreen(Kit& kit);
void initwindows(Kit& kit);

void openwindow(Kit& kit, int row, int col, int rows, int cols, int colour, int frame, int shadow);
void closewindow(Kit& kit);
void wtitle(Kit& kit, int pos, std::string_view text, int colour);
void wprint(Kit& kit, int row, int col, std::string_view text);
void wcenter(Kit& kit, int row, std::string_view text);
void wclear(Kit& kit);
void wcolour(Kit& kit, int colour);

// Saved rectangle: byte 0 rows, byte 1 columns, then (character, attribute)
// per cell, row by row.
std::string savescreen(Kit& kit, int row, int col, int rows, int cols);
void restscreen(Kit& kit, int row, int col, std::string_view saved);
std::string screenread(Kit& kit, int row, int col, int count);

void statusline(Kit& kit, int row, std::string_view text, int attr, int hiattr);
// Writes text from column 1 of row; each "^" is not written but switches
// between attr and hiattr. The rest of the row is blank in attr.
void toggledLine(Kit& kit, int row, std::string_view text, uint8_t attr, uint8_t hiattr);

// Keyboard.
int lastkey(Kit& kit);
// The last key as the program's decisions read it: ENTER (13) and ESC (27) by
// their character, function and cursor keys by scan code, any other typed
// character 0. A typed "D" has the code 68 like F10 and must not act as it.
int commandKey(Kit& kit);
void clearkeys(Kit& kit);
// Waits for and takes one key; F10 is the program's abort and throws Abort.
KeyPress getkey(Kit& kit);
// True when a key is waiting (does not take it).
bool keyPressed(Kit& kit);
void stuffkeys(Kit& kit, std::span<const KeyWord> keys);
void stuffkeys(Kit& kit, std::initializer_list<KeyWord> keys);
// Puts a key in front of the keys already waiting (a hot key's ENTER), so
// that keys typed quickly after it are not lost as with stuffkeys.
void stuffAhead(Kit& kit, KeyWord key);

// Plain output at the cursor in the current colour, as the program's own
// screen statements do.
void color(Kit& kit, int fg, int bg);
void locate(Kit& kit, int row, int col);
void print(Kit& kit, std::string_view text);
void printAt(Kit& kit, int row, int col, std::string_view text);
void cls(Kit& kit);
void beep(Kit& kit);

}  // namespace zk
