/*
 * Shows a PickList in a centred window and returns the index of the chosen line. pickLine builds a
 * ListWindow, which sizes and places the window and puts the bar on the start line, then loops
 * drawing and passing each key to handle until ENTER or ESC. Bar movement and scrolling are left
 * to ListPosition.
 */
#include "gear/picklist.h"

#include <algorithm>

#include "forms/help.h"
#include "forms/listposition.h"
#include "forms/prompts.h"
#include "platform/cp437.h"
#include "platform/keys.h"
#include "screenkit/windows.h"

namespace zk {

namespace {

// The window from row 5 with at most 15 lines, centred; white on blue with
// the bar black on grey.
constexpr int listTop = 5, mostRows = 15;
constexpr int windowColour = 31;
constexpr std::string_view footer = " ENTER-Wahl  ESC-Zurück "_cp;

class ListWindow {
 public:
  ListWindow(Kit& kit, const PickList& list) : kit_(kit), list_(list) {
    n_ = static_cast<int>(list.lines.size());
    rows_ = std::min(n_, mostRows);
    std::size_t widest = std::max(list.title.size() + 2, footer.size() + 8);
    for (const auto& l : list.lines) widest = std::max(widest, l.size());
    inner_ = static_cast<int>(widest) + 2;
    // Centres the framed window: a widest line of 30 gives inner 32, frame 34, left (80 - 34) / 2
    // + 1 = 24.
    left_ = (80 - (inner_ + 2)) / 2 + 1;
    at_.count = n_;
    at_.rows = rows_;
    // A start beyond the last line puts the bar on the last line.
    at_.bar = std::min(static_cast<int>(list.start), n_ - 1);
    // Centres the bar in view where possible: 20 lines, 15 rows, bar 18 gives 18 - 7 = 11, clamped
    // to 5.
    at_.top = std::clamp(at_.bar - rows_ / 2, 0, n_ - rows_);
  }

  void open() {
    openwindow(kit_, listTop, left_, rows_ + 2, inner_ + 2, windowColour, 1, 2);
    wtitle(kit_, 2, std::string(" ").append(list_.title).append(" "), windowColour);
    wtitle(kit_, 4, footer, windowColour);
  }
  void draw();
  // The chosen line once ENTER or ESC ended the list.
  std::optional<std::optional<std::size_t>> handle(int key);

 private:
  Kit& kit_;
  const PickList& list_;
  int n_ = 0, rows_ = 0, inner_ = 0, left_ = 0;
  ListPosition at_;
};

void ListWindow::draw() {
  for (int r = 0; r < rows_; ++r) {
    const int k = at_.top + r;
    // Padding to the inner width lets the bar colour fill the whole row.
    std::string text = " " + list_.lines[static_cast<std::size_t>(k)];
    text.resize(static_cast<std::size_t>(inner_), ' ');
    if (k == at_.bar) {
      color(kit_, 0, 7);
    } else {
      color(kit_, 15, 1);
    }
    printAt(kit_, listTop + 1 + r, left_ + 1, text);
  }
  if (n_ > rows_) {
    const std::string count = std::to_string(n_);
    std::string at = std::to_string(at_.bar + 1);
    // Right-aligns the bar's number to the count's width, as in " 7/12".
    at.insert(0, count.size() - at.size(), ' ');
    wtitle(kit_, 6, " " + at + "/" + count + " ", windowColour);
  }
  color(kit_, 7, 1);
}

// Empty outer optional means the list goes on; an empty inner one means ESC.
std::optional<std::optional<std::size_t>> ListWindow::handle(int key) {
  switch (key) {
    case chr::enter: return std::optional<std::size_t>(static_cast<std::size_t>(at_.bar));
    case chr::esc: return std::optional<std::size_t>();
    case scan::f1: showStatus(kit_, list_.status); break;
    default: at_.handle(key); break;
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::size_t> pickLine(Kit& kit, const PickList& list) {
  // An empty list opens no window and gives nothing, as ESC would.
  if (list.lines.empty()) return std::nullopt;
  ListWindow window(kit, list);
  window.open();
  for (;;) {
    window.draw();
    getkey(kit);
    if (auto chosen = window.handle(helpOrAbort(kit, topics::shifting))) {
      closewindow(kit);
      return *chosen;
    }
  }
}

}  // namespace zk
