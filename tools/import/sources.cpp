/*
 * Turns the arguments of a call into Sources, in the order given. A folder is expanded by
 * addFolder into its activity files, sorted by file name. A path that exists but is neither a
 * folder nor a regular file gets an error of its own. Every other argument, a missing path
 * included, is passed on as it stands, so whatever fails is reported when the file is read.
 */
#include "import/sources.h"

#include <algorithm>
#include <cerrno>
#include <system_error>

#include "import/activity.h"

namespace zk::importer {

namespace fs = std::filesystem;

namespace {

std::string folderError(const std::error_code& ec) {
  return ec.value() == EACCES || ec.value() == EPERM ? "Ordner nicht lesbar (keine Leseberechtigung)"
                                                     : "Ordner nicht lesbar";
}

void addFolder(const std::string& argument, std::vector<Source>& out) {
  const fs::path folder(argument);
  std::vector<fs::path> found;
  std::error_code ec;
  // The first error of the listing ends the loop, and the whole folder is then reported as
  // unreadable, even if some files were already found.
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code sec;
    // The name is checked before the file's status. A file whose status cannot be read counts as
    // not regular and is passed over.
    if (formatOf(it->path().filename().string()) != Format::unknown && it->is_regular_file(sec)) {
      found.push_back(it->path());
    }
  }
  if (ec) {
    out.push_back({folder, argument, folderError(ec), false});
    return;
  }
  if (found.empty()) {
    out.push_back({folder, argument, {}, true});
    return;
  }
  std::sort(found.begin(), found.end(),
            [](const fs::path& a, const fs::path& b) { return a.filename() < b.filename(); });
  for (fs::path& p : found) {
    std::string shown = (folder / p.filename()).string();
    out.push_back({std::move(p), std::move(shown), {}, false});
  }
}

}  // namespace

std::vector<Source> collectSources(const std::vector<std::string>& arguments) {
  std::vector<Source> out;
  for (const std::string& a : arguments) {
    std::error_code ec;
    // On a missing path the status says neither folder nor existing, so it falls through to the
    // last branch.
    const fs::file_status st = fs::status(a, ec);
    if (fs::is_directory(st)) {
      addFolder(a, out);
    } else if (fs::exists(st) && !fs::is_regular_file(st)) {
      // A pipe or a device would never end or never start.
      out.push_back({a, a, "keine gewöhnliche Datei", false});
    } else {
      out.push_back({a, a, {}, false});
    }
  }
  return out;
}

}  // namespace zk::importer
