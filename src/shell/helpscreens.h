// Information screens: manual, tips, closing screen, and the manual on paper.
#pragma once

#include <cstdint>

#include "screenkit/kit.h"

namespace zk {

void readmanual(Kit& kit);
void tipstricks(Kit& kit);
void farewell(Kit& kit);
// "Druck Handbuch": with the printer switch on, the printer request, and on
// ENTER every topic of "lesezhb.hlp" (looked up like every help file) in
// the order of the file as plain text; with it off, message 6. Error 53
// when the manual is missing, 62 when it is no help file.
void printManual(Kit& kit, int16_t printeron);

}  // namespace zk
