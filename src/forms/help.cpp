#include "forms/help.h"

#include <array>

#include "forms/prompts.h"
#include "forms/texts.h"
#include "screenkit/helpview.h"
#include "screenkit/windows.h"

namespace zk {

namespace {

// Context help topics by the number the callers pass.
constexpr std::array<std::string_view, 7> contextTopics{"Ablauf",   "Laden Datei", "Schalten", "Drucken",
                                                        "Eingeben", "Statistik",   "Korrektur"};

}  // namespace

void showHelpFile(Kit& kit, int top, int height, std::string_view file, std::string_view topic, bool show) {
  helpwindow(kit, top, height);
  helpoutfit(kit, 1);
  showStatus(kit, texts::helpstatus);
  if (show) help(kit, file, topic, 0);
  // Always the main line: a form that had its own writes it again itself.
  showStatus(kit, texts::mainstatus);
}

void helptopic(Kit& kit, int n) {
  beep(kit);
  bool known = n >= 0 && n < static_cast<int>(contextTopics.size());
  showHelpFile(kit, 3, 21, "zikhilf.hlp", known ? contextTopics[static_cast<std::size_t>(n)] : "", known);
}

}  // namespace zk
