// The printer: a byte sink. Where the bytes go is the host's business; a
// failing destination raises 25 (not ready), 27 (out of paper) or 57 (I/O).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zk {

// The sheet every report is printed on: 80 columns at 10 cpi, 66 lines at
// 6 lpi. The sections count lines on it; print/ lays the bytes out on it.
inline constexpr int sheetColumns = 80;
inline constexpr int sheetLines = 66;

class Printer {
 public:
  virtual ~Printer() = default;
  // One byte to the printer.
  virtual void put(uint8_t byte) = 0;
  // The shell calls this when a section has finished (or was broken off), so
  // a destination that collects whole reports can hand the job on.
  virtual void endJob() {}
  // Called when the program ends so that nothing stays buffered.
  virtual void close() {}
};

// A report as the program writes it: text, tabs to a print column counting
// only bytes from 32 upwards, CR LF line ends and the Epson emphasis codes.
class PrintStream {
 public:
  explicit PrintStream(Printer& p) : p_(p) {}
  void text(std::string_view s);
  // Blanks up to column n; a line end first when the column is passed.
  void tab(int n);
  void newline();
  void lines(int n) {
    for (int i = 0; i < n; ++i) newline();
  }
  void boldOn() {
    text(
        "\x1B"
        "E");
  }
  void boldOff() {
    text(
        "\x1B"
        "F");
  }
  // The closing lines of every report: a line holding CR, a line holding FF.
  void finish();
  int column() const { return col_; }

  // Where the paper stands on its sheet (sheetLines lines, the first
  // is 0). A report starts on the line after the form feed that ended the
  // one before; continuous paper runs over onto the next sheet by itself.
  int sheetLine() const { return line_; }
  // Whether n more lines fit on the current sheet.
  bool fits(int n) const;
  // Ends the sheet early with a line holding a form feed; the report goes
  // on on the next sheet.
  void newSheet();

 private:
  Printer& p_;
  int col_ = 1;
  int line_ = 1;
};

}  // namespace zk
