// The shared dialogues: notices, key waits, yes/no questions, the printer
// request, and the work area of the full-screen forms.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "screenkit/kit.h"

namespace zk {

// Notice box 1 ... 7 (any other number: an empty box); returns after a key.
void msgbox(Kit& kit, int number);
// Discards type-ahead and waits for one key; returns it as one character, or
// two (character 0 and the scan code) for a function or cursor key.
std::string waitkey(Kit& kit);
// "Dateneingabe beenden (j/n)": 1 for j/J, else 0; then blanks the work area.
int askendinput(Kit& kit);
// "Daten speichern (j/n)": 1 for j/J, else 0.
int asksave(Kit& kit);
// Asks to prepare the printer; the caller reads the answer with lastkey.
void printerprompt(Kit& kit);
// After a dialogue: F1 shows context help topic n, F10 aborts; other keys
// are the caller's. Returns the key as commandKey reports it.
int helpOrAbort(Kit& kit, int topic);
// The printer request: ENTER runs print, F1 shows the help on printing, F10
// aborts. Returns the key as commandKey reports it (ESC: nothing printed).
int printOnEnter(Kit& kit, const std::function<void()>& print);
// The printer request of the checklist printouts: every answer but ESC runs
// print (F1 after the help on printing), F10 aborts. Returns the key.
int printUnlessEsc(Kit& kit, const std::function<void()>& print);
// Writes a status line on row 25 in the status colours.
void showStatus(Kit& kit, std::string_view text);
// Blanks rows 4-23, columns 2-78 in the current colour.
void clearwork(Kit& kit);
// The double-line frame of a full-screen form with its title on row 3.
void drawframe(Kit& kit, std::string_view title);

// A notice in the style of msgbox with the given lines on window rows 2, 4
// and 6 (empty lines are left out); returns after a key.
void notice(Kit& kit, std::string_view row2, std::string_view row4 = {}, std::string_view row6 = {});

// Makes sure savefile names a file of the kind ext (".tra", ".tou" or
// ".lst") with a name part before saving records of that kind; when it does
// not, asks for a fitting name. False when the user gave none (nothing may be
// saved then); savefile holds the fitting name otherwise.
bool fitSaveName(Kit& kit, std::string& savefile, std::string_view ext);

}  // namespace zk
