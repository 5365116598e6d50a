// The printed gear tables: development and speed for every chainring and
// sprocket, one row per sprocket, one column per chainring; and the overview
// of all gears as a report of its own.
#include <algorithm>
#include <cmath>
#include <string>

#include "forms/printing.h"
#include "gear/gear.h"
#include "gear/overview.h"
#include "gear/tyres.h"
#include "platform/cp437.h"
#include "platform/errors.h"
#include "platform/numbers.h"
#include "platform/printer.h"

namespace zk {

namespace {

int16_t ringAt(const GearSet& set, int i) { return set.ringteeth[static_cast<std::size_t>(i)]; }
int16_t sprocketAt(const GearSet& set, int j) { return set.sprocketteeth[static_cast<std::size_t>(j)]; }

// A bold heading with its rule and two empty lines: both start in printed
// column 19 (heading tab 20, since the "E" of ESC E takes a column) unless
// told otherwise.
void boldHeading(PrintStream& out, int textTab, const std::string& text, int ruleTab, int rule) {
  printTitle(out, textTab, text, ruleTab, rule);
  out.newline();
  out.newline();
}

// Wheel size (and a roll-out with its tyre) and the two counts under the
// first heading.
void printCounts(PrintStream& out, const GearSet& set) {
  out.tab(10);
  out.text("Radgröße in Zoll     : "_cp);
  out.text(plain(set.wheelsize));
  out.newline();
  if (rollsOut(set)) {
    out.tab(10);
    out.text("Abrollumfang in mm   : "_cp);
    out.text(plain(set.circumference));
    out.text(set.tyre.empty() ? std::string("gemessen") : tyreName(set));
    out.newline();
  }
  out.tab(10);
  out.text("Anzahl Kettenblätter :  "_cp);
  out.text(plain(set.ringcount));
  out.newline();
  out.tab(10);
  out.text("Anzahl der Ritzel    :  ");
  out.text(plain(set.sprocketcount));
  out.newline();
  out.lines(2);
}

// Chainrings side by side in one table: six keep every line inside 80
// columns. A bigger drivetrain gets a second band below the first, with a
// head of its own.
constexpr int ringsPerBand = 6;

// Chainrings first ... last of one band.
struct Band {
  int first, last;
};

int bandCount(const GearSet& set) { return std::max(1, (set.ringcount + ringsPerBand - 1) / ringsPerBand); }

Band band(const GearSet& set, int b) {
  const int first = 1 + b * ringsPerBand;
  return {first, std::min<int>(first + ringsPerBand - 1, set.ringcount)};
}

// Print column of chainring i in its band: 10 columns apart from 20 on.
int ringTab(const Band& band, int i) { return 10 + 10 * (i - band.first + 1); }

// "Ritzel / Kettenblätter", the rule under it, the chainring tooth counts.
void tableHead(PrintStream& out, const GearSet& set, const Band& band) {
  out.tab(10);
  out.text("Ritzel");
  out.tab(30);
  out.text("Kettenblätter"_cp);
  out.newline();
  out.tab(10);
  out.text(std::string(45, '-'));
  out.newline();
  for (int i = band.first; i <= band.last; ++i) {
    out.tab(ringTab(band, i));
    out.text(plain(ringAt(set, i)));
  }
  out.newline();
  out.newline();
}

// One row per sprocket: its tooth count, then cell(i, j) per chainring of
// the band, two columns left of the tooth count above it. The rows have no
// line end of their own; the next row starts with one.
template <typename Cell>
void tableRows(PrintStream& out, const GearSet& set, const Band& band, Cell cell) {
  for (int j = 1; j <= set.sprocketcount; ++j) {
    if (j > 1) out.newline();
    out.tab(10);
    out.text(plain(sprocketAt(set, j)));
    for (int i = band.first; i <= band.last; ++i) {
      out.tab(ringTab(band, i) - 2);
      out.text(cell(i, j));
    }
  }
}

// A table band by band, an empty line between the bands.
template <typename Cell>
void table(PrintStream& out, const GearSet& set, Cell cell) {
  for (int b = 0; b < bandCount(set); ++b) {
    if (b > 0) out.lines(2);
    tableHead(out, set, band(set, b));
    tableRows(out, set, band(set, b), cell);
  }
}

// Lines of a table from its bold heading (four lines) to its last row.
int tableLines(const GearSet& set) {
  const int bands = bandCount(set);
  return 4 + bands * (4 + std::max<int>(set.sprocketcount, 0)) + bands - 1;
}

// Overview lines stand from print column 3.
void overviewLine(PrintStream& out, const std::string& line) {
  if (!line.empty()) out.tab(3);
  out.text(line);
  out.newline();
}

const OverviewTable* tableAt(const OverviewPage& page, std::size_t k) {
  for (const auto& t : page.tables) {
    if (k >= t.first && k < t.end) return &t;
  }
  return nullptr;
}

// One page of the overview on sheets: its bold heading stays with the first
// table's head and first row; a head is never the last thing on a sheet,
// and rows that go on on the next sheet get their head again there. The
// last line of a sheet is left free, so a report that started a line higher
// than counted still breaks before the paper runs over.
void printPage(PrintStream& out, const OverviewPage& page) {
  const std::size_t lead = page.tables.empty() ? 1 : page.tables[0].first + page.tables[0].headLines + 1;
  if (!out.fits(2 + static_cast<int>(lead) + 1)) out.newSheet();
  out.tab(3);
  out.boldOn();
  out.text(page.heading);
  out.boldOff();
  out.newline();
  out.newline();
  for (std::size_t k = 0; k < page.lines.size(); ++k) {
    const OverviewTable* t = tableAt(page, k);
    const std::size_t rows = t ? t->first + t->headLines : 0;
    if (t && k == t->first && !out.fits(static_cast<int>(t->headLines) + 2)) out.newSheet();
    if (!out.fits(2)) {
      out.newSheet();
      if (t && k >= rows) {
        for (std::size_t h = t->first; h < rows; ++h) overviewLine(out, page.lines[h]);
      }
    }
    overviewLine(out, page.lines[k]);
  }
  out.lines(2);
}

}  // namespace

void gearprint(Kit& kit, const GearSet& set) {
  PrintStream out(kit.host.printer());
  // More than the tooth arrays hold is an index error, not a read past them.
  if (set.ringcount > maxRings || set.sprocketcount > maxSprockets) raiseError(err::subscript);

  out.lines(2);
  boldHeading(out, 20, "Entfaltung in m bei einer Kurbelumdrehung", 19, 41);
  printCounts(out, set);
  table(out, set, [&](int i, int j) {
    const float d = development(set, ringAt(set, i), sprocketAt(set, j));
    return plain(static_cast<float>(std::floor(100.0L * d + 0.5L) / 100));
  });
  // The speed table goes on a sheet of its own when the rest of this one
  // cannot hold it whole.
  out.newline();
  if (out.fits(3 + tableLines(set))) {
    out.lines(3);
  } else {
    out.newSheet();
    out.lines(2);
  }
  boldHeading(out, 10, "Geschwindigkeit bei " + plainText(set.cadence) + " Umdrehungen/Minute", 9, 47);
  table(out, set, [&](int i, int j) {
    return picture(speed(development(set, ringAt(set, i), sprocketAt(set, j)), set.cadence), "###.#");
  });
  out.lines(2);
  out.finish();
}

void printOverview(Kit& kit, const GearSet& set, const GearSet* compared) {
  const auto pages = overviewPages(set, compared);
  PrintStream out(kit.host.printer());
  out.lines(2);
  boldHeading(out, 20, std::string("Übersicht aller Gänge"_cp), 19, 21);
  for (const auto& page : pages) printPage(out, page);
  out.finish();
}

}  // namespace zk
