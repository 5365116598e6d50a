// The overview of all gears on the screen: its pages in a window over the
// table screen, PgUp/PgDn between them, Up/Down through a long page; F8 sets
// the crank length, F9 chooses a saved bike to compare with.
#include <algorithm>
#include <string>
#include <vector>

#include "forms/help.h"
#include "forms/prompts.h"
#include "forms/texts.h"
#include "gear/bikefile.h"
#include "gear/overview.h"
#include "platform/cp437.h"
#include "platform/keys.h"
#include "screenkit/editor.h"
#include "screenkit/windows.h"

namespace zk {

namespace {

// The page area: rows 4-23, text from column 3, 76 columns wide.
constexpr int pageTop = 4, pageRows = 20, textCol = 3, textWidth = 76;

class OverviewScreen {
 public:
  OverviewScreen(Kit& kit, GearSet& set, std::optional<GearSet>& compared) : kit_(kit), set_(set), compared_(compared) {
    build();
  }
  void draw();
  // False when the overview ends (ESC).
  bool handle(int key);

 private:
  struct Page {
    std::vector<std::string> lines;
    int top = 0;    // how far the page is scrolled
    int fixed = 0;  // lines at the top that do not scroll
  };
  // Works the pages out; everything before anything is drawn, so that a
  // sprocket of 0 teeth stops with its error first.
  void build();
  int lastTop() const { return std::max(0, static_cast<int>(pages_[page_].lines.size()) - pageRows); }
  void drawFooter();
  void askCrank();
  void chooseCompared();

  Kit& kit_;
  GearSet& set_;
  std::optional<GearSet>& compared_;
  std::vector<Page> pages_;
  std::size_t page_ = 0;
};

void OverviewScreen::build() {
  const auto pages = overviewPages(set_, compared_ ? &*compared_ : nullptr);
  std::vector<Page> built(pages.size());
  for (std::size_t p = 0; p < pages.size(); ++p) {
    built[p].lines = {pages[p].heading, ""};
    built[p].lines.insert(built[p].lines.end(), pages[p].lines.begin(), pages[p].lines.end());
    // A page that is one table keeps its heading and column head in view.
    const auto& tables = pages[p].tables;
    if (tables.size() == 1 && tables[0].first == 0) built[p].fixed = 2 + static_cast<int>(tables[0].headLines);
    // A page worked out again stays where it was scrolled to.
    if (p < pages_.size())
      built[p].top = std::min(pages_[p].top, std::max(0, static_cast<int>(built[p].lines.size()) - pageRows));
  }
  pages_ = std::move(built);
  page_ = std::min(page_, pages_.size() - 1);
}

// The bottom frame line tells the page, and on a long page the lines shown:
// from the first line under a head that stays in view, once scrolled.
void OverviewScreen::drawFooter() {
  color(kit_, 15, 1);
  printAt(kit_, 24, 2, std::string(78, '\xCD'));
  wtitle(kit_, 5, " Seite " + std::to_string(page_ + 1) + " von " + std::to_string(pages_.size()) + " ", 31);
  const Page& page = pages_[page_];
  const int n = static_cast<int>(page.lines.size());
  if (n > pageRows) {
    const int first = page.top == 0 ? 1 : page.fixed + page.top + 1, last = std::min(n, page.top + pageRows);
    wtitle(kit_, 6, " Zeilen " + std::to_string(first) + "-" + std::to_string(last) + " von " + std::to_string(n) + " ",
           31);
  }
}

void OverviewScreen::draw() {
  const Page& page = pages_[page_];
  color(kit_, 15, 1);
  for (int r = 0; r < pageRows; ++r) {
    const auto k = static_cast<std::size_t>(r < page.fixed ? r : page.top + r);
    std::string text = k < page.lines.size() ? page.lines[k].substr(0, textWidth) : std::string();
    text.resize(textWidth, ' ');
    printAt(kit_, pageTop + r, textCol, text);
  }
  drawFooter();
  color(kit_, 7, 1);
}

// The crank length counts for the gain ratio, which needs the wheel's real
// size: with whole inches a notice says how to give it.
void OverviewScreen::askCrank() {
  if (!rollsOut(set_)) {
    notice(kit_, "Die Kurbellänge zählt nur für die"_cp, "Gain Ratio: dazu im Eingabeblock",
           "mit F8 den Reifen wählen.");
    return;
  }
  std::string text = crankText(set_.crank);
  text.resize(10, ' ');
  for (;;) {
    inputbox(kit_, 12, 32, "Kurbel in mm", text);
    if (lastkey(kit_) == chr::esc) return;
    const auto crank = crankFromText(text);
    if (crank && *crank >= shortestCrank && *crank <= longestCrank) {
      set_.crank = *crank;
      build();
      return;
    }
    notice(kit_, "Die Kurbellänge bitte in mm"_cp, "angeben: 150 bis 185");
  }
}

void OverviewScreen::chooseCompared() {
  auto other = chooseBike(kit_, "Vergleichen mit"_cp, texts::overviewStatus);
  if (!other) return;
  compared_ = std::move(other);
  build();
  page_ = pages_.size() - 1;
}

bool OverviewScreen::handle(int key) {
  switch (key) {
    case scan::f1: showStatus(kit_, texts::overviewStatus); break;
    case scan::f8: askCrank(); break;
    case scan::f9: chooseCompared(); break;
    case chr::esc: return false;
    case scan::pgup: page_ = page_ > 0 ? page_ - 1 : 0; break;
    case scan::pgdn: page_ = std::min(page_ + 1, pages_.size() - 1); break;
    case scan::up: pages_[page_].top = std::max(0, pages_[page_].top - 1); break;
    case scan::down: pages_[page_].top = std::min(lastTop(), pages_[page_].top + 1); break;
    default: break;
  }
  return true;
}

}  // namespace

void gearOverview(Kit& kit, GearSet& set, std::optional<GearSet>& compared) {
  OverviewScreen screen(kit, set, compared);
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
