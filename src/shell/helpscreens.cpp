#include "shell/helpscreens.h"

#include "forms/help.h"
#include "forms/prompts.h"
#include "platform/errors.h"

namespace zk {

void readmanual(Kit& kit) { showHelpFile(kit, 3, 21, "lesezhb.hlp", "Einleitung"); }

void farewell(Kit& kit) { showHelpFile(kit, 3, 21, "reclame.hlp", "Programme"); }

void tipstricks(Kit& kit) {
  drawframe(kit, " T I P S  &  T R I C K S  U M'S  Z I R K A N O ");
  showHelpFile(kit, 4, 20, "ziktips.hlp", "Allgemeines");
}

void printManual(Kit& kit) {
  // Only the current directory counts: the module is started from where the
  // user works, never searched for elsewhere.
  auto path = kit.host.disk().resolve("zikhbdr.pbc");
  int e = kit.host.handover(path);
  raise(e ? e : err::fileNotFound);
}

}  // namespace zk
