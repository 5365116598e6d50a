#include "shell/shell.h"

#include <array>
#include <memory>
#include <optional>

#include "files/files.h"
#include "forms/help.h"
#include "forms/keylists.h"
#include "forms/prompts.h"
#include "forms/texts.h"
#include "gear/gear.h"
#include "platform/cp437.h"
#include "platform/errors.h"
#include "screenkit/editor.h"
#include "screenkit/menu.h"
#include "screenkit/windows.h"
#include "shell/checklist.h"
#include "shell/helpscreens.h"
#include "tours/tours.h"
#include "training/training.h"

namespace zk {

namespace {

struct ErrorText {
  int number;
  std::string_view text;
};

constexpr ErrorText errorTexts[] = {
    {2, "Falscher Datentype bei READ !"},
    {4, "Keine entsprechenden Daten  !"},
    {5, "Illegaler Funktionsaufruf !"},
    {6, "Überlauf - Wert zu groß"_cp},
    {9, "Zu viele Einträge"_cp},
    {11, "Division durch Null"},
    {13, "Unpassender Datentyp"},
    {15, "Zeichenkette zu lang"},
    {25, "Drucker nicht bereit"},
    {27, "Kein Papier im Drucker"},
    {53, "Datei nicht gefunden"},
    {57, "Geräte-Peripherie-Fehler"_cp},
    {61, "Platte voll"},
    {62, "Datei unvollständig"_cp},
    {64, "Unzulässiger Dateiname"_cp},
    {67, "Verzeichnis ist voll"},
    {70, "Diskette schreibgeschützt"_cp},
    {71, "Keine Diskette eingelegt"},
    {72, "Diskette defekt"},
    {75, "Programm nicht ausführbar"_cp},
    {76, "Pfad nicht existent"},
    {77, "Datei gerade in Benutzung"},
    {78, "Daten hinter dem Dateiende"},
};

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

// The menu exit keys: F1, F10 and a pair no key produces.

std::string mainmenu(std::string_view printerItem) {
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
void assigntexts(ShellState& st) {
  st.helpstatus = texts::helpstatus;
  st.editstatus = texts::editstatus;
  st.mainmenuon = mainmenu("<D >Drucker     ON ");
  st.mainmenuoff = mainmenu("<D >Drucker    OFF ");
  st.diskmenu = std::string("<I >Disk-Informationen") + "<w >Laufwerkwechsel    " + "<A >Anzeige Dateien    " +
                "<l >Datei laden        " + "<s >Datei speichern    ";
  st.trainmenu = std::string("<E >Eingabe Werte ") + "<A >Auswertung    ";
  st.tourmenu = std::string("<E >Eingabe Radtour           ") + "<S >Suche nach   ...          " +
                "<D >Druck Formular Checkliste " + std::string("<E >Erstell/Veränd. Checkliste"_cp);
  st.searchmenu = std::string("<L >Land/Staat  ") + "<R >Region      " + "<S >Strecke     " + "<O >Ort         " +
                  std::string("<w >Sehenswürd. "_cp) + std::string("<k >Länge in km "_cp);
  st.mainstatus = texts::mainstatus;
}

std::string trimright(std::string_view s) {
  auto e = s.find_last_not_of(' ');
  return e == std::string_view::npos ? std::string() : std::string(s.substr(0, e + 1));
}

void popup(Kit& kit, int row, int col, std::string& items) { popmenu(kit, row, col, "", items); }

// "Auswahl Programmteil".
void choosesection(Kit& kit, ShellState& st) {
  if (lastkey(kit) != 27) {
    switch (menuitem(kit)) {
      case 1: st.section = 1; break;
      case 2: st.section = 2; break;
      case 3:
        st.section = 3;
        popup(kit, 7, 30, st.trainmenu);
        if (menuitem(kit) == 1) {
          st.trainmode = 1;
        } else if (menuitem(kit) == 2) {
          st.ridername = std::string(27, ' ');
          inputbox(kit, 10, 40, "Name (Radfahrer) eingeben", st.ridername);
          st.trainmode = 2;
        }
        closemenu(kit);
        break;
      case 4:
        st.section = 4;
        for (int f = 1; f <= 6; ++f) st.searchcrit[static_cast<std::size_t>(f)] = std::string(31, ' ');
        popup(kit, 7, 30, st.tourmenu);
        switch (menuitem(kit)) {
          case 1: st.tourmode = 1; break;
          case 2: {
            popup(kit, 10, 40, st.searchmenu);
            int f = menuitem(kit);
            if (f >= 1 && f <= 6) {
              st.searchfield = static_cast<int16_t>(f);
              auto& term = st.searchcrit[static_cast<std::size_t>(f)];
              inputbox(kit, 17, 42, searchTitles[static_cast<std::size_t>(f)], term);
              if (f == 3 && term.find('/') == std::string::npos) msgbox(kit, 2);
              st.tourmode = 2;
              term = trimright(term);
            }
            closemenu(kit);
            break;
          }
          case 3: st.tourmode = 3; break;
          case 4: st.tourmode = 4; break;
          default: break;
        }
        closemenu(kit);
        break;
      default: break;
    }
  }
  closemenu(kit);
}

// "Datei speichern": the name under which entered data is saved.
void savenamedialog(Kit& kit, ShellState& st) {
  std::string name(11, ' ');
  do {
    if (st.section == 3) st.saveext = ".tra";
    if (st.section == 4) st.saveext = st.tourmode == 4 ? ".lst" : ".tou";
    inputbox(kit, 12, 55, "Dateiname", name);
    name = name.substr(0, 8);
    st.savefile = name + st.saveext;
    closemenu(kit);
  } while (!st.savefile.empty() && st.savefile[0] == ' ' && lastkey(kit) != 27);
  st.savenamed = 1;
  closemenu(kit);
}

// "Ein/Ausgabegerät".
void devices(Kit& kit, ShellState& st) {
  if (lastkey(kit) != 27) {
    if (menuitem(kit) == 1) {
      popup(kit, 6, 45, st.diskmenu);
      switch (menuitem(kit)) {
        case 1: diskinfo(kit); break;
        case 2: changedir(kit); break;
        case 3: showfiles(kit); break;
        case 4: loadfile(kit, st.fileloaded, st.loadedfile, st.section, st.tourmode); break;
        case 5: savenamedialog(kit, st); break;
        default: break;
      }
    } else if (menuitem(kit) == 2) {
      st.printeron = st.printeron != 0 ? 0 : 1;
    }
  }
  closemenu(kit);
}

// The loaded file must be named, and of the kind the section reads.
bool loadedkind(Kit& kit, const ShellState& st, std::string_view kind) {
  if (st.loadedfile.empty() || st.loadedfile[0] == ' ') {
    msgbox(kit, 3);
    return false;
  }
  if (st.loadedfile.size() < 3 || st.loadedfile.substr(st.loadedfile.size() - 3) != kind) {
    msgbox(kit, 5);
    return false;
  }
  return true;
}

// "Ausführen": runs the selected program part.
void execute(Kit& kit, ShellState& st) {
  backdrop(kit, 2);
  if (commandkey(kit) == 59) helptopic(kit, 0);
  if (commandkey(kit) == 68) onabort();
  switch (st.section) {
    case 1: tipstricks(kit); break;
    case 2: gearcalc(kit, st.printeron); break;
    case 3:
      if (st.trainmode == 1) {
        traininput(kit, st.savenamed, st.savefile);
      } else if (st.trainmode == 2 && loadedkind(kit, st, "TRA")) {
        traineval(kit, st.ridername, st.fileloaded, st.loadedfile, st.printeron);
      }
      break;
    case 4:
      if (st.tourmode == 1) {
        tourinput(kit, st.savenamed, st.savefile);
      } else if (st.tourmode == 2 && loadedkind(kit, st, "TOU")) {
        toursearch(kit, st.fileloaded, st.loadedfile, st.printeron, st.searchcrit, st.searchfield);
      } else if (st.tourmode == 3) {
        checkform(kit, st.printeron);
      } else if (st.tourmode == 4) {
        checklist(kit, st.printeron, st.loadedfile, st.fileloaded, st.savefile, st.savenamed);
      }
      break;
    default: break;
  }
  kit.host.printer().endjob();
}

void dispatch(Kit& kit, ShellState& st) {
  switch (menugroup(kit)) {
    case 1:
      if (menuitem(kit) == 1) readmanual(kit);
      if (menuitem(kit) == 2) printmanual(kit);
      break;
    case 2: choosesection(kit, st); break;
    case 3: devices(kit, st); break;
    case 4: execute(kit, st); break;
    default: break;
  }
}

// Start-up steps 3 to 9: the restart point.
void restartpoint(Kit& kit, ShellState& st) {
  cls(kit);
  backdrop(kit, 1);
  if (st.welcomed == 0) {
    welcome(kit);
    st.welcomed = 1;
  }
  assigntexts(st);
  menupalette(kit, 2);
  showStatus(kit, st.mainstatus);
  menukeys(kit, exits::mainMenu);
}

// Returns when "Prg-Ende" was chosen.
void mainloop(Kit& kit, ShellState& st, const std::function<void(const ShellState&)>& observe) {
  for (;;) {
    if (observe) observe(st);
    menu(kit, "", st.printeron == 0 ? st.mainmenuon : st.mainmenuoff, 4);
    if (commandkey(kit) == 59) helptopic(kit, 0);
    if (commandkey(kit) == 68) onabort();
    dispatch(kit, st);
    if (menugroup(kit) == 5) st.quitflag = 1;
    backdrop(kit, 1);
    if (st.quitflag == 1) return;
  }
}

void programend(Kit& kit) {
  farewell(kit);
  color(kit, 7, 1);
  cls(kit);
  kit.host.present(kit.screen);
}

// The windows of a broken-off procedure are of no use after a restart, and
// left registered they would fill the window stack after enough errors.
void dropwindows(Kit& kit) {
  for (int i = 1; i <= kit.windowcount && i <= 41; ++i) {
    auto& slot = kit.slots[static_cast<std::size_t>(i)];
    slot.saved.clear();
    slot.saved.shrink_to_fit();
  }
  kit.windowcount = 0;
}

void onerror(Kit& kit, int number) {
  kit.host.printer().endjob();
  beep(kit);
  clearwork(kit);
  openwindow(kit, 8, 20, 10, 35, 32, 2, 0);
  wtitle(kit, 2, "F E H L E R", 31);
  wprint(kit, 1, 2, "In der Abarbeitung ist");
  wprint(kit, 2, 2, "folgender Fehler aufgetreten:");
  auto text = errortext(number);
  if (!text.empty()) wprint(kit, 4, 2, text);
  wprint(kit, 6, 4, "Drücken Sie <ENTER>"_cp);
  wprint(kit, 7, 4, "für einen Neustart !"_cp);
  getkey(kit);  // any key restarts; a key typed ahead at once
  if (commandkey(kit) == 59) helptopic(kit, 0);
  if (commandkey(kit) == 68) onabort();
  closewindow(kit);
  if (menudepth(kit) > 0) closemenu(kit);
  dropwindows(kit);
}

void abortwindow(Kit& kit) {
  clearwork(kit);
  openwindow(kit, 8, 20, 8, 30, 32, 2, 0);
  wtitle(kit, 2, "A B B R U C H", 31);
  wprint(kit, 2, 2, "Das Programm wurde mittels ");
  wprint(kit, 4, 2, "<F10> - Taste abgebrochen !");
  wprint(kit, 6, 3, "Alle Variablen gelöscht !"_cp);
  wtitle(kit, 5, "Weiter mit Taste", 31);
  waitkey(kit);
  cls(kit);
}

}  // namespace

void backdrop(Kit& kit, int style) {
  if (style == 1) {
    color(kit, 1, 7);
    for (int row = 2; row <= 24; ++row) printat(kit, row, 1, std::string(80, '\xB0'));
  } else if (style == 2) {
    color(kit, 7, 1);
    for (int row = 2; row <= 24; ++row) printat(kit, row, 1, std::string(80, ' '));
  }
}

void welcome(Kit& kit) {
  openwindow(kit, 6, 20, 12, 40, 31, 4, 2);
  wcenter(kit, 2, "Herzlich Willkommen im Programm");
  wcenter(kit, 4, "Z I R K A N O");
  wcenter(kit, 10, "Bitte eine Taste für weiter ..."_cp);
  waitkey(kit);
  closewindow(kit);
}

std::string_view errortext(int number) {
  for (const auto& e : errorTexts) {
    if (e.number == number) return e.text;
  }
  return {};
}

void runprogram(Host& host, const std::function<void(const ShellState&)>& observe) {
  for (;;) {  // a fresh start; the F10 abort comes back here
    auto kit = std::make_unique<Kit>(host);
    ShellState st;
    try {
      initscreen(*kit);
      initwindows(*kit);
      initmenu(*kit);
      std::optional<int> error;
      for (;;) {
        try {
          if (error) {
            int number = *error;
            error.reset();
            onerror(*kit, number);
          }
          restartpoint(*kit, st);
          mainloop(*kit, st, observe);
          programend(*kit);
          return;
        } catch (const RuntimeError& e) {
          error = e.number;  // also one raised while the error window was up
        }
      }
    } catch (const Abort&) {
      // A report broken off by F10 is handed on as far as it got, so that it
      // does not run into the next one.
      try {
        kit->host.printer().endjob();
      } catch (const RuntimeError&) {
      }
      for (;;) {
        try {
          abortwindow(*kit);
          break;
        } catch (const Abort&) {
          // F10 at the abort window: show it again
        } catch (const RuntimeError&) {
          break;  // nothing left to save; start afresh
        }
      }
    }
  }
}

}  // namespace zk
