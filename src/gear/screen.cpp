// The gear calculator on screen: the input block (gearcalc) and the table
// screen with its marker (geartable).
#include <algorithm>
#include <array>
#include <string>

#include "forms/help.h"
#include "forms/keylists.h"
#include "forms/prompts.h"
#include "forms/texts.h"
#include "gear/gear.h"
#include "platform/cp437.h"
#include "platform/errors.h"
#include "platform/numbers.h"
#include "screenkit/editor.h"
#include "screenkit/windows.h"

namespace zk {

namespace {

constexpr int keyEnter = 13, keyEsc = 27, keyF1 = 59, keyF3 = 61, keyF4 = 62, keyF5 = 63, keyF6 = 64, keyF10 = 68,
              keyUp = 72, keyLeft = 75, keyRight = 77, keyDown = 80;

// Typed characters share their codes with scan codes ("H" is 72 like cursor
// up), so these screens read keys as commands only.
int gearkey(Kit& kit) { return commandkey(kit); }

void showgearstatus(Kit& kit) { showStatus(kit, texts::gearstatus); }

// One tooth count field, edited until ENTER accepts it.
int16_t toothfield(Kit& kit, int row, int col, std::string& text) {
  for (;;) {
    lineedit(kit, row, col, "##", text, 32);
    int k = gearkey(kit);
    if (k == keyEnter) break;
    if (k == keyF1) {
      helptopic(kit, 4);
      showgearstatus(kit);
    } else if (k == keyF10) {
      onabort();
    }
  }
  return fieldnumber(text);
}

// Chainring or sprocket tooth counts 1 ... count into teeth, fields in a
// column from row 13. The arrays end at 10: an 11th is an index error.
void toothcolumn(Kit& kit, int count, int col, std::array<std::string, 11>& texts, std::array<int16_t, 11>& teeth) {
  for (int i = 1; i <= count; ++i) {
    if (i >= static_cast<int>(teeth.size())) raise(err::subscript);
    teeth[static_cast<std::size_t>(i)] = toothfield(kit, 12 + i, col, texts[static_cast<std::size_t>(i)]);
  }
}

// A value rewritten in place. The blanks before a new value cover every cell
// the last one took, so a value too wide for its field leaves nothing behind.
class Spot {
 public:
  Spot(int row, int col, std::size_t cells) : row_(row), col_(col), cells_(cells), last_(cells) {}
  void blank(Kit& kit) const { printat(kit, row_, col_, std::string(last_, ' ')); }
  void write(Kit& kit, const std::string& text) {
    printat(kit, row_, col_, text);
    last_ = std::max(cells_, text.size());
  }

 private:
  int row_, col_;
  std::size_t cells_;  // the field's own width
  std::size_t last_;   // cells written last time, at least the field's width
};

// The values the table screen rewrites: cadence, tooth counts of sprockets
// 1 ... 8, development and speed.
struct TableSpots {
  Spot cadencespot{6, 65, 3};
  std::array<Spot, 8> toothspots = {Spot(13, 59, 3), Spot(14, 59, 3), Spot(15, 59, 3), Spot(16, 59, 3),
                                    Spot(17, 59, 3), Spot(18, 59, 3), Spot(19, 59, 3), Spot(20, 59, 3)};
  Spot devspot{20, 30, 5};
  Spot speedspot{22, 45, 5};

  void showcadence(Kit& kit, int16_t value) {
    color(kit, 7, 1);
    cadencespot.blank(kit);
    cadencespot.write(kit, plain(value));
  }
  void showteeth(Kit& kit, int row, int16_t value) {
    Spot& spot = toothspots[static_cast<std::size_t>(row - 13)];
    spot.blank(kit);
    spot.write(kit, plain(value));
  }
  void showvalues(Kit& kit, float d, float v) {
    devspot.blank(kit);
    speedspot.blank(kit);
    color(kit, 1, 7);
    devspot.write(kit, picture(d, "##.##"));
    speedspot.write(kit, picture(v, "###.#"));
    color(kit, 7, 1);
  }
};

// Sprocket j stepped by F3/F4: the first has at least 9 teeth, a later one
// never as many as the one before.
void stepteeth(GearSet& set, std::size_t j, int step) {
  auto& teeth = set.sprocketteeth;
  teeth[j] = add16(teeth[j], step);
  if (j == 1) {
    if (teeth[1] < 9) teeth[1] = 9;
  } else if (teeth[j] == teeth[j - 1]) {
    teeth[j] = add16(teeth[j - 1], 1);
  }
}

void cleanup(Kit& kit) {
  closewindow(kit);
  clearwork(kit);
  showStatus(kit, texts::mainstatus);
}

}  // namespace

void gearcalc(Kit& kit, int16_t& printeron) {
  GearSet set;
  std::array<std::string, 4> header{};
  std::array<std::string, 11> ringtexts{}, sprockettexts{};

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

  fieldkeys(kit, exits::helpAbort);
  static constexpr FieldPos fields[] = {{6, 35, "##"}, {7, 35, "##"}, {8, 35, "##"}, {6, 65, "###"}};
  int field = 1;
  editfields(kit, field, fields, header, 32);
  switch (gearkey(kit)) {
    case keyF1:
      helptopic(kit, 4);
      showgearstatus(kit);
      break;
    case keyF10: onabort();
    default: break;
  }

  set.wheelsize = fieldnumber(header[0]);
  set.ringcount = fieldnumber(header[1]);
  set.sprocketcount = fieldnumber(header[2]);
  set.cadence = fieldnumber(header[3]);

  color(kit, 7, 1);
  printat(kit, 11, 5, "Anzahl Zähne/Kettenblatt :"_cp);
  toothcolumn(kit, set.ringcount, 10, ringtexts, set.ringteeth);
  color(kit, 7, 1);
  printat(kit, 11, 50, "Anzahl Zähne/Ritzel :"_cp);
  toothcolumn(kit, set.sprocketcount, 60, sprockettexts, set.sprocketteeth);

  color(kit, 7, 1);
  printat(kit, 20, 10, "Entfaltung in m :");
  printat(kit, 22, 10, "erreichte Geschwindigkeit km/h :");

  if (set.wheelsize == 0 || set.ringcount == 0 || set.sprocketcount == 0 || set.sprocketteeth[1] == 0 ||
      set.ringteeth[1] == 0 || set.cadence == 0) {
    msgbox(kit, 4);
    cleanup(kit);
    return;
  }

  showgearstatus(kit);
  int row = 13, col = 20;
  geartable(kit, row, col, 13, 50, 20, 1, 30, set);

  if (printeron != 0) {
    printerprompt(kit);
    switch (gearkey(kit)) {
      case keyEnter: gearprint(kit, set); break;
      case keyF1: helptopic(kit, 3); break;
      case keyF10: onabort();
      default: break;
    }
  }
  cleanup(kit);
}

void geartable(Kit& kit, int& row, int& col, int lowrow, int hicol, int locol, int rowstep, int colstep, GearSet& set) {
  int ringrow = row, sprocketrow = row;  // remembered marker rows per column
  int ring = 1, sprocket = 1;            // the selected pair
  std::string_view marker = "<=";
  int hirow = set.ringcount + 12;
  TableSpots spots;
  // The marker row last used in a column, read when the column is entered.
  auto remembered = [&]() -> int {
    if (col < 30) return ringrow;
    if (col > 30) return sprocketrow;
    return row;
  };
  auto remember = [&] {
    if (col < 30)
      ringrow = row;
    else if (col > 30)
      sprocketrow = row;
  };

  bool done = false;
  while (!done) {
    int step = 0;
    if (col < 30) {
      marker = "<=";
      hirow = set.ringcount + 12;
    } else if (col > 30) {
      marker = "=>";
      hirow = set.sprocketcount + 12;
    }
    row = remembered();
    color(kit, 7, 1);
    printat(kit, row, col, marker);

    getkey(kit);
    switch (gearkey(kit)) {
      case keyF1:
        helptopic(kit, 2);
        showgearstatus(kit);
        break;
      case keyF3: step = 1; break;
      case keyF4: step = -1; break;
      case keyF5:
      case keyF6:
        set.cadence = gearkey(kit) == keyF5 ? add16(set.cadence, 1) : sub16(set.cadence, 1);
        spots.showcadence(kit, set.cadence);
        break;
      case keyF10: onabort();
      case keyEsc: done = true; break;
      case keyUp:
        color(kit, 7, 1);
        printat(kit, row, col, "  ");
        row -= rowstep;
        if (row < lowrow) row = lowrow;
        remember();
        break;
      case keyDown:
        color(kit, 7, 1);
        printat(kit, row, col, "  ");
        row += rowstep;
        if (row > hirow) row = hirow;
        remember();
        break;
      case keyRight:
      case keyLeft:
        col += gearkey(kit) == keyRight ? colstep : -colstep;
        if (col > hicol) col = hicol;
        if (col < locol) col = locol;
        // The selection below must follow the row the marker takes in the new
        // column, not the row it had in the old one.
        row = remembered();
        break;
      default: break;
    }

    color(kit, 7, 1);
    if (col < 30) {
      if (row >= 13 && row <= 15) ring = row - 12;
    } else if (col > 30 && row >= 13 && row <= 20) {
      sprocket = row - 12;
      stepteeth(set, static_cast<std::size_t>(sprocket), step);
      spots.showteeth(kit, row, set.sprocketteeth[static_cast<std::size_t>(sprocket)]);
    }

    float d = development(set.wheelsize, set.ringteeth[static_cast<std::size_t>(ring)],
                          set.sprocketteeth[static_cast<std::size_t>(sprocket)]);
    if (set.cadence == 0) set.cadence = 80;
    spots.showvalues(kit, d, speed(d, set.cadence));
  }
}

}  // namespace zk
