#include "shell/helpscreens.h"

#include <array>
#include <string_view>

#include "platform/errors.h"
#include "screenkit/helpview.h"
#include "screenkit/windows.h"
#include "shell/prompts.h"
#include "shell/texts.h"

namespace zk {

namespace {

// Context help topics by the number the callers pass.
constexpr std::array<std::string_view, 5> contextTopics{"Ablauf", "Laden Datei", "Schalten", "Drucken",
                                                         "Eingeben"};

void showHelp(Kit& kit, int top, int height, std::string_view file, std::string_view topic, bool show) {
  helpwindow(kit, top, height);
  helpoutfit(kit, 1);
  statusline(kit, 25, texts::helpstatus, 112, 116);
  if (show) help(kit, file, topic, 0);
  // Always the main line: a form that had its own writes it again itself.
  statusline(kit, 25, texts::mainstatus, 112, 116);
}

}  // namespace

void helptopic(Kit& kit, int n) {
  beep(kit);
  bool known = n >= 0 && n < static_cast<int>(contextTopics.size());
  showHelp(kit, 3, 21, "zikhilf.hlp", known ? contextTopics[static_cast<std::size_t>(n)] : "", known);
}

void readmanual(Kit& kit) { showHelp(kit, 3, 21, "lesezhb.hlp", "Einleitung", true); }

void farewell(Kit& kit) { showHelp(kit, 3, 21, "reclame.hlp", "Programme", true); }

void tipstricks(Kit& kit) {
  drawframe(kit, " T I P S  &  T R I C K S  U M'S  Z I R K A N O ");
  showHelp(kit, 4, 20, "ziktips.hlp", "Allgemeines", true);
}

void printmanual(Kit& kit) {
  // Only the current directory counts: the module is started from where the
  // user works, never searched for elsewhere.
  auto path = kit.host.disk().resolve("zikhbdr.pbc");
  int e = kit.host.handover(path);
  raise(e ? e : err::fileNotFound);
}

}  // namespace zk
