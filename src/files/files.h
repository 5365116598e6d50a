// Disk information, drive change, file lists and the choice of a data file.
#pragma once

#include <cstdint>
#include <string>

#include "screenkit/kit.h"

namespace zk {

void diskinfo(Kit& kit);
void changedir(Kit& kit);
void showfiles(Kit& kit);
void loadfile(Kit& kit, int16_t& fileloaded, std::string& loadedfile, int16_t& section, int16_t& tourmode);
// "Dateien hieraus laden": 1 for ENTER, 0 for ESC.
int askload(Kit& kit);
void pickfile(Kit& kit, int& row, int& col, int hiRow, int loRow, int hiCol, int loCol, int rowStep, int colStep);

}  // namespace zk
