// The dialogues of the saved bikes: the name a bike is saved under, and the
// list a saved bike is chosen from.
#include <algorithm>

#include "forms/prompts.h"
#include "forms/textbox.h"
#include "gear/bikefile.h"
#include "gear/picklist.h"
#include "gear/tyres.h"
#include "platform/cp437.h"
#include "platform/keys.h"
#include "platform/text.h"
#include "screenkit/editor.h"
#include "screenkit/windows.h"

namespace zk {

namespace {

// The chainrings as "50/34" (up to three) or "53..34", the sprockets as
// "11-30" from the first to the last.
std::string drivetrain(const GearSet& b) {
  // Tooth counts are read from index 1 on, so rings are ringteeth[1..ringcount]; two rings 50 and
  // 34 with sprockets 11 to 30 on 11 give "2x11  50/34  11-30".
  const auto ring = [&](int i) { return std::to_string(b.ringteeth[static_cast<std::size_t>(i)]); };
  std::string rings = ring(1);
  if (b.ringcount <= 3) {
    for (int i = 2; i <= b.ringcount; ++i) rings.append("/").append(ring(i));
  } else {
    rings.append("..").append(ring(b.ringcount));
  }
  std::string out = std::to_string(b.ringcount) + "x" + std::to_string(b.sprocketcount) + "  " + rings + "  " +
                    std::to_string(b.sprocketteeth[1]);
  // A single sprocket shows only its own count, without a range.
  if (b.sprocketcount > 1)
    out.append("-").append(std::to_string(b.sprocketteeth[static_cast<std::size_t>(b.sprocketcount)]));
  return out;
}

std::string bikeLine(const GearSet& b) {
  std::string name = b.name, wheel = wheelShort(b);
  // Name and wheel are padded or cut to fixed widths so the list columns line up.
  name.resize(bikeNameWidth, ' ');
  wheel.resize(8, ' ');
  return name + "  " + wheel + "  " + drivetrain(b);
}

// The name box until a name is given; false after ESC.
bool askBikeName(Kit& kit, std::string& name) {
  // A padded copy is edited so that ESC leaves the caller's name unchanged.
  std::string text = name;
  text.resize(bikeNameWidth, ' ');
  do {
    inputbox(kit, 12, 28, "Name des Rades", text);
    if (lastkey(kit) == chr::esc) return false;
  } while (trimBlanks(text).empty());
  // Stored without the padding blanks.
  name = std::string(trimBlanks(text));
  return true;
}

}  // namespace

void saveBikeDialog(Kit& kit, GearSet& set) {
  std::string name = set.name;
  if (!askBikeName(kit, name)) return;
  // A renamed copy is written; set takes the new name only after the write succeeded, so giving up
  // on a busy file leaves it as it was.
  GearSet saved = set;
  saved.name = name;
  bool replaced = false;
  // replaced is set inside the write and tells the box whether an existing bike was overwritten.
  if (!retryWhileBusy(kit, [&] { replaced = saveBike(kit.host.disk(), saved); })) return;
  set.name = name;
  const std::string where = "in " + std::string(bikeFile) + (replaced ? " ersetzt" : "");
  textBoxKey(kit, {.window = {10, 20, 7, 40, 32, 4, 0},
                   .title = "Rad gespeichert",
                   .lines = {{2, name}, {4, where}},
                   .footer = "Weiter mit Taste"});
}

std::optional<GearSet> chooseBike(Kit& kit, std::string_view title, std::string_view status) {
  // The file is read again on each call, so a bike saved meanwhile appears.
  const std::vector<GearSet> bikes = readBikes(kit.host.disk());
  if (bikes.empty()) {
    notice(kit, "Noch kein Rad gespeichert.", "F9 in der Tabelle der Entfaltung", "speichert das Rad, das dort steht.");
    return std::nullopt;
  }
  PickList list{.title = title, .lines = {}, .start = 0, .status = status};
  // The lines follow the order of bikes, so the picked line's index selects the bike directly.
  for (const auto& b : bikes) list.lines.push_back(bikeLine(b));
  const auto k = pickLine(kit, list);
  // No index means nothing was picked.
  if (!k) return std::nullopt;
  return bikes[*k];
}

}  // namespace zk
