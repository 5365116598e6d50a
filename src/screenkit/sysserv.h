// Small system services: drive, directory, free space, adapter, compare.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "screenkit/kit.h"

namespace zk {

std::string curdrive(Kit& kit);
std::string curdir(Kit& kit);
void chdrive(Kit& kit, std::string_view drive);
// Free bytes of the current drive; large disks are not wrapped to 32 bits.
uint64_t diskfree(Kit& kit);
int adaptertype(Kit& kit);
int monochrome(Kit& kit);
// -1 when count characters of a and b from start (1-based) are equal, else 0.
int compare(std::string_view a, std::string_view b, int start, int count, int nocase);

}  // namespace zk
