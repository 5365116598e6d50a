// Placeholder until the help screens land.
#include "shell/helpscreens.h"

namespace zk {
void helptopic(Kit&, int) {}
void readmanual(Kit&) {}
void tipstricks(Kit&) {}
void farewell(Kit&) {}
void printmanual(Kit&) {}
}  // namespace zk
