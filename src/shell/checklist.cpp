#include "shell/checklist.h"

#include <array>

#include "datafile/datafile.h"
#include "forms/help.h"
#include "forms/keylists.h"
#include "forms/prompts.h"
#include "forms/texts.h"
#include "platform/cp437.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/printer.h"
#include "screenkit/editor.h"
#include "screenkit/windows.h"
#include "shell/helpscreens.h"

namespace zk {

namespace {

constexpr int itemCount = 60;
constexpr int tableSize = 65;  // fields a checklist file may hold
constexpr std::array<int, 4> itemColumns = {5, 24, 43, 62};
constexpr std::string_view title = " C H E C K - L I S T E   E I N E R  R A D T O U R ";

// The printer request of both printouts: false when the user skipped it.
bool printeragreed(Kit& kit) {
  printerprompt(kit);
  switch (commandkey(kit)) {
    case 27: return false;
    case 59: helptopic(kit, 3); return true;
    case 68: onabort();
    default: return true;
  }
}

void heading(PrintStream& out) {
  out.lines(2);
  out.boldOn();
  out.tab(20);
  out.text("Check - Liste für Radtouren"_cp);
  out.newline();
  out.tab(19);
  out.text("---------------------------");
  out.newline();
  out.boldOff();
  out.newline();
  out.newline();
}

// Reads the fields of a checklist file into a table of 65 entries.
std::array<std::string, tableSize + 1> readchecklist(Kit& kit, std::string_view file) {
  std::array<std::string, tableSize + 1> table{};
  InFile in(kit.host.disk(), file);
  // At least one field is read: a file without any is input past its end.
  if (atend(in)) raise(err::inputPastEnd);
  int n = 0;
  do {
    std::string field = readfield(in);
    if (++n > tableSize) raise(err::subscript);
    table[static_cast<std::size_t>(n)] = std::move(field);
  } while (!atend(in));
  return table;
}

}  // namespace

void checkform(Kit& kit, int16_t& printeron) {
  if (printeron == 0) {
    msgbox(kit, 6);
    return;
  }
  if (!printeragreed(kit)) return;
  PrintStream out(kit.host.printer());
  heading(out);
  const std::string dots = "...........................................";
  out.tab(10);
  out.text("Name : " + dots);
  out.lines(2);
  out.tab(10);
  out.text("Tour : " + dots);
  out.lines(4);
  out.tab(10);
  out.text("Werkzeug/Ersatzteile");
  out.tab(45);
  out.text("Bekleidung/Ausrüstung"_cp);
  out.newline();
  out.tab(5);
  out.text(std::string(73, '-'));
  out.lines(2);
  const std::string line(21, '.');
  for (int row = 0; row < 25; ++row) {
    for (int col : {8, 33, 58}) {
      out.tab(col);
      out.text(line);
    }
    out.lines(2);
  }
  out.finish();
}

void checkprint(Kit& kit, int count, const std::string& listname, const std::string& tour,
                const std::vector<std::string>& items) {
  if (!printeragreed(kit)) return;
  PrintStream out(kit.host.printer());
  heading(out);
  out.tab(10);
  out.text("Name : " + listname);
  out.lines(2);
  out.tab(10);
  out.text("Tour : " + tour);
  out.lines(2);
  out.tab(5);
  out.text(std::string(41, '-'));
  out.tab(46);
  out.text(std::string(30, '-'));
  out.lines(2);
  for (int k = 1; k <= count; ++k) {
    out.tab(itemColumns[static_cast<std::size_t>((k - 1) % 4)]);
    if (static_cast<std::size_t>(k) <= items.size()) out.text(items[static_cast<std::size_t>(k - 1)]);
    if (k % 4 == 0) out.lines(2);
  }
  out.finish();
}

void checksave(Kit& kit, const std::string& file, const std::string& listname, const std::string& tour,
               const std::vector<std::string>& items, int count) {
  // One quoted field per line; the whole list replaces the old file at once.
  std::string bytes = encodeRecord({listname}) + encodeRecord({tour});
  for (int k = 1; k <= count; ++k) {
    bytes += encodeRecord(
        {static_cast<std::size_t>(k) <= items.size() ? items[static_cast<std::size_t>(k - 1)] : std::string()});
  }
  replaceFile(kit.host.disk(), file, bytes);
}

void checklist(Kit& kit, int16_t& printeron, std::string& loadedfile, int16_t& fileloaded, std::string& savefile,
               int16_t& savenamed) {
  clearwork(kit);
  if (fileloaded != 0 && ((!loadedfile.empty() && loadedfile[0] == ' ') || loadedfile.size() < 3 ||
                          loadedfile.substr(loadedfile.size() - 3) != "LST")) {
    msgbox(kit, 3);
    return;
  }
  drawframe(kit, title);
  std::array<std::string, tableSize + 1> table{};
  if (fileloaded != 0) table = readchecklist(kit, loadedfile);
  std::string listname = table[1];
  std::string tour = table[2];

  printat(kit, 5, 10, "Liste :");
  printat(kit, 6, 10, "Tour  :");
  const std::string namemask(25, 'l');
  lineedit(kit, 5, 20, namemask, listname, 32);
  lineedit(kit, 6, 20, namemask, tour, 32);
  printat(kit, 7, 5, std::string(70, '='));
  showStatus(kit, texts::editstatus);

  const std::string itemmask(16, 'l');
  std::vector<FieldPos> fields;
  std::vector<std::string> items;
  for (int k = 1; k <= itemCount; ++k) {
    fields.push_back(FieldPos{8 + (k - 1) / 4, itemColumns[static_cast<std::size_t>((k - 1) % 4)], itemmask});
    items.push_back(table[static_cast<std::size_t>(k + 2)]);
  }
  fieldkeys(kit, exits::helpAbort);
  int field = 1;
  editfields(kit, field, fields, items, 32);
  if (commandkey(kit) == 59) {
    helptopic(kit, 4);
    showStatus(kit, texts::editstatus);
  } else if (commandkey(kit) == 68) {
    onabort();
  }

  if (savenamed != 0 || fileloaded != 0) {
    if (asksave(kit) == 1) {
      if (fileloaded != 0) savefile = loadedfile;
      // A checklist only ever replaces a checklist: a save name of another
      // kind (given for training or tours) would destroy that file.
      if (fitSaveName(kit, savefile, ".lst")) checksave(kit, savefile, listname, tour, items, itemCount);
    }
  }
  if (printeron != 0) checkprint(kit, itemCount, listname, tour, items);
  showStatus(kit, texts::mainstatus);
}

}  // namespace zk
