// The gear table screen (geartable): a marker in the chainring and the
// sprocket list selects a pair whose development and speed are shown.
#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "forms/help.h"
#include "forms/prompts.h"
#include "forms/texts.h"
#include "gear/bikefile.h"
#include "gear/gear.h"
#include "gear/layout.h"
#include "gear/overview.h"
#include "platform/keys.h"
#include "platform/numbers.h"
#include "screenkit/windows.h"

namespace zk {

namespace {

// A value rewritten in place. The blanks before a new value cover every cell
// the last one took, so a value too wide for its field leaves nothing behind.
class Spot {
 public:
  Spot(int row, int col, std::size_t cells) : row_(row), col_(col), cells_(cells), last_(cells) {}
  void blank(Kit& kit) const { printAt(kit, row_, col_, std::string(last_, ' ')); }
  void write(Kit& kit, const std::string& text) {
    printAt(kit, row_, col_, text);
    last_ = std::max(cells_, text.size());
  }

 private:
  int row_, col_;
  std::size_t cells_;  // the field's own width
  std::size_t last_;   // cells written last time, at least the field's width
};

// The values the table screen rewrites: cadence, sprocket tooth counts,
// development and speed.
class TableSpots {
 public:
  explicit TableSpots(bool fold) {
    for (int j = 1; j <= maxSprockets; ++j) {
      const auto at = gearlayout::place(fold, j, gearlayout::sprocketTeethCol - 1);
      teeth_.emplace_back(at.row, at.col, 3);
    }
  }
  void showCadence(Kit& kit, int16_t value) {
    color(kit, 7, 1);
    cadence_.blank(kit);
    cadence_.write(kit, plain(value));
  }
  void showTeeth(Kit& kit, int j, int16_t value) {
    Spot& spot = teeth_[static_cast<std::size_t>(j - 1)];
    spot.blank(kit);
    spot.write(kit, plain(value));
  }
  void showValues(Kit& kit, float d, float v) {
    development_.blank(kit);
    speed_.blank(kit);
    color(kit, 1, 7);
    development_.write(kit, picture(d, "##.##"));
    speed_.write(kit, picture(v, "###.#"));
    color(kit, 7, 1);
  }

 private:
  Spot cadence_{6, 65, 3};
  std::vector<Spot> teeth_;
  Spot development_{20, 30, 5};
  Spot speed_{22, 45, 5};
};

// Sprocket j stepped by F3/F4: the first has at least 9 teeth, a later one
// never as many as the one before.
void stepTeeth(GearSet& set, std::size_t j, int step) {
  auto& teeth = set.sprocketteeth;
  teeth[j] = add16(teeth[j], step);
  if (j == 1) {
    if (teeth[1] < 9) teeth[1] = 9;
  } else if (teeth[j] == teeth[j - 1]) {
    teeth[j] = add16(teeth[j - 1], 1);
  }
}

// Where the marker may go: the arguments of geartable.
struct Bounds {
  int lowrow, hicol, locol, rowstep, colstep;
};

// One run of the table screen. The marker row and column are the list
// positions of the classic screen (row 13 is entry 1, column 20 the
// chainrings, 50 the sprockets); the layout says where they stand.
class TableScreen {
 public:
  TableScreen(Kit& kit, GearSet& set, int& row, int& col, Bounds b)
      : kit_(kit),
        set_(set),
        row_(row),
        col_(col),
        b_(b),
        ringRow_(row),
        sprocketRow_(row),
        fold_(gearlayout::folded(set)),
        spots_(fold_) {}

  void pass();
  bool done() const { return done_; }
  TableOutcome outcome() const { return {overview_, compared_}; }

 private:
  void showMarker(std::string_view text);
  void handle(int key);
  void moveRow(int delta);
  void moveCol(int delta);
  void follow();
  void remember();
  int remembered() const;
  int entry() const { return row_ - b_.lowrow + 1; }

  Kit& kit_;
  GearSet& set_;
  int& row_;
  int& col_;
  Bounds b_;
  int ringRow_, sprocketRow_;    // the marker row last used in each list
  int ring_ = 1, sprocket_ = 1;  // the selected pair
  int hirow_ = 0;
  int step_ = 0;  // tooth step of this pass (F3/F4)
  bool done_ = false, overview_ = false;
  std::optional<GearSet> compared_;  // the saved bike the overview compares with
  bool fold_;
  TableSpots spots_;
};

int TableScreen::remembered() const {
  if (col_ < 30) return ringRow_;
  if (col_ > 30) return sprocketRow_;
  return row_;
}

void TableScreen::remember() {
  if (col_ < 30)
    ringRow_ = row_;
  else if (col_ > 30)
    sprocketRow_ = row_;
}

void TableScreen::showMarker(std::string_view text) {
  const auto at = gearlayout::place(fold_, entry(), col_);
  color(kit_, 7, 1);
  printAt(kit_, at.row, at.col, text);
}

// Up (delta < 0) stops at the first entry, Down at the last; the marker is
// erased where it stood.
void TableScreen::moveRow(int delta) {
  showMarker("  ");
  row_ += delta;
  if (delta < 0 && row_ < b_.lowrow) row_ = b_.lowrow;
  if (delta > 0 && row_ > hirow_) row_ = hirow_;
  remember();
}

// The old marker stays on the screen; the selection below follows the row
// the marker takes in the new column, not the one it had in the old.
void TableScreen::moveCol(int delta) {
  col_ = std::max(std::min(col_ + delta, b_.hicol), b_.locol);
  row_ = remembered();
}

void TableScreen::handle(int key) {
  switch (key) {
    case scan::f1: showStatus(kit_, texts::gearstatus); break;
    case scan::f3: step_ = 1; break;
    case scan::f4: step_ = -1; break;
    case scan::f5:
    case scan::f6:
      set_.cadence = key == scan::f5 ? add16(set_.cadence, 1) : sub16(set_.cadence, 1);
      spots_.showCadence(kit_, set_.cadence);
      break;
    case scan::f7:
      gearOverview(kit_, set_, compared_);
      overview_ = true;
      break;
    case scan::f9: saveBikeDialog(kit_, set_); break;
    case chr::esc: done_ = true; break;
    case scan::up: moveRow(-b_.rowstep); break;
    case scan::down: moveRow(b_.rowstep); break;
    case scan::right: moveCol(b_.colstep); break;
    case scan::left: moveCol(-b_.colstep); break;
    default: break;
  }
}

// The selection follows the marker; on every pass in the sprocket list the
// marked sprocket takes the tooth step and its corrections.
void TableScreen::follow() {
  color(kit_, 7, 1);
  const int k = entry();
  if (col_ < 30) {
    if (k >= 1 && k <= std::min<int>(set_.ringcount, maxRings)) ring_ = k;
  } else if (col_ > 30 && k >= 1 && k <= std::min<int>(set_.sprocketcount, maxSprockets)) {
    sprocket_ = k;
    stepTeeth(set_, static_cast<std::size_t>(k), step_);
    spots_.showTeeth(kit_, k, set_.sprocketteeth[static_cast<std::size_t>(k)]);
  }
}

void TableScreen::pass() {
  step_ = 0;
  std::string_view marker = "<=";
  if (col_ < 30) {
    hirow_ = set_.ringcount + b_.lowrow - 1;
  } else if (col_ > 30) {
    marker = "=>";
    hirow_ = set_.sprocketcount + b_.lowrow - 1;
  }
  row_ = remembered();
  showMarker(marker);

  getkey(kit_);
  handle(helpOrAbort(kit_, topics::shifting));
  follow();

  const float d = development(set_, set_.ringteeth[static_cast<std::size_t>(ring_)],
                              set_.sprocketteeth[static_cast<std::size_t>(sprocket_)]);
  if (set_.cadence == 0) set_.cadence = 80;
  spots_.showValues(kit_, d, speed(d, set_.cadence));
}

}  // namespace

TableOutcome geartable(Kit& kit, int& row, int& col, int lowrow, int hicol, int locol, int rowstep, int colstep,
                       GearSet& set) {
  TableScreen screen(kit, set, row, col, {lowrow, hicol, locol, rowstep, colstep});
  while (!screen.done()) screen.pass();
  return screen.outcome();
}

}  // namespace zk
