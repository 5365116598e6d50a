// Help in a window of the program's own: context help by topic number, and
// any help file's topic with the help status line.
#pragma once

#include <string_view>

#include "screenkit/kit.h"

namespace zk {

// The context help topics by the number callers pass to helptopic.
namespace topics {
inline constexpr int running = 0;     // "Ablauf"
inline constexpr int loading = 1;     // "Laden Datei"
inline constexpr int shifting = 2;    // "Schalten"
inline constexpr int printing = 3;    // "Drucken"
inline constexpr int entering = 4;    // "Eingeben"
inline constexpr int statistics = 5;  // "Statistik"
inline constexpr int correcting = 6;  // "Korrektur"
}  // namespace topics

// Context help topic n (0 "Ablauf" ... 6 "Korrektur") of "zikhilf.hlp".
void helptopic(Kit& kit, int n);
// The help window from row top, height rows, showing topic of file (nothing
// when show is false); the main status line is written again afterwards.
void showHelpFile(Kit& kit, int top, int height, std::string_view file, std::string_view topic, bool show = true);

}  // namespace zk
