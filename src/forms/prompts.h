// The shared dialogues: notices, key waits, yes/no questions, the printer
// request, and the work area of the full-screen forms.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "screenkit/kit.h"

namespace zk {

// The notices of msgbox, by their number.
enum class Notice {
  noRecord = 1,  // the search found no (further) record
  noSlash,       // a route without the slash between its places
  noFile,        // no file name given, or no (fitting) file loaded
  incomplete,    // the input misses a value the calculation needs
  wrongFile,     // the file loaded is of another kind
  printerOff,    // a printout chosen with the printer switch off
  insertPaper,   // before the next sheet of a printout
};

// The notice box; returns after a key.
void msgbox(Kit& kit, Notice which);
// The same by number: one without a notice shows the box empty.
void msgbox(Kit& kit, int number);
// Discards type-ahead and waits for one key; returns it as one character, or
// two (character 0 and the scan code) for a function or cursor key.
std::string waitkey(Kit& kit);
// "Dateneingabe beenden (j/n)": 1 for j/J, else 0; then blanks the work area.
int askendinput(Kit& kit);
// "Daten speichern (j/n)": 1 for j/J, else 0.
int asksave(Kit& kit);
// A yes/no question in the box of askendinput, `width` columns wide from
// column 20 on row 20: 1 for j/J, else 0. A key typed ahead answers.
int askYesNo(Kit& kit, int width, std::string_view question);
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

// The "Dateiname" box of the save-name dialog: name (as wide as the field)
// is edited, then cut to its first 8 characters.
void saveNameBox(Kit& kit, std::string& name);
// Whether a save name stays in the current folder: no drive, folder or
// wildcard in it, and not a hidden name. When it does not, a notice says so
// and how to choose a folder, and name is blanked.
bool plainSaveName(Kit& kit, std::string& name);

// The save name for a form's records when none was given before: the
// "Dateiname" box, again while the name is blank or refused. ESC gives up
// (false, nothing changes); otherwise savefile is the name followed by ext
// and savenamed is 1.
bool askSaveName(Kit& kit, int16_t& savenamed, std::string& savefile, std::string_view ext);

// Makes sure savefile names a file of the kind ext (".tra", ".tou" or
// ".lst") with a name part before saving records of that kind; when it does
// not, asks for a fitting name. False when the user gave none (nothing may be
// saved then); savefile holds the fitting name otherwise.
bool fitSaveName(Kit& kit, std::string& savefile, std::string_view ext);

// The save question of the input forms after a pass through the form
// (finished: it was ended with ESC). Without a save name, ESC first asks for
// one (askSaveName), so typed records never vanish unasked; then "Daten
// speichern (j/n)", and on "j" save writes the record to savefile once it
// names a file of the kind ext (fitSaveName), asking again while another
// program holds the file. False when the file stayed busy: the record is
// still unsaved and the form should go on with it.
bool offerToSave(Kit& kit, bool finished, int16_t& savenamed, std::string& savefile, std::string_view ext,
                 const std::function<void()>& save);

// Runs write; while another program holds the file (error 77 after the
// wait) asks "Datei gerade in Benutzung - nochmal versuchen (j/n)", and "j"
// tries again. False when the user gave up; other errors go on as raised.
bool retryWhileBusy(Kit& kit, const std::function<void()>& write);

}  // namespace zk
