#include "shell/menus.h"

#include <array>

#include "files/files.h"
#include "forms/prompts.h"
#include "forms/sections.h"
#include "platform/cp437.h"
#include "platform/keys.h"
#include "platform/text.h"
#include "screenkit/editor.h"
#include "screenkit/menu.h"
#include "screenkit/menudef.h"
#include "screenkit/windows.h"
#include "shell/helpscreens.h"
#include "training/training.h"

namespace zk {

namespace {

using Action = void (*)(Kit&, ShellState&);

constexpr MenuChoice<Action> infoItems[] = {
    {{'L', "Lesen Handbuch"}, [](Kit& kit, ShellState&) { readmanual(kit); }},
    {{'D', "Druck Handbuch"}, [](Kit& kit, ShellState& st) { printManual(kit, st.printeron); }},
};
constexpr std::size_t infoWidth = 14;

constexpr MenuChoice<Section> sectionItems[] = {
    {{'T', "Tips & Tricks rund ums Zirkano"}, Section::tips},
    {{'B', "Berechnung der Entfaltung"}, Section::gear},
    {{'D', "Datei-Trainingsergebnisse"}, Section::training},
    {{'R', "Datei-Radtouren"}, Section::tours},
};
constexpr std::size_t sectionWidth = 31;

// "Ein/Ausgabegerät": the disk pop-up and the printer switch, whose item
// names what choosing it does.
constexpr std::string_view diskItem = "Fesplatte/Disk";
constexpr std::size_t deviceWidth = 15;

void saveNameDialog(Kit& kit, ShellState& st);

constexpr MenuChoice<Action> diskItems[] = {
    // A column narrower than the others, as it always was; the pop-up is as
    // wide as its widest item, so only the definition shows it.
    {{.hot = 'I', .text = "Disk-Informationen", .width = 18}, [](Kit& kit, ShellState&) { diskinfo(kit); }},
    {{'w', "Laufwerkwechsel"}, [](Kit& kit, ShellState&) { changedir(kit); }},
    {{'A', "Anzeige Dateien"}, [](Kit& kit, ShellState&) { showfiles(kit); }},
    {{'l', "Datei laden"},
     [](Kit& kit, ShellState& st) { loadfile(kit, st.fileloaded, st.loadedfile, st.section, st.tourmode); }},
    {{'s', "Datei speichern"}, saveNameDialog},
};
constexpr std::size_t diskWidth = 19;

// "Datei-Trainingsergebnisse": the mode each item records.
constexpr MenuChoice<TrainMode> trainItems[] = {
    {{'E', "Eingabe Werte"}, TrainMode::enter},
    {{'A', "Auswertung"}, TrainMode::evaluate},
    {{'S', "Statistik"}, TrainMode::statistics},
    {{'K', "Korrektur"}, TrainMode::correct},
};
constexpr std::size_t trainWidth = 14;

// "Datei-Radtouren": the mode each item records. The hot key E reaches the
// first of the two items that carry it.
constexpr MenuChoice<TourMode> tourItems[] = {
    {{'E', "Eingabe Radtour"}, TourMode::enter},
    {{'S', "Suche nach   ..."}, TourMode::search},
    {{'D', "Druck Formular Checkliste"}, TourMode::blankForm},
    {{'E', "Erstell/Veränd. Checkliste"_cp}, TourMode::checklist},
    {{'K', "Korrektur Radtour"}, TourMode::correct},
};
constexpr std::size_t tourWidth = 26;

// "Suche nach ...": search fields 1 ... 6 in this order, each with the
// title of the box that asks for its term.
constexpr MenuChoice<std::string_view> searchItems[] = {
    {{'L', "Land/Staat"}, "Bitte das Land eingeben"},
    {{'R', "Region"}, "Bitte die Region eingeben"},
    {{'S', "Strecke"}, "Strecke (von A / nach B)"},
    {{'O', "Ort"}, "Bitte den Ort eingeben"},
    {{'w', "Sehenswürd."_cp}, "Sehenswürdigkeit eingeben"_cp},
    {{'k', "Länge in km"_cp}, "(<,>) Länge in km eingeben "_cp},
};
constexpr std::size_t searchWidth = 12;
// The route ("von A / nach B") wants a slash between its places.
constexpr int routeField = 3;

std::string mainMenu(std::string_view printerItem) {
  const std::array<MenuItem, 2> devices{{{'F', diskItem}, {'D', printerItem}}};
  const std::array<MenuGroup, 5> groups{{
      {"Info", menuList(infoItems, infoWidth)},
      {"Auswahl Programmteil", menuList(sectionItems, sectionWidth)},
      {"Ein/Ausgabegerät"_cp, menuList(devices, deviceWidth)},
      {"Ausführen"_cp, {}},
      {"Prg-Ende", {}},
  }};
  return menuBar(groups);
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
  st.trainmode = TrainMode::statistics;
}

// "Datei-Trainingsergebnisse": the mode, after what it needs to know.
void chooseTraining(Kit& kit, ShellState& st) {
  st.section = Section::training;
  popUp(kit, 7, 30, st.trainmenu);
  if (const auto mode = chosen(trainItems, menuitem(kit))) {
    switch (*mode) {
      case TrainMode::evaluate:
        riderBox(kit, st.ridername);
        st.trainmode = *mode;
        break;
      case TrainMode::statistics: chooseStatistics(kit, st); break;
      default: st.trainmode = *mode; break;  // nothing to ask first
    }
  }
  closemenu(kit);
}

// "Suche nach ...": the search field and its term.
void chooseSearch(Kit& kit, ShellState& st) {
  popUp(kit, 10, 40, st.searchmenu);
  const int f = menuitem(kit);
  if (const auto title = chosen(searchItems, f)) {
    st.searchfield = static_cast<int16_t>(f);
    auto& term = st.searchcrit[static_cast<std::size_t>(f)];
    inputbox(kit, 17, 42, *title, term);
    if (f == routeField && term.find('/') == std::string::npos) msgbox(kit, Notice::noSlash);
    st.tourmode = TourMode::search;
    term.resize(trimRight(term).size());
  }
  closemenu(kit);
}

// "Datei-Radtouren": every visit starts with blank search terms.
void chooseTours(Kit& kit, ShellState& st) {
  st.section = Section::tours;
  for (std::size_t f = 1; f < st.searchcrit.size(); ++f) st.searchcrit[f] = std::string(31, ' ');
  popUp(kit, 7, 30, st.tourmenu);
  if (const auto mode = chosen(tourItems, menuitem(kit))) {
    if (*mode == TourMode::search) {
      chooseSearch(kit, st);
    } else {
      st.tourmode = *mode;  // nothing to ask first
    }
  }
  closemenu(kit);
}

// "Datei speichern": the name under which entered data is saved, with the
// extension of the part's data files (another part keeps the last one).
void saveNameDialog(Kit& kit, ShellState& st) {
  std::string name(11, ' ');
  bool again = false;
  do {
    if (auto ext = dataExt(st.section, st.tourmode); !ext.empty()) st.saveExt = ext;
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

}  // namespace

void assignMenus(ShellState& st) {
  st.mainmenuon = mainMenu("Drucker     ON");
  st.mainmenuoff = mainMenu("Drucker    OFF");
  st.diskmenu = menuList(diskItems, diskWidth);
  st.trainmenu = menuList(trainItems, trainWidth);
  st.tourmenu = menuList(tourItems, tourWidth);
  st.searchmenu = menuList(searchItems, searchWidth);
}

void chooseInfo(Kit& kit, ShellState& st) {
  if (const auto action = chosen(infoItems, menuitem(kit))) (*action)(kit, st);
}

void chooseSection(Kit& kit, ShellState& st) {
  if (lastkey(kit) != chr::esc) {
    if (const auto section = chosen(sectionItems, menuitem(kit))) {
      switch (*section) {
        case Section::training: chooseTraining(kit, st); break;
        case Section::tours: chooseTours(kit, st); break;
        default: st.section = *section; break;
      }
    }
  }
  closemenu(kit);
}

void chooseDevice(Kit& kit, ShellState& st) {
  if (lastkey(kit) != chr::esc) {
    if (menuitem(kit) == 1) {
      popUp(kit, 6, 45, st.diskmenu);
      if (const auto action = chosen(diskItems, menuitem(kit))) (*action)(kit, st);
    } else if (menuitem(kit) == 2) {
      st.printeron = st.printeron != 0 ? 0 : 1;
    }
  }
  closemenu(kit);
}

}  // namespace zk
