#include "files/files.h"

#include <algorithm>
#include <vector>

#include "forms/help.h"
#include "forms/prompts.h"
#include "forms/textbox.h"
#include "platform/cp437.h"
#include "platform/keys.h"
#include "platform/screen.h"
#include "platform/text.h"
#include "screenkit/editor.h"
#include "screenkit/menu.h"
#include "screenkit/sysserv.h"
#include "screenkit/windows.h"

namespace zk {

namespace {

constexpr std::string_view pagePrompt = "Bitte eine Taste drücken"_cp;
// The marker of pickfile: light grey on blue.
constexpr uint8_t markerColour = 0x17;

// The names of a directory search. The list grows with the folder: a busy
// directory is paged through, never cut off.
std::vector<std::string> collect(Kit& kit, std::string_view mask) { return kit.host.disk().search(trimRight(mask)); }

// "TOUR1.TOU" -> "TOUR1   .TOU"; a name without extension is padded to 8.
std::string entryText(std::string_view name) {
  auto dot = name.find('.');
  std::string base(name.substr(0, dot));
  if (base.size() < 8) base.append(8 - base.size(), ' ');
  if (dot == std::string_view::npos) return base;
  return base + std::string(name.substr(dot));
}

void openList(Kit& kit) {
  openTextBox(kit, {.window = {15, 3, 8, 75, 31, 1, 2}, .title = "Datei-Anzeige", .titleColour = 31});
}

void emptyList(Kit& kit) {
  wcenter(kit, 2, "Keine entsprechenden Dateien");
  wcenter(kit, 4, "im angewählten Verzeichnis"_cp);
  wcenter(kit, 6, "vorhanden !");
}

// Writes the entries into the list window, four columns of four; after each
// full page `pageEnd` runs and returns false to stop the listing.
template <class PageEnd>
void listEntries(Kit& kit, const std::vector<std::string>& names, PageEnd pageEnd) {
  int row = 1, col = 4;
  for (const auto& name : names) {
    wprint(kit, row, col, entryText(name));
    if (++row == 5) {
      row = 1;
      col += 16;
      if (col > 60) {
        col = 4;
        if (!pageEnd()) return;
      }
    }
  }
}

// The page prompt on the bottom frame line and one key.
void pageKey(Kit& kit) {
  wcenter(kit, 7, pagePrompt);
  waitkey(kit);
}

// The list window over the names mask finds: the three lines when there are
// none, else `entries` writes them; then the page prompt, a key, and the
// window closes.
template <class Entries>
void listWindow(Kit& kit, std::string_view mask, Entries entries) {
  const auto names = collect(kit, mask);
  openList(kit);
  if (names.empty()) {
    emptyList(kit);
  } else {
    entries(names);
  }
  pageKey(kit);
  closewindow(kit);
}

// Lets the user mark an entry of the page shown and returns its text.
std::string pickEntry(Kit& kit) {
  int row = 16, col = 4;
  pickfile(kit, row, col, 22, 16, 64, 4, 1, 16);
  std::string text = screenread(kit, row, col + 3, 12);
  auto first = text.find_first_not_of(' ');
  return first == std::string::npos ? std::string() : text.substr(first);
}

}  // namespace

void diskinfo(Kit& kit) {
  std::string drive = curdrive(kit);
  std::string dir = curdir(kit);
  std::string free = std::string(1, ' ').append(std::to_string(diskfree(kit)));
  // A deep directory would run over the frame; its end is what tells most.
  constexpr std::size_t room = 32;  // screen columns 27-58
  if (dir.size() > room) dir = "..." + dir.substr(dir.size() - (room - 3));
  const std::string driveLine = "Laufwerk:" + drive;
  const std::string pathLine = "Pfad:" + dir;

  textBoxKey(kit, {.window = {10, 20, 10, 40, 31, 2, 2},
                   .title = "Disk-Infos",
                   .titleColour = 31,
                   .lines = {{2, driveLine, 2}, {4, pathLine, 2}, {6, "Freier Disk-Speicher:", 2}, {6, free, 24}},
                   .footer = "Weiter mit Taste"});
}

void changedir(Kit& kit) {
  std::string dir = curdir(kit);
  if (dir.empty()) dir = std::string(9, ' ');
  std::string text = curdrive(kit) + dir + std::string(10, ' ');
  // The box (field + 4 columns) and its shadow (2 more) stay on the screen:
  // column 40 as long as they fit there, further left for a deep directory,
  // and a field wider than the screen scrolls inside the widest box.
  constexpr int widestField = Screen::cols - 6;
  const int shown = std::min(static_cast<int>(text.size()), widestField);
  const int col = std::min(40, Screen::cols - 5 - shown);
  inputbox(kit, 11, col, "Lw+Pfad (DOS) eingeben", text, shown);

  std::string drivePart = text.substr(0, 2);
  std::string pathPart = text.size() > 2 ? text.substr(2) : std::string();
  chdrive(kit, drivePart);
  if (!pathPart.empty() && pathPart[0] != ' ') {
    kit.host.disk().chdir(trimRight(pathPart));
  }
  closemenu(kit);
}

void showfiles(Kit& kit) {
  std::string mask = "*.*" + std::string(12, ' ');
  inputbox(kit, 13, 50, "Maske", mask);
  if (lastkey(kit) != chr::esc) closemenu(kit);

  listWindow(kit, mask, [&](const std::vector<std::string>& names) {
    listEntries(kit, names, [&] {
      pageKey(kit);
      if (lastkey(kit) == chr::esc) return false;
      wclear(kit);
      return true;
    });
  });
}

void loadfile(Kit& kit, int16_t& fileloaded, std::string& loadedfile, Section section, TourMode tourmode) {
  fileloaded = 1;
  const std::string mask = dataMask(dataExt(section, tourmode));

  listWindow(kit, mask, [&](const std::vector<std::string>& names) {
    int answer = 0;
    auto ask = [&] {
      answer = askload(kit);
      if (answer == 1) loadedfile = pickEntry(kit);
    };
    listEntries(kit, names, [&] {
      ask();
      wclear(kit);
      return true;
    });
    if (answer != 1) ask();
  });
}

int askload(Kit& kit) {
  openTextBox(kit, {.window = {21, 18, 3, 45, 31, 2, 2},
                    .title = "Frage",
                    .titleColour = 31,
                    .lines = {{1, "Dateien hieraus laden (ja=ENTER /nein=ESC)"}}});
  int k = 0;
  do {
    waitkey(kit);
    k = helpOrAbort(kit, topics::loading);
  } while (k != chr::enter && k != chr::esc);
  closewindow(kit);
  return k == chr::enter ? 1 : 0;
}

void pickfile(Kit& kit, int& row, int& col, int hiRow, int loRow, int hiCol, int loCol, int rowStep, int colStep) {
  for (;;) {
    std::string saved = savescreen(kit, row, col, 1, 2);
    kit.screen.put(row, col, '=', markerColour);
    kit.screen.put(row, col + 1, '>', markerColour);

    const bool typed = charOf(getkey(kit).word) != 0;
    if (typed && lastkey(kit) == chr::enter) return;  // the marker stays
    // Every other key puts the cells back first, so that no stale marker
    // is left behind when the next pass saves them again.
    restscreen(kit, row, col, saved);
    if (typed) continue;
    switch (helpOrAbort(kit, topics::loading)) {
      case scan::up:
        row -= rowStep;
        if (row < loRow) row = hiRow;
        break;
      case scan::down:
        row += rowStep;
        if (row > hiRow) row = loRow;
        break;
      case scan::right:
        col += colStep;
        if (col > hiCol) col = loCol;
        break;
      case scan::left:
        col -= colStep;
        if (col < loCol) col = hiCol;
        break;
      default: break;
    }
  }
}

}  // namespace zk
