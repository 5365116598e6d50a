#include "files/files.h"

#include <algorithm>
#include <vector>

#include "forms/help.h"
#include "forms/prompts.h"
#include "platform/cp437.h"
#include "platform/keys.h"
#include "platform/screen.h"
#include "screenkit/editor.h"
#include "screenkit/menu.h"
#include "screenkit/sysserv.h"
#include "screenkit/windows.h"

namespace zk {

namespace {

constexpr std::string_view pagePrompt = "Bitte eine Taste drücken"_cp;

// The help topic "Laden Datei".
constexpr int loadHelp = 1;

std::string trimRight(std::string_view s) {
  auto e = s.find_last_not_of(' ');
  return e == std::string_view::npos ? std::string() : std::string(s.substr(0, e + 1));
}

// The names of a directory search. The list grows with the folder: a busy
// directory is paged through, never cut off.
std::vector<std::string> collect(Kit& kit, std::string_view mask) { return kit.host.disk().search(trimRight(mask)); }

// "TOUR1.TOU" -> "TOUR1   .TOU"; a name without extension is padded to 8.
std::string entrytext(std::string_view name) {
  auto dot = name.find('.');
  std::string base(name.substr(0, dot));
  if (base.size() < 8) base.append(8 - base.size(), ' ');
  if (dot == std::string_view::npos) return base;
  return base + std::string(name.substr(dot));
}

void openlist(Kit& kit) {
  openwindow(kit, 15, 3, 8, 75, 31, 1, 2);
  wtitle(kit, 2, "Datei-Anzeige", 31);
}

void emptylist(Kit& kit) {
  wcenter(kit, 2, "Keine entsprechenden Dateien");
  wcenter(kit, 4, "im angewählten Verzeichnis"_cp);
  wcenter(kit, 6, "vorhanden !");
}

// Writes the entries into the list window, four columns of four; after each
// full page `pageend` runs and returns false to stop the listing. Returns
// false when the listing was stopped.
template <class PageEnd>
bool listentries(Kit& kit, const std::vector<std::string>& names, PageEnd pageend) {
  int row = 1, col = 4;
  for (const auto& name : names) {
    wprint(kit, row, col, entrytext(name));
    if (++row == 5) {
      row = 1;
      col += 16;
      if (col > 60) {
        col = 4;
        if (!pageend()) return false;
      }
    }
  }
  return true;
}

// The page prompt on the bottom frame line and one key.
void pagekey(Kit& kit) {
  wcenter(kit, 7, pagePrompt);
  waitkey(kit);
}

// Lets the user mark an entry of the page shown and returns its text.
std::string pickentry(Kit& kit) {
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

  openwindow(kit, 10, 20, 10, 40, 31, 2, 2);
  wtitle(kit, 2, "Disk-Infos", 31);
  wprint(kit, 2, 2, "Laufwerk:" + drive);
  // A deep directory would run over the frame; its end is what tells most.
  constexpr std::size_t room = 32;  // screen columns 27-58
  if (dir.size() > room) dir = "..." + dir.substr(dir.size() - (room - 3));
  wprint(kit, 4, 2, "Pfad:" + dir);
  wprint(kit, 6, 2, "Freier Disk-Speicher:");
  wprint(kit, 6, 24, free);
  wtitle(kit, 5, "Weiter mit Taste", 31);
  waitkey(kit);
  closewindow(kit);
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

  std::string drivepart = text.substr(0, 2);
  std::string pathpart = text.size() > 2 ? text.substr(2) : std::string();
  chdrive(kit, drivepart);
  if (!pathpart.empty() && pathpart[0] != ' ') {
    std::string path = trimRight(pathpart);
    kit.host.disk().chdir(path);
  }
  closemenu(kit);
}

void showfiles(Kit& kit) {
  std::string mask = "*.*" + std::string(12, ' ');
  inputbox(kit, 13, 50, "Maske", mask);
  if (lastkey(kit) != 27) closemenu(kit);

  auto names = collect(kit, mask);
  openlist(kit);
  if (names.empty()) {
    emptylist(kit);
  } else {
    listentries(kit, names, [&] {
      pagekey(kit);
      if (lastkey(kit) == 27) return false;
      wclear(kit);
      return true;
    });
  }
  pagekey(kit);
  closewindow(kit);
}

void loadfile(Kit& kit, int16_t& fileloaded, std::string& loadedfile, int16_t& section, int16_t& tourmode) {
  fileloaded = 1;
  std::string mask;
  if (section == 3) mask = "*.tra";
  if (section == 4) mask = tourmode == 4 ? "*.lst" : "*.tou";

  auto names = collect(kit, mask);
  openlist(kit);
  if (names.empty()) {
    emptylist(kit);
  } else {
    int answer = 0;
    auto ask = [&] {
      answer = askload(kit);
      if (answer == 1) loadedfile = pickentry(kit);
    };
    listentries(kit, names, [&] {
      ask();
      wclear(kit);
      return true;
    });
    if (answer != 1) ask();
  }
  pagekey(kit);
  closewindow(kit);
}

int askload(Kit& kit) {
  openwindow(kit, 21, 18, 3, 45, 31, 2, 2);
  wtitle(kit, 2, "Frage", 31);
  wcenter(kit, 1, "Dateien hieraus laden (ja=ENTER /nein=ESC)");
  int answer = 0;
  for (;;) {
    waitkey(kit);
    int k = commandkey(kit);
    if (k == 13) {
      answer = 1;
      break;
    }
    if (k == 27) {
      answer = 0;
      break;
    }
    if (k == scan::f1) helptopic(kit, loadHelp);
    if (k == scan::f10) onabort();
  }
  closewindow(kit);
  return answer;
}

void pickfile(Kit& kit, int& row, int& col, int hirow, int lorow, int hicol, int locol, int rowstep, int colstep) {
  for (;;) {
    std::string saved = savescreen(kit, row, col, 1, 2);
    kit.screen.put(row, col, '=', 0x17);
    kit.screen.put(row, col + 1, '>', 0x17);

    KeyPress k = getkey(kit);
    bool fkey = charOf(k.word) == 0;
    int code = lastkey(kit);
    if (!fkey && code == 13) return;  // the marker stays
    // Every other key puts the cells back first, so that no stale marker
    // is left behind when the next pass saves them again.
    restscreen(kit, row, col, saved);
    if (!fkey) continue;
    switch (code) {
      case scan::f1: helptopic(kit, loadHelp); break;
      case scan::f10: onabort();
      case scan::up:
        row -= rowstep;
        if (row < lorow) row = hirow;
        break;
      case scan::down:
        row += rowstep;
        if (row > hirow) row = lorow;
        break;
      case scan::right:
        col += colstep;
        if (col > hicol) col = locol;
        break;
      case scan::left:
        col -= colstep;
        if (col < locol) col = hicol;
        break;
      default: break;
    }
  }
}

}  // namespace zk
