#include "shell/shell.h"

#include "platform/cp437.h"
#include "platform/errors.h"
#include "screenkit/menu.h"
#include "screenkit/windows.h"
#include "shell/prompts.h"
#include "shell/texts.h"

namespace zk {

void backdrop(Kit& kit, int style) {
  if (style == 1) {
    color(kit, 1, 7);
    for (int row = 2; row <= 24; ++row) printat(kit, row, 1, std::string(80, '\xB0'));
  } else if (style == 2) {
    color(kit, 7, 1);
    for (int row = 2; row <= 24; ++row) printat(kit, row, 1, std::string(80, ' '));
  }
}

void welcome(Kit& kit) {
  openwindow(kit, 6, 20, 12, 40, 31, 4, 2);
  wcenter(kit, 2, "Herzlich Willkommen im Programm");
  wcenter(kit, 4, "Z I R K A N O");
  wcenter(kit, 10, "Bitte eine Taste für weiter ..."_cp);
  waitkey(kit);
  closewindow(kit);
}

std::string_view errortext(int) { return {}; }

void runprogram(Host& host) {
  Kit kit(host);
  ShellState st;
  initscreen(kit);
  initwindows(kit);
  initmenu(kit);
  cls(kit);
  backdrop(kit, 1);
  welcome(kit);
  statusline(kit, 25, texts::mainstatus, 112, 116);
  waitkey(kit);
}

}  // namespace zk
