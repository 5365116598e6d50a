// Finding the program's installed data files (the help files): the current
// DOS directory first, so a user's own copy wins, then the places the build
// tree and an installation put them.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

#include "platform/disk.h"

namespace zk {

// The host path of the data file `name`, looked up in this order: the current
// DOS directory; <directory of the running program>/help (the build tree);
// <directory of the running program>/../share/zirkano; the data directory
// fixed at build time. Names are matched without regard to case. Nothing when
// the file is in none of them.
std::optional<std::filesystem::path> findDataFile(const Disk& disk, std::string_view name);

// The same search without the current directory, in the given directories
// (used by findDataFile and by tests).
std::optional<std::filesystem::path> findInDirs(std::string_view name,
                                                std::initializer_list<std::filesystem::path> dirs);

}  // namespace zk
