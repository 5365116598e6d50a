// The training statistics on the screen: the period box, then the table of
// the periods with their bars, scrolled with the cursor keys.
#include <algorithm>
#include <span>
#include <string>
#include <vector>

#include "forms/help.h"
#include "forms/prompts.h"
#include "forms/texts.h"
#include "platform/cp437.h"
#include "platform/keys.h"
#include "screenkit/editor.h"
#include "screenkit/windows.h"
#include "training/common.h"
#include "training/stats_table.h"
#include "training/training.h"

namespace zk {

namespace {

// The table from column 3 to 78; up to 12 rows from row 9, the rule and the
// totals under the last row shown, the rows shown on row 23.
constexpr int textCol = 3, textWidth = 76, firstRow = 9, pageRows = 12, infoRow = 23;
constexpr int barWidth = textWidth - statscols::figures - 1;

std::string fitted(std::string text) {
  text.resize(textWidth, ' ');
  return text;
}

class StatsScreen {
 public:
  StatsScreen(Kit& kit, const TrainingStats& stats) : kit_(kit), rows_(stats.rows()), total_(stats.total()) {}
  void draw();
  // False when the statistics end (ESC).
  bool handle(int key);

 private:
  int count() const { return static_cast<int>(rows_.size()); }
  int shown() const { return std::min(count(), pageRows); }
  int lastTop() const { return std::max(0, count() - pageRows); }

  Kit& kit_;
  std::vector<StatsRow> rows_;
  PeriodSums total_;
  int top_ = 0;
};

// The bars of the rows shown are scaled to the largest of them.
void StatsScreen::draw() {
  const auto page =
      std::span<const StatsRow>(rows_).subspan(static_cast<std::size_t>(top_), static_cast<std::size_t>(shown()));
  const double largest = largestKm(page);
  int row = firstRow;
  for (const auto& r : page) printAt(kit_, row++, textCol, fitted(statsLine(r, largest, barWidth)));
  printAt(kit_, row++, textCol, std::string(textWidth, '-'));
  printAt(kit_, row++, textCol, fitted(statsFigures(totalLabel, total_)));
  std::string info;
  if (count() > pageRows) {
    info =
        "Zeilen " + std::to_string(top_ + 1) + "-" + std::to_string(top_ + shown()) + " von " + std::to_string(count());
  }
  printAt(kit_, infoRow, textCol, fitted(info));
}

bool StatsScreen::handle(int key) {
  switch (key) {
    case scan::f1: showStatus(kit_, texts::statsStatus); break;
    case chr::esc: return false;
    case scan::up: top_ = std::max(0, top_ - 1); break;
    case scan::down: top_ = std::min(lastTop(), top_ + 1); break;
    case scan::pgup: top_ = std::max(0, top_ - pageRows); break;
    case scan::pgdn: top_ = std::min(lastTop(), top_ + pageRows); break;
    case scan::home: top_ = 0; break;
    case scan::end: top_ = lastTop(); break;
    default: break;
  }
  return true;
}

void showHeading(Kit& kit, std::string_view ridername, const StatsRange& range) {
  clearwork(kit);
  drawframe(kit, trainFrameTitle);
  printAt(kit, 5, textCol, "Trainingsstatistik für "_cp);
  color(kit, 1, 7);
  print(kit, riderHeading(ridername));
  color(kit, 7, 1);
  printAt(kit, 6, textCol, "Zeitraum: " + rangeText(range));
  printAt(kit, 7, textCol, statsHead());
  printAt(kit, 8, textCol, std::string(textWidth, '-'));
}

TrainingStats statsOfFile(Kit& kit, std::string_view file, std::string_view rider, const StatsRange& range) {
  InFile f(kit.host.disk(), file);
  // No key is waited for while the file is read: a request to end the
  // program is looked for between the records.
  return readStats(f, rider, range, [&] { kit.host.checkQuit(); });
}

}  // namespace

bool askStatsPeriod(Kit& kit, std::string& period) {
  std::string text(statsbox::proposal);
  text.resize(statsbox::width, ' ');
  for (;;) {
    inputbox(kit, 13, 38, statsbox::title, text);
    if (lastkey(kit) == chr::esc) return false;
    if (readRange(text)) break;
    notice(kit, "Zeitraum ungültig, zum Beispiel:"_cp, "01.01.2026-31.12.2026 W", "(W Wochen, M Monate, J Jahre)");
  }
  period = text;
  return true;
}

void trainstats(Kit& kit, std::string& ridername, std::string& loadedfile, std::string& statsperiod,
                int16_t& printeron) {
  const StatsRange range = readRange(statsperiod).value_or(StatsRange{});
  showHeading(kit, ridername, range);
  if (loadedfile.empty() || loadedfile[0] == ' ') {
    msgbox(kit, Notice::noFile);
    clearwork(kit);
    return;
  }
  const TrainingStats stats = statsOfFile(kit, loadedfile, ridername, range);
  if (stats.riderRecords() == 0) {
    noRiderRecords(kit);
  } else if (stats.total().rides == 0) {
    notice(kit, "Im gewählten Zeitraum"_cp, "keine Fahrt vorhanden !");
  } else {
    StatsScreen screen(kit, stats);
    showStatus(kit, texts::statsStatus);
    do {
      screen.draw();
      getkey(kit);
    } while (screen.handle(helpOrAbort(kit, topics::statistics)));
    showStatus(kit, texts::mainstatus);
    if (printeron != 0) printOnEnter(kit, [&] { statsprint(kit, stats, ridername); });
  }
  clearwork(kit);
}

}  // namespace zk
