#include "forms/prompts.h"

#include "forms/help.h"
#include "forms/textbox.h"
#include "platform/cp437.h"
#include "platform/errors.h"
#include "platform/keys.h"
#include "platform/text.h"
#include "screenkit/editor.h"
#include "screenkit/windows.h"

namespace zk {

namespace {

struct NoticeText {
  Notice notice;
  std::string_view lines[3];  // window rows 2, 4, 6
};

constexpr NoticeText notices[] = {
    {Notice::noRecord, {"Kein entsprechender (mehr)"_cp, "Datensatz vorhanden !"_cp, ""}},
    {Notice::noSlash, {"Sie haben den Schrägstrich"_cp, "zwischen den Ortsnamen"_cp, "vergessen !"_cp}},
    {Notice::noFile, {"Sie haben vergessen, den"_cp, "Datei-Namen einzugeben "_cp, "bzw. keine Datei ausgewählt !"_cp}},
    {Notice::incomplete, {"Sie haben unvollständige "_cp, "Angaben gemacht !"_cp, "Bitte noch einmal anfangen !"_cp}},
    {Notice::wrongFile,
     {"Sie versuchen in der falschen"_cp, "Datei zu lesen - bitte die "_cp, "richtige Datei laden !"_cp}},
    {Notice::printerOff, {"Zur Ausführung den Drucker"_cp, "auf 'ON' stellen !"_cp, ""}},
    {Notice::insertPaper, {"Bitte Papier einlegen !"_cp, "", ""}},
};

// The printer request; with onlyEnter false any answer but ESC prints.
int printerRequest(Kit& kit, const std::function<void()>& print, bool onlyEnter) {
  printerprompt(kit);
  // The help on printing comes before the printout.
  const int k = helpOrAbort(kit, topics::printing);
  const bool agreed = onlyEnter ? k == chr::enter : k != chr::esc;
  if (agreed && print) print();
  return k;
}

}  // namespace

void notice(Kit& kit, std::string_view row2, std::string_view row4, std::string_view row6) {
  beep(kit);
  textBoxKey(kit, {.window = {6, 20, 10, 40, 32, 4, 0},
                   .title = "H I N W E I S",
                   .lines = {{2, row2}, {4, row4}, {6, row6}},
                   .footer = "Bitte eine Taste drücken"_cp});
}

void msgbox(Kit& kit, Notice which) {
  for (const NoticeText& n : notices) {
    if (n.notice == which) {
      notice(kit, n.lines[0], n.lines[1], n.lines[2]);
      return;
    }
  }
  notice(kit, {});  // a number without a notice: the box alone
}

void msgbox(Kit& kit, int number) { msgbox(kit, static_cast<Notice>(number)); }

std::string waitkey(Kit& kit) {
  clearkeys(kit);
  KeyPress k = getkey(kit);
  uint8_t c = charOf(k.word);
  if (c == 0) return std::string{'\0', static_cast<char>(scanOf(k.word))};
  return std::string(1, static_cast<char>(c));
}

int askYesNo(Kit& kit, int width, std::string_view question) {
  openTextBox(kit, {.window = {20, 20, 3, width, 32, 2, 0}, .lines = {{1, question}}});
  // A key typed ahead answers at once. The character decides: a function
  // key whose scan code happens to equal "j" or "J" (Alt+F3) is no yes.
  const uint8_t c = charOf(getkey(kit).word);
  closewindow(kit);
  return (c == 'j' || c == 'J') ? 1 : 0;
}

int askendinput(Kit& kit) {
  int answer = askYesNo(kit, 40, "Dateneingabe beenden (j/n)");
  clearwork(kit);
  return answer;
}

int asksave(Kit& kit) { return askYesNo(kit, 30, "Daten speichern (j/n)"); }

void printerprompt(Kit& kit) {
  textBoxKey(kit, {.window = {8, 20, 10, 40, 32, 4, 0},
                   .title = "Frage Druck",
                   .lines = {{2, "Sie hatten die Option 'DRUCKER ON'"},
                             {3, "gewählt - Bitte den Drucker "_cp},
                             {4, "einschalten und Papier einlegen "},
                             {5, "und mit ENTER bestätigen oder aber"_cp},
                             {6, "mit ESC- Druck übergehen !"_cp},
                             {8, "Bitte die entsprechende Taste drücken "_cp}}});
}

int helpOrAbort(Kit& kit, int topic) {
  int k = commandKey(kit);
  if (k == scan::f1) helptopic(kit, topic);
  if (k == scan::f10) onabort();
  return k;
}

int printOnEnter(Kit& kit, const std::function<void()>& print) { return printerRequest(kit, print, true); }

int printUnlessEsc(Kit& kit, const std::function<void()>& print) { return printerRequest(kit, print, false); }

void showStatus(Kit& kit, std::string_view text) { statusline(kit, 25, text, statusColour, statusKeyColour); }

void clearwork(Kit& kit) {
  const std::string blanks(77, ' ');
  for (int row = 4; row <= 23; ++row) printAt(kit, row, 2, blanks);
}

void drawframe(Kit& kit, std::string_view title) {
  printAt(kit, 3, 1, std::string(79, '\xCD'));
  printAt(kit, 3, 15, title);
  printAt(kit, 3, 1, "\xC9");
  printAt(kit, 3, 80, "\xBB");
  for (int row = 4; row <= 24; ++row) {
    printAt(kit, row, 1, "\xBA");
    printAt(kit, row, 80, "\xBA");
  }
}

void saveNameBox(Kit& kit, std::string& name) {
  inputbox(kit, 12, 55, "Dateiname", name);
  name.resize(8);
}

bool plainSaveName(Kit& kit, std::string& name) {
  // A folder or drive would send the save somewhere the file lists never
  // look, and a wildcard or a leading dot names no file the user can find.
  if (name.find_first_of("/\\:*?") == std::string::npos && !name.starts_with('.')) return true;
  notice(kit, errorText(err::badFileName), "Höchstens 8 Buchstaben oder Ziffern;"_cp,
         "Ordner mit 'Laufwerkwechsel' wählen"_cp);
  name.assign(8, ' ');
  return false;
}

bool askSaveName(Kit& kit, int16_t& savenamed, std::string& savefile, std::string_view ext) {
  std::string name(11, ' ');
  for (;;) {
    saveNameBox(kit, name);
    if (lastkey(kit) == chr::esc) return false;
    if (plainSaveName(kit, name) && !name.starts_with(' ')) break;
  }
  savefile = name + std::string(ext);
  savenamed = 1;
  return true;
}

bool fitSaveName(Kit& kit, std::string& savefile, std::string_view ext) {
  std::string_view name = trimBlanks(savefile);
  auto dot = name.rfind('.');
  // The name part must be a DOS name part too: a typed "tour.tou" would
  // otherwise become a file the lists never show.
  if (dot != std::string_view::npos && sameNoCase(name.substr(dot), ext) && !trimRight(name.substr(0, dot)).empty() &&
      name.substr(0, dot).find('.') == std::string_view::npos) {
    return true;
  }

  std::string typed(8, ' ');
  do {
    saveNameBox(kit, typed);
  } while (lastkey(kit) != chr::esc && !plainSaveName(kit, typed));
  // Only the name part counts; the kind of file is ours to give.
  std::string_view part = typed;
  part = part.substr(0, part.find('.'));
  auto first = part.find_first_not_of(' ');
  if (lastkey(kit) == chr::esc || first == std::string_view::npos) {
    notice(kit, "Nicht gespeichert:", "kein passender", "Dateiname angegeben !");
    return false;
  }
  std::string base(part.substr(first, 8));
  base.resize(8, ' ');
  savefile = base + std::string(ext);
  return true;
}

bool retryWhileBusy(Kit& kit, const std::function<void()>& write) {
  for (;;) {
    try {
      write();
      return true;
    } catch (const RuntimeError& e) {
      if (e.number != err::fileInUse) throw;
    }
    // Keys typed during the wait were not meant for this question.
    clearkeys(kit);
    if (askYesNo(kit, 55, "Datei gerade in Benutzung - nochmal versuchen (j/n)") == 0) return false;
  }
}

bool offerToSave(Kit& kit, bool finished, int16_t& savenamed, std::string& savefile, std::string_view ext,
                 const std::function<void()>& save) {
  if (finished && savenamed == 0 && !askSaveName(kit, savenamed, savefile, ext)) return true;
  if (savenamed != 1 || asksave(kit) != 1) return true;
  // A file takes records of its own kind only: a save name of another kind
  // is mended (or declined) before anything is written.
  if (!fitSaveName(kit, savefile, ext)) return true;
  return retryWhileBusy(kit, save);
}

}  // namespace zk
