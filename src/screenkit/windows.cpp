/*
 * Keeps a stack of windows in kit.slots, indexed 1 to windowcount. openwindow saves the screen
 * cells under a window and its shadow into its slot before painting them, and closewindow writes
 * those cells back and pops the slot, so windows must close in reverse order. The w-functions act
 * on the top window through top(), which records noWindow when none is open. The keyboard
 * functions first move the host's waiting keys into kit.keyboard, then read from it. print and cls
 * write at kit.screen's cursor in kit.textAttr.
 */
#include "screenkit/windows.h"

#include <vector>

#include "platform/errors.h"
#include "platform/keys.h"

namespace zk {

namespace {

struct Frame {
  uint8_t tl, top, tr, left, right, bl, bottom, br;
};

// Entry 0 is all blanks. Entries 1 to 9 are reached through frameFor, with 9 shared by styles 9 to
// 127.
constexpr Frame frames[] = {
    {0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20},  // 0 (and above 127)
    {0xDA, 0xC4, 0xBF, 0xB3, 0xB3, 0xC0, 0xC4, 0xD9}, {0xC9, 0xCD, 0xBB, 0xBA, 0xBA, 0xC8, 0xCD, 0xBC},
    {0xD6, 0xC4, 0xB7, 0xBA, 0xBA, 0xD3, 0xC4, 0xBD}, {0xD5, 0xCD, 0xB8, 0xB3, 0xB3, 0xD4, 0xCD, 0xBE},
    {0xDB, 0xDF, 0xDB, 0xDB, 0xDB, 0xDB, 0xDC, 0xDB}, {0xB1, 0xB1, 0xB1, 0xB1, 0xB1, 0xB1, 0xB1, 0xB1},
    {0x5F, 0x5F, 0x5F, 0x20, 0x20, 0x5F, 0x5F, 0x5F}, {0xD6, 0xC4, 0xBF, 0xBA, 0xB3, 0xC8, 0xCD, 0xBE},
    {0xDA, 0xC4, 0xB7, 0xB3, 0xBA, 0xD4, 0xCD, 0xBC},  // 9 ... 127
};

// For example, style 200 gives the blank frame and style 12 gives entry 9.
const Frame& frameFor(uint8_t style) {
  if (style > 127) return frames[0];
  if (style >= 9) return frames[9];
  return frames[style];
}

// The rectangle a window saves, widened for its shadow.
void saveRect(const WindowSlot& w, int& r, int& c, int& rows, int& cols) {
  r = w.row;
  rows = w.rows;
  c = w.col;
  cols = w.cols;
  if (w.shadow == 1) {
    c = w.col - 2;
    rows = w.rows + 1;
    cols = w.cols + 2;
  } else if (w.shadow >= 2) {
    rows = w.rows + 1;
    cols = w.cols + 2;
  }
}

// Slots are indexed by windowcount, so slot 0 is never used.
WindowSlot* top(Kit& kit) {
  if (kit.windowcount <= 0) {
    kit.kitError = kiterr::noWindow;
    return nullptr;
  }
  return &kit.slots[static_cast<std::size_t>(kit.windowcount)];
}

// Keeps the low 8 bits, so 300 becomes 44 and -1 becomes 255.
uint8_t lo(int v) { return static_cast<uint8_t>(v & 0xFF); }

// Replaces only characters and keeps each cell's attribute. Text runs on by linear index, past the
// row's end into the next row.
void putText(Kit& kit, int row, int col, std::string_view text) {
  int i = Screen::index(row, col);
  for (char ch : text) {
    Cell c = kit.screen.getAt(i);
    c.ch = static_cast<uint8_t>(ch);
    kit.screen.putAt(i++, c);
  }
}

void putTextAttr(Kit& kit, int row, int col, std::string_view text, uint8_t attr) {
  int i = Screen::index(row, col);
  for (char ch : text) kit.screen.putAt(i++, Cell{static_cast<uint8_t>(ch), attr});
}

// Frame and inside of a window, all in the window's colour.
void paintFrame(Kit& kit, const WindowSlot& w, const Frame& f) {
  const int row = w.row, col = w.col, rows = w.rows, cols = w.cols;
  for (int r = 0; r < rows; ++r) {
    bool first = r == 0, last = r == rows - 1;
    for (int c = 0; c < cols; ++c) {
      bool l = c == 0, rt = c == cols - 1;
      uint8_t ch;
      if (first)
        ch = l ? f.tl : rt ? f.tr : f.top;
      else if (last)
        ch = l ? f.bl : rt ? f.br : f.bottom;
      else
        ch = l ? f.left : rt ? f.right : ' ';
      kit.screen.put(row + r, col + c, ch, w.colour);
    }
  }
}

// The shadow darkens the attributes and leaves the characters visible:
// kind 2 to the right and below, kind 1 to the left and below.
void paintShadow(Kit& kit, const WindowSlot& w) {
  const int row = w.row, col = w.col, rows = w.rows, cols = w.cols;
  if (w.shadow == 2) {
    for (int r = row + 1; r <= row + rows; ++r) {
      kit.screen.putAttr(r, col + cols, 7);
      kit.screen.putAttr(r, col + cols + 1, 7);
    }
    for (int c = col + 2; c <= col + cols + 1; ++c) kit.screen.putAttr(row + rows, c, 7);
  } else if (w.shadow == 1) {
    for (int r = row + 1; r <= row + rows; ++r) {
      kit.screen.putAttr(r, col - 2, 7);
      kit.screen.putAttr(r, col - 1, 7);
    }
    for (int c = col - 2; c <= col + cols - 3; ++c) kit.screen.putAttr(row + rows, c, 7);
  }
}

}  // namespace

// Only clears the kit error.
void initscreen(Kit& kit) { kit.kitError = 0; }

// Forgets every window without restoring the screen.
void initwindows(Kit& kit) {
  for (auto& s : kit.slots) s = WindowSlot{};
  kit.windowcount = 0;
}

void openwindow(Kit& kit, int row, int col, int rows, int cols, int colour, int frame, int shadow) {
  // With 50 windows open, another only sets stackFull and changes nothing.
  if (kit.windowcount >= 50) {
    kit.kitError = kiterr::stackFull;
    return;
  }
  // The count rises before indexing, so the first window goes into slot 1.
  ++kit.windowcount;
  WindowSlot& w = kit.slots[static_cast<std::size_t>(kit.windowcount)];
  w.row = lo(row);
  w.col = lo(col);
  w.rows = lo(rows);
  w.cols = lo(cols);
  w.colour = lo(colour);
  w.shadow = lo(shadow);
  // Saved before painting, so that closewindow can put back what was underneath.
  saveRect(w, w.saveRow, w.saveCol, w.saveRows, w.saveCols);
  w.saved.clear();
  w.saved.reserve(static_cast<std::size_t>(w.saveRows * w.saveCols));
  for (int r = 0; r < w.saveRows; ++r) {
    for (int c = 0; c < w.saveCols; ++c) w.saved.push_back(kit.screen.get(w.saveRow + r, w.saveCol + c));
  }
  // Colour 0 paints nothing, yet the slot stays pushed and needs its closewindow.
  if (w.colour == 0) return;

  paintFrame(kit, w, frameFor(lo(frame)));
  paintShadow(kit, w);
}

// Writes cells back in the order they were saved. k stops the writing if saved holds fewer cells
// than the rectangle.
void closewindow(Kit& kit) {
  if (kit.windowcount <= 0) {
    kit.kitError = kiterr::closeEmpty;
    return;
  }
  WindowSlot& w = kit.slots[static_cast<std::size_t>(kit.windowcount)];
  std::size_t k = 0;
  for (int r = 0; r < w.saveRows; ++r) {
    for (int c = 0; c < w.saveCols && k < w.saved.size(); ++c) {
      kit.screen.putAt(Screen::index(w.saveRow + r, w.saveCol + c), w.saved[k++]);
    }
  }
  w.saved.clear();
  w.saved.shrink_to_fit();
  --kit.windowcount;
}

// Positions 1 to 3 are the top row and 4 to 6 the bottom row, each left, centred or right. Any
// other value writes nothing. For column 10, width 40 and a 10-character title, position 2 starts
// at 25 and position 3 at 38.
void wtitle(Kit& kit, int pos, std::string_view text, int colour) {
  WindowSlot* w = top(kit);
  if (!w) return;
  const int r = w->row, c = w->col, h = w->rows, wd = w->cols, n = static_cast<int>(text.size());
  int row = 0, col = 0;
  switch (pos) {
    case 1:
      row = r;
      col = c + 2;
      break;
    case 2:
      row = r;
      col = c + wd / 2 - n / 2;
      break;
    case 3:
      row = r;
      col = c + wd - 2 - n;
      break;
    case 4:
      row = r + h - 1;
      col = c + 2;
      break;
    case 5:
      row = r + h - 1;
      col = c + wd / 2 - n / 2;
      break;
    case 6:
      row = r + h - 1;
      col = c + wd - 2 - n;
      break;
    default: return;
  }
  putTextAttr(kit, row, col, text, lo(colour));
}

// Offsets count from the frame's top-left corner, so (1,1) is the first inside cell.
void wprint(Kit& kit, int row, int col, std::string_view text) {
  WindowSlot* w = top(kit);
  if (!w) return;
  putText(kit, w->row + row, w->col + col, text);
}

// Centres across the full width, frame included. For column 10, width 40 and 10 characters, v is
// 49 and the text starts at 25.
void wcenter(Kit& kit, int row, std::string_view text) {
  WindowSlot* w = top(kit);
  if (!w) return;
  int left = w->col, right = w->col + w->cols - 1;
  int v = left + right - static_cast<int>(text.size());
  int start = (v >= 0 ? v / 2 : -((1 - v) / 2)) + 1;  // floor division
  putTextAttr(kit, w->row + row, start, text, w->colour);
}

// Clears only the inside. A window less than 3 rows or columns has none.
void wclear(Kit& kit) {
  WindowSlot* w = top(kit);
  if (!w) return;
  for (int r = w->row + 1; r <= w->row + w->rows - 2; ++r) {
    for (int c = w->col + 1; c <= w->col + w->cols - 2; ++c) kit.screen.put(r, c, ' ', w->colour);
  }
}

// Recolours only the inside, keeping characters and the frame's old colour.
void wcolour(Kit& kit, int colour) {
  WindowSlot* w = top(kit);
  if (!w) return;
  w->colour = lo(colour);
  for (int r = w->row + 1; r <= w->row + w->rows - 2; ++r) {
    for (int c = w->col + 1; c <= w->col + w->cols - 2; ++c) kit.screen.putAttr(r, c, w->colour);
  }
}

// The position is not stored, so restscreen is given it. The result holds 2 + 2 × rows × cols
// bytes.
std::string savescreen(Kit& kit, int row, int col, int rows, int cols) {
  std::string s;
  s += static_cast<char>(lo(rows));
  s += static_cast<char>(lo(cols));
  for (int r = 0; r < lo(rows); ++r) {
    for (int c = 0; c < lo(cols); ++c) {
      Cell cell = kit.screen.get(row + r, col + c);
      s += static_cast<char>(cell.ch);
      s += static_cast<char>(cell.attr);
    }
  }
  return s;
}

// A string shorter than 2 bytes, or a pair cut off at its end, writes nothing for those cells.
void restscreen(Kit& kit, int row, int col, std::string_view saved) {
  if (saved.size() < 2) return;
  int rows = static_cast<uint8_t>(saved[0]), cols = static_cast<uint8_t>(saved[1]);
  std::size_t k = 2;
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < cols && k + 1 < saved.size() + 0; ++c, k += 2) {
      kit.screen.put(row + r, col + c, static_cast<uint8_t>(saved[k]), static_cast<uint8_t>(saved[k + 1]));
    }
  }
}

// Reads characters only, by linear index across row ends.
std::string screenread(Kit& kit, int row, int col, int count) {
  std::string s;
  int i = Screen::index(row, col);
  for (int k = 0; k < count; ++k) s += static_cast<char>(kit.screen.getAt(i + k).ch);
  return s;
}

// Each "^" flips between the two attributes, so "a^b^c" shows b in hiattr and a and c in attr.
void toggledLine(Kit& kit, int row, std::string_view text, uint8_t attr, uint8_t hiattr) {
  uint8_t cur = attr;
  int col = 1;
  for (char ch : text) {
    if (ch == '^') {
      cur = cur == attr ? hiattr : attr;
      continue;
    }
    kit.screen.put(row, col++, static_cast<uint8_t>(ch), cur);
  }
  for (; col <= Screen::cols; ++col) kit.screen.put(row, col, ' ', attr);
}

// Zero for both reuses the last stored pair, and anything else becomes the new stored pair.
void statusline(Kit& kit, int row, std::string_view text, int attr, int hiattr) {
  if (attr == 0 && hiattr == 0) {
    attr = kit.statusAttr;
    hiattr = kit.statusHiattr;
  } else {
    kit.statusAttr = lo(attr);
    kit.statusHiattr = lo(hiattr);
  }
  toggledLine(kit, row, text, lo(attr), lo(hiattr));
}

namespace {
// Keys left over when the ring is full stay with the host for the next call.
void pump(Kit& kit) {
  while (!kit.keyboard.full()) {
    auto k = kit.host.poll();
    if (!k) break;
    kit.keyboard.push(*k);
  }
}
}  // namespace

int lastkey(Kit& kit) { return kit.keyboard.lastkey(); }

int commandKey(Kit& kit) {
  uint8_t c = charOf(kit.keyboard.lastWord());
  if (c != 0 && c != chr::enter && c != chr::esc) return 0;
  return kit.keyboard.lastkey();
}

// Pumping first also discards the keys the host was still holding.
void clearkeys(Kit& kit) {
  pump(kit);
  kit.keyboard.clear();
}

// The F10 test applies to every key taken, stuffed keys included. A waited key the ring refuses
// only beeps.
KeyPress getkey(Kit& kit) {
  for (;;) {
    pump(kit);
    if (auto k = kit.keyboard.take()) {
      if (k->word == key::f(10)) throw Abort{};
      return *k;
    }
    KeyPress k = kit.host.wait(kit.screen);
    if (!kit.keyboard.push(k)) kit.host.beep();
  }
}

bool keyPressed(Kit& kit) {
  pump(kit);
  return !kit.keyboard.empty();
}

void stuffkeys(Kit& kit, std::span<const KeyWord> keys) { kit.keyboard.stuff(keys); }
void stuffkeys(Kit& kit, std::initializer_list<KeyWord> keys) { kit.keyboard.stuff(keys); }

// Drains the ring so the new key stands first. If the ring was full, the last waiting key is lost
// on refilling.
void stuffAhead(Kit& kit, KeyWord key) {
  pump(kit);
  std::vector<KeyPress> waiting;
  while (auto k = kit.keyboard.take()) waiting.push_back(*k);
  kit.keyboard.push(KeyPress{key, 0});
  for (const auto& k : waiting) kit.keyboard.push(k);  // a full ring drops the last, as typing would
}

// Background is the high nibble and foreground the low, so fg 15 and bg 1 give 0x1F.
void color(Kit& kit, int fg, int bg) { kit.textAttr = static_cast<uint8_t>(((bg & 0x0F) << 4) | (fg & 0x0F)); }

void locate(Kit& kit, int row, int col) {
  kit.screen.cursorRow = row;
  kit.screen.cursorCol = col;
}

// The cursor moves to the cell after the text. With 80 columns, index 160 gives row 3, column 1.
void print(Kit& kit, std::string_view text) {
  int i = Screen::index(kit.screen.cursorRow, kit.screen.cursorCol);
  for (char ch : text) kit.screen.putAt(i++, Cell{static_cast<uint8_t>(ch), kit.textAttr});
  kit.screen.cursorRow = i / Screen::cols + 1;
  kit.screen.cursorCol = i % Screen::cols + 1;
}

void printAt(Kit& kit, int row, int col, std::string_view text) {
  locate(kit, row, col);
  print(kit, text);
}

void cls(Kit& kit) {
  kit.screen.fill(Cell{' ', kit.textAttr});
  locate(kit, 1, 1);
}

void beep(Kit& kit) { kit.host.beep(); }

}  // namespace zk
