#include "forms/recordlist.h"

#include <string>

#include "forms/help.h"
#include "forms/listposition.h"
#include "forms/prompts.h"
#include "forms/texts.h"
#include "platform/cp437.h"
#include "platform/keys.h"
#include "screenkit/editor.h"
#include "screenkit/windows.h"

namespace zk {

namespace {

// The lines from column 3 to 78, rows 9 to 22; the bar's place on row 23.
constexpr int textCol = 3, textWidth = 76, firstRow = 9, pageRows = 14, infoRow = 23;
// The search term's box.
constexpr int searchWidth = 31;

std::string fitted(std::string text) {
  text.resize(textWidth, ' ');
  return text;
}

// "TOUREN  .TOU" as TOUREN.TOU.
std::string shownName(std::string_view filename) {
  std::string name(filename);
  std::erase(name, ' ');
  return name;
}

class ListScreen {
 public:
  ListScreen(Kit& kit, std::string_view filename, const RecordLook& look, const RecordListActions& actions)
      : kit_(kit), filename_(shownName(filename)), look_(look), actions_(actions), term_(searchWidth, ' ') {
    at_.rows = pageRows;
    at_.count = static_cast<int>(actions.size());
    at_.moveTo(at_.count - 1);
  }
  bool empty() const { return at_.count == 0; }
  void drawAll();
  void drawLines();
  // False when the list ends (ESC, or no record left).
  bool handle(int key);

 private:
  void search();
  void changed();
  std::string heading() const {
    return "Korrektur Datensatz " + std::to_string(at_.bar + 1) + " von " + std::to_string(at_.count);
  }

  Kit& kit_;
  std::string filename_;
  const RecordLook& look_;
  const RecordListActions& actions_;
  ListPosition at_;
  std::string term_;
};

void ListScreen::drawAll() {
  showStatus(kit_, texts::correctionStatus);
  clearwork(kit_);
  drawframe(kit_, look_.frameTitle);
  printAt(kit_, 5, textCol, "Korrektur der Datei " + filename_);
  printAt(kit_, 7, textCol, fitted(std::string(look_.heads)));
  printAt(kit_, 8, textCol, std::string(textWidth, '-'));
  drawLines();
}

void ListScreen::drawLines() {
  const auto top = static_cast<std::size_t>(at_.top);
  const std::vector<std::string> lines = actions_.lines(top, pageRows);
  for (int r = 0; r < pageRows; ++r) {
    const auto k = static_cast<std::size_t>(r);
    if (at_.top + r == at_.bar) {
      color(kit_, 0, 7);
    } else {
      color(kit_, 7, 1);
    }
    printAt(kit_, firstRow + r, textCol, fitted(k < lines.size() ? lines[k] : std::string()));
  }
  color(kit_, 7, 1);
  printAt(kit_, infoRow, textCol,
          fitted("Datensatz " + std::to_string(at_.bar + 1) + " von " + std::to_string(at_.count)));
}

// F3: the text to look for, kept for the next F3; the bar goes to the next
// record that holds it.
void ListScreen::search() {
  inputbox(kit_, 11, 22, "Suchen nach", term_);
  if (lastkey(kit_) == chr::esc) return;
  if (const auto found = actions_.find(static_cast<std::size_t>(at_.bar), term_)) {
    at_.moveTo(static_cast<int>(*found));
  } else {
    msgbox(kit_, Notice::noRecord);
  }
}

// After a correction or deletion: the file as it is now, the bar on the same
// place.
void ListScreen::changed() {
  at_.count = static_cast<int>(actions_.size());
  at_.moveTo(at_.bar);
}

bool ListScreen::handle(int key) {
  const auto bar = static_cast<std::size_t>(at_.bar);
  switch (key) {
    case chr::esc: return false;
    // The help viewer leaves the main status line behind.
    case scan::f1: showStatus(kit_, texts::correctionStatus); return true;
    case scan::f3: search(); return true;
    case chr::enter: actions_.correct(bar, heading()); break;
    case scan::del:
      // Keys typed before the question are not its answer.
      clearkeys(kit_);
      if (askYesNo(kit_, 30, "Datensatz löschen (j/n)"_cp) != 1) return true;
      actions_.remove(bar);
      break;
    default: at_.handle(key); return true;
  }
  changed();
  if (empty()) {
    msgbox(kit_, Notice::noRecord);
    return false;
  }
  drawAll();
  return true;
}

}  // namespace

void changedMeanwhile(Kit& kit) {
  notice(kit, "Die Datei wurde inzwischen geändert:"_cp, "nichts gespeichert, die Liste"_cp, "wird neu gelesen."_cp);
}

void recordlist(Kit& kit, std::string_view filename, const RecordLook& look, const RecordListActions& actions) {
  ListScreen screen(kit, filename, look, actions);
  if (screen.empty()) {
    msgbox(kit, Notice::noRecord);
  } else {
    screen.drawAll();
    do {
      screen.drawLines();
      getkey(kit);
    } while (screen.handle(helpOrAbort(kit, topics::correcting)));
  }
  showStatus(kit, texts::mainstatus);
  clearwork(kit);
}

}  // namespace zk
