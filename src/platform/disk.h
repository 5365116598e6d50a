// The DOS view of the host file system: drive letters mapped to host
// directories, a current drive and directory per drive, DOS paths with "\",
// case-insensitive names, 8.3 directory searches with DOS wildcards.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace zk {

// Error number for a host errno value (file operations).
int errorForErrno(int e, bool pathPart = false);

class Disk {
 public:
  // Drive C: is the host's root. Further letters come from `drives`, in the
  // form "D=/some/dir;E=/other" (the ZIRKANO_DRIVES variable). The current
  // directory starts at the host directory `start`.
  explicit Disk(const std::filesystem::path& start = std::filesystem::current_path(),
                std::string_view drives = {});

  std::string curdrive() const;  // "C:"
  std::string curdir() const;    // "\" or "\TOUREN\2024", upper case
  // Selects the drive named by the first character; unknown letters and
  // anything else change nothing.
  void chdrive(std::string_view drive);
  // Changes the current directory of the current drive (or of the drive the
  // path names); error 76 when it does not exist.
  void chdir(std::string_view dospath);
  uint64_t freeBytes() const;

  // Ordinary files of the current directory whose names fit 8.3, in upper
  // case, matching a DOS mask ("*.*", "*.TOU", "A?C.*"; trailing blanks
  // ignored), in the order the host lists them.
  std::vector<std::string> search(std::string_view mask) const;

  // The host path for a DOS file name relative to the current drive and
  // directory. An existing file is found whatever its case; blanks padding the
  // name part ("TOUR1   .TOU") and the end are not part of the name. A name
  // that is not a valid DOS name is error 64; a missing directory error 76.
  std::filesystem::path resolve(std::string_view dosname) const;

  // The host directory that is current.
  std::filesystem::path hostCwd() const;

 private:
  std::filesystem::path driveRoot(char letter) const;
  std::map<char, std::filesystem::path> roots_;
  std::map<char, std::string> cwd_;  // per drive, DOS form without drive
  char drive_ = 'C';
};

}  // namespace zk
