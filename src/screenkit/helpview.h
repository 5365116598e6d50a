// The help viewer for ".hlp" hypertext files.
#pragma once

#include <string_view>

#include "screenkit/kit.h"

namespace zk {

namespace kiterr {
inline constexpr int helpFile = 20, helpSignature = 21, helpMemory = 22;
}

// Shows file at topic until ESC, then restores the screen. legend != 0
// writes the key legend on row 25.
void help(Kit& kit, std::string_view file, std::string_view topic, int legend);
void helpoutfit(Kit& kit, int n);
void helpwindow(Kit& kit, int top, int height);
void helplegend(Kit& kit);

}  // namespace zk
