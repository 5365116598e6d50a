// The activity files a call names: files as they stand, and the activity
// files of folders.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace zk::importer {

struct Source {
  std::filesystem::path path;
  std::string shown;         // the name in the report
  std::string error;         // German: why this argument cannot be read at all
  bool emptyFolder = false;  // a folder without activity files
};

// A file argument is taken whatever its name. A folder gives its regular
// files named *.fit, *.gpx, *.tcx (also with .gz, any case) sorted by name;
// subfolders and other files are passed over. A folder that cannot be read
// or holds no such file stays in the list with its error or as empty.
std::vector<Source> collectSources(const std::vector<std::string>& arguments);

}  // namespace zk::importer
