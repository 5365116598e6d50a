#include "training/training.h"

#include <array>
#include <string_view>
#include <vector>

#include "datafile/datafile.h"
#include "forms/help.h"
#include "forms/keylists.h"
#include "forms/prompts.h"
#include "forms/texts.h"
#include "platform/cp437.h"
#include "platform/files.h"
#include "platform/numbers.h"
#include "platform/printer.h"
#include "screenkit/editor.h"
#include "screenkit/windows.h"

namespace zk {

namespace {

constexpr std::string_view frametitle = " D A T E I  -  T R A I N I N G E R G E B N I S S E ";
constexpr int fieldcount = 6;
constexpr int keyF1 = 59, keyF10 = 68, keyEsc = 27, keyEnter = 13;

struct FormLine {
  std::string_view label;
  int labelrow, labelcol;
  FieldPos field;
};

const std::array<FormLine, fieldcount> form = {{
    {"Name  :", 8, 20, {8, 28, "lllllllllllllllllllllllll"}},
    {"Datum [tt.mm.jjjj] :", 10, 20, {10, 40, "rrrrrrrrrr"}},
    {"gefahrene Tagesstrecke         [km] :", 12, 20, {12, 58, "rrrrr"}},
    {"Durchschnittsgeschwindigkeit [km/h] :", 14, 20, {14, 59, "rrrr"}},
    {"Trittfrequenz [Kurbelumdrehung/min] :", 16, 20, {16, 61, "rr"}},
    {"Bemerkung :", 18, 20, {18, 31, "llllllllllllllllllllllllll"}},
}};

// F1, F10 and ESC end the form besides its own keys.

void drawform(Kit& kit) {
  clearwork(kit);
  drawframe(kit, frametitle);
  printat(kit, 5, 20, "Eingabe der Werte für die Datei - Training:"_cp);
  printat(kit, 6, 20, std::string(43, '-'));
  for (const auto& line : form) printat(kit, line.labelrow, line.labelcol, line.label);
}

std::string withoutblanks(std::string_view s) {
  std::string out;
  for (char c : s) {
    if (c != ' ') out += c;
  }
  return out;
}

// The running figures of one evaluation, in single precision.
struct Tally {
  int16_t count = 0;
  float sumdistance = 0, sumspeed = 0, sumcadence = 0;
  float avgspeed = 0, avgcadence = 0;

  void add(const std::vector<std::string>& rec) {
    count = add16(count, 1);
    sumdistance = sumdistance + fieldvalue(rec[2]);
    sumspeed = sumspeed + fieldvalue(rec[3]);
    sumcadence = sumcadence + fieldvalue(rec[4]);
    avgspeed = sumspeed / static_cast<float>(count);
    avgcadence = sumcadence / static_cast<float>(count);
  }
};

// A text cut to the columns a page change blanks, so that an overlong field
// from a foreign file neither runs over the frame nor stays on the next page.
std::string_view fit(std::string_view s, int col, int lastcol) {
  auto room = static_cast<std::size_t>(lastcol - col + 1);
  return s.size() > room ? s.substr(0, room) : s;
}

void keybox(Kit& kit) {
  openwindow(kit, 21, 20, 3, 40, 32, 4, 0);
  wcenter(kit, 1, "Bitte eine Taste für weiter ..."_cp);
  waitkey(kit);
  int k = commandkey(kit);
  if (k == keyF1) helptopic(kit, 0);
  if (k == keyF10) onabort();
  closewindow(kit);
}

void blankpage(Kit& kit) {
  for (int r = 9; r <= 23; ++r) printat(kit, r, 3, std::string(75, ' '));
}

// The rule and the totals under the last record line, then the key box. When
// they would reach row 21, where the key box stands, the page is shown and
// blanked first and they open the next page.
void screentotals(Kit& kit, int& row, const Tally& t) {
  if (row + 2 > 20) {
    keybox(kit);
    blankpage(kit);
    row = 8;
  }
  printat(kit, row + 1, 5, std::string(70, '-'));
  printat(kit, row + 2, 17, fit(picture(t.sumdistance, "####.#"), 17, 77));
  printat(kit, row + 2, 31, fit(picture(t.avgspeed, "####.#"), 31, 77));
  printat(kit, row + 2, 43, fit(picture(t.avgcadence, "####"), 43, 77));
  keybox(kit);
}

void printtotals(PrintStream& ps, const Tally& t) {
  ps.tab(5);
  ps.text(std::string(70, '-'));
  ps.newline();
  ps.tab(25);
  ps.text(picture(t.sumdistance, "####.#"));
  ps.tab(33);
  ps.text(picture(t.avgspeed, "####.#"));
  ps.tab(43);
  ps.text(picture(t.avgcadence, "####"));
  ps.newline();
}

void norecords(Kit& kit) {
  openwindow(kit, 8, 20, 8, 40, 32, 4, 0);
  wtitle(kit, 2, "A C H T U N G", 31);
  wcenter(kit, 2, "Kein entsprechender Daten-");
  wcenter(kit, 3, "satz für den eingebenen "_cp);
  wcenter(kit, 4, "Namen vorhanden !");
  wcenter(kit, 5, "Bitte Namen neu eingeben !");
  wtitle(kit, 5, "Taste für weiter"_cp, 31);
  waitkey(kit);
  int k = commandkey(kit);
  if (k == keyF1) helptopic(kit, 0);
  if (k == keyF10) onabort();
  closewindow(kit);
}

}  // namespace

void traininput(Kit& kit, int16_t& savenamed, std::string& savefile) {
  showStatus(kit, texts::editstatus);
  for (;;) {
    int field = 1;
    std::array<std::string, fieldcount> fields{};
    bool finished = false;
    drawform(kit);

    std::array<FieldPos, fieldcount> positions{};
    for (int i = 0; i < fieldcount; ++i)
      positions[static_cast<std::size_t>(i)] = form[static_cast<std::size_t>(i)].field;

    while (!finished) {
      fieldkeys(kit, exits::helpAbortEsc);
      editfields(kit, field, positions, fields, 32);
      // A field the cursor never entered still holds its full width, so the
      // record on file looks the same whichever fields were visited.
      for (std::size_t i = 0; i < fields.size(); ++i) {
        if (fields[i].size() < form[i].field.mask.size()) fields[i].resize(form[i].field.mask.size(), ' ');
      }
      int k = commandkey(kit);
      if (k == keyF1) {
        helptopic(kit, 4);
        showStatus(kit, texts::editstatus);
      } else if (k == keyF10) {
        onabort();
      } else if (k == keyEsc) {
        finished = true;
      }
      if (savenamed == 1 && asksave(kit) == 1) {
        // A save name given in another section would mix kinds of records.
        if (fitSaveName(kit, savefile, ".tra")) {
          saverecord(kit.host.disk(), savefile, std::vector<std::string>(fields.begin(), fields.end()));
        }
      }
    }
    if (askendinput(kit) == 1) break;
  }
  showStatus(kit, texts::mainstatus);
}

void traineval(Kit& kit, std::string& ridername, int16_t& /*fileloaded*/, std::string& loadedfile, int16_t& printeron) {
  clearwork(kit);
  drawframe(kit, frametitle);
  printat(kit, 5, 20, "Auswertung der Werte für "_cp);
  color(kit, 1, 7);
  print(kit, withoutblanks(ridername));
  color(kit, 7, 1);
  printat(kit, 7, 6, "Datum");
  printat(kit, 7, 17, "Tages-km");
  printat(kit, 7, 32, " km/h");
  printat(kit, 7, 43, " TF");
  printat(kit, 7, 55, "Bemerkung");
  printat(kit, 8, 5, std::string(70, '-'));

  if (loadedfile.empty() || loadedfile[0] == ' ') {
    msgbox(kit, 3);
    clearwork(kit);
    return;
  }

  Tally t;
  int row = 8;
  {
    InFile f(kit.host.disk(), loadedfile);
    bool lastwasrider = false;
    while (!atend(f)) {
      auto rec = readrecord(f, fieldcount);
      lastwasrider = namematch(ridername, rec[0]);
      if (!lastwasrider) continue;
      t.add(rec);
      ++row;
      printat(kit, row, 5, fit(rec[1], 5, 77));
      printat(kit, row, 17, fit(picture(fieldvalue(rec[2]), "####.#"), 17, 77));
      printat(kit, row, 31, fit(picture(fieldvalue(rec[3]), "####.#"), 31, 77));
      printat(kit, row, 42, fit(picture(fieldvalue(rec[4]), "#####"), 42, 77));
      printat(kit, row, 50, fit(rec[5], 50, 77));
      if (atend(f)) {
        screentotals(kit, row, t);
      } else if (row == 20) {
        keybox(kit);
        blankpage(kit);
        row = 8;
      }
    }
    if (!lastwasrider && t.count > 0) screentotals(kit, row, t);
  }

  if (t.count == 0) norecords(kit);

  if (printeron != 0) {
    printerprompt(kit);
    int k = commandkey(kit);
    if (k == keyEnter) {
      trainprint(kit, ridername, loadedfile);
    } else if (k == keyF1) {
      helptopic(kit, 3);
    } else if (k == keyF10) {
      onabort();
    }
  }
  clearwork(kit);
}

void trainprint(Kit& kit, std::string& ridername, std::string& loadedfile) {
  PrintStream ps(kit.host.printer());
  ps.lines(2);
  ps.boldOn();
  ps.tab(10);
  ps.text("Auswertung der Trainingsergebnisse für "_cp);
  ps.text(withoutblanks(ridername));
  ps.newline();
  ps.tab(8);
  ps.text(std::string(58, '-'));
  ps.newline();
  ps.boldOff();
  ps.newline();
  trainhead(kit);

  int pagelines = 0;
  Tally t;
  {
    InFile f(kit.host.disk(), loadedfile);
    bool lastwasrider = false;
    while (!atend(f)) {
      auto rec = readrecord(f, fieldcount);
      lastwasrider = namematch(ridername, rec[0]);
      if (!lastwasrider) continue;
      t.add(rec);
      ++pagelines;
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
      bool end = atend(f);
      if (end) printtotals(ps, t);
      if (pagelines == 40 && !end) {
        ps.text("\f");
        ps.newline();
        ps.text("\r");
        ps.newline();
        msgbox(kit, 7);
        trainhead(kit);
        pagelines = 0;
      }
    }
    if (!lastwasrider && t.count > 0) printtotals(ps, t);
  }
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
