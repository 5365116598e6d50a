// The tour search: every tour of the loaded file that satisfies the chosen
// criterion, one at a time, each printable when the printer is on.
#include <algorithm>

#include "datafile/datafile.h"
#include "forms/help.h"
#include "forms/prompts.h"
#include "platform/cp437.h"
#include "platform/files.h"
#include "platform/printer.h"
#include "screenkit/windows.h"
#include "tours/tourform.h"
#include "tours/tourmatch.h"
#include "tours/tours.h"

namespace zk {

namespace {

std::string_view fieldof(const std::vector<std::string>& rec, int i) {
  return i < static_cast<int>(rec.size()) ? std::string_view(rec[static_cast<std::size_t>(i)]) : std::string_view();
}

// Each line filled with blanks up to column 79, so a tour shown later covers
// all of the one before even when a file holds shorter or longer fields than
// the form gives; never past column 79, so the frame stays whole.
void showtour(Kit& kit, const std::vector<std::string>& rec) {
  for (int i = 0; i < tourfield::count; ++i) {
    const auto& s = tourform::shown[static_cast<std::size_t>(i)];
    std::string text(s.caption);
    text += fieldof(rec, i);
    text.resize(static_cast<std::size_t>(80 - s.col), ' ');
    printat(kit, s.row, s.col, text);
  }
}

// "Weitersuchen (j/n)": true to go on. Only the small letters answer; F1
// shows the help in between.
bool askgoon(Kit& kit) {
  openwindow(kit, 21, 20, 3, 25, 32, 4, 0);
  wcenter(kit, 1, "Weitersuchen (j/n)");
  std::string k;
  for (;;) {
    k = waitkey(kit);
    if (k.size() == 2 && k[1] == 59) helptopic(kit, 0);
    if (k.size() == 2 && k[1] == 68) onabort();
    if (k == "j" || k == "n") break;
  }
  closewindow(kit);
  return k == "j";
}

}  // namespace

void toursearch(Kit& kit, int16_t&, std::string& loadedfile, int16_t& printeron, std::array<std::string, 7>& searchcrit,
                int16_t& searchfield) {
  clearwork(kit);
  drawframe(kit, tourform::title);
  std::string_view term;
  if (searchfield >= 1 && searchfield <= 6) term = searchcrit[static_cast<std::size_t>(searchfield)];
  const TourQuery query = makequery(searchfield, term);

  if (loadedfile.empty() || loadedfile.front() == ' ') {
    msgbox(kit, 3);
    clearwork(kit);
    return;
  }
  {
    InFile f(kit.host.disk(), loadedfile);
    bool goon = true;
    while (goon && !atend(f)) {
      const std::vector<std::string> rec = readrecord(f, tourfield::count);
      if (!tourmatch(query, rec)) continue;
      showtour(kit, rec);
      goon = askgoon(kit);
      if (printeron != 0) {
        printerprompt(kit);
        switch (commandkey(kit)) {
          case 13: tourprint(kit, rec); break;
          case 59: helptopic(kit, 3); break;
          case 68: onabort();
          default: break;
        }
      }
    }
  }
  msgbox(kit, 1);
  clearwork(kit);
}

void tourprint(Kit& kit, const std::vector<std::string>& rec) {
  using namespace tourfield;
  PrintStream p(kit.host.printer());
  auto item = [&](std::string_view caption, int field) {
    p.tab(10);
    p.text(caption);
    p.text(fieldof(rec, field));
  };
  auto second = [&](int field) {
    p.newline();
    p.tab(24);
    p.text(fieldof(rec, field));
  };
  // Every item ends with its line end and one empty line.
  auto end = [&] { p.lines(2); };

  p.lines(2);
  p.boldOn();
  p.tab(20);
  p.text("Ausdruck des gesuchten Datensatzes - Radtour");
  p.newline();
  p.tab(19);
  p.text(std::string(44, '-'));
  p.newline();
  p.boldOff();
  p.newline();

  item("Land/Staat: ", country);
  end();
  item("Region    : ", region);
  end();
  item("Strecke   : ", route1);
  second(route2);
  end();
  item("Länge [km]: "_cp, length);
  p.tab(40);
  p.text("wann gefahren: ");
  p.text(fieldof(rec, ridden));
  end();
  item("Radwege   : ", cyclepaths);
  end();
  item("Karten    : ", maps);
  end();
  item("Buchtips  : ", books);
  end();
  item("Unterkunft: ", lodging);
  end();
  item("weitere Infos: ", info1);
  second(info2);
  end();
  item("Sehenswürdigkeiten: "_cp, sights1);
  second(sights2);
  end();
  item("Anmerkungen  : ", notes);
  end();
  p.finish();
}

}  // namespace zk
