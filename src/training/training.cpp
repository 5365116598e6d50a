#include "training/training.h"

#include <array>
#include <functional>
#include <span>
#include <string_view>
#include <vector>

#include "datafile/datafile.h"
#include "forms/dataform.h"
#include "forms/help.h"
#include "forms/keylists.h"
#include "forms/printing.h"
#include "forms/prompts.h"
#include "forms/textbox.h"
#include "forms/texts.h"
#include "platform/cp437.h"
#include "platform/files.h"
#include "platform/keys.h"
#include "platform/numbers.h"
#include "platform/printer.h"
#include "platform/text.h"
#include "screenkit/editor.h"
#include "screenkit/windows.h"
#include "training/common.h"
#include "training/trainform.h"

namespace zk {

namespace {

constexpr int fieldCount = trainform::fieldCount;

std::string withoutBlanks(std::string_view s) {
  std::string out;
  for (char c : s) {
    if (c != ' ') out += c;
  }
  return out;
}

using Record = std::span<const std::string_view>;

// The running average of one field over the records that have a value in
// it: a field of blanks (a ride without a cadence sensor) has none, and
// counting it as 0 would pull the average down.
struct Average {
  int16_t values = 0;
  float sum = 0, avg = 0;

  void add(std::string_view field) {
    if (trimBlanks(field).empty()) return;
    values = add16(values, 1);
    sum = sum + fieldvalue(field);
    avg = sum / static_cast<float>(values);
  }
  // The average in its picture; blanks of the picture's width without values.
  std::string shown(std::string_view pic) const {
    return values == 0 ? std::string(pic.size(), ' ') : picture(avg, pic);
  }
};

// The running figures of one evaluation, in single precision.
struct Tally {
  int16_t count = 0;
  float sumdistance = 0;
  Average speed, cadence;

  void add(Record rec) {
    count = add16(count, 1);
    sumdistance = sumdistance + fieldvalue(rec[2]);
    speed.add(rec[3]);
    cadence.add(rec[4]);
  }
};

using RecordLine = std::function<void(Record rec, const Tally& t, bool last)>;
using Totals = std::function<void(const Tally& t)>;

// The pass over the file that the screen and the printout share: each record
// of the rider goes into the tally and then to line, told whether the file
// ends after it; when the file ends after a record of another rider, totals
// follows, provided the rider had records at all.
Tally tallyRider(Kit& kit, std::string_view file, std::string_view rider, const RecordLine& line,
                 const Totals& totals) {
  Tally t;
  InFile f(kit.host.disk(), file);
  RecordReader in(f);
  bool lastWasRider = false;
  while (!in.atEnd()) {
    const Record rec = in.read(fieldCount);
    lastWasRider = namematch(rider, rec[0]);
    if (!lastWasRider) continue;
    t.add(rec);
    line(rec, t, in.atEnd());
  }
  if (!lastWasRider && t.count > 0) totals(t);
  return t;
}

// A text cut to the columns a page change blanks, so that an overlong field
// from a foreign file neither runs over the frame nor stays on the next page.
std::string_view fit(std::string_view s, int col, int lastcol) {
  auto room = static_cast<std::size_t>(lastcol - col + 1);
  return s.size() > room ? s.substr(0, room) : s;
}

void keyBox(Kit& kit) {
  openwindow(kit, 21, 20, 3, 40, 32, 4, 0);
  wcenter(kit, 1, "Bitte eine Taste für weiter ..."_cp);
  waitkey(kit);
  helpOrAbort(kit, topics::running);
  closewindow(kit);
}

void blankPage(Kit& kit) {
  for (int r = 9; r <= 23; ++r) printAt(kit, r, 3, std::string(75, ' '));
}

void showHeading(Kit& kit, std::string_view ridername) {
  clearwork(kit);
  drawframe(kit, trainFrameTitle);
  printAt(kit, 5, 20, "Auswertung der Werte für "_cp);
  color(kit, 1, 7);
  print(kit, withoutBlanks(ridername));
  color(kit, 7, 1);
  printAt(kit, 7, 6, "Datum");
  printAt(kit, 7, 17, "Tages-km");
  printAt(kit, 7, 32, " km/h");
  printAt(kit, 7, 43, " TF");
  printAt(kit, 7, 55, "Bemerkung");
  printAt(kit, 8, 5, std::string(70, '-'));
}

void showLine(Kit& kit, int row, Record rec) {
  printAt(kit, row, 5, fit(rec[1], 5, 77));
  printAt(kit, row, 17, fit(picture(fieldvalue(rec[2]), "####.#"), 17, 77));
  printAt(kit, row, 31, fit(picture(fieldvalue(rec[3]), "####.#"), 31, 77));
  printAt(kit, row, 42, fit(picture(fieldvalue(rec[4]), "#####"), 42, 77));
  printAt(kit, row, 50, fit(rec[5], 50, 77));
}

// The rule and the totals under the last record line, then the key box. When
// they would reach row 21, where the key box stands, the page is shown and
// blanked first and they open the next page.
void screenTotals(Kit& kit, int& row, const Tally& t) {
  if (row + 2 > 20) {
    keyBox(kit);
    blankPage(kit);
    row = 8;
  }
  printAt(kit, row + 1, 5, std::string(70, '-'));
  printAt(kit, row + 2, 17, fit(picture(t.sumdistance, "####.#"), 17, 77));
  printAt(kit, row + 2, 31, fit(t.speed.shown("####.#"), 31, 77));
  printAt(kit, row + 2, 43, fit(t.cadence.shown("####"), 43, 77));
  keyBox(kit);
}

void printLine(PrintStream& ps, Record rec) {
  ps.tab(10);
  ps.text(rec[1]);
  ps.tab(25);
  ps.text(picture(fieldvalue(rec[2]), "####.#"));
  ps.tab(33);
  ps.text(picture(fieldvalue(rec[3]), "####.#"));
  ps.tab(42);
  ps.text(picture(fieldvalue(rec[4]), "#####"));
  ps.tab(50);
  ps.text(rec[5]);
  ps.newline();
}

void printTotals(PrintStream& ps, const Tally& t) {
  ps.tab(5);
  ps.text(std::string(70, '-'));
  ps.newline();
  ps.tab(25);
  ps.text(picture(t.sumdistance, "####.#"));
  ps.tab(33);
  ps.text(t.speed.shown("####.#"));
  ps.tab(43);
  ps.text(t.cadence.shown("####"));
  ps.newline();
}

// A full page: form feed, a fresh sheet asked for, and the column header.
void newPage(Kit& kit, PrintStream& ps) {
  ps.text("\f");
  ps.newline();
  ps.text("\r");
  ps.newline();
  msgbox(kit, Notice::insertPaper);
  trainhead(kit);
}

}  // namespace

void noRiderRecords(Kit& kit) {
  textBoxKey(kit,
             {.window = {8, 20, 8, 40, 32, 4, 0},
              .title = "A C H T U N G",
              .titleColour = 31,
              .lines = {{2, "Kein entsprechender Daten-"},
                        {3, "satz für den eingebenen "_cp},
                        {4, "Namen vorhanden !"},
                        {5, "Bitte Namen neu eingeben !"}},
              .footer = "Taste für weiter"_cp},
             topics::running);
}

void traininput(Kit& kit, int16_t& savenamed, std::string& savefile) {
  showStatus(kit, texts::editstatus);
  for (;;) {
    int field = 1;
    std::array<std::string, fieldCount> fields{};
    bool finished = false;
    trainform::draw(kit, trainform::inputHeading);
    while (!finished) {
      finished = formPass(kit, field, trainform::fields, fields) == chr::esc;
      const auto save = [&] {
        saverecord(kit.host.disk(), savefile, std::vector<std::string>(fields.begin(), fields.end()));
      };
      // A file that stayed busy leaves the record in the form.
      if (!offerToSave(kit, finished, savenamed, savefile, ".tra", save)) finished = false;
    }
    if (askendinput(kit) == 1) break;
  }
  showStatus(kit, texts::mainstatus);
}

void traineval(Kit& kit, const std::string& ridername, const std::string& loadedfile, int16_t printeron) {
  showHeading(kit, ridername);
  if (loadedfile.empty() || loadedfile[0] == ' ') {
    msgbox(kit, Notice::noFile);
    clearwork(kit);
    return;
  }
  int row = 8;
  const Tally t = tallyRider(
      kit, loadedfile, ridername,
      [&](Record rec, const Tally& sum, bool last) {
        showLine(kit, ++row, rec);
        if (last) {
          screenTotals(kit, row, sum);
        } else if (row == 20) {
          keyBox(kit);
          blankPage(kit);
          row = 8;
        }
      },
      [&](const Tally& sum) { screenTotals(kit, row, sum); });
  if (t.count == 0) noRiderRecords(kit);
  if (printeron != 0) printOnEnter(kit, [&] { trainprint(kit, ridername, loadedfile); });
  clearwork(kit);
}

void trainprint(Kit& kit, const std::string& ridername, const std::string& loadedfile) {
  PrintStream ps(kit.host.printer());
  ps.lines(2);
  printTitle(ps, 10, std::string("Auswertung der Trainingsergebnisse für "_cp) + withoutBlanks(ridername), 8, 58);
  ps.newline();
  trainhead(kit);

  int pageLines = 0;
  tallyRider(
      kit, loadedfile, ridername,
      [&](Record rec, const Tally& sum, bool last) {
        ++pageLines;
        printLine(ps, rec);
        if (last) printTotals(ps, sum);
        if (pageLines == 40 && !last) {
          newPage(kit, ps);
          pageLines = 0;
        }
      },
      [&](const Tally& sum) { printTotals(ps, sum); });
  ps.finish();
}

void trainhead(Kit& kit) {
  PrintStream ps(kit.host.printer());
  ps.tab(12);
  ps.text("Datum");
  ps.tab(25);
  ps.text("Tages-km");
  ps.tab(36);
  ps.text("km/h");
  ps.tab(45);
  ps.text("TF");
  ps.tab(50);
  ps.text("Bemerkung");
  ps.newline();
  ps.tab(5);
  ps.text(std::string(70, '-'));
  ps.newline();
}

}  // namespace zk
