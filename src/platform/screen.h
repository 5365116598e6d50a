// The text screen: 80 x 25 cells of a CP437 character and an attribute byte
// (low nibble foreground, high nibble background, no blinking), plus the
// cursor. Everything the program draws ends up here; hosts render it.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace zk {

// Colours of the status lines: black on grey, key names red on grey.
inline constexpr uint8_t statusColour = 112, statusKeyColour = 116;

struct Cell {
  uint8_t ch = ' ';
  uint8_t attr = 7;
  bool operator==(const Cell&) const = default;
};

class Screen {
 public:
  static constexpr int rows = 25;
  static constexpr int cols = 80;
  static constexpr int size = rows * cols;

  // Cells are addressed like display memory: a write past column 80 lands on
  // the next row. Positions outside the screen are ignored on write and read
  // back as a blank.
  static constexpr int index(int row, int col) { return (row - 1) * cols + (col - 1); }
  void put(int row, int col, uint8_t ch, uint8_t attr) { putAt(index(row, col), Cell{ch, attr}); }
  void putChar(int row, int col, uint8_t ch);
  void putAttr(int row, int col, uint8_t attr);
  Cell get(int row, int col) const { return getAt(index(row, col)); }
  void putAt(int i, Cell c) {
    if (i >= 0 && i < size) cells_[static_cast<std::size_t>(i)] = c;
  }
  Cell getAt(int i) const { return (i >= 0 && i < size) ? cells_[static_cast<std::size_t>(i)] : Cell{}; }
  void fill(Cell c) { cells_.fill(c); }

  // Cursor position (1-based) and shape as BIOS scan lines; a start line with
  // bit 5 set hides the cursor.
  int cursorRow = 1;
  int cursorCol = 1;
  uint8_t cursorStart = 0x20;
  uint8_t cursorEnd = 0;
  bool cursorVisible() const { return (cursorStart & 0x20) == 0; }

  // Screen text of one row (CP437), for tests and diagnostics.
  std::string rowText(int row) const;
  // All rows as UTF-8 lines, for dumps.
  std::string dump() const;

  const std::array<Cell, size>& cells() const { return cells_; }

 private:
  std::array<Cell, size> cells_{};
};

}  // namespace zk
