// The tour search: every tour of the loaded file that satisfies the chosen
// criterion, one at a time, each printable when the printer is on.
#include <span>
#include <string_view>

#include "datafile/datafile.h"
#include "forms/help.h"
#include "forms/printing.h"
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

std::string_view fieldOf(std::span<const std::string_view> rec, int i) {
  return i < static_cast<int>(rec.size()) ? rec[static_cast<std::size_t>(i)] : std::string_view();
}

// Each line filled with blanks up to column 79, so a tour shown later covers
// all of the one before even when a file holds shorter or longer fields than
// the form gives; never past column 79, so the frame stays whole.
void showTour(Kit& kit, std::span<const std::string_view> rec) {
  std::string text;
  for (int i = 0; i < tourfield::count; ++i) {
    const auto& item = tourform::items[static_cast<std::size_t>(i)];
    text = item.label;
    if (!item.label.empty()) text += ' ';
    text += fieldOf(rec, i);
    text.resize(static_cast<std::size_t>(80 - item.col), ' ');
    printAt(kit, item.row, item.col, text);
  }
}

// "Weitersuchen (j/n)": true to go on. Only the small letters answer; F1
// shows the help in between.
bool askGoOn(Kit& kit) {
  openwindow(kit, 21, 20, 3, 25, 32, 4, 0);
  wcenter(kit, 1, "Weitersuchen (j/n)");
  std::string k;
  do {
    k = waitkey(kit);
    helpOrAbort(kit, topics::running);
  } while (k != "j" && k != "n");
  closewindow(kit);
  return k == "j";
}

}  // namespace

void toursearch(Kit& kit, const std::string& loadedfile, int16_t printeron,
                const std::array<std::string, 7>& searchcrit, int16_t searchfield) {
  clearwork(kit);
  drawframe(kit, tourform::title);
  std::string_view term;
  if (searchfield >= 1 && searchfield <= 6) term = searchcrit[static_cast<std::size_t>(searchfield)];
  const TourQuery query = makeQuery(searchfield, term);

  if (loadedfile.empty() || loadedfile.front() == ' ') {
    msgbox(kit, Notice::noFile);
    clearwork(kit);
    return;
  }
  {
    InFile f(kit.host.disk(), loadedfile);
    RecordReader in(f);
    bool goOn = true;
    while (goOn && !in.atEnd()) {
      // A long search waits for no key, so a request to end the program
      // (SIGTERM and the like) is looked for between the tours.
      kit.host.checkQuit();
      // Tested in place: only a tour that matches is copied.
      const auto rec = in.read(tourfield::count);
      if (!tourMatch(query, rec)) continue;
      showTour(kit, rec);
      goOn = askGoOn(kit);
      if (printeron != 0) {
        const std::vector<std::string> tour(rec.begin(), rec.end());
        printOnEnter(kit, [&] { tourprint(kit, tour); });
      }
    }
  }
  msgbox(kit, Notice::noRecord);
  clearwork(kit);
}

void tourprint(Kit& kit, const std::vector<std::string>& rec) {
  using namespace tourfield;
  PrintStream p(kit.host.printer());
  auto text = [&](int field) {
    p.text(field < static_cast<int>(rec.size()) ? rec[static_cast<std::size_t>(field)] : "");
  };
  auto item = [&](std::string_view caption, int field) {
    p.tab(10);
    p.text(caption);
    text(field);
  };
  auto second = [&](int field) {
    p.newline();
    p.tab(24);
    text(field);
  };
  // Every item ends with its line end and one empty line.
  auto end = [&] { p.lines(2); };

  p.lines(2);
  printTitle(p, 20, "Ausdruck des gesuchten Datensatzes - Radtour", 19, 44);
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
  text(ridden);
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
