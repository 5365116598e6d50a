// The gear calculator's input block (gearcalc): the header form, the tooth
// counts, the check, then the table screen and the printout.
#include <array>
#include <string>

#include "forms/help.h"
#include "forms/keylists.h"
#include "forms/prompts.h"
#include "forms/texts.h"
#include "gear/gear.h"
#include "gear/layout.h"
#include "gear/overview.h"
#include "platform/cp437.h"
#include "platform/errors.h"
#include "platform/keys.h"
#include "screenkit/editor.h"
#include "screenkit/windows.h"

namespace zk {

namespace {

void showGearStatus(Kit& kit) { showStatus(kit, texts::gearstatus); }

// One tooth count field, edited until ENTER accepts it.
int16_t toothField(Kit& kit, gearlayout::Place at, std::string& text) {
  for (;;) {
    lineedit(kit, at.row, at.col, "##", text, 32);
    const int k = helpOrAbort(kit, topics::entering);
    if (k == chr::enter) break;
    if (k == scan::f1) showGearStatus(kit);
  }
  return fieldNumber(text);
}

// Chainring or sprocket tooth counts 1 ... count into teeth, the first field
// in column col. An entry beyond the array is an index error.
template <std::size_t N>
void toothColumn(Kit& kit, bool fold, int count, int col, std::array<int16_t, N>& teeth) {
  std::array<std::string, N> texts{};
  for (int i = 1; i <= count; ++i) {
    if (i >= static_cast<int>(N)) raise(err::subscript);
    const auto k = static_cast<std::size_t>(i);
    teeth[k] = toothField(kit, gearlayout::place(fold, i, col), texts[k]);
  }
}

void openInputBlock(Kit& kit) {
  clearwork(kit);
  showStatus(kit, texts::editstatus);
  drawframe(kit, " E R M I T T L U N G  D E R  E N T F A L T U N G ");
  openwindow(kit, 5, 8, 5, 65, 31, 1, 0);
  wtitle(kit, 2, "Eingabeblock", 31);
  wprint(kit, 1, 2, "Radgröße in Zoll      :"_cp);
  wprint(kit, 2, 2, "Anzahl Kettenblätter  :"_cp);
  wprint(kit, 3, 2, "Anzahl der Ritzel     :");
  wprint(kit, 1, 33, "Kurbelumdrehung/Min. :");
  wprint(kit, 3, 33, "[F5/F6 - Umdrehung +1/-1]");
}

// Wheel size, counts and cadence in one form. F1 shows the help and goes on
// with the texts as they stand; the form does not come back.
void readHeader(Kit& kit, GearSet& set) {
  std::array<std::string, 4> header{};
  fieldkeys(kit, exits::helpAbort);
  static constexpr FieldPos fields[] = {{6, 35, "##"}, {7, 35, "##"}, {8, 35, "##"}, {6, 65, "###"}};
  int field = 1;
  editfields(kit, field, fields, header, 32);
  if (helpOrAbort(kit, topics::entering) == scan::f1) showGearStatus(kit);
  set.wheelsize = fieldNumber(header[0]);
  set.ringcount = fieldNumber(header[1]);
  set.sprocketcount = fieldNumber(header[2]);
  set.cadence = fieldNumber(header[3]);
}

void readTeeth(Kit& kit, GearSet& set) {
  const bool fold = gearlayout::folded(set);
  color(kit, 7, 1);
  printAt(kit, 11, 5, "Anzahl Zähne/Kettenblatt :"_cp);
  toothColumn(kit, fold, set.ringcount, gearlayout::ringTeethCol, set.ringteeth);
  color(kit, 7, 1);
  printAt(kit, 11, 50, "Anzahl Zähne/Ritzel :"_cp);
  toothColumn(kit, fold, set.sprocketcount, gearlayout::sprocketTeethCol, set.sprocketteeth);
  color(kit, 7, 1);
  printAt(kit, 20, 10, "Entfaltung in m :");
  printAt(kit, 22, 10, "erreichte Geschwindigkeit km/h :");
}

bool incomplete(const GearSet& set) {
  return set.wheelsize == 0 || set.ringcount == 0 || set.sprocketcount == 0 || set.sprocketteeth[1] == 0 ||
         set.ringteeth[1] == 0 || set.cadence == 0;
}

void leaveCalc(Kit& kit) {
  closewindow(kit);
  clearwork(kit);
  showStatus(kit, texts::mainstatus);
}

}  // namespace

void gearcalc(Kit& kit, int16_t& printeron) {
  GearSet set;
  openInputBlock(kit);
  readHeader(kit, set);
  readTeeth(kit, set);
  if (incomplete(set)) {
    msgbox(kit, 4);
    leaveCalc(kit);
    return;
  }

  showGearStatus(kit);
  int row = 13, col = 20;
  const bool withOverview = geartable(kit, row, col, 13, 50, 20, 1, 30, set);
  if (printeron != 0) {
    printOnEnter(kit, [&] {
      gearprint(kit, set);
      if (withOverview) printOverview(kit, set);
    });
  }
  leaveCalc(kit);
}

}  // namespace zk
