// Pieces the printed reports share.
#pragma once

#include <initializer_list>
#include <string_view>

#include "platform/printer.h"

namespace zk {

// A text and the print column it starts in.
struct PrintCell {
  int column = 0;
  std::string_view text;
};

// Each text at its column (tabs between them), then a line end.
void printLine(PrintStream& out, std::initializer_list<PrintCell> cells);
// `length` dashes from print column `column`, then a line end.
void printRule(PrintStream& out, int column, int length);
// A report's title: emphasis on, the title from print column `column`, a
// line end, the rule of `ruleLength` dashes from `ruleColumn` under it, and
// emphasis off again at the start of the next line (the caller ends it).
void printTitle(PrintStream& out, int column, std::string_view title, int ruleColumn, int ruleLength);

}  // namespace zk
