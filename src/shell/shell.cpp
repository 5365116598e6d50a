#include "shell/shell.h"

#include <array>
#include <memory>
#include <optional>

#include "files/files.h"
#include "forms/errortexts.h"
#include "forms/help.h"
#include "forms/keylists.h"
#include "forms/prompts.h"
#include "forms/textbox.h"
#include "forms/texts.h"
#include "gear/gear.h"
#include "platform/cp437.h"
#include "platform/errors.h"
#include "platform/keys.h"
#include "platform/text.h"
#include "screenkit/editor.h"
#include "screenkit/menu.h"
#include "screenkit/windows.h"
#include "shell/checklist.h"
#include "shell/helpscreens.h"
#include "tours/tours.h"
#include "training/training.h"

namespace zk {

namespace {

// Titles of the search-term boxes, by search field 1 ... 6.
constexpr std::array<std::string_view, 7> searchTitles = {
    "",
    "Bitte das Land eingeben",
    "Bitte die Region eingeben",
    "Strecke (von A / nach B)",
    "Bitte den Ort eingeben",
    "Sehenswürdigkeit eingeben"_cp,
    "(<,>) Länge in km eingeben "_cp,
};

std::string mainMenu(std::string_view printerItem) {
  std::string m;
  m += "[Info]";
  m += "<L >Lesen Handbuch";
  m += "<D >Druck Handbuch";
  m += "[Auswahl Programmteil]";
  m += "<T >Tips & Tricks rund ums Zirkano ";
  m += "<B >Berechnung der Entfaltung      ";
  m += "<D >Datei-Trainingsergebnisse      ";
  m += "<R >Datei-Radtouren                ";
  m += "[Ein/Ausgabegerät]"_cp;
  m += "<F >Fesplatte/Disk ";
  m += printerItem;
  m += "[Ausführen]"_cp;
  m += "[Prg-Ende]";
  return m;
}

// Start-up step 6: the texts the shell assigns afresh at every (re)start.
void assignTexts(ShellState& st) {
  st.helpstatus = texts::helpstatus;
  st.editstatus = texts::editstatus;
  st.mainmenuon = mainMenu("<D >Drucker     ON ");
  st.mainmenuoff = mainMenu("<D >Drucker    OFF ");
  st.diskmenu = std::string("<I >Disk-Informationen") + "<w >Laufwerkwechsel    " + "<A >Anzeige Dateien    " +
                "<l >Datei laden        " + "<s >Datei speichern    ";
  st.trainmenu = std::string("<E >Eingabe Werte ") + "<A >Auswertung    " + "<S >Statistik     " + "<K >Korrektur     ";
  st.tourmenu = std::string("<E >Eingabe Radtour           ") + "<S >Suche nach   ...          " +
                "<D >Druck Formular Checkliste " + std::string("<E >Erstell/Veränd. Checkliste"_cp) +
                "<K >Korrektur Radtour         ";
  st.searchmenu = std::string("<L >Land/Staat  ") + "<R >Region      " + "<S >Strecke     " + "<O >Ort         " +
                  std::string("<w >Sehenswürd. "_cp) + std::string("<k >Länge in km "_cp);
  st.mainstatus = texts::mainstatus;
}

// A pop-up menu without a title; popmenu may move the column it is given.
void popUp(Kit& kit, int row, int col, std::string& items) { popmenu(kit, row, col, "", items); }

// The rider box of the evaluation and the statistics: 27 blanks at first.
void riderBox(Kit& kit, std::string& name) {
  name.assign(27, ' ');
  inputbox(kit, 10, 40, "Name (Radfahrer) eingeben", name);
}

// "Statistik": the rider (a blank name for every rider), then the period.
// ESC in either box leaves without a choice: nothing is recorded.
void chooseStatistics(Kit& kit, ShellState& st) {
  std::string name;
  riderBox(kit, name);
  if (lastkey(kit) == chr::esc || !askStatsPeriod(kit, st.statsperiod)) return;
  st.ridername = name;
  st.trainmode = 3;
}

// "Datei-Trainingsergebnisse": entering values, the rider to evaluate, the
// statistics, or correcting the file.
void chooseTraining(Kit& kit, ShellState& st) {
  st.section = 3;
  popUp(kit, 7, 30, st.trainmenu);
  if (menuitem(kit) == 1) {
    st.trainmode = 1;
  } else if (menuitem(kit) == 2) {
    riderBox(kit, st.ridername);
    st.trainmode = 2;
  } else if (menuitem(kit) == 3) {
    chooseStatistics(kit, st);
  } else if (menuitem(kit) == 4) {
    st.trainmode = 4;
  }
  closemenu(kit);
}

// "Suche nach ...": the search field and its term.
void chooseSearch(Kit& kit, ShellState& st) {
  popUp(kit, 10, 40, st.searchmenu);
  const int f = menuitem(kit);
  if (f >= 1 && f <= 6) {
    st.searchfield = static_cast<int16_t>(f);
    auto& term = st.searchcrit[static_cast<std::size_t>(f)];
    inputbox(kit, 17, 42, searchTitles[static_cast<std::size_t>(f)], term);
    if (f == 3 && term.find('/') == std::string::npos) msgbox(kit, 2);
    st.tourmode = 2;
    term.resize(trimRight(term).size());
  }
  closemenu(kit);
}

// "Datei-Radtouren": every visit starts with blank search terms.
void chooseTours(Kit& kit, ShellState& st) {
  st.section = 4;
  for (int f = 1; f <= 6; ++f) st.searchcrit[static_cast<std::size_t>(f)] = std::string(31, ' ');
  popUp(kit, 7, 30, st.tourmenu);
  switch (menuitem(kit)) {
    case 1: st.tourmode = 1; break;
    case 2: chooseSearch(kit, st); break;
    case 3: st.tourmode = 3; break;
    case 4: st.tourmode = 4; break;
    case 5: st.tourmode = 5; break;
    default: break;
  }
  closemenu(kit);
}

// "Auswahl Programmteil".
void chooseSection(Kit& kit, ShellState& st) {
  if (lastkey(kit) != chr::esc) {
    switch (menuitem(kit)) {
      case 1: st.section = 1; break;
      case 2: st.section = 2; break;
      case 3: chooseTraining(kit, st); break;
      case 4: chooseTours(kit, st); break;
      default: break;
    }
  }
  closemenu(kit);
}

// "Datei speichern": the name under which entered data is saved.
void saveNameDialog(Kit& kit, ShellState& st) {
  std::string name(11, ' ');
  bool again = false;
  do {
    if (st.section == 3) st.saveExt = ".tra";
    if (st.section == 4) st.saveExt = st.tourmode == 4 ? ".lst" : ".tou";
    saveNameBox(kit, name);
    const bool escaped = lastkey(kit) == chr::esc;
    // A refused name is asked for again, also after ESC.
    const bool refused = !plainSaveName(kit, name);
    st.savefile = name + st.saveExt;
    closemenu(kit);
    again = refused || (!escaped && st.savefile.starts_with(' '));
  } while (again);
  st.savenamed = 1;
  closemenu(kit);
}

// "Ein/Ausgabegerät".
void devices(Kit& kit, ShellState& st) {
  if (lastkey(kit) != chr::esc) {
    if (menuitem(kit) == 1) {
      popUp(kit, 6, 45, st.diskmenu);
      switch (menuitem(kit)) {
        case 1: diskinfo(kit); break;
        case 2: changedir(kit); break;
        case 3: showfiles(kit); break;
        case 4: loadfile(kit, st.fileloaded, st.loadedfile, st.section, st.tourmode); break;
        case 5: saveNameDialog(kit, st); break;
        default: break;
      }
    } else if (menuitem(kit) == 2) {
      st.printeron = st.printeron != 0 ? 0 : 1;
    }
  }
  closemenu(kit);
}

// The loaded file must be named, and of the kind the section reads.
bool loadedKind(Kit& kit, const ShellState& st, std::string_view kind) {
  if (st.loadedfile.empty() || st.loadedfile.starts_with(' ')) {
    msgbox(kit, 3);
    return false;
  }
  if (!st.loadedfile.ends_with(kind)) {
    msgbox(kit, 5);
    return false;
  }
  return true;
}

// "Ausführen": runs the selected program part.
void execute(Kit& kit, ShellState& st) {
  backdrop(kit, 2);
  helpOrAbort(kit, topics::running);
  switch (st.section) {
    case 1: tipstricks(kit); break;
    case 2: gearcalc(kit, st.printeron); break;
    case 3:
      if (st.trainmode == 1) {
        traininput(kit, st.savenamed, st.savefile);
      } else if (st.trainmode == 2 && loadedKind(kit, st, "TRA")) {
        traineval(kit, st.ridername, st.fileloaded, st.loadedfile, st.printeron);
      } else if (st.trainmode == 3 && loadedKind(kit, st, "TRA")) {
        trainstats(kit, st.ridername, st.loadedfile, st.statsperiod, st.printeron);
      } else if (st.trainmode == 4 && loadedKind(kit, st, "TRA")) {
        traincorrect(kit, st.loadedfile);
      }
      break;
    case 4:
      if (st.tourmode == 1) {
        tourinput(kit, st.savenamed, st.savefile);
      } else if (st.tourmode == 2 && loadedKind(kit, st, "TOU")) {
        toursearch(kit, st.fileloaded, st.loadedfile, st.printeron, st.searchcrit, st.searchfield);
      } else if (st.tourmode == 3) {
        checkform(kit, st.printeron);
      } else if (st.tourmode == 4) {
        checklist(kit, st.printeron, st.loadedfile, st.fileloaded, st.savefile, st.savenamed);
      } else if (st.tourmode == 5 && loadedKind(kit, st, "TOU")) {
        tourcorrect(kit, st.loadedfile);
      }
      break;
    default: break;
  }
  kit.host.printer().endJob();
}

void dispatch(Kit& kit, ShellState& st) {
  switch (menugroup(kit)) {
    case 1:
      if (menuitem(kit) == 1) readmanual(kit);
      if (menuitem(kit) == 2) printManual(kit, st.printeron);
      break;
    case 2: chooseSection(kit, st); break;
    case 3: devices(kit, st); break;
    case 4: execute(kit, st); break;
    default: break;
  }
}

// Start-up steps 3 to 9: the restart point.
void restartPoint(Kit& kit, ShellState& st) {
  cls(kit);
  backdrop(kit, 1);
  if (st.welcomed == 0) {
    welcome(kit);
    st.welcomed = 1;
  }
  assignTexts(st);
  menupalette(kit, 2);
  showStatus(kit, st.mainstatus);
  menukeys(kit, exits::mainMenu);
}

// Returns when "Prg-Ende" was chosen.
void mainLoop(Kit& kit, ShellState& st, const std::function<void(const ShellState&)>& observe) {
  for (;;) {
    if (observe) observe(st);
    menu(kit, "", st.printeron == 0 ? st.mainmenuon : st.mainmenuoff, 4);
    helpOrAbort(kit, topics::running);
    dispatch(kit, st);
    if (menugroup(kit) == 5) st.quitflag = 1;
    backdrop(kit, 1);
    if (st.quitflag == 1) return;
  }
}

void programEnd(Kit& kit) {
  farewell(kit);
  color(kit, 7, 1);
  cls(kit);
  kit.host.present(kit.screen);
}

// The windows of a broken-off procedure are of no use after a restart, and
// left registered they would fill the window stack after enough errors.
void dropWindows(Kit& kit) {
  for (int i = 1; i <= kit.windowcount && i <= 41; ++i) {
    auto& slot = kit.slots[static_cast<std::size_t>(i)];
    slot.saved.clear();
    slot.saved.shrink_to_fit();
  }
  kit.windowcount = 0;
}

void onerror(Kit& kit, int number) {
  kit.host.printer().endJob();
  beep(kit);
  clearwork(kit);
  openTextBox(kit, {.window = {8, 20, 10, 35, 32, 2, 0},
                    .title = "F E H L E R",
                    .titleColour = 31,
                    .lines = {{1, "In der Abarbeitung ist", 2},
                              {2, "folgender Fehler aufgetreten:", 2},
                              {4, errorText(number), 2},
                              {6, "Drücken Sie <ENTER>"_cp, 4},
                              {7, "für einen Neustart !"_cp, 4}}});
  getkey(kit);  // any key restarts; a key typed ahead at once
  helpOrAbort(kit, topics::running);
  closewindow(kit);
  if (menudepth(kit) > 0) closemenu(kit);
  dropWindows(kit);
}

// The kit is started afresh after it, so the window needs no closing.
void abortWindow(Kit& kit) {
  clearwork(kit);
  openTextBox(kit, {.window = {8, 20, 8, 30, 32, 2, 0},
                    .title = "A B B R U C H",
                    .titleColour = 31,
                    .lines = {{2, "Das Programm wurde mittels ", 2},
                              {4, "<F10> - Taste abgebrochen !", 2},
                              {6, "Alle Variablen gelöscht !"_cp, 3}},
                    .footer = "Weiter mit Taste"});
  waitkey(kit);
  cls(kit);
}

// Start-up from the restart point on, until "Prg-Ende". A run-time error
// shows its window and starts again at the restart point, state kept.
void runShell(Kit& kit, ShellState& st, const std::function<void(const ShellState&)>& observe) {
  std::optional<int> error;
  for (;;) {
    try {
      if (error) {
        int number = *error;
        error.reset();
        onerror(kit, number);
      }
      restartPoint(kit, st);
      mainLoop(kit, st, observe);
      programEnd(kit);
      return;
    } catch (const RuntimeError& e) {
      error = e.number;  // also one raised while the error window was up
    }
  }
}

// What F10 leaves behind before the fresh start.
void afterAbort(Kit& kit) {
  // A report broken off by F10 is handed on as far as it got, so that it
  // does not run into the next one.
  try {
    kit.host.printer().endJob();
  } catch (const RuntimeError&) {
  }
  for (;;) {
    try {
      abortWindow(kit);
      return;
    } catch (const Abort&) {
      // F10 at the abort window: show it again
    } catch (const RuntimeError&) {
      return;  // nothing left to save; start afresh
    }
  }
}

}  // namespace

void backdrop(Kit& kit, int style) {
  if (style == 1) {
    color(kit, 1, 7);
    for (int row = 2; row <= 24; ++row) printAt(kit, row, 1, std::string(80, '\xB0'));
  } else if (style == 2) {
    color(kit, 7, 1);
    for (int row = 2; row <= 24; ++row) printAt(kit, row, 1, std::string(80, ' '));
  }
}

void welcome(Kit& kit) {
  textBoxKey(kit, {.window = {6, 20, 12, 40, 31, 4, 2},
                   .lines = {{2, "Herzlich Willkommen im Programm"},
                             {4, "Z I R K A N O"},
                             {10, "Bitte eine Taste für weiter ..."_cp}}});
}

void runProgram(Host& host, const std::function<void(const ShellState&)>& observe) {
  for (;;) {  // a fresh start; the F10 abort comes back here
    auto kit = std::make_unique<Kit>(host);
    ShellState st;
    try {
      initscreen(*kit);
      initwindows(*kit);
      initmenu(*kit);
      runShell(*kit, st, observe);
      return;
    } catch (const Abort&) {
      afterAbort(*kit);
    }
  }
}

}  // namespace zk
