#include "shell/shell.h"

#include <memory>
#include <optional>

#include "forms/help.h"
#include "forms/keylists.h"
#include "forms/prompts.h"
#include "forms/textbox.h"
#include "forms/texts.h"
#include "gear/gear.h"
#include "platform/cp437.h"
#include "platform/errors.h"
#include "screenkit/menu.h"
#include "screenkit/windows.h"
#include "shell/checklist.h"
#include "shell/helpscreens.h"
#include "shell/menus.h"
#include "tours/tours.h"
#include "training/training.h"

namespace zk {

namespace {

// Start-up step 6: the texts the shell assigns afresh at every (re)start.
void assignTexts(ShellState& st) {
  st.helpstatus = texts::helpstatus;
  st.editstatus = texts::editstatus;
  assignMenus(st);
  st.mainstatus = texts::mainstatus;
}

// The loaded file must be named, and of the kind the part and mode read.
bool loadedKind(Kit& kit, const ShellState& st) {
  if (st.loadedfile.empty() || st.loadedfile.starts_with(' ')) {
    msgbox(kit, Notice::noFile);
    return false;
  }
  if (!listedAs(st.loadedfile, dataExt(st.section, st.tourmode))) {
    msgbox(kit, Notice::wrongFile);
    return false;
  }
  return true;
}

void runTraining(Kit& kit, ShellState& st) {
  switch (st.trainmode) {
    case TrainMode::none: break;
    case TrainMode::enter: traininput(kit, st.savenamed, st.savefile); break;
    case TrainMode::evaluate:
      if (loadedKind(kit, st)) traineval(kit, st.ridername, st.loadedfile, st.printeron);
      break;
    case TrainMode::statistics:
      if (loadedKind(kit, st)) trainstats(kit, st.ridername, st.loadedfile, st.statsperiod, st.printeron);
      break;
    case TrainMode::correct:
      if (loadedKind(kit, st)) traincorrect(kit, st.loadedfile);
      break;
  }
}

void runTours(Kit& kit, ShellState& st) {
  switch (st.tourmode) {
    case TourMode::none: break;
    case TourMode::enter: tourinput(kit, st.savenamed, st.savefile); break;
    case TourMode::search:
      if (loadedKind(kit, st)) toursearch(kit, st.loadedfile, st.printeron, st.searchcrit, st.searchfield);
      break;
    case TourMode::blankForm: checkform(kit, st.printeron); break;
    case TourMode::checklist:
      checklist(kit, st.printeron, st.loadedfile, st.fileloaded, st.savefile, st.savenamed);
      break;
    case TourMode::correct:
      if (loadedKind(kit, st)) tourcorrect(kit, st.loadedfile);
      break;
  }
}

// "Ausführen": runs the selected program part. Every part and mode has its
// case, so that the compiler names this place for a new one.
void execute(Kit& kit, ShellState& st) {
  backdrop(kit, 2);
  helpOrAbort(kit, topics::running);
  switch (st.section) {
    case Section::none: break;
    case Section::tips: tipstricks(kit); break;
    case Section::gear: gearcalc(kit, st.printeron); break;
    case Section::training: runTraining(kit, st); break;
    case Section::tours: runTours(kit, st); break;
  }
  kit.host.printer().endJob();
}

void dispatch(Kit& kit, ShellState& st) {
  switch (menugroup(kit)) {
    case 1: chooseInfo(kit, st); break;
    case 2: chooseSection(kit, st); break;
    case 3: chooseDevice(kit, st); break;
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
