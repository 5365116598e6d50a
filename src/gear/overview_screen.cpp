// The overview of all gears on the screen: two pages in a window over the
// table screen, PgUp/PgDn between them, Up/Down through a long page.
#include <algorithm>
#include <string>
#include <vector>

#include "forms/help.h"
#include "forms/prompts.h"
#include "forms/texts.h"
#include "gear/overview.h"
#include "platform/cp437.h"
#include "platform/keys.h"
#include "screenkit/windows.h"

namespace zk {

namespace {

// The page area: rows 4-23, text from column 3, 76 columns wide.
constexpr int pageTop = 4, pageRows = 20, textCol = 3, textWidth = 76;

class OverviewScreen {
 public:
  OverviewScreen(Kit& kit, const GearSet& set) : kit_(kit) {
    const auto pages = overviewPages(set);
    for (std::size_t p = 0; p < pages.size(); ++p) {
      lines_[p] = {pages[p].heading, ""};
      lines_[p].insert(lines_[p].end(), pages[p].lines.begin(), pages[p].lines.end());
      // A page that is one table keeps its heading and column head in view.
      const auto& tables = pages[p].tables;
      if (tables.size() == 1 && tables[0].first == 0) fixed_[p] = 2 + static_cast<int>(tables[0].headLines);
    }
  }
  void draw();
  // False when the overview ends (ESC).
  bool handle(int key);

 private:
  int lastTop() const { return std::max(0, static_cast<int>(lines_[page_].size()) - pageRows); }
  void drawFooter();

  Kit& kit_;
  std::array<std::vector<std::string>, 2> lines_;
  std::size_t page_ = 0;
  std::array<int, 2> top_{0, 0};    // how far the page is scrolled, per page
  std::array<int, 2> fixed_{0, 0};  // lines at the top that do not scroll
};

// The bottom frame line tells the page, and on a long page the lines shown:
// from the first line under a head that stays in view, once scrolled.
void OverviewScreen::drawFooter() {
  color(kit_, 15, 1);
  printAt(kit_, 24, 2, std::string(78, '\xCD'));
  wtitle(kit_, 5, " Seite " + std::to_string(page_ + 1) + " von 2 ", 31);
  const int n = static_cast<int>(lines_[page_].size());
  if (n > pageRows) {
    const int top = top_[page_];
    const int first = top == 0 ? 1 : fixed_[page_] + top + 1, last = std::min(n, top + pageRows);
    wtitle(kit_, 6, " Zeilen " + std::to_string(first) + "-" + std::to_string(last) + " von " + std::to_string(n) + " ",
           31);
  }
}

void OverviewScreen::draw() {
  const auto& lines = lines_[page_];
  color(kit_, 15, 1);
  const int fixed = fixed_[page_];
  for (int r = 0; r < pageRows; ++r) {
    const auto k = static_cast<std::size_t>(r < fixed ? r : top_[page_] + r);
    std::string text = k < lines.size() ? lines[k].substr(0, textWidth) : std::string();
    text.resize(textWidth, ' ');
    printAt(kit_, pageTop + r, textCol, text);
  }
  drawFooter();
  color(kit_, 7, 1);
}

bool OverviewScreen::handle(int key) {
  int& top = top_[page_];
  switch (key) {
    case scan::f1: showStatus(kit_, texts::overviewStatus); break;
    case chr::esc: return false;
    case scan::pgup: page_ = 0; break;
    case scan::pgdn: page_ = 1; break;
    case scan::up: top = std::max(0, top - 1); break;
    case scan::down: top = std::min(lastTop(), top + 1); break;
    default: break;
  }
  return true;
}

}  // namespace

void gearOverview(Kit& kit, const GearSet& set) {
  // Everything is worked out first: a sprocket of 0 teeth stops with its
  // error before anything is drawn.
  OverviewScreen screen(kit, set);
  openwindow(kit, 3, 1, 22, 80, 31, 2, 0);
  wtitle(kit, 2, " Übersicht aller Gänge "_cp, 31);
  showStatus(kit, texts::overviewStatus);
  do {
    screen.draw();
    getkey(kit);
  } while (screen.handle(helpOrAbort(kit, topics::shifting)));
  closewindow(kit);
  showStatus(kit, texts::gearstatus);
}

}  // namespace zk
