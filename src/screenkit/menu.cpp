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

bool isExt(KeyWord k, uint8_t sc) { return charOf(k) == 0 && scanOf(k) == sc; }

bool isExitKey(const MenuState& m, KeyWord k) {
  const uint8_t ch = charOf(k), sc = scanOf(k);
  for (std::size_t i = 0; i < m.exitkeys.size(); i += 2) {
    const uint8_t a = m.exitkeys[i], b = m.exitkeys[i + 1];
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

// One pop-up list over s[off, off + len). Opens (or re-enters) the next
// level, runs the keys and leaves the level open. Returns the key that ended
// it as the bar sees it: ENTER, ESC, or (in a pull-down) a cursor key or an
// upper-case letter for Alt + letter. Nothing when the pop-up is refused.
std::optional<KeyWord> runPopup(Kit& kit, int row, int& col, std::string_view title, std::string& s, std::size_t off,
                                std::size_t len, bool pulldown) {
  MenuState& m = kit.menu;
  const Palette& p = m.palette;
  const std::vector<Item> items = parseItems(std::string_view(s).substr(off, len));
  if (items.empty()) return std::nullopt;
  if (m.depth >= maxLevels) {
    kit.kiterror = kiterr::tooManyPopups;
    return std::nullopt;
  }

  const int n = static_cast<int>(items.size());
  int w = 0;
  for (const Item& it : items) w = std::max(w, static_cast<int>(it.text.size()));
  const int limit = Screen::cols - w - 4 - (p[palShadow] == 2 ? 2 : 0);
  if (col > limit) col = limit;
  if (col < 1) col = 1;  // wider than the screen: keep it on the first column

  const int level = m.depth + 1;
  const int wc = kit.windowcount;
  if (m.open[static_cast<std::size_t>(level)]) {
    redrawFrame(kit, level, row, col, n + 2, w + 4);
  } else {
    kit.windowcount = slotBase + level - 1;
    openwindow(kit, row, col, n + 2, w + 4, p[palWindow], p[palFrame], p[palShadow]);
    m.open[static_cast<std::size_t>(level)] = true;
  }
  if (!title.empty()) {
    kit.windowcount = slotBase + level;
    wtitle(kit, 2, title, p[palPopTitle]);
  }
  kit.windowcount = wc;
  m.depth = level;

  const int first = col + 1, last = col + w + 2;
  for (int i = 0; i < n; ++i) {
    const Item& it = items[static_cast<std::size_t>(i)];
    const int r = row + 1 + i;
    if (it.separator) {
      for (int c = first; c <= last; ++c) kit.screen.put(r, c, separatorChar, p[palWindow]);
      continue;
    }
    kit.screen.put(r, first, ' ', p[palItem]);
    const uint8_t attr = it.selectable ? p[palItem] : p[palDisabled];
    bool hotShown = !it.selectable;
    int c = col + 2;
    for (char chr : it.text) {
      const auto b = static_cast<uint8_t>(chr);
      uint8_t a = attr;
      if (!hotShown && b == it.hot) {
        a = p[palHot];
        hotShown = true;
      }
      kit.screen.put(r, c++, b, a);
    }
    for (; c <= last; ++c) kit.screen.put(r, c, ' ', p[palItem]);
  }

  auto sel = [&](int i) { return items[static_cast<std::size_t>(i)].selectable; };
  // The next selectable item after i in direction d (wrapping); i if none.
  auto step = [&](int i, int d) {
    for (int k = 1; k <= n; ++k) {
      int j = ((i + d * k) % n + n) % n;
      if (sel(j)) return j;
    }
    return i;
  };

  const auto memory = static_cast<uint8_t>(s[off]);
  int cur = (memory >= 1 && memory <= n) ? memory - 1 : 0;
  if (!sel(cur)) cur = step(cur, 1);

  std::vector<uint8_t> under(static_cast<std::size_t>(last - first + 1));
  auto highlight = [&](int i) {
    for (int c = first; c <= last; ++c) {
      under[static_cast<std::size_t>(c - first)] = kit.screen.get(row + 1 + i, c).attr;
      kit.screen.putAttr(row + 1 + i, c, p[palHigh]);
    }
  };
  auto moveTo = [&](int i) {
    for (int c = first; c <= last; ++c)
      kit.screen.putAttr(row + 1 + cur, c, under[static_cast<std::size_t>(c - first)]);
    cur = i;
    highlight(cur);
  };
  highlight(cur);

  auto firstSel = [&] { return sel(0) ? 0 : step(0, 1); };
  auto lastSel = [&] { return sel(n - 1) ? n - 1 : step(n - 1, -1); };
  auto findHot = [&](uint8_t c) {
    for (int i = 0; i < n; ++i) {
      if (sel(i) && items[static_cast<std::size_t>(i)].hot == c) return i;
    }
    return -1;
  };

  KeyWord result = 0;
  for (;;) {
    const KeyWord k = getkey(kit).word;
    const uint8_t ch = charOf(k);
    if (ch == 13 || isExitKey(m, k)) {
      result = key::enter;
      break;
    }
    if (ch == 27) {
      result = key::esc;
      break;
    }
    if (ch == 0) {
      if (isExt(k, scan::up))
        moveTo(step(cur, -1));
      else if (isExt(k, scan::down))
        moveTo(step(cur, 1));
      else if (isExt(k, scan::pgup))
        moveTo(firstSel());
      else if (isExt(k, scan::pgdn))
        moveTo(lastSel());
      else if (pulldown &&
               (isExt(k, scan::left) || isExt(k, scan::right) || isExt(k, scan::home) || isExt(k, scan::end))) {
        result = k;
        break;
      } else if (uint8_t letter = altLetter(k); pulldown && letter != 0) {
        result = keyword(letter, 0);
        break;
      }
      continue;
    }
    if (ch == '-') {
      moveTo(step(cur, -1));
    } else if (ch == ' ' || ch == '+') {
      moveTo(step(cur, 1));
    } else {
      int hit = findHot(ch);
      if (hit < 0 && ch >= 65) hit = findHot(static_cast<uint8_t>(ch <= 96 ? ch + 32 : ch - 32));
      if (hit >= 0) {
        moveTo(hit);
        stuffAhead(kit, key::enter);  // chosen at once by the next read
      }
    }
  }

  m.menuitem = cur + 1;
  s[off] = static_cast<char>(cur + 1);
  m.endkey = lastkey(kit);
  return result;
}

struct Group {
  std::string_view title;
  int start = 0;  // first column on row 2
  std::size_t itemsOff = 0, itemsLen = 0;
  bool hasItems() const { return itemsLen > 4; }
};

uint8_t upper(uint8_t c) { return c >= 91 ? static_cast<uint8_t>(c - 32) : c; }

}  // namespace

void initmenu(Kit& kit) {
  kit.menu.depth = 0;
  kit.menu.open.fill(false);
}

void menu(Kit& kit, std::string_view title, std::string& definition, int gap) {
  MenuState& m = kit.menu;
  const Palette& p = m.palette;

  for (int c = 1; c <= Screen::cols; ++c) kit.screen.put(1, c, p[palFill], p[palRow1]);
  {
    int c = floorDiv2(1 + Screen::cols - static_cast<int>(title.size())) + 1;
    for (char ch : title) putClipped(kit, 1, c++, static_cast<uint8_t>(ch), p[palTitle]);
  }

  std::vector<Group> groups;
  std::size_t pos = definition.find('[');
  while (pos != std::string::npos && static_cast<int>(groups.size()) < maxGroups) {
    Group g;
    std::size_t close = definition.find(']', pos + 1);
    if (close == std::string::npos) {
      g.title = std::string_view(definition).substr(pos + 1);
      g.itemsOff = definition.size();
      pos = std::string::npos;
    } else {
      g.title = std::string_view(definition).substr(pos + 1, close - pos - 1);
      g.itemsOff = close + 1;
      pos = definition.find('[', g.itemsOff);
      g.itemsLen = (pos == std::string::npos ? definition.size() : pos) - g.itemsOff;
    }
    groups.push_back(g);
  }
  if (groups.empty()) {
    kit.kiterror = kiterr::emptyMenu;
    return;
  }
  const int ng = static_cast<int>(groups.size());

  for (int c = 1; c <= Screen::cols; ++c) kit.screen.put(2, c, ' ', p[palBar]);
  if (p[palRow3] != 0) {
    for (int c = 1; c <= Screen::cols; ++c) kit.screen.putAttr(3, c, 7);
  }
  int x = 1;
  for (Group& g : groups) {
    x += gap;
    g.start = x;
    for (std::size_t i = 0; i < g.title.size(); ++i) {
      putClipped(kit, 2, x++, static_cast<uint8_t>(g.title[i]), i == 0 ? p[palLetter] : p[palBar]);
    }
  }
  std::array<Cell, Screen::cols> row2;
  for (int c = 1; c <= Screen::cols; ++c) row2[static_cast<std::size_t>(c - 1)] = kit.screen.get(2, c);

  if (m.group < 1 || m.group > ng) m.group = 1;
  auto showCurrent = [&] {
    for (int c = 1; c <= Screen::cols; ++c)
      kit.screen.putAt(Screen::index(2, c), row2[static_cast<std::size_t>(c - 1)]);
    const Group& g = groups[static_cast<std::size_t>(m.group - 1)];
    for (int i = 0; i < static_cast<int>(g.title.size()); ++i) {
      int c = g.start + i;
      if (c >= 1 && c <= Screen::cols) kit.screen.putAttr(2, c, p[palCurrent]);
    }
    m.menugroup = m.group;
  };
  auto findGroup = [&](uint8_t ch) {
    for (int i = 0; i < ng; ++i) {
      const Group& g = groups[static_cast<std::size_t>(i)];
      if (!g.title.empty() && upper(static_cast<uint8_t>(g.title[0])) == upper(ch)) return i + 1;
    }
    return 0;
  };

  // A pull-down the previous call left open is taken over in place.
  bool dropped = false;
  if (m.depth > 0) {
    --m.depth;
    dropped = true;
  }
  showCurrent();

  for (;;) {
    const Group& g = groups[static_cast<std::size_t>(m.group - 1)];
    KeyWord k = 0;
    bool ranPull = false;
    if (dropped && g.hasItems()) {
      int col = std::max(1, g.start - 2);
      auto r = runPopup(kit, 3, col, {}, definition, g.itemsOff, g.itemsLen, true);
      if (!r) {
        dropped = false;  // no room for another pop-up: stay on the bar
        continue;
      }
      k = *r;
      ranPull = true;
    } else {
      k = getkey(kit).word;
      if (isExitKey(m, k)) return;
      if (uint8_t letter = altLetter(k); letter != 0) k = keyword(letter, 0);
    }

    const uint8_t ch = charOf(k);
    int next = m.group;
    if (ch == 13) {
      if (!g.hasItems() || dropped) return;
      dropped = true;
      continue;
    }
    if (ch == 27) {
      if (dropped && g.hasItems()) {
        closemenu(kit);
        dropped = false;
      }
      continue;
    }
    if (ch == 0) {
      if (isExt(k, scan::left))
        next = m.group == 1 ? ng : m.group - 1;
      else if (isExt(k, scan::right))
        next = m.group == ng ? 1 : m.group + 1;
      else if (isExt(k, scan::home))
        next = 1;
      else if (isExt(k, scan::end))
        next = ng;
      else if (isExt(k, scan::down) && !dropped && g.hasItems())
        dropped = true;
    } else if (int hit = findGroup(ch); hit != 0) {
      next = hit;
      // On the bar the hot key acts as ENTER on its group; with a pull-down
      // open only an item-less group needs the ENTER, the others drop open.
      if (!dropped || !groups[static_cast<std::size_t>(hit - 1)].hasItems()) stuffAhead(kit, key::enter);
    }

    if (next != m.group) {
      if (ranPull) closemenu(kit);
      m.group = next;
      showCurrent();
    } else if (ranPull) {
      --m.depth;  // the same pull-down is entered again where it stands
    }
  }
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
  auto& list = kit.menu.exitkeys;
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
