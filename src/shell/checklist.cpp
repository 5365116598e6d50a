#include "shell/checklist.h"

#include <array>

#include "datafile/datafile.h"
#include "forms/help.h"
#include "forms/keylists.h"
#include "forms/printing.h"
#include "forms/prompts.h"
#include "forms/sections.h"
#include "forms/texts.h"
#include "platform/atomic_file.h"
#include "platform/cp437.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/keys.h"
#include "platform/printer.h"
#include "screenkit/editor.h"
#include "screenkit/windows.h"

namespace zk {

namespace {

constexpr int itemCount = 60;
constexpr int tableSize = 65;  // fields a checklist file may hold
constexpr std::array<int, 4> itemColumns = {5, 24, 43, 62};
constexpr std::string_view title = " C H E C K - L I S T E   E I N E R  R A D T O U R ";

using Table = std::array<std::string, tableSize + 1>;  // entries 1 ... 65

// Print column of item k (1 ... 60): four items to a row.
int itemColumn(int k) { return itemColumns[static_cast<std::size_t>((k - 1) % 4)]; }

// Item k (1 ... count) of items, empty where items holds fewer.
std::string_view itemAt(const std::vector<std::string>& items, int k) {
  return static_cast<std::size_t>(k) <= items.size() ? std::string_view(items[static_cast<std::size_t>(k - 1)])
                                                     : std::string_view();
}

void heading(PrintStream& out) {
  out.lines(2);
  printTitle(out, 20, "Check - Liste für Radtouren"_cp, 19, 27);
  out.lines(2);
}

// The "Name :" and "Tour :" lines, each followed by an empty line.
void nameAndTour(PrintStream& out, std::string_view listName, std::string_view tour) {
  printLine(out, {{10, "Name : " + std::string(listName)}});
  out.newline();
  printLine(out, {{10, "Tour : " + std::string(tour)}});
  out.newline();
}

void printBlankForm(PrintStream& out) {
  heading(out);
  const std::string dots(43, '.');
  nameAndTour(out, dots, dots);
  out.lines(2);
  printLine(out, {{10, "Werkzeug/Ersatzteile"}, {45, "Bekleidung/Ausrüstung"_cp}});
  printRule(out, 5, 73);
  out.newline();
  const std::string line(21, '.');
  for (int row = 0; row < 25; ++row) {
    printLine(out, {{8, line}, {33, line}, {58, line}});
    out.newline();
  }
  out.finish();
}

void printFilledForm(PrintStream& out, int count, const std::string& listName, const std::string& tour,
                     const std::vector<std::string>& items) {
  heading(out);
  nameAndTour(out, listName, tour);
  printLine(out, {{5, std::string(41, '-')}, {46, std::string(30, '-')}});
  out.newline();
  for (int k = 1; k <= count; ++k) {
    out.tab(itemColumn(k));
    out.text(itemAt(items, k));
    if (k % 4 == 0) out.lines(2);
  }
  out.finish();
}

// Reads the fields of a checklist file into a table of 65 entries.
Table readChecklist(Kit& kit, std::string_view file) {
  Table table{};
  InFile in(kit.host.disk(), file);
  // At least one field is read: a file without any is input past its end.
  if (atend(in)) raiseError(err::inputPastEnd);
  int n = 0;
  do {
    std::string field = readfield(in);
    if (++n > tableSize) raiseError(err::subscript);
    table[static_cast<std::size_t>(n)] = std::move(field);
  } while (!atend(in));
  return table;
}

// The extension of checklist files.
constexpr std::string_view checklistExt = dataExt(Section::tours, TourMode::checklist);

// A loaded file must be a checklist file with a usable name.
bool isChecklistFile(const std::string& loadedfile) {
  return !loadedfile.starts_with(' ') && listedAs(loadedfile, checklistExt);
}

// The list name and tour lines above the items; edits both in turn.
void editHeader(Kit& kit, std::string& listName, std::string& tour) {
  printAt(kit, 5, 10, "Liste :");
  printAt(kit, 6, 10, "Tour  :");
  const std::string nameMask(25, 'l');
  lineedit(kit, 5, 20, nameMask, listName, 32);
  lineedit(kit, 6, 20, nameMask, tour, 32);
  printAt(kit, 7, 5, std::string(70, '='));
}

// The 60 items as one form, filled from table entries 3 ... 62; F1 shows the
// help on entering and ends the form like F10 ends the program.
std::vector<std::string> editItems(Kit& kit, const Table& table) {
  const std::string itemMask(16, 'l');
  std::vector<FieldPos> fields;
  std::vector<std::string> items;
  for (int k = 1; k <= itemCount; ++k) {
    fields.push_back(FieldPos{8 + (k - 1) / 4, itemColumn(k), itemMask});
    items.push_back(table[static_cast<std::size_t>(k + 2)]);
  }
  fieldkeys(kit, exits::helpAbort);
  int field = 1;
  editfields(kit, field, fields, items, 32);
  if (helpOrAbort(kit, topics::entering) == scan::f1) showStatus(kit, texts::editstatus);
  return items;
}

}  // namespace

void checkform(Kit& kit, int16_t printeron) {
  if (printeron == 0) {
    msgbox(kit, Notice::printerOff);
    return;
  }
  printUnlessEsc(kit, [&] {
    PrintStream out(kit.host.printer());
    printBlankForm(out);
  });
}

void checkprint(Kit& kit, int count, const std::string& listName, const std::string& tour,
                const std::vector<std::string>& items) {
  printUnlessEsc(kit, [&] {
    PrintStream out(kit.host.printer());
    printFilledForm(out, count, listName, tour, items);
  });
}

void checksave(Kit& kit, const std::string& file, const std::string& listName, const std::string& tour,
               const std::vector<std::string>& items, int count) {
  // One quoted field per line; the whole list replaces the old file at once.
  std::string bytes = encodeRecord({listName}) + encodeRecord({tour});
  for (int k = 1; k <= count; ++k) bytes += encodeRecord({std::string(itemAt(items, k))});
  replaceFile(kit.host.disk(), file, bytes);
}

void checklist(Kit& kit, int16_t printeron, const std::string& loadedfile, int16_t fileloaded, std::string& savefile,
               int16_t savenamed) {
  clearwork(kit);
  if (fileloaded != 0 && !isChecklistFile(loadedfile)) {
    msgbox(kit, Notice::noFile);
    return;
  }
  drawframe(kit, title);
  Table table{};
  if (fileloaded != 0) table = readChecklist(kit, loadedfile);
  std::string listName = table[1];
  std::string tour = table[2];
  editHeader(kit, listName, tour);
  showStatus(kit, texts::editstatus);
  std::vector<std::string> items = editItems(kit, table);

  if ((savenamed != 0 || fileloaded != 0) && asksave(kit) == 1) {
    if (fileloaded != 0) savefile = loadedfile;
    // A checklist only ever replaces a checklist: a save name of another
    // kind (given for training or tours) would destroy that file.
    if (fitSaveName(kit, savefile, checklistExt)) checksave(kit, savefile, listName, tour, items, itemCount);
  }
  if (printeron != 0) checkprint(kit, itemCount, listName, tour, items);
  showStatus(kit, texts::mainstatus);
}

}  // namespace zk
