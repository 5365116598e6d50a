// The training statistics on paper: the table of the screen with wider
// bars, each sheet's bars scaled to its own largest period, the column head
// again at the top of every further sheet.
#include <algorithm>
#include <span>
#include <string>
#include <vector>

#include "forms/printing.h"
#include "platform/cp437.h"
#include "platform/printer.h"
#include "training/stats_table.h"
#include "training/training.h"

namespace zk {

namespace {

constexpr int width = sheetColumns;
constexpr int barWidth(bool climbing) { return width - statscols::figuresWidth(climbing) - 1; }
// The column head and its rule.
constexpr int headLines = 2;

// A row cut at the edge of the paper: only figures no ride has (from a file
// written by other means) reach it.
void printRow(PrintStream& ps, const std::string& text) {
  printLine(ps, {{1, std::string_view(text).substr(0, static_cast<std::size_t>(width))}});
}

void printHead(PrintStream& ps, bool climbing) {
  printLine(ps, {{1, statsHead(climbing)}});
  printRule(ps, 1, width);
}

// The rows that fit on the rest of this sheet under a column head, the last
// line of the sheet left free (a report that started a line higher than
// counted still breaks before the paper runs over).
std::size_t rowsOnSheet(const PrintStream& ps) {
  return static_cast<std::size_t>(std::max(0, sheetLines - ps.sheetLine() - headLines - 1));
}

void printRows(PrintStream& ps, std::span<const StatsRow> rows, bool climbing) {
  while (!rows.empty()) {
    const std::size_t n = std::min(rows.size(), rowsOnSheet(ps));
    if (n == 0) {
      ps.newSheet();
      continue;
    }
    const auto sheet = rows.first(n);
    const double largest = largestKm(sheet);
    printHead(ps, climbing);
    for (const auto& r : sheet) printRow(ps, statsLine(r, largest, barWidth(climbing), climbing));
    rows = rows.subspan(n);
    if (!rows.empty()) ps.newSheet();
  }
}

}  // namespace

void statsprint(Kit& kit, const TrainingStats& stats, std::string_view ridername) {
  PrintStream ps(kit.host.printer());
  ps.lines(2);
  const std::string title = std::string("Trainingsstatistik für "_cp) + riderHeading(ridername);
  printTitle(ps, 10, title, 8, static_cast<int>(title.size()) + 4);
  ps.newline();
  printLine(ps, {{10, "Zeitraum: " + rangeText(stats.range())}});
  ps.newline();
  const std::vector<StatsRow> rows = stats.rows();
  printRows(ps, rows, stats.climbing());
  // The totals stay with the last rows; on a sheet of their own they get the
  // column head again.
  if (!ps.fits(2 + 1)) {
    ps.newSheet();
    printHead(ps, stats.climbing());
  }
  printRule(ps, 1, width);
  printRow(ps, statsFigures(totalLabel, stats.total(), stats.climbing()));
  ps.finish();
}

}  // namespace zk
