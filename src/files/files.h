// Disk information, drive change, file lists and the choice of a data file.
#pragma once

#include <cstdint>
#include <string>

#include "forms/sections.h"
#include "screenkit/kit.h"

namespace zk {

void diskinfo(Kit& kit);
void changedir(Kit& kit);
void showfiles(Kit& kit);
// "Datei laden": the data files of the part and mode (Section::none and the
// parts without data files: no mask).
void loadfile(Kit& kit, int16_t& fileloaded, std::string& loadedfile, Section section, TourMode tourmode);
// "Dateien hieraus laden": 1 for ENTER, 0 for ESC.
int askload(Kit& kit);
void pickfile(Kit& kit, int& row, int& col, int hiRow, int loRow, int hiCol, int loCol, int rowStep, int colStep);

}  // namespace zk
