// The gear calculator's input block (gearcalc): the header form, the tooth
// counts, the check, then the table screen and the printout.
#include <array>
#include <string>

#include "forms/help.h"
#include "forms/prompts.h"
#include "forms/texts.h"
#include "gear/bikefile.h"
#include "gear/gear.h"
#include "gear/layout.h"
#include "gear/overview.h"
#include "gear/tyres.h"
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
// in column col, each field showing its text first. An entry beyond the
// array is an index error.
template <std::size_t N>
void toothColumn(Kit& kit, bool fold, int count, int col, std::array<int16_t, N>& teeth,
                 std::array<std::string, N>& texts) {
  for (int i = 1; i <= count; ++i) {
    if (i >= static_cast<int>(N)) raiseError(err::subscript);
    const auto k = static_cast<std::size_t>(i);
    teeth[k] = toothField(kit, gearlayout::place(fold, i, col), texts[k]);
  }
}

// What the fields of the input block hold: typed, or filled from a saved
// bike.
struct InputTexts {
  std::array<std::string, 4> header{};
  std::array<std::string, maxRings + 1> rings{};
  std::array<std::string, maxSprockets + 1> sprockets{};
};

std::string fieldText(int value, std::size_t width) {
  std::string text = std::to_string(value);
  return std::string(text.size() < width ? width - text.size() : 0, ' ') + text;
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

// The line under the input block that names the tyre and its roll-out;
// blank for a wheel in whole inches.
void showWheel(Kit& kit, const GearSet& set) {
  color(kit, 7, 1);
  printAt(kit, 10, 2, std::string(77, ' '));
  const std::string line = wheelLine(set);
  if (!line.empty()) printAt(kit, 10, 10, line);
}

// The wheel chosen from the tyre list: the wheel field shows its nearest
// whole inch.
void tyreChosen(Kit& kit, const GearSet& set, InputTexts& in) {
  in.header[0] = fieldText(set.wheelsize, 2);
  showWheel(kit, set);
}

// Where the tyre list opens: at the wheel's tyre while the wheel field
// shows it, else at the size typed there.
std::size_t tyreStart(const GearSet& set, std::string_view wheelText) {
  const int16_t typed = fieldNumber(wheelText);
  if (!rollsOut(set) || typed != set.wheelsize) return listLineFor(typed);
  const Tyre* tyre = findTyre(set.tyre);
  return tyre ? static_cast<std::size_t>(tyre - tyreList().data()) + 1 : 0;
}

// A saved bike fills every field as if it had been typed.
void takeBike(Kit& kit, GearSet& set, const GearSet& bike, InputTexts& in) {
  set = bike;
  in = InputTexts{};
  in.header = {fieldText(bike.wheelsize, 2), fieldText(bike.ringcount, 2), fieldText(bike.sprocketcount, 2),
               fieldText(bike.cadence, 3)};
  for (int i = 1; i <= bike.ringcount; ++i)
    in.rings[static_cast<std::size_t>(i)] = fieldText(bike.ringteeth[static_cast<std::size_t>(i)], 2);
  for (int j = 1; j <= bike.sprocketcount; ++j)
    in.sprockets[static_cast<std::size_t>(j)] = fieldText(bike.sprocketteeth[static_cast<std::size_t>(j)], 2);
  showWheel(kit, set);
}

// The exit keys of the header form: help and abort; F8 and a point or comma
// in the wheel field (which takes whole inches) for the tyre list; F9 for a
// saved bike.
constexpr std::array<uint8_t, 12> headerKeys{0, scan::f1, 0, scan::f10, 0, scan::f8, 0, scan::f9, '.', 0, ',', 0};

// The key that ended the header form, acted on; false when the form is
// done (ESC, or F1 after its help: the form does not come back).
bool headerKey(Kit& kit, GearSet& set, InputTexts& in, int& field) {
  const int k = helpOrAbort(kit, topics::entering);
  const uint8_t typed = charOf(kit.keyboard.lastWord());
  if (k == 0 && (typed == '.' || typed == ',')) {
    if (chooseTyre(kit, set, tyreStart(set, in.header[0]))) {
      tyreChosen(kit, set, in);
      field = 2;
    }
  } else if (k == scan::f8) {
    if (chooseTyre(kit, set, tyreStart(set, in.header[0]))) tyreChosen(kit, set, in);
  } else if (k == scan::f9) {
    if (auto bike = chooseBike(kit, "Gespeicherte Räder"_cp, texts::editstatus)) {
      takeBike(kit, set, *bike, in);
      field = 1;
    }
  } else {
    if (k == scan::f1) showGearStatus(kit);
    return false;
  }
  return true;
}

// Wheel size, counts and cadence in one form. F1 shows the help and goes on
// with the texts as they stand; the form does not come back.
void readHeader(Kit& kit, GearSet& set, InputTexts& in) {
  fieldkeys(kit, headerKeys);
  static constexpr FieldPos fields[] = {{6, 35, "ww"}, {7, 35, "##"}, {8, 35, "##"}, {6, 65, "###"}};
  int field = 1;
  do {
    editfields(kit, field, fields, in.header, 32);
  } while (headerKey(kit, set, in, field));
  set.wheelsize = fieldNumber(in.header[0]);
  set.ringcount = fieldNumber(in.header[1]);
  set.sprocketcount = fieldNumber(in.header[2]);
  set.cadence = fieldNumber(in.header[3]);
  // Another size typed over the tyre's is a wheel in whole inches again.
  if (rollsOut(set) && set.wheelsize != nearestInch(set.circumference)) {
    set.circumference = 0;
    set.tyre.clear();
    showWheel(kit, set);
  }
}

void readTeeth(Kit& kit, GearSet& set, InputTexts& in) {
  const bool fold = gearlayout::folded(set);
  color(kit, 7, 1);
  printAt(kit, 11, 5, "Anzahl Zähne/Kettenblatt :"_cp);
  toothColumn(kit, fold, set.ringcount, gearlayout::ringTeethCol, set.ringteeth, in.rings);
  color(kit, 7, 1);
  printAt(kit, 11, 50, "Anzahl Zähne/Ritzel :"_cp);
  toothColumn(kit, fold, set.sprocketcount, gearlayout::sprocketTeethCol, set.sprocketteeth, in.sprockets);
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

void gearcalc(Kit& kit, int16_t printeron) {
  GearSet set;
  InputTexts in;
  openInputBlock(kit);
  readHeader(kit, set, in);
  readTeeth(kit, set, in);
  if (incomplete(set)) {
    msgbox(kit, Notice::incomplete);
    leaveCalc(kit);
    return;
  }

  showGearStatus(kit);
  int row = 13, col = 20;
  const TableOutcome table = geartable(kit, row, col, 13, 50, 20, 1, 30, set);
  if (printeron != 0) {
    printOnEnter(kit, [&] {
      gearprint(kit, set);
      if (table.overview) printOverview(kit, set, table.compared ? &*table.compared : nullptr);
    });
  }
  leaveCalc(kit);
}

}  // namespace zk
