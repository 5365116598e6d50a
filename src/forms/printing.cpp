/*
 * Builds the shared report lines on a PrintStream: printLine tabs to each cell's column and writes
 * its text before one line end, and printRule and printTitle are built from it.
 */
#include "forms/printing.h"

#include <string>

namespace zk {

void printLine(PrintStream& out, std::initializer_list<PrintCell> cells) {
  for (const auto& cell : cells) {
    out.tab(cell.column);
    out.text(cell.text);
  }
  out.newline();
}

void printRule(PrintStream& out, int column, int length) {
  printLine(out, {{column, std::string(static_cast<std::size_t>(length), '-')}});
}

void printTitle(PrintStream& out, int column, std::string_view title, int ruleColumn, int ruleLength) {
  out.boldOn();
  printLine(out, {{column, title}});
  // The rule is written while bold is still on, so it is emphasised like the title.
  printRule(out, ruleColumn, ruleLength);
  out.boldOff();
}

}  // namespace zk
