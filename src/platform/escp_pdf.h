// Printed reports on paper that never was: the ESC/P byte stream of a
// report laid out on A4 pages and written as PDF.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace zk::escp {

// The sheet: 80 columns at a slightly narrowed 10 cpi, 66 lines at 6 lpi.
inline constexpr int pageColumns = 80;
inline constexpr int pageLines = 66;
// A4 in points with 12 mm side margins; the columns are narrowed from 7.2 pt
// (10 cpi) so that 80 of them fit between the margins.
inline constexpr double pageWidth = 595.0;
inline constexpr double pageHeight = 842.0;
inline constexpr double sideMargin = 34.0;
inline constexpr double columnWidth = (pageWidth - 2 * sideMargin) / pageColumns;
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
// a page when it prints something.
std::vector<Page> layout(std::string_view bytes);

// The pages as text: one line per printed line, trailing blanks dropped,
// pages separated by a form feed byte. UTF-8 glyphs.
std::string pageText(const Page& page);

// The PDF document for the bytes; empty when they print no page. Throws
// std::runtime_error when cairo fails.
std::string renderPdf(std::string_view bytes);

// Writes data to out. A plain file (or a new one) is written as a hidden
// temporary file beside it and renamed into place, so it is either replaced
// whole (keeping its mode) or left as it was; a link is followed to its file.
// Anything else (a device, a FIFO) takes the bytes directly and is never
// removed. Throws std::system_error with the errno of the failing step.
void writeFile(const std::filesystem::path& out, std::string_view data);

// Writes data to a file that must not exist yet (EEXIST otherwise); it
// appears complete or not at all.
void writeNewFile(const std::filesystem::path& path, std::string_view data);

}  // namespace zk::escp
