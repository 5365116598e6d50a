// Information screens: manual, tips, closing screen, and the hand-over to the manual-printing module.
#pragma once

#include "screenkit/kit.h"

namespace zk {

void readmanual(Kit& kit);
void tipstricks(Kit& kit);
void farewell(Kit& kit);
// Replaces the program by "zikhbdr.pbc"; error 53 when it is missing.
void printManual(Kit& kit);

}  // namespace zk
