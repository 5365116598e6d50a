// The printed gear tables: development and speed for every chainring and
// sprocket, one row per sprocket, one column per chainring; and the overview
// of all gears as a report of its own.
#include <cmath>
#include <string>

#include "forms/printing.h"
#include "gear/gear.h"
#include "gear/overview.h"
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

// Wheel size and the two counts under the first heading.
void printCounts(PrintStream& out, const GearSet& set) {
  out.tab(10);
  out.text("Radgröße in Zoll     : "_cp);
  out.text(plain(set.wheelsize));
  out.newline();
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

// "Ritzel / Kettenblätter", the rule under it, the chainring tooth counts.
void tableHead(PrintStream& out, const GearSet& set) {
  out.tab(10);
  out.text("Ritzel");
  out.tab(30);
  out.text("Kettenblätter"_cp);
  out.newline();
  out.tab(10);
  out.text(std::string(45, '-'));
  out.newline();
  for (int i = 1; i <= set.ringcount; ++i) {
    out.tab(10 + 10 * i);
    out.text(plain(ringAt(set, i)));
  }
  out.newline();
  out.newline();
}

// One row per sprocket: its tooth count, then cell(i, j) per chainring. The
// rows have no line end of their own; the next row's tab starts its line.
template <typename Cell>
void tableRows(PrintStream& out, const GearSet& set, Cell cell) {
  for (int j = 1; j <= set.sprocketcount; ++j) {
    out.tab(10);
    out.text(plain(sprocketAt(set, j)));
    for (int i = 1; i <= set.ringcount; ++i) {
      out.tab(8 + 10 * i);
      out.text(cell(i, j));
    }
  }
}

}  // namespace

void gearprint(Kit& kit, const GearSet& set) {
  PrintStream out(kit.host.printer());
  // More than the tooth arrays hold is an index error, not a read past them.
  if (set.ringcount > maxRings || set.sprocketcount > maxSprockets) raise(err::subscript);

  out.lines(2);
  boldHeading(out, 20, "Entfaltung in m bei einer Kurbelumdrehung", 19, 41);
  printCounts(out, set);
  tableHead(out, set);
  tableRows(out, set, [&](int i, int j) {
    const float d = development(set.wheelsize, ringAt(set, i), sprocketAt(set, j));
    return plain(static_cast<float>(std::floor(100.0L * d + 0.5L) / 100));
  });
  out.lines(4);

  boldHeading(out, 10, "Geschwindigkeit bei " + plainText(set.cadence) + " Umdrehungen/Minute", 9, 47);
  tableHead(out, set);
  tableRows(out, set, [&](int i, int j) {
    return picture(speed(development(set.wheelsize, ringAt(set, i), sprocketAt(set, j)), set.cadence), "###.#");
  });
  out.lines(2);
  out.finish();
}

void printOverview(Kit& kit, const GearSet& set) {
  const auto pages = overviewPages(set);
  PrintStream out(kit.host.printer());
  out.lines(2);
  boldHeading(out, 20, std::string("Übersicht aller Gänge"_cp), 19, 21);
  for (const auto& page : pages) {
    out.tab(3);
    out.boldOn();
    out.text(page.heading);
    out.boldOff();
    out.newline();
    out.newline();
    for (const auto& line : page.lines) {
      if (!line.empty()) out.tab(3);
      out.text(line);
      out.newline();
    }
    out.lines(2);
  }
  out.finish();
}

}  // namespace zk
