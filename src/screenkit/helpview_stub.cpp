// Placeholder until the help viewer lands.
#include "screenkit/helpview.h"

namespace zk {
void help(Kit&, std::string_view, std::string_view, int) {}
void helpoutfit(Kit&, int) {}
void helpwindow(Kit&, int, int) {}
void helplegend(Kit&) {}
}  // namespace zk
