/*
 * Passes each report byte to the Printer while tracking the print column, counting only bytes from
 * 32 up, and the sheet line, which a form feed resets to 0.
 */
#include "platform/printer.h"

namespace zk {

void PrintStream::text(std::string_view s) {
  for (char ch : s) {
    auto b = static_cast<uint8_t>(ch);
    p_.put(b);
    if (b >= 32) ++col_;
    if (b == '\f') line_ = 0;
  }
}

void PrintStream::tab(int n) {
  if (col_ > n) newline();
  while (col_ < n) text(" ");
}

void PrintStream::newline() {
  p_.put(13);
  p_.put(10);
  col_ = 1;
  line_ = (line_ + 1) % sheetLines;
}

bool PrintStream::fits(int n) const { return line_ + n <= sheetLines; }

void PrintStream::newSheet() {
  // The form feed sets the line to 0 and the newline after it brings it to 1.
  text("\f");
  newline();
}

void PrintStream::finish() {
  text("\r");
  newline();
  text("\f");
  newline();
}

}  // namespace zk
