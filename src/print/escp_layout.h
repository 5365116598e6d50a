// Printed reports on paper that never was: the ESC/P byte stream of a
// report laid out on sheets, one sheet at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/printer.h"

namespace zk::escp {

// The sheet of platform/printer.h on A4, in points, with 12 mm side
// margins; the columns are narrowed from 7.2 pt (10 cpi) so that 80 of them
// fit between the margins.
inline constexpr double pageWidth = 595.0;
inline constexpr double pageHeight = 842.0;
inline constexpr double sideMargin = 34.0;
inline constexpr double columnWidth = (pageWidth - 2 * sideMargin) / sheetColumns;
inline constexpr double lineHeight = 12.0;  // 6 lpi

struct Cell {
  uint8_t ch = ' ';  // CP437 byte
  bool bold = false;
};

// One sheet: lines of cells, top to bottom; trailing lines and cells that
// were never touched are left out.
struct Page {
  std::vector<std::vector<Cell>> lines;
};

// Interprets the printer bytes: CP437 text, CR, LF, FF, TAB (stops every
// 8 columns), ESC E / ESC F (and ESC G / ESC H) for bold, ESC @ reset; other
// ESC sequences are skipped; other control bytes are ignored. A line that
// reaches column 80 wraps, a page that reaches line 66 continues on the next
// one. A form feed ends its page; what follows the last form feed only makes
// a page when it prints something. The bytes may come in pieces of any
// size; each finished sheet goes to the sheet function at once, so only one
// is ever held.
class Layouter {
 public:
  explicit Layouter(std::function<void(Page&&)> sheet) : sheet_(std::move(sheet)) {}
  void feed(std::string_view bytes);
  // The bytes are at their end: the last sheet, if it prints anything.
  void finish();
  long pages() const { return pages_; }

 private:
  // Where an ESC sequence stands while its bytes come in.
  enum class Esc { none, command, skip, pageLength, tabStops, imageCount, graphicsCount };
  void byte(uint8_t b);
  void escapeByte(uint8_t b);
  void command(uint8_t c);
  void skipping(std::size_t count);
  void linefeed();
  void formfeed();
  void newPage();
  void eject();
  void glyph(uint8_t b);

  std::function<void(Page&&)> sheet_;
  long pages_ = 0;
  Page page_;
  bool printed_ = false;
  bool continued_ = false;  // on a sheet begun by running over the last one
  int line_ = 0;
  int col_ = 0;
  bool emphasised_ = false;
  bool doubleStrike_ = false;
  Esc esc_ = Esc::none;
  std::size_t skip_ = 0;  // bytes still to skip, or tab stops read so far
  uint8_t params_[3] = {};
  int got_ = 0;
};

// All sheets of the bytes at once.
std::vector<Page> layout(std::string_view bytes);

// The pages as text: one line per printed line, trailing blanks dropped,
// pages separated by a form feed byte. UTF-8 glyphs.
std::string pageText(const Page& page);

}  // namespace zk::escp
