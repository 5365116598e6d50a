/*
 * Writes single cells of the screen grid, ignoring positions outside it, and reads rows back as
 * CP437 text or as UTF-8 lines.
 */
#include "platform/screen.h"

#include "platform/cp437.h"

namespace zk {

void Screen::putChar(int row, int col, uint8_t ch) {
  int i = index(row, col);
  if (i >= 0 && i < size) cells_[static_cast<std::size_t>(i)].ch = ch;
}

void Screen::putAttr(int row, int col, uint8_t attr) {
  int i = index(row, col);
  if (i >= 0 && i < size) cells_[static_cast<std::size_t>(i)].attr = attr;
}

std::string Screen::rowText(int row) const {
  std::string s;
  // Columns run 1 to 80, and a row outside the screen reads back as 80 blanks.
  for (int c = 1; c <= cols; ++c) s += static_cast<char>(get(row, c).ch);
  return s;
}

std::string Screen::dump() const {
  std::string out;
  for (int r = 1; r <= rows; ++r) {
    out += cp437::toUtf8(rowText(r));
    out += '\n';
  }
  return out;
}

}  // namespace zk
