#include "screenkit/menu.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "platform/keys.h"
#include "screenkit/windows.h"

namespace zk {

namespace {

// Palette indices.
enum : std::size_t {
  palFill = 0,       // fill character of row 1
  palRow1 = 1,       // attribute of row 1
  palRow3 = 2,       // non-zero: row 3 gets attribute 7
  palTitle = 3,      // title in row 1
  palBar = 4,        // row 2 and group titles
  palLetter = 5,     // first letter of a group title
  palCurrent = 6,    // current group title
  palFrame = 7,      // frame style of pop-ups
  palWindow = 8,     // window colour of pop-ups, separator lines
  palShadow = 9,     // shadow kind of pop-ups
  palPopTitle = 10,  // pop-up title
  palItem = 11,      // selectable items
  palHot = 12,       // hot-key letter
  palHigh = 13,      // highlighted item
  palDisabled = 14   // disabled items
};

using Palette = std::array<uint8_t, 15>;
constexpr std::array<Palette, 5> presets = {{
    {0xB1, 0x11, 0x00, 0x3F, 0x30, 0x34, 0x0F, 0x01, 0x30, 0x02, 0x30, 0x30, 0x34, 0x0F, 0x37},
    {0xB1, 0x08, 0x00, 0x07, 0x70, 0x74, 0x0F, 0x01, 0x70, 0x02, 0x70, 0x70, 0x74, 0x0F, 0x78},
    {0x20, 0x1E, 0x00, 0x3F, 0xE0, 0xE9, 0x0F, 0x01, 0xE1, 0x02, 0xE9, 0xE0, 0xE9, 0x0F, 0xE6},
    {0xB1, 0x3F, 0x00, 0xB0, 0xF0, 0xFC, 0x0F, 0x01, 0xF1, 0x02, 0x81, 0xF0, 0xFC, 0x0F, 0xF9},
    {0x5F, 0x01, 0x00, 0x01, 0x05, 0x1E, 0x70, 0x01, 0x07, 0x02, 0x0E, 0x06, 0x0F, 0x70, 0x00},
}};
static_assert(presets[0] == MenuState{}.palette, "the palette a Kit starts with is preset 1");

constexpr int maxGroups = 20;
constexpr int maxLevels = 9;  // window slots 42 ... 50
constexpr int slotBase = 41;  // level L lives in slot slotBase + L
constexpr uint8_t separatorChar = 0xC4;

struct Item {
  uint8_t hot = 0;
  bool selectable = false;
  bool separator = false;
  std::string_view text;
};

// Items are "<", hot key, state, ">", text up to the next "<". The first byte
// of the list doubles as its selection memory, so it is not looked at here.
std::vector<Item> parseItems(std::string_view list) {
  std::vector<Item> items;
  std::size_t pos = 0;
  while (pos + 4 <= list.size()) {
    std::size_t end = list.find('<', pos + 4);
    if (end == std::string_view::npos) end = list.size();
    Item it;
    it.hot = static_cast<uint8_t>(list[pos + 1]);
    it.separator = it.hot == '-';
    it.selectable = !it.separator && list[pos + 2] == ' ';
    it.text = list.substr(pos + 4, end - pos - 4);
    items.push_back(it);
    pos = end;
  }
  return items;
}

bool isExitKey(const MenuState& m, KeyWord k) {
  const uint8_t ch = charOf(k), sc = scanOf(k);
  for (std::size_t i = 0; i < m.exitKeys.size(); i += 2) {
    const uint8_t a = m.exitKeys[i], b = m.exitKeys[i + 1];
    if (a == 0 && b == 0) continue;  // a cleared entry names no key
    if (ch != 0 ? ch == a : sc == b) return true;
  }
  return false;
}

// Alt + letter as the upper-case letter; 0 if k is not one.
uint8_t altLetter(KeyWord k) {
  if (charOf(k) != 0) return 0;
  return static_cast<uint8_t>(letterForScan(scanOf(k)));
}

int floorDiv2(int v) { return v >= 0 ? v / 2 : -((1 - v) / 2); }

// Bar writes stay on their own row.
void putClipped(Kit& kit, int row, int col, uint8_t ch, uint8_t attr) {
  if (col >= 1 && col <= Screen::cols) kit.screen.put(row, col, ch, attr);
}

// Draws the frame of an already open level again without touching what the
// window saved or what lies inside it. The frame characters come from
// openwindow itself: open a scratch copy in the level's slot, keep its border
// cells, close it again (which restores the screen) and put the border back.
void redrawFrame(Kit& kit, int level, int row, int col, int rows, int cols) {
  const auto& p = kit.menu.palette;
  auto& slot = kit.slots[static_cast<std::size_t>(slotBase + level)];
  WindowSlot keep = std::move(slot);
  slot = WindowSlot{};
  const int wc = kit.windowcount;
  kit.windowcount = slotBase + level - 1;
  openwindow(kit, row, col, rows, cols, p[palWindow], p[palFrame], p[palShadow]);
  std::vector<std::pair<int, Cell>> border;
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < cols; ++c) {
      if (r == 0 || r == rows - 1 || c == 0 || c == cols - 1) {
        int i = Screen::index(row + r, col + c);
        border.emplace_back(i, kit.screen.getAt(i));
      }
    }
  }
  closewindow(kit);
  for (const auto& [i, cell] : border) kit.screen.putAt(i, cell);
  keep.row = static_cast<uint8_t>(row);
  keep.col = static_cast<uint8_t>(col);
  keep.rows = static_cast<uint8_t>(rows);
  keep.cols = static_cast<uint8_t>(cols);
  keep.colour = p[palWindow];
  keep.shadow = p[palShadow];
  slot = std::move(keep);
  kit.windowcount = wc;
}

// Opens the window of pop-up level `level` in its slot, or draws the frame
// of a level still open again, and sets the title into its top line.
void openLevel(Kit& kit, int level, int row, int col, int rows, int cols, std::string_view title) {
  MenuState& m = kit.menu;
  const Palette& p = m.palette;
  const int wc = kit.windowcount;
  if (m.open[static_cast<std::size_t>(level)]) {
    redrawFrame(kit, level, row, col, rows, cols);
  } else {
    kit.windowcount = slotBase + level - 1;
    openwindow(kit, row, col, rows, cols, p[palWindow], p[palFrame], p[palShadow]);
    m.open[static_cast<std::size_t>(level)] = true;
  }
  if (!title.empty()) {
    kit.windowcount = slotBase + level;
    wtitle(kit, 2, title, p[palPopTitle]);
  }
  kit.windowcount = wc;
  m.depth = level;
}

// Item i on row row + 1 + i: a blank, the text with its hot-key letter
// marked, blanks up to the right edge; a separator is a line.
void drawItem(Kit& kit, const Item& it, int r, int col, int width) {
  const Palette& p = kit.menu.palette;
  const int first = col + 1, last = col + width + 2;
  if (it.separator) {
    for (int c = first; c <= last; ++c) kit.screen.put(r, c, separatorChar, p[palWindow]);
    return;
  }
  kit.screen.put(r, first, ' ', p[palItem]);
  const uint8_t attr = it.selectable ? p[palItem] : p[palDisabled];
  bool hotShown = !it.selectable;
  int c = col + 2;
  for (char ch : it.text) {
    const auto b = static_cast<uint8_t>(ch);
    uint8_t a = attr;
    if (!hotShown && b == it.hot) {
      a = p[palHot];
      hotShown = true;
    }
    kit.screen.put(r, c++, b, a);
  }
  for (; c <= last; ++c) kit.screen.put(r, c, ' ', p[palItem]);
}

// The items of an open pop-up and the highlighted one, moved by the keys.
class Choice {
 public:
  Choice(Kit& kit, const std::vector<Item>& items, int row, int col, int width, uint8_t memory)
      : kit_(kit),
        items_(items),
        n_(static_cast<int>(items.size())),
        row_(row),
        first_(col + 1),
        last_(col + width + 2),
        under_(static_cast<std::size_t>(width + 2)) {
    cur_ = (memory >= 1 && memory <= n_) ? memory - 1 : 0;
    if (!selectable(cur_)) cur_ = step(cur_, 1);
    highlight();
  }

  // Runs the keys until the pop-up ends; returns the key that ended it as
  // the bar sees it: ENTER, ESC, or (in a pull-down) a cursor key or an
  // upper-case letter for Alt + letter.
  KeyWord run(bool pulldown) {
    for (;;) {
      const KeyWord k = getkey(kit_).word;
      const uint8_t ch = charOf(k);
      if (ch == chr::enter || isExitKey(kit_.menu, k)) return key::enter;
      if (ch == chr::esc) return key::esc;
      if (ch != 0) {
        characterKey(ch);
      } else if (auto passed = commandKey(k, pulldown)) {
        return *passed;
      }
    }
  }

  int current() const { return cur_; }

 private:
  bool selectable(int i) const { return items_[static_cast<std::size_t>(i)].selectable; }

  // The next selectable item after i in direction d (wrapping); i if none.
  int step(int i, int d) const {
    for (int k = 1; k <= n_; ++k) {
      int j = ((i + d * k) % n_ + n_) % n_;
      if (selectable(j)) return j;
    }
    return i;
  }

  int findHot(uint8_t c) const {
    for (int i = 0; i < n_; ++i) {
      if (selectable(i) && items_[static_cast<std::size_t>(i)].hot == c) return i;
    }
    return -1;
  }

  // The highlight keeps the attributes it covers for when it moves on.
  void highlight() {
    for (int c = first_; c <= last_; ++c) {
      under_[static_cast<std::size_t>(c - first_)] = kit_.screen.get(row_ + 1 + cur_, c).attr;
      kit_.screen.putAttr(row_ + 1 + cur_, c, kit_.menu.palette[palHigh]);
    }
  }

  void moveTo(int i) {
    for (int c = first_; c <= last_; ++c)
      kit_.screen.putAttr(row_ + 1 + cur_, c, under_[static_cast<std::size_t>(c - first_)]);
    cur_ = i;
    highlight();
  }

  // A function or cursor key: the key a pull-down passes on to the bar, or
  // nothing when the pop-up goes on.
  std::optional<KeyWord> commandKey(KeyWord k, bool pulldown) {
    if (isScan(k, scan::up)) {
      moveTo(step(cur_, -1));
    } else if (isScan(k, scan::down)) {
      moveTo(step(cur_, 1));
    } else if (isScan(k, scan::pgup)) {
      moveTo(selectable(0) ? 0 : step(0, 1));
    } else if (isScan(k, scan::pgdn)) {
      moveTo(selectable(n_ - 1) ? n_ - 1 : step(n_ - 1, -1));
    } else if (pulldown &&
               (isScan(k, scan::left) || isScan(k, scan::right) || isScan(k, scan::home) || isScan(k, scan::end))) {
      return k;
    } else if (uint8_t letter = altLetter(k); pulldown && letter != 0) {
      return makeKeyWord(letter, 0);
    }
    return std::nullopt;
  }

  // "-", blank and "+" move; any other character is a hot key, tried in the
  // other case when nothing has it.
  void characterKey(uint8_t ch) {
    if (ch == '-') {
      moveTo(step(cur_, -1));
    } else if (ch == ' ' || ch == '+') {
      moveTo(step(cur_, 1));
    } else {
      int hit = findHot(ch);
      if (hit < 0 && ch >= 'A') hit = findHot(static_cast<uint8_t>(ch <= '`' ? ch + 32 : ch - 32));
      if (hit >= 0) {
        moveTo(hit);
        stuffAhead(kit_, key::enter);  // chosen at once by the next read
      }
    }
  }

  Kit& kit_;
  const std::vector<Item>& items_;
  const int n_, row_, first_, last_;
  std::vector<uint8_t> under_;
  int cur_ = 0;
};

// One pop-up list over s[off, off + len). Opens (or re-enters) the next
// level, runs the keys and leaves the level open. Returns the key that ended
// it as the bar sees it (see Choice::run); nothing when the pop-up is
// refused.
std::optional<KeyWord> runPopup(Kit& kit, int row, int& col, std::string_view title, std::string& s, std::size_t off,
                                std::size_t len, bool pulldown) {
  MenuState& m = kit.menu;
  const std::vector<Item> items = parseItems(std::string_view(s).substr(off, len));
  if (items.empty()) return std::nullopt;
  if (m.depth >= maxLevels) {
    kit.kitError = kiterr::tooManyPopups;
    return std::nullopt;
  }
  const int n = static_cast<int>(items.size());
  int w = 0;
  for (const Item& it : items) w = std::max(w, static_cast<int>(it.text.size()));
  const int limit = Screen::cols - w - 4 - (m.palette[palShadow] == 2 ? 2 : 0);
  if (col > limit) col = limit;
  if (col < 1) col = 1;  // wider than the screen: keep it on the first column

  openLevel(kit, m.depth + 1, row, col, n + 2, w + 4, title);
  for (int i = 0; i < n; ++i) drawItem(kit, items[static_cast<std::size_t>(i)], row + 1 + i, col, w);
  Choice choice(kit, items, row, col, w, static_cast<uint8_t>(s[off]));
  const KeyWord result = choice.run(pulldown);

  m.menuitem = choice.current() + 1;
  s[off] = static_cast<char>(m.menuitem);
  m.endKey = lastkey(kit);
  return result;
}

struct Group {
  std::string_view title;
  int start = 0;  // first column on row 2
  std::size_t itemsOff = 0, itemsLen = 0;
  bool hasItems() const { return itemsLen > 4; }
};

// Group hot keys compare in upper case: codes from 91 on are lowered by 32.
uint8_t upper(uint8_t c) { return c >= 91 ? static_cast<uint8_t>(c - 32) : c; }

// Row 1: the fill character and the title centred on it.
void drawTitleRow(Kit& kit, std::string_view title) {
  const Palette& p = kit.menu.palette;
  for (int c = 1; c <= Screen::cols; ++c) kit.screen.put(1, c, p[palFill], p[palRow1]);
  int c = floorDiv2(1 + Screen::cols - static_cast<int>(title.size())) + 1;
  for (char ch : title) putClipped(kit, 1, c++, static_cast<uint8_t>(ch), p[palTitle]);
}

// "[" title "]" and the item list up to the next "[", at most 20 groups.
std::vector<Group> parseGroups(std::string_view definition) {
  std::vector<Group> groups;
  std::size_t pos = definition.find('[');
  while (pos != std::string_view::npos && static_cast<int>(groups.size()) < maxGroups) {
    Group g;
    std::size_t close = definition.find(']', pos + 1);
    if (close == std::string_view::npos) {
      g.title = definition.substr(pos + 1);
      g.itemsOff = definition.size();
      pos = std::string_view::npos;
    } else {
      g.title = definition.substr(pos + 1, close - pos - 1);
      g.itemsOff = close + 1;
      pos = definition.find('[', g.itemsOff);
      g.itemsLen = (pos == std::string_view::npos ? definition.size() : pos) - g.itemsOff;
    }
    groups.push_back(g);
  }
  return groups;
}

// The menu bar on row 2 as a state machine: on the bar, or with the current
// group's pull-down open (dropped).
class MenuBar {
 public:
  MenuBar(Kit& kit, std::string& definition, std::vector<Group> groups, int gap)
      : kit_(kit), m_(kit.menu), definition_(definition), groups_(std::move(groups)) {
    layout(gap);
    if (m_.group < 1 || m_.group > count()) m_.group = 1;
    // A pull-down the previous call left open is taken over in place.
    if (m_.depth > 0) {
      --m_.depth;
      dropped_ = true;
    }
    showCurrent();
  }

  void run() {
    for (;;) {
      const Group& g = current();
      if (dropped_ && g.hasItems()) {
        int col = std::max(1, g.start - 2);
        auto k = runPopup(kit_, 3, col, {}, definition_, g.itemsOff, g.itemsLen, true);
        if (!k) {
          dropped_ = false;  // no room for another pop-up: stay on the bar
          continue;
        }
        if (act(*k, true)) return;
        continue;
      }
      KeyWord k = getkey(kit_).word;
      if (isExitKey(m_, k)) return;
      if (uint8_t letter = altLetter(k); letter != 0) k = makeKeyWord(letter, 0);
      if (act(k, false)) return;
    }
  }

 private:
  int count() const { return static_cast<int>(groups_.size()); }
  const Group& current() const { return groups_[static_cast<std::size_t>(m_.group - 1)]; }

  // Row 2 blank, the titles laid out left to right, each after `gap`
  // columns; a copy of the row is kept for moving the current group.
  void layout(int gap) {
    const Palette& p = m_.palette;
    for (int c = 1; c <= Screen::cols; ++c) kit_.screen.put(2, c, ' ', p[palBar]);
    if (p[palRow3] != 0) {
      for (int c = 1; c <= Screen::cols; ++c) kit_.screen.putAttr(3, c, 7);
    }
    int x = 1;
    for (Group& g : groups_) {
      x += gap;
      g.start = x;
      for (std::size_t i = 0; i < g.title.size(); ++i) {
        putClipped(kit_, 2, x++, static_cast<uint8_t>(g.title[i]), i == 0 ? p[palLetter] : p[palBar]);
      }
    }
    for (int c = 1; c <= Screen::cols; ++c) row2_[static_cast<std::size_t>(c - 1)] = kit_.screen.get(2, c);
  }

  void showCurrent() {
    for (int c = 1; c <= Screen::cols; ++c)
      kit_.screen.putAt(Screen::index(2, c), row2_[static_cast<std::size_t>(c - 1)]);
    const Group& g = current();
    for (int i = 0; i < static_cast<int>(g.title.size()); ++i) {
      int c = g.start + i;
      if (c >= 1 && c <= Screen::cols) kit_.screen.putAttr(2, c, m_.palette[palCurrent]);
    }
    m_.menugroup = m_.group;
  }

  // One pass's key; true when the menu ends.
  bool act(KeyWord k, bool ranPull) {
    const Group& g = current();
    const uint8_t ch = charOf(k);
    if (ch == chr::enter) {
      if (!g.hasItems() || dropped_) return true;
      dropped_ = true;
      return false;
    }
    if (ch == chr::esc) {
      if (dropped_ && g.hasItems()) {
        closemenu(kit_);
        dropped_ = false;
      }
      return false;
    }
    const int next = ch == 0 ? cursorKey(k) : hotKey(ch);
    if (next != m_.group) {
      if (ranPull) closemenu(kit_);
      m_.group = next;
      showCurrent();
    } else if (ranPull) {
      --m_.depth;  // the same pull-down is entered again where it stands
    }
    return false;
  }

  // The group a cursor key leads to; cursor down drops the current one.
  int cursorKey(KeyWord k) {
    const int ng = count();
    if (isScan(k, scan::left)) return m_.group == 1 ? ng : m_.group - 1;
    if (isScan(k, scan::right)) return m_.group == ng ? 1 : m_.group + 1;
    if (isScan(k, scan::home)) return 1;
    if (isScan(k, scan::end)) return ng;
    if (isScan(k, scan::down) && !dropped_ && current().hasItems()) dropped_ = true;
    return m_.group;
  }

  // The first group whose title starts with the letter. On the bar the hot
  // key acts as ENTER on its group; with a pull-down open only an item-less
  // group needs the ENTER, the others drop open.
  int hotKey(uint8_t ch) {
    for (int i = 0; i < count(); ++i) {
      const Group& g = groups_[static_cast<std::size_t>(i)];
      if (g.title.empty() || upper(static_cast<uint8_t>(g.title[0])) != upper(ch)) continue;
      if (!dropped_ || !g.hasItems()) stuffAhead(kit_, key::enter);
      return i + 1;
    }
    return m_.group;
  }

  Kit& kit_;
  MenuState& m_;
  std::string& definition_;
  std::vector<Group> groups_;
  std::array<Cell, Screen::cols> row2_;
  bool dropped_ = false;
};

}  // namespace

void initmenu(Kit& kit) {
  kit.menu.depth = 0;
  kit.menu.open.fill(false);
}

void menu(Kit& kit, std::string_view title, std::string& definition, int gap) {
  drawTitleRow(kit, title);
  std::vector<Group> groups = parseGroups(definition);
  if (groups.empty()) {
    kit.kitError = kiterr::emptyMenu;
    return;
  }
  MenuBar bar(kit, definition, std::move(groups), gap);
  bar.run();
}

void popmenu(Kit& kit, int row, int& col, std::string_view title, std::string& items) {
  runPopup(kit, row, col, title, items, 0, items.size(), false);
}

void closemenu(Kit& kit) {
  MenuState& m = kit.menu;
  if (m.depth <= 0) return;
  const int wc = kit.windowcount;
  kit.windowcount = slotBase + m.depth;
  closewindow(kit);
  kit.windowcount = wc;
  m.open[static_cast<std::size_t>(m.depth)] = false;
  --m.depth;
}

int menudepth(Kit& kit) { return kit.menu.depth; }
int menugroup(Kit& kit) { return kit.menu.menugroup; }
int menuitem(Kit& kit) { return kit.menu.menuitem; }

void menukeys(Kit& kit, std::span<const uint8_t> keys) {
  auto& list = kit.menu.exitKeys;
  list.fill(0);
  std::copy_n(keys.begin(), std::min(keys.size(), list.size()), list.begin());
}

void menupalette(Kit& kit, int n) {
  if (n < 1 || n > 5) return;
  kit.menu.palette = presets[static_cast<std::size_t>(n - 1)];
}

void setpalette(Kit& kit, std::span<const int16_t, 15> values) {
  for (std::size_t i = 0; i < 15; ++i) kit.menu.palette[i] = static_cast<uint8_t>(values[i] & 0xFF);
}

void getpalette(Kit& kit, std::span<int16_t, 15> values) {
  for (std::size_t i = 0; i < 15; ++i) {
    values[i] = static_cast<int16_t>((values[i] & ~0xFF) | kit.menu.palette[i]);
  }
}

}  // namespace zk
