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
  // form "D=/some/dir;E=/other" (the ZIRKANO_DRIVES variable; "C=..." moves
  // C: too; entries that are no directory are left out). The start drive is
  // the one whose root holds `start` most closely, its current directory
  // `start` itself; outside every drive the program starts in C:\.
  // ".." never leads above a drive's root; symbolic links are followed like
  // directories, as the user could reach their targets anyway.
  explicit Disk(const std::string& start = currentDirectory(), std::string_view drives = {});
  // The process's working directory ("/" when it cannot be named).
  static std::string currentDirectory();

  std::string curdrive() const;  // "C:"
  std::string curdir() const;    // "\" or "\TOUREN\2024", upper case
  // Selects the drive named by the first character; unknown letters and
  // anything else change nothing.
  void chdrive(std::string_view drive);
  // Changes the current directory of the current drive (or of the drive the
  // path names); error 76 when it does not exist.
  void chdir(std::string_view dosPath);
  uint64_t freeBytes() const;

  // Ordinary, non-hidden files whose names fit 8.3, in upper case and sorted,
  // matching a DOS mask ("*.*", "*.TOU", "A?C.*"; trailing blanks ignored).
  // The mask may start with a drive and a directory ("D:\TOUREN\*.TOU");
  // otherwise the current directory is searched. As on DOS, the name part
  // and the extension are matched separately: "?" is any one character or
  // none, "*" the rest of its part, so "*" without a dot finds only names
  // without an extension. An empty mask finds every name ("*.*").
  std::vector<std::string> search(std::string_view mask) const;

  // The host path for a DOS file name relative to the current drive and
  // directory. An existing file is found whatever its case; blanks padding the
  // name part ("TOUR1   .TOU") and the end are not part of the name. A name
  // that is not a valid DOS name is error 64; a missing directory error 76.
  std::filesystem::path resolve(std::string_view dosName) const;

  // The host directory that is current.
  std::filesystem::path hostCwd() const;

 private:
  void mapDrives(std::string_view drives);
  void startIn(const std::string& start);
  // The start directory is checked at the first use of the current drive,
  // so that starting the program needs none of the file system's heavier
  // machinery.
  void settleStart() const;
  std::filesystem::path driveRoot(char letter) const;
  // Takes a leading "X:" off path and returns its drive (else the current
  // one); error 76 for a drive that does not exist.
  char splitDrive(std::string& path) const;
  // The host directory of a DOS directory path on a drive (relative to that
  // drive's current directory unless it starts with "\"); its DOS form goes
  // to dosOut. Error 76 when it does not exist.
  std::filesystem::path walkDir(char letter, std::string_view path, std::string* dosOut) const;
  std::map<char, std::string> roots_;        // host directories
  mutable std::map<char, std::string> cwd_;  // per drive, DOS form without drive
  char drive_ = 'C';
  mutable bool startSettled_ = true;
};

}  // namespace zk
