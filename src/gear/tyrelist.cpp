// The tyre list of the input block (F8, or a point typed in the wheel field).
#include <algorithm>

#include "forms/prompts.h"
#include "forms/texts.h"
#include "gear/picklist.h"
#include "gear/tyres.h"
#include "platform/keys.h"
#include "platform/text.h"
#include "screenkit/editor.h"
#include "screenkit/windows.h"

namespace zk {

namespace {

// A measured roll-out in mm; nothing after ESC.
std::optional<int16_t> askRollout(Kit& kit) {
  // The field starts as ten blanks and lives outside the loop, so each round hands inputbox
  // whatever the last round left in it.
  std::string text(10, ' ');
  for (;;) {
    inputbox(kit, 12, 32, "Umfang in mm", text);
    if (lastkey(kit) == chr::esc) return std::nullopt;
    const std::string_view typed = trimBlanks(text);
    // Only one to four digits pass, so a sign, a blank inside or a fifth digit goes straight to
    // the notice, and std::stoi never sees more than 9999.
    if (!typed.empty() && typed.size() <= 4 &&
        std::all_of(typed.begin(), typed.end(), [](char c) { return c >= '0' && c <= '9'; })) {
      const int mm = std::stoi(std::string(typed));
      // A value outside the limits, say 999 or 2501, falls through to the notice and the box is
      // shown again.
      if (mm >= shortestRollout && mm <= longestRollout) return static_cast<int16_t>(mm);
    }
    notice(kit, "Den Abrollumfang bitte in mm", "angeben: 1000 bis 2500");
  }
}

}  // namespace

bool chooseTyre(Kit& kit, GearSet& set, std::size_t start) {
  PickList list{
      .title = "Reifen nach ETRTO", .lines = {"Umfang in mm eingeben"}, .start = start, .status = texts::editstatus};
  for (const Tyre& t : tyreList()) list.lines.push_back(tyreListLine(t));
  const auto k = pickLine(kit, list);
  if (!k) return false;
  if (*k == 0) {
    const auto mm = askRollout(kit);
    if (!mm) return false;
    // The empty size marks the roll-out as measured rather than taken from a listed tyre.
    setWheel(set, *mm, "");
    return true;
  }
  const Tyre& t = tyreList()[*k - 1];
  setWheel(set, t.circumference, t.etrto);
  return true;
}

}  // namespace zk
