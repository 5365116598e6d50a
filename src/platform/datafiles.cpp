#include "platform/datafiles.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <system_error>

#include "platform/errors.h"

#ifndef ZIRKANO_DATADIR
#define ZIRKANO_DATADIR "/usr/local/share/zirkano"
#endif

namespace zk {

namespace fs = std::filesystem;

namespace {

// Host names are UTF-8, where only the ASCII letters have a case to ignore
// (the code page 437 rule would fold bytes of multi-byte characters).
bool sameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// A regular file called `name` (any case) directly inside dir.
std::optional<fs::path> findIn(const fs::path& dir, std::string_view name) {
  std::error_code ec;
  if (dir.empty() || !fs::is_directory(dir, ec)) return std::nullopt;
  fs::path exact = dir / std::string(name);
  if (fs::is_regular_file(exact, ec)) return exact;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    if (sameName(it->path().filename().string(), name) && it->is_regular_file(ec)) return it->path();
  }
  return std::nullopt;
}

fs::path exeDir() {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  return ec ? fs::path() : exe.parent_path();
}

}  // namespace

std::optional<fs::path> findInDirs(std::string_view name, std::initializer_list<fs::path> dirs) {
  // Only a plain file name is looked up in the data directories.
  if (name.empty() || name.find_first_of("/\\:") != std::string_view::npos) return std::nullopt;
  for (const auto& d : dirs) {
    if (auto p = findIn(d, name)) return p;
  }
  return std::nullopt;
}

std::optional<fs::path> findDataFile(const Disk& disk, std::string_view name) {
  try {
    fs::path p = disk.resolve(name);
    std::error_code ec;
    if (fs::is_regular_file(p, ec)) return p;
  } catch (const RuntimeError&) {
    // Not a usable name in the current directory; the data directories may
    // still have it.
  }
  fs::path exe = exeDir();
  if (exe.empty()) return findInDirs(name, {fs::path(ZIRKANO_DATADIR)});
  return findInDirs(name, {exe / "help", exe / ".." / "share" / "zirkano", fs::path(ZIRKANO_DATADIR)});
}

}  // namespace zk
